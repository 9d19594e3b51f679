// The play-through's stage segments played without the window, the title or the renderer: a new
// game's opening stage started as the title starts it, then every segment after the title's in
// name order, so each stage meets the save the stages before it left, as in the play-through. It
// runs in seconds and names the segment line that fails; the save's claims are checked against the
// game's save in memory.
#include "support/KeyStagePlay.h"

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
    EXPECT_TRUE(keys().checkSaved(gSaveGame));
    EXPECT_TRUE(keys().checkStagesVisited(gSaveGame));
}

} // namespace
