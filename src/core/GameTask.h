#pragma once
// The interface of every top-level mode of the game (play world, title, menus, editors). The game
// controller owns one task per mode and calls these on the GUI thread.

class GameTask
{
public:
    virtual ~GameTask() = default;
    // The task becomes the running mode.
    virtual void enter() { }
    // The task stops being the running mode.
    virtual void leave() { }
    // Kept for the slot order of the interface; nothing calls it.
    virtual void unusedHook() { }
    // One frame of the mode: update and drawing submission.
    virtual void tick() { }
};
