/*
 * Requests such as setMode, goToStage and setWindowTitle append text to `calls`, while showHud and
 * hideHudUntilStageChange only flip `hud` and leave no line. A test reads the log and the plain
 * fields directly, and may change those fields at any time.
 */
#pragma once
// A GameControl that records every request as a line ("setMode 3", "title stage.dat") and answers
// from fields a test sets. It is the current GameControl for its lifetime.

#include "core/GameControl.h"

#include <string>
#include <vector>

class RecordingGameControl final : public GameControl
{
public:
    RecordingGameControl() = default;
    RecordingGameControl(const RecordingGameControl&) = delete;
    RecordingGameControl& operator=(const RecordingGameControl&) = delete;

    GameMode mode() const override { return currentMode; }
    bool setMode(GameMode next) override
    {
        // The mode is logged as its enum number, so renumbering GameMode changes the expected
        // lines.
        calls.push_back("setMode " + std::to_string(int(next)));
        currentMode = next;
        return true;
    }
    bool goToStage(const char* entryName, const char* stage, bool keepFromStage) override
    {
        // A null name is logged as "-", so goToStage(nullptr, "a.dat", true) gives "goToStage -
        // a.dat keep".
        calls.push_back(std::string("goToStage ") + (entryName ? entryName : "-") + " " + (stage ? stage : "-")
            + (keepFromStage ? " keep" : ""));
        return true;
    }
    void startGame() override { calls.push_back("startGame"); }
    void requestReload() override { calls.push_back("requestReload"); }
    void requestQuit() override { calls.push_back("requestQuit"); }
    bool developerMode() const override { return developer; }
    bool isHudVisible() const override { return hud; }
    void showHud() override { hud = true; }
    void hideHudUntilStageChange() override { hud = false; }
    void setWindowTitle(const std::string& levelFileName) override { calls.push_back("title " + levelFileName); }

    std::vector<std::string> calls;
    GameMode currentMode = GameMode::Play;
    bool developer = false;
    bool hud = true;

private:
    // Declared last, so the fields are initialised before `*this` is installed and destroyed after
    // the scope ends.
    const Current<GameControl>::Scope installed {*this};
};
