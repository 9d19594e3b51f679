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
    // Whether the mode can run yet. A screen that is still a stand-in answers false, and the
    // controller keeps the running mode rather than show an empty screen nobody can leave.
    virtual bool canEnter() const { return true; }
    // One frame of the mode: update and drawing submission.
    virtual void tick() { }
};
