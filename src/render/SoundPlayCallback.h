#pragma once
// How an animation frame plays a sound: the animation set keeps one callback per (animation, tick)
// and, when an animated sprite passes that tick, asks it for the event to play. Implementations
// belong to whoever registers the event (the characters: footsteps, digging, dust and sweat that
// play no sound at all). GUI thread only.

class SoundPlayCallback
{
public:
    virtual ~SoundPlayCallback() = default;
    // The sound event to play now, or null for none. Called once per firing.
    virtual const char* soundName() = 0;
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
    const char* soundName() override { return name; }

private:
    const char* name;
};
