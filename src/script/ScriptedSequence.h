#pragma once
// Everything a world runs over time besides its objects (a cutscene script, a sequence compiled
// into the program): one update per logic tick, five draw hooks called after the matching object
// passes on every drawn frame, a finished test and whether a return to a checkpoint drops it. Held
// by shared pointer in the world's running and load lists, which give it their world's address
// (WorldMember) as it joins; GUI thread only.

#include "world/WorldMember.h"

#include <cstdint>

class ScriptedSequence : public WorldMember
{
public:
    // One drawn frame at 60 frames a second, in microseconds: what the sequences that move by the
    // drawn frame's time count their frames in.
    static constexpr float kFrameMicros = 16'666.0f;

    virtual ~ScriptedSequence() = default;
    // One logic tick; every sequence defines it.
    virtual void update() = 0;
    // The draw hooks: alpha is how far the frame lies between the previous and the current logic
    // tick, elapsed the microseconds credited to the frame. The base draws nothing.
    virtual void drawBackest(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawBack(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawFront(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawOverlay(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawLight(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    // True: the world drops the sequence at its next walk without updating it again.
    virtual bool isFinished() { return false; }
    // True: the sequence is dropped when the world returns to a checkpoint.
    virtual bool endsOnReset() { return false; }
    // The world drops the sequence before it finished (a return to a checkpoint): the last call it
    // gets, to give back what it holds from the stage. The base holds nothing.
    virtual void dropped() { }
};
