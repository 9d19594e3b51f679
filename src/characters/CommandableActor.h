#pragma once
// The side of a stage character that cutscene commands drive: leaving and resuming its own
// behaviour, walking, placing, its talk and touch scripts, named actions, speech looks and voice,
// the spot a miner walks to to meet it, and a tint fade. A character object implements it beside
// its object base, so a script sees the object through it; the interpreter keeps that view per
// actor name. The operations without a body here are the ones every character must answer; the
// others do nothing unless a character has a use for them. GUI thread only.

#include <cstdint>
#include <string>

class CommandableActor
{
public:
    virtual ~CommandableActor() = default;

    // The character leaves its own behaviour and waits for commands, and returns to it.
    virtual void beginScriptControl() { }
    virtual void endScriptControl() { }
    // One step in a direction (1 right, 2 left; others do nothing): a character facing the other
    // way only turns; otherwise it moves at most one cell when its own occupancy rules allow.
    virtual void walk(int32_t direction) = 0;
    // Places the character at the cell, previous cell too (no slide), with that facing (1 right,
    // 2 left).
    virtual void setPosition(int32_t col, int32_t row, int32_t facing) = 0;
    // The scripts run when the player touches or talks to the character; empty means none.
    virtual void setTouchScript(const std::string& name) { (void)name; }
    virtual void setTalkScript(const std::string& name) { (void)name; }
    // A named action (a boar character plays the animation of that name).
    virtual void doAction(const std::string& action) { (void)action; }
    virtual void setIdleAnimation(const std::string& animation) { (void)animation; }
    // The world pixel point a speech box attaches to; asked every frame while a box is shown.
    virtual void getSpeechAnchor(int32_t& x, int32_t& y) = 0;
    // ARGB of the speech box's panel, then of its text.
    virtual void getSpeechColours(uint32_t& box, uint32_t& text) = 0;
    // The text key of the display name (the character's name followed by " name").
    virtual void getNameKey(std::string& key) = 0;
    virtual void getTalkSound(std::string& soundEvent) = 0;
    // A letter of a speech was just revealed (its UTF-16 code): the voice, and perhaps a talking
    // animation.
    virtual void talk(uint32_t code) = 0;
    // The cell where a miner stands to face the character, and the facing it takes there.
    virtual void getMeetingSpot(int32_t& col, int32_t& row, int32_t& facing) = 0;
    // Blends the tint from opaque white to `argb` over `frames` frames of 1/60 s, then keeps it; 0
    // frames sets it at the next drawn frame.
    virtual void fadeTo(uint32_t argb, uint32_t frames) { (void)argb, (void)frames; }
};
