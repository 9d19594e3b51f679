#pragma once
// The foreman: a seated figure who blinks and talks, and on a script's word kicks the player out of
// the way ("punt": the player sits, is knocked two columns right and drops six rows over ten
// ticks) or drops a character in front of him ("drop"). Starts its talk and touch scripts as every
// character does. Its state and punt count are stored, so a checkpoint taken during a punt resumes
// it. Held by its world's object list; GUI thread only.

#include "characters/ScriptedCharacter.h"

#include <cstdint>
#include <string>

class Miner;

class Foreman : public ScriptedCharacter
{
public:
    static constexpr const char* kSheet = "dean";
    static constexpr const char* kActorName = "dean";
    static constexpr int32_t kOffsetY = -4;
    // The talk zone: two columns either side, the same row.
    static constexpr int32_t kZoneReach = 2;
    static constexpr uint32_t kBoxColour = 0xFFF2E1C7;
    static constexpr uint32_t kTextColour = 0xFF000000;
    enum State : int32_t
    {
        StateIdle = 0,
        StateDropping = 1,
        StatePunting = 2,
    };
    // Ticks of a punt: sitting, two knocks, one diagonal drop and five straight ones.
    static constexpr int32_t kPuntTicks = 10;

    Foreman(int32_t col, int32_t row);

    // State, punt count, touch script, talk script.
    SerialFieldList fields() override;
    void update() override;
    void reset() override;
    // The talk zone: the player's row is the foreman's and its column within kZoneReach of his.
    bool occupies(int32_t atCol, int32_t atRow) override;

    // "punt" and "drop"; other names do nothing.
    void doAction(const std::string& action) override;
    void getSpeechAnchor(int32_t& x, int32_t& y) override;
    void getSpeechColours(uint32_t& box, uint32_t& text) override;
    void getNameKey(std::string& key) override;
    void getTalkSound(std::string& soundEvent) override;
    // The voice; every other call starts one of three talking animations.
    void talk(uint32_t code) override;
    void getMeetingSpot(int32_t& atCol, int32_t& atRow, int32_t& newFacing) override;

    bool talkToggle = false;
    int32_t state = StateIdle;
    int32_t puntCounter = 0;
    bool puntLanded = false;
    NpcSpritePart blinkLayer;

private:
    void stepPunt(Miner& player);
};
