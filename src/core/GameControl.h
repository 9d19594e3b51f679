#pragma once
// What the world, the scripts, the objects and the menus need of the game controller and the main
// window: the mode switch and stage changes, quit, the developer and HUD flags, the window title.
// Those sit in the application layer, so lower code reaches them only through this interface; the
// controller is installed as current while it exists. Until then, and in tests that do not
// care, `NullGameControl` answers: Loading, no developer mode, HUD shown, every request ignored.
// GUI thread only.

#include "core/Current.h"
#include "core/GameMode.h"

#include <string>

class GameControl
{
public:
    virtual ~GameControl() = default;

    virtual GameMode mode() const = 0;
    // Leaves the running task and enters `mode`'s; false, with no effect, while loading.
    virtual bool setMode(GameMode mode) = 0;
    // Asks for a stage change, carried out by the next Play frame. `entryName` may be null.
    virtual bool goToStage(const char* entryName, const char* stage, bool keepFromStage) = 0;
    // Continues from the save slot's resume point.
    virtual void startGame() = 0;
    // Loads the current stage again with the same entry and from-stage.
    virtual void requestReload() = 0;
    // From the next frame on the main window is asked to close.
    virtual void requestQuit() = 0;

    virtual bool developerMode() const = 0;
    virtual bool isHudVisible() const = 0;
    virtual void showHud() = 0;
    virtual void hideHudUntilStageChange() = 0;

    // Shows the level file's name in the main window's title.
    virtual void setWindowTitle(const std::string& levelFileName) = 0;
};

class NullGameControl final : public GameControl
{
public:
    GameMode mode() const override { return GameMode::Loading; }
    bool setMode(GameMode) override { return false; }
    bool goToStage(const char*, const char*, bool) override { return false; }
    void startGame() override { }
    void requestReload() override { }
    void requestQuit() override { }
    bool developerMode() const override { return false; }
    bool isHudVisible() const override { return true; }
    void showHud() override { }
    void hideHudUntilStageChange() override { }
    void setWindowTitle(const std::string&) override { }
};

// The stand-in is a shared NullGameControl.
template <> GameControl& Current<GameControl>::standIn();

// The installed controller (`Current<GameControl>::Scope`), or the null twin.
inline GameControl& gameControl() { return Current<GameControl>::get(); }
