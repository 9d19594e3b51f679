#include "ui/TitleMenu.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/PigStore.h"
#include "effects/ScreenFadeManger.h"
#include "support/RecordingRenderer.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TitleMenu, TheDeepBackdropOnlyForTheDeepWorldMap)
{
    struct Row
    {
        uint32_t worldMap;
        const char* backdrop;
    };
    const Row rows[] = {
        {0, "title_mine"},
        {NameHash("deep").value, "title_deep"},
        {NameHash("mine").value, "title_mine"},
        {NameHash("Deep").value, "title_mine"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(TitleMenu::backdropStageFor(row.worldMap), row.backdrop) << row.worldMap;
}

// A title that counts the frames its menu reads the buttons in.
class CountingTitle : public TitleMenu
{
public:
    void handleMenuButtons() override { ++menuReads; }
    int menuReads = 0;
};

// The title loads its backdrop from the generated data, holds the player and runs the stage. Its
// own first frame and its menu's input come with the controller's first frame, never with the
// load's priming tick inside `enter`.
TEST(TitleMenu, EnterLoadsTheBackdropAndTheFramesRunIt)
{
    const std::string data = std::getenv("KESTRUNE_DATA_DIR");
    WorkingFolder inData(data);
    setPigStore(std::make_shared<PigStore>(data));
    RecordingRenderer renderer;
    {
        gScreenFades.pushFade(TitleMenu::kTitleFadeLayer, 0xff000000u, 60, 60);
        CountingTitle title;
        title.enter();
        EXPECT_FALSE(title.isFirstTickDone()) << "entering runs no frame of the title's own";
        EXPECT_EQ(title.menuReads, 0);
        EXPECT_STREQ(title.levelName(), "title_mine");
        EXPECT_FALSE(title.hud().isShown());
        EXPECT_FALSE(title.player().isPlayerControlled()) << "the backdrop's player ignores input";
        const int startCol = title.player().col();
        const int startRow = title.player().row();

        title.forceFrame(true, 16'666);
        title.tick();
        EXPECT_TRUE(title.isFirstTickDone());
        EXPECT_EQ(title.menuReads, 1);
        for (int frame = 1; frame < 30; ++frame) {
            title.forceFrame(frame % 10 == 0, 16'666);
            title.tick();
        }
        EXPECT_TRUE(gScreenFades.fades(TitleMenu::kTitleFadeLayer).back()->state == ScreenFadeManger::FadingOut)
            << "the first frame lets the last screen's fade go";
        // The backdrop's own world runs its player: gravity may move it, the menu's input never.
        EXPECT_EQ(title.player().col(), startCol);
        EXPECT_GE(title.player().row(), startRow);
        int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        title.tiles.activeRegion(x0, x1, y0, y1);
        EXPECT_EQ(x0, 0) << "the logic ticks made the whole small stage think";
        EXPECT_EQ(x1, title.tiles.width() - 1);
        // The camera looks at the stage: the view centre lies inside the map.
        EXPECT_GT(title.camera().viewCentre().x, 0);
        EXPECT_LT(title.camera().viewCentre().x, title.tiles.width() * 32);
    }
}

} // namespace
