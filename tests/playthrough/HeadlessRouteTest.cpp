// The play-through's stage segments played without the window, the title or the renderer: a new
// game's opening stage started as the title starts it, then every segment after the title's in
// name order, so each stage meets the save the stages before it left, as in the play-through. It
// runs in seconds and names the segment line that fails; the save's claims are checked against the
// game's save in memory.
#include "support/KeyStagePlay.h"
#include "ui/MenuRegistry.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using HeadlessRoute = KeyStagePlay;

TEST_F(HeadlessRoute, EverySegmentAfterTheTitlePlaysOnFromTheOpening)
{
    const std::vector<std::string> segments = playthroughSegments();
    ASSERT_GT(segments.size(), 1u) << "no stage segments in " << playthroughFolder();
    start(GameCore::kOpeningStage);
    for (const std::string& segment : segments) {
        if (std::filesystem::path(segment).filename() != "00_title.keys") {
            ASSERT_TRUE(keys().playFile(segment));
        }
    }
    keys().releaseHeldKeys();
    EXPECT_TRUE(keys().checkSaved(saveGame()));
    EXPECT_TRUE(keys().checkStagesVisited(saveGame()));
}

// The newcomer's route the same way, with the pause menu there to open: a door walked past, the
// first hint followed into op01's first pit and the pit's hint followed out of it, the drill met
// once, the game paused and resumed; it still reaches the hall of shrines, whose last scene ends
// the world with the end card and the credits, and the game is back at the title.
TEST_F(HeadlessRoute, TheNewcomersSegmentsStillReachTheEnd)
{
    const std::vector<std::string> segments = newcomerSegments();
    ASSERT_TRUE(std::any_of(
        segments.begin(), segments.end(), [](const std::string& path) { return path.rfind(newcomerFolder(), 0) == 0; }))
        << "no segments in " << newcomerFolder();
    GameTaskFactory tasks = worldsOnlyTasks();
    tasks.makeEscMenu = [] { return MenuRegistry::instance().create(GameMode::EscMenu); };
    start(GameCore::kOpeningStage, std::move(tasks));
    for (const std::string& segment : segments) {
        if (std::filesystem::path(segment).filename() != "00_title.keys") {
            ASSERT_TRUE(keys().playFile(segment));
        }
    }
    keys().releaseHeldKeys();
    EXPECT_EQ(keys().currentStage(), "fast_travel");
    EXPECT_EQ(core->mode(), GameMode::Title);
    EXPECT_GT(saveGame().playTicks(), 0) << "the end card's play time counts the stages played";
    EXPECT_TRUE(keys().checkSaved(saveGame()));
    EXPECT_TRUE(keys().checkStagesVisited(saveGame()));
}

} // namespace
