#pragma once
// How an animation frame plays a sound: the animation set keeps one callback per (animation, tick)
// and, when an animated sprite passes that tick, asks it for the event to play. Implementations
// belong to whoever registers the event (the characters: footsteps, digging, dust and sweat that
// play no sound at all). The sets are the process's and know no stage, so a sprite carries its
// owner and hands it to the events it fires: a callback acts on its owner's stage, never on the
// one shown. GUI thread only.

// Whoever an animated sprite plays for (a miner, a character). Opaque here: the layer that owns
// the sprite knows what it is.
class AnimationOwner
{
public:
    virtual ~AnimationOwner() = default;
};

class SoundPlayCallback
{
public:
    virtual ~SoundPlayCallback() = default;
    // The sound event to play now, or null for none. Called once per firing, with the owner of the
    // sprite that passed the frame (null for a sprite without one, or a set fired directly).
    virtual const char* soundName(AnimationOwner* owner) = 0;
    // True for an event that changes the game's state (dust and sweat place effect objects): such
    // an event fires from the owner's logic-tick clock, never from the drawn frames, so the game
    // plays the same however many frames are drawn.
    virtual bool changesGame() const { return false; }
};

// Which of an animation's frame events an update fires.
enum class FrameEvents
{
    All,
    SoundsOnly, // those that leave the game's state alone: a drawn sprite whose owner keeps a clock
    GameOnly, // those that change the game's state: the owner's logic-tick clock
    None, // a logic-tick clock whose owner changes nothing through events
};

// The simplest callback: always the same event name (which must outlive the callback; the game
// passes string literals).
class SimpleSoundPlayCallback final : public SoundPlayCallback
{
public:
    explicit SimpleSoundPlayCallback(const char* name)
        : name(name)
    {
    }
    const char* soundName(AnimationOwner*) override { return name; }

private:
    const char* name;
};
