#pragma once
// Plays key scripts (support/KeyScript.h) on a running game controller. The runner owns no input
// path: it hands each key change to `send`, which feeds it the way the harness does (the
// application's key filter through a toolkit key event, or MyApp::applyGameKey, which the filter
// calls), and runs frames through `frame` (the controller's tick). It keeps the keys it holds so a
// later segment can go on holding them, and lets them all go on release.
//
//     KeyScriptRunner runner(core, [](bool down, int code) { MyApp::applyGameKey(down, code, 0); });
//     EXPECT_TRUE(runner.playFile(path));

#include "support/KeyScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class GameCore;
class SaveGame;

class KeyScriptRunner
{
public:
    using KeySender = std::function<void(bool down, int code)>;
    using FrameRunner = std::function<void()>;

    // `frame` defaults to core.tick().
    KeyScriptRunner(GameCore& core, KeySender send, FrameRunner frame = {});

    // Plays every step; stops at the first that fails and says where ("<file>:<line>: ...").
    ::testing::AssertionResult play(const KeyScript& script);
    ::testing::AssertionResult playFile(const std::string& path);

    // One step: frames until the stage being played has run one more logic tick (at most
    // kMaxFramesPerTick), or one frame when no stage is being played.
    void step();
    void keyDown(int code);
    void keyUp(int code);
    // Lets every key the runner holds go, with no frame run.
    void releaseHeldKeys();

    // Whether the controller is playing `stage` and it can be played: the Play mode, no stage
    // load pending, and the stage has run its first logic tick.
    bool isPlaying(const std::string& stage) const;
    std::string currentStage() const;
    int32_t flag(const std::string& name) const;

    // The "saved" claims of every script played, checked against a save: the game's in memory, or
    // one read back from disk. Each claim that does not hold is listed with its file and line.
    ::testing::AssertionResult checkSaved(SaveGame& save) const;
    // The stage of every script played (the one its first "until stage" waits for) must have a
    // record marked visited in the save.
    ::testing::AssertionResult checkStagesVisited(SaveGame& save) const;
    const std::vector<std::string>& stagesReached() const { return reached; }

    int64_t framesRun() const { return frames; }
    int64_t stepsRun() const { return steps; }
    // Logic ticks of stages played while the runner stepped.
    int64_t ticksRun() const { return ticks; }

    static constexpr int kMaxFramesPerTick = 100;

private:
    ::testing::AssertionResult playStep(const KeyScript& script, const KeyScriptStep& step);

    GameCore& core;
    KeySender send;
    FrameRunner frame;
    struct Claim
    {
        std::string source;
        KeyScriptStep step;
    };

    std::set<int> held;
    std::vector<Claim> claims;
    std::vector<std::string> reached;
    int64_t frames = 0;
    int64_t steps = 0;
    int64_t ticks = 0;
};
