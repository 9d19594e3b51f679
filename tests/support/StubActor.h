#pragma once
// A stage object that is a CommandableActor answering every operation with nothing: the base of
// the test actors that record or answer only the operations their test looks at.

#include "characters/CommandableActor.h"
#include "objects/GameObject.h"

#include <cstdint>
#include <string>

class StubActor : public Objects::GameObject, public CommandableActor
{
public:
    explicit StubActor(int32_t col = 0, int32_t row = 0)
        : GameObject(col, row)
    {
    }
    SerialFieldList fields() override { return {}; }
    void walk(int32_t direction) override { (void)direction; }
    void setPosition(int32_t col, int32_t row, int32_t facing) override { (void)col, (void)row, (void)facing; }
    void getSpeechAnchor(int32_t& x, int32_t& y) override { (void)x, (void)y; }
    void getSpeechColours(uint32_t& box, uint32_t& text) override { (void)box, (void)text; }
    void getNameKey(std::string& key) override { (void)key; }
    void getTalkSound(std::string& sound) override { (void)sound; }
    void talk(uint32_t code) override { (void)code; }
    void getMeetingSpot(int32_t& col, int32_t& row, int32_t& facing) override { (void)col, (void)row, (void)facing; }
};
