// The demo world played through as a new player plays it: the application started on a home
// folder where nothing was ever played, every key of tests/data/playthrough/*.keys (in name order)
// typed as a toolkit key event to the game window, so it passes the application's own event
// filter, and the frames run one by one on a clock that steps the same every run. The title asks
// the feedback question and starts a new game; each segment plays its stage to the exit. At the
// end the save the game wrote is read back from disk and must hold what the segments claim (story
// flags, stages visited and completed, gems taken), and every stage played must be recorded as
// visited.
//
// The screen as each segment ends is kept in the build's artefacts folder (playthrough_*.png).
// KESTRUNE_PLAYTHROUGH_KEEP=<folder> copies the replays the game recorded on the way (one per
// stage start, the title's backdrop included) into that folder, in the order they were recorded.
#include "core/SaveGame.h"
#include "input/InputManager.h"
#include "input/ReplayFile.h"
#include "render/GameRenderer.h"
#include "support/FrameClock.h"
#include "support/KeyScript.h"
#include "support/KeyScriptRunner.h"
#include "support/StartedApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Playthrough : public FreshHomeApp
{
protected:
    void SetUp() override
    {
        // Every stage starts from one seed (the game draws a fresh one from the system for a player).
        gameplayInput().setSeedSource([] { return kKeyScriptStageSeed; });
        FreshHomeApp::SetUp();
    }

    // The replays of the run, oldest first (their names carry the time they were started).
    std::vector<std::filesystem::path> recordedReplays() const
    {
        std::vector<std::filesystem::path> files;
        std::error_code failed;
        for (const auto& entry : std::filesystem::directory_iterator(home.replays(), failed))
            if (entry.path().extension() == kReplayExtension)
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // The screen as a segment ends (the next stage arrived), kept as
    // artefacts/playthrough_<segment>.png beside the build's data folder: what the player sees.
    void keepScreen(KeyScriptRunner& runner, const std::string& segment)
    {
        const std::filesystem::path folder
            = std::filesystem::path(std::getenv("KESTRUNE_DATA_DIR")).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / ("playthrough_" + segment + ".png");
        std::filesystem::remove(file);
        gameRenderer().requestCapture({file.string()});
        for (int i = 0; i < 3 && !std::filesystem::exists(file); ++i)
            runner.step();
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // Frames are ~55 ms of game time each, as on a machine that draws 18 frames a second: the
    // stage ticks (6 a second) and what they do are those of any frame rate, and the play-through
    // draws a third of the frames it would at 60.
    FrameClock clock {55'555};
};

TEST_F(Playthrough, ANewGameIsPlayedFromTheTitleThroughEveryStageOfTheRoute)
{
    const std::vector<std::string> segments = playthroughSegments();
    ASSERT_FALSE(segments.empty()) << "no segments in " << playthroughFolder();
    ASSERT_TRUE(std::filesystem::path(segments.front()).filename() == "00_title.keys");

    KeyScriptRunner runner(
        app->core(),
        [this](bool down, int code) {
            EXPECT_TRUE(key(down ? wxEVT_KEY_DOWN : wxEVT_KEY_UP, code))
                << "the application's filter takes key " << code;
        },
        [this] { frame(); });
    const auto started = std::chrono::steady_clock::now();
    for (const std::string& segment : segments) {
        ASSERT_TRUE(runner.playFile(segment));
        keepScreen(runner, std::filesystem::path(segment).stem().string());
    }
    runner.releaseHeldKeys();
    frame();
    const auto seconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
        / 1000.0;
    std::printf("play-through: %zu segments, %zu stages, %lld frames, %lld stage ticks, %.1f s\n", segments.size(),
        runner.stagesReached().size(), static_cast<long long>(runner.framesRun()),
        static_cast<long long>(runner.ticksRun()), seconds);

    // The save as the game left it on disk.
    SaveGame saved;
    saved.setSlot(0);
    ASSERT_EQ(saved.load(), SaveGame::LoadResult::Loaded);
    EXPECT_TRUE(runner.checkSaved(saved));
    EXPECT_TRUE(runner.checkStagesVisited(saved));
    EXPECT_GE(runner.stagesReached().size(), segments.size() - 1) << "every stage segment names its stage";

    (void)gameplayInput().stopRecording();
    const std::vector<std::filesystem::path> replays = recordedReplays();
    EXPECT_GE(replays.size(), runner.stagesReached().size()) << "a replay for every stage started";
    if (const char* keep = std::getenv("KESTRUNE_PLAYTHROUGH_KEEP"); keep && *keep) {
        std::filesystem::create_directories(keep);
        int order = 0;
        for (const std::filesystem::path& replay : replays) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%03d_", order++);
            std::filesystem::copy_file(replay, std::filesystem::path(keep) / (prefix + replay.filename().string()),
                std::filesystem::copy_options::overwrite_existing);
        }
        std::printf("play-through: %zu replays kept in %s\n", replays.size(), keep);
    }
}

} // namespace
