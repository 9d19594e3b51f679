#pragma once
// The digging character. GUI thread only.
// Minimal form: only the frame-event registration that resource loading calls; the character
// comes with the player code.

class Miner
{
public:
    // Registers the player's animation frame events (dig and step sounds, dust); once at
    // resource load.
    static void registerFrameEvents() {}
};
