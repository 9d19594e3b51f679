#pragma once
// The side of a stage character that cutscene commands drive: leaving and resuming its own
// behaviour, walking, placing, its talk and touch scripts, named actions, speech looks and voice.
// A character object implements it beside its object base, so a script sees the object through
// it; the interpreter keeps that view per actor name. Every operation's base does nothing (the
// queries leave their outputs untouched). GUI thread only.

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
    // way only turns; otherwise it moves one cell when its own occupancy rules allow.
    virtual void walk(int32_t direction) { (void)direction; }
    // Places the character at the cell (previous cell too) with that facing (1 right, 2 left).
    virtual void setPosition(int32_t col, int32_t row, int32_t facing) { (void)col, (void)row, (void)facing; }
    // The scripts run when the player talks to or touches the character; empty means none.
    virtual void setTalkScript(const std::string& name) { (void)name; }
    virtual void setTouchScript(const std::string& name) { (void)name; }
    // A named action (a boar character plays the animation of that name).
    virtual void doAction(const std::string& action) { (void)action; }
    virtual void setIdleAnimation(const std::string& animation) { (void)animation; }
    // The pixel point a speech box attaches to.
    virtual void getSpeechAnchor(int32_t& x, int32_t& y) { (void)x, (void)y; }
    // ARGB of the speech box's panel, then of its text.
    virtual void getSpeechColours(uint32_t& panel, uint32_t& text) { (void)panel, (void)text; }
    // The text key of the display name (the character's name followed by " name").
    virtual void getNameKey(std::string& key) { (void)key; }
    virtual void getTalkSound(std::string& soundEvent) { (void)soundEvent; }
    // The voice sound and a talking animation; `code` is the character just typed.
    virtual void talk(int32_t code) { (void)code; }
    // Where another miner should stand to talk to the character, and the facing it takes there.
    virtual void nextWalkTarget(int32_t& col, int32_t& row, int32_t& facing) { (void)col, (void)row, (void)facing; }
    // Blends the sprite colour from opaque white to `argb` over `frames` 60-per-second frames, then
    // keeps it; 0 sets it at once.
    virtual void carry(uint32_t argb, int32_t frames) { (void)argb, (void)frames; }
};
