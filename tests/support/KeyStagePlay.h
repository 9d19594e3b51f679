#pragma once
// DemoStagePlay typed on the keyboard: the game's own keyboard with its default bindings is the
// gameplay device, and key scripts (support/KeyScript.h) reach it the way the application's key
// filter feeds a key, through MyApp::applyGameKey. Every stage starts from the scripted runs' seed. A stage route test
// starts a demo stage as a saved game resumes there and plays a segment of the play-through on it:
//
//     TEST_F(KeyStagePlay, W1PlaysToItsDoor)
//     {
//         start("w1");
//         ASSERT_TRUE(playSegment("04_w1.keys"));
//         EXPECT_EQ(stage(), "w2");
//     }

#include "app/MyApp.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "support/DemoStagePlay.h"
#include "support/KeyScript.h"
#include "support/KeyScriptRunner.h"

#include <optional>
#include <string>

class KeyStagePlay : public DemoStagePlay
{
protected:
    KeyStagePlay()
    {
        pad.withdraw();
        gameplayInput().setSeedSource([] { return kKeyScriptStageSeed; });
        gameplayInput().keyboard().applyWasdPreset();
        gameplayInput().keyboard().releaseBoundKeys();
        menuInput().keyboard().releaseBoundKeys();
        rawInput().releaseAllKeys();
    }
    ~KeyStagePlay() override
    {
        if (runner)
            runner->releaseHeldKeys();
    }

    // The runner on the controller start() made (made again after another start()).
    KeyScriptRunner& keys()
    {
        if (!runner || runnerCore != core.get()) {
            if (runner)
                runner->releaseHeldKeys();
            runner.emplace(*core, [](bool down, int code) { (void)MyApp::applyGameKey(down, code, 0); });
            runnerCore = core.get();
        }
        return *runner;
    }
    // A segment of tests/data/playthrough by its file name ("03_op01.keys").
    ::testing::AssertionResult playSegment(const std::string& fileName)
    {
        return keys().playFile(playthroughFolder() + "/" + fileName);
    }
    // A script given as text, for tests of the harness itself.
    ::testing::AssertionResult playText(const std::string& text)
    {
        std::string error;
        const std::optional<KeyScript> script = parseKeyScript(text, "script", error);
        if (!script)
            return ::testing::AssertionFailure() << error;
        return keys().play(*script);
    }

private:
    std::optional<KeyScriptRunner> runner;
    const GameCore* runnerCore = nullptr;
};
