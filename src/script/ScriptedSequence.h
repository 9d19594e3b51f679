#pragma once
// Everything a world runs as a sequence (cutscenes, compiled scripts such as the pearl tally): one
// update per logic tick and the draw passes, until it reports that it has finished. Held by shared
// pointer in the world's sequence lists, which give it their world's address (WorldMember) as it
// joins; GUI thread only.
// Minimal form: the base class and the factory by name; no compiled sequence is registered yet, so
// every name is unknown until the scripting code lands.

#include "world/WorldMember.h"

#include <cstdint>
#include <memory>

class ScriptedSequence : public WorldMember
{
public:
    virtual ~ScriptedSequence() = default;
    // One logic tick.
    virtual void update() { }
    virtual void drawBackest(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawBack(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawFront(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawOverlay(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawLight(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual bool isFinished() { return false; }
    // True: the sequence is dropped when the world returns to a checkpoint.
    virtual bool endsOnReset() { return false; }
};

// The compiled sequence registered under the name; false (out empty) for an unknown name.
bool createScriptedSequence(const char* name, std::shared_ptr<ScriptedSequence>& out);
