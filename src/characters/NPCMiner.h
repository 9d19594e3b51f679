#pragma once
// The non-player digging characters. GUI thread only.
// Minimal form: only the frame-event registration that resource loading calls.

class NPCMiner
{
public:
    // Registers the frame events of the "npcboar" sheet; once at resource load.
    static void registerFrameEvents() { }
};
