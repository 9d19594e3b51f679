#include "ui/TitleMenu.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/PigStore.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "render/TextTable.h"
#include "render/TextTableFormat.h"
#include "support/DrawnTextLog.h"
#include "support/InstalledWorldMaps.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "support/WorkingFolder.h"
#include "ui/SaveCompletion.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
        screenFades().pushFade(TitleMenu::kTitleFadeLayer, 0xff000000u, 60, 60);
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
        EXPECT_TRUE(screenFades().fades(TitleMenu::kTitleFadeLayer).back()->state == ScreenFadeManger::FadingOut)
            << "the first frame lets the last screen's fade go";
        // The backdrop's own world runs its player: gravity may move it, the menu's input never.
        EXPECT_EQ(title.player().col(), startCol);
        EXPECT_GE(title.player().row(), startRow);
        int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        title.tiles().activeRegion(x0, x1, y0, y1);
        EXPECT_EQ(x0, 0) << "the logic ticks made the whole small stage think";
        EXPECT_EQ(x1, title.tiles().width() - 1);
        // The camera looks at the stage: the view centre lies inside the map.
        EXPECT_GT(title.camera().viewCentre().x, 0);
        EXPECT_LT(title.camera().viewCentre().x, title.tiles().width() * 32);
    }
}

// The first start asks its question above its two answers, both centred on the view.
TEST(TitleMenu, TheFirstStartShowsItsQuestionAboveTheAnswers)
{
    // A text table whose texts are their keys: the font double sees the keys whatever table an
    // earlier test loaded.
    TempFolder texts;
    {
        std::vector<TextEntry> entries;
        scanTextEntries(u"#menu feedback question\tmenu feedback question\n#menu send feedback\tmenu send "
                        u"feedback\n#menu no feedback\tmenu no feedback",
            entries, "test");
        std::filesystem::create_directories(texts.file("text"));
        ASSERT_TRUE(writeCompiledText(texts.file("text/en.bin").c_str(), entries));
        const WorkingFolder inTexts(texts.path());
        ASSERT_TRUE(textTable().load(kLanguageEnglish));
    }
    const std::string data = std::getenv("KESTRUNE_DATA_DIR");
    WorkingFolder inData(data);
    setPigStore(std::make_shared<PigStore>(data));
    TempUserFolder home;
    RecordingRenderer renderer;
    RecordingGameControl control;
    control.currentMode = GameMode::Title;
    DrawnTextLog fonts;
    Current<FreetypeRenderer>::Scope fontsInstalled(fonts);
    saveGame().config().consentBits = 0;
    {
        TitleMenu title;
        title.enter();
        ASSERT_EQ(title.currentPage(), TitleMenu::kFeedbackPage);
        title.forceFrame(true, 16'666);
        title.tick();
        const DrawnText* question = fonts.find("menu feedback question");
        const DrawnText* yes = fonts.find("menu send feedback");
        const DrawnText* no = fonts.find("menu no feedback");
        ASSERT_TRUE(question && yes && no);
        EXPECT_LT(question->y, yes->y);
        EXPECT_LT(yes->y, no->y);
        EXPECT_EQ(question->x, 320.0f);
        EXPECT_EQ(question->style.align, kAlignCentred);
    }
}

} // namespace

namespace {

TEST(TitleMenu, CompletionReadsAsPercentWithTwoDecimals)
{
    const std::pair<int32_t, const char*> rows[] = {{0, "0.00%"}, {7, "0.07%"}, {1205, "12.05%"}, {10000, "100.00%"}};
    for (const auto& [completion, text] : rows)
        EXPECT_EQ(TitleMenu::completionText(completion), text);
}

// The title's completion is the world-map screen's figure for the save held now, over the maps the
// descriptions name; a stage's map is the description's that lists it.
TEST(SaveCompletion, IsTheWorldMapFigureOfTheSaveHeldNow)
{
    const SaveGame kept = saveGame();
    TempFolder data;
    WorkingFolder inData(data.path());
    // One map of two stages, 3 gems in one: 5 things to find.
    WorldMap deep("deep");
    deep.addStage("a").gemCount = 3;
    deep.addStage("b");
    ASSERT_TRUE(deep.saveGraph());
    std::optional<InstalledWorldMaps> maps;
    maps.emplace();
    maps->meta.addDescription(R"({"name": "map deep", "graph center": "a", "levels": ["a", "b"]})", "deep", "deep");
    saveGame().reset();
    {
        SaveCompletion progress;
        EXPECT_EQ(progress.completion(), 0);
        SaveGame::LevelSaveData& a = saveGame().levelRecord(NameHash("a").value);
        a.flags = SaveGame::LevelSaveData::kVisitedBit;
        a.collectedBits = 0b11;
        EXPECT_EQ(progress.completion(), 3 * 10000 / 5) << "the save is read afresh";
    }
    EXPECT_EQ(SaveCompletion::mapOfStage(NameHash("b").value), NameHash("deep").value);
    EXPECT_EQ(SaveCompletion::mapOfStage(NameHash("elsewhere").value), 0u);
    maps.reset();
    EXPECT_EQ(SaveCompletion().completion(), 0) << "no maps";
    saveGame() = kept;
}

} // namespace
