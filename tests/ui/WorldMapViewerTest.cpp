// The world-map screen and the inventory driven through the game's own input path: keys pass the
// application's key function into the gameplay keyboard, and every frame the input managers are
// updated as the game controller does before the screen's tick. The maps are the demo world's
// (its descriptions and graphs, copied from the build's data folder); the shown world is a small
// stage loaded under the name of a demo stage, so the player stands on a known cell of it. What
// the screens draw is read from a recording renderer and a font double.
#include "ui/WorldMapViewer.h"
#include "app/MyApp.h"
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/InputDevices.h"
#include "input/InputManager.h"
#include "input/WXKeyboard.h"
#include "objects/RelicDefs.h"
#include "render/TextTable.h"
#include "render/TextTableFormat.h"
#include "script/NamedFlags.h"
#include "support/DrawnTextLog.h"
#include "support/InstalledWorldMaps.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/StageFolder.h"
#include "support/TempUserFolder.h"
#include "ui/menus/LoadoutMenu.h"
#include "world/CurrentWorld.h"
#include "world/World.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace {

// The gameplay keyboard's default bindings: W A S D move, the arrows look (and switch maps here),
// Return uses, backslash is the map button, ']' the inventory, Escape the menu.
constexpr int kUp = 'W', kDown = 'S', kLeft = 'A', kRight = 'D';
constexpr int kLookLeft = WXK_LEFT, kLookRight = WXK_RIGHT;
constexpr int kUse = WXK_RETURN;
constexpr int kMap = '\\';
constexpr int kInventory = ']';

const char* const kGround = R"(
    ....................
    ....................
    ....................
    ....................
    ....................
    ....................
    ....................
    ####################
    ####################
)";

class MapScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("KESTRUNE_DATA_DIR");
        ASSERT_NE(data, nullptr);
        std::filesystem::copy(std::string(data) + "/worldmap", stages.path() + "/worldmap");
        // A text table whose texts are their keys, for the texts whose style a test reads; every
        // other key reaches the font double as itself.
        std::vector<TextEntry> entries;
        scanTextEntries(u"#menu on\tmenu on\n#menu off\tmenu off\n#map mine\tmap mine\n#map workshop\tmap workshop",
            entries, "test");
        std::filesystem::create_directories("text");
        ASSERT_TRUE(writeCompiledText("text/en.bin", entries));
        ASSERT_TRUE(textTable().load(kLanguageEnglish));
        fontsInstalled.emplace(fonts);
        saveGame().reset();
        gameplayInput().keyboard().applyWasdPreset();
        gameplayInput().setActiveSlot(1);
        maps = loadWorldMapMeta();
        mapsInstalled.emplace(*maps);
        viewer.emplace();
    }
    void TearDown() override
    {
        (void)gameplayInput().stopRecording();
        setCurrentWorlds(nullptr, nullptr);
        world.reset();
        viewer.reset();
        mapsInstalled.reset();
        maps.reset();
        saveGame().reset();
        fontsInstalled.reset();
    }

    // The shown world: a stage of the given name with the player at (col, row).
    void standOn(const std::string& stage, uint32_t col, uint32_t row)
    {
        LevelHeader header;
        header.startCol = col;
        header.startRow = row;
        header.music = LevelHeader::kMusicKeep;
        stages.writeLevel(stage + ".dat", levelBytes(header, kGround));
        world.emplace();
        world->loadLevel(nullptr, stage.c_str(), nullptr);
        setCurrentWorlds(&*world, &*world);
    }
    static void visit(const std::string& stage)
    {
        saveGame().levelRecord(NameHash(stage).value).flags |= SaveGame::LevelSaveData::kVisitedBit;
    }
    void frame(GameTask& task)
    {
        gameplayInput().beginFrame(0);
        gameplayInput().update(0);
        menuInput().beginFrame(0);
        menuInput().update(0);
        fonts.drawn.clear();
        renderer.sprites.reset();
        task.tick();
    }
    void tap(GameTask& task, int code)
    {
        MyApp::applyGameKey(true, code, 0);
        frame(task);
        MyApp::applyGameKey(false, code, 0);
        frame(task);
    }
    void hold(GameTask& task, int code, int frames)
    {
        MyApp::applyGameKey(true, code, 0);
        for (int i = 0; i < frames; ++i)
            frame(task);
        MyApp::applyGameKey(false, code, 0);
        frame(task);
    }
    const WorldMap::StageInfo& demoStage(const std::string& name) const
    {
        const WorldMap::StageInfo* stage = viewer->currentMap()->findStage(name);
        EXPECT_NE(stage, nullptr) << name;
        return *stage;
    }
    int setModes(int mode) const
    {
        return int(std::count(control.calls.begin(), control.calls.end(), "setMode " + std::to_string(mode)));
    }

    TempUserFolder user;
    StageFolder stages;
    RecordingRenderer renderer;
    RecordingGameControl control;
    RecordingSoundPlayer sound;
    DrawnTextLog fonts;
    std::optional<Current<FreetypeRenderer>::Scope> fontsInstalled;
    std::unique_ptr<WorldMapMeta> maps;
    std::optional<Current<WorldMapMeta>::Scope> mapsInstalled;
    std::optional<World> world;
    std::optional<WorldMapViewer> viewer;
};

TEST_F(MapScreens, TheMapOpensOnThePlayerAndScrollsZoomsAndClosesWithinItsBounds)
{
    visit("op01");
    standOn("op01", 4, 6);
    viewer->enter();
    ASSERT_NE(viewer->currentMap(), nullptr);
    EXPECT_EQ(viewer->currentMap()->name(), "mine");
    const WorldMap::StageInfo& op01 = demoStage("op01");
    const int col = world->player().col();
    const int row = world->player().row();
    EXPECT_EQ(viewer->centreX(), op01.mapX + 3 * col - 8);
    EXPECT_EQ(viewer->centreY(), op01.mapY + 3 * row - 12);
    EXPECT_EQ(viewer->currentMap()->pinPosition(),
        IntPoint(op01.mapX + op01.imageOffsetX + 3 * col - 8, op01.mapY + op01.imageOffsetY + 3 * row - 12));
    EXPECT_TRUE(viewer->isZoomedOut());
    // Only op01 was visited: the bounds are its box, and no other map can be flipped to.
    const IntRect bounds = viewer->mapBounds();
    EXPECT_EQ(bounds, op01.mapRect);
    EXPECT_TRUE(viewer->nextMapName().empty());

    // Zoomed out the view moves 8 px a frame, then stops at the bounds.
    const int x0 = viewer->centreX();
    MyApp::applyGameKey(true, kRight, 0);
    frame(*viewer);
    EXPECT_EQ(viewer->centreX(), std::min(x0 + 8, bounds.x1));
    for (int i = 0; i < 200; ++i)
        frame(*viewer);
    MyApp::applyGameKey(false, kRight, 0);
    frame(*viewer);
    EXPECT_EQ(viewer->centreX(), bounds.x1);
    hold(*viewer, kUp, 200);
    EXPECT_EQ(viewer->centreY(), bounds.y0);

    // Use zooms in: 4 px a frame; the zoom survives leaving and coming back, the centre does not.
    tap(*viewer, kUse);
    EXPECT_FALSE(viewer->isZoomedOut());
    hold(*viewer, kLeft, 1);
    EXPECT_EQ(viewer->centreX(), bounds.x1 - 4);
    hold(*viewer, kDown, 1);
    EXPECT_EQ(viewer->centreY(), bounds.y0 + 4);
    viewer->enter();
    EXPECT_FALSE(viewer->isZoomedOut());
    EXPECT_EQ(viewer->centreX(), x0);

    // The legend and the help line are drawn, each text ending left of its icon.
    frame(*viewer);
    for (const char* key : {"map leg gem", "map leg door", "map leg mystery", "map leg lore", "map leg undiscover",
             "map leg fast", "map leg pos", "map leg scroll", "map leg zoom", "map leg close", "map leg inventory"})
        EXPECT_NE(fonts.find(key), nullptr) << key;
    EXPECT_FLOAT_EQ(fonts.find("map leg gem")->x, 592.0f) << "(1192 - 8) / 2";

    // The map button goes back to play; the inventory button to the inventory, noting the visit.
    tap(*viewer, kMap);
    EXPECT_EQ(setModes(3), 1);
    tap(*viewer, kInventory);
    EXPECT_EQ(setModes(7), 1);
    EXPECT_EQ(saveGame().getFlag("story_seen_inventory"), 1);
}

TEST_F(MapScreens, OnlyMapsHoldingAVisitedStageAreFlippedTo)
{
    ASSERT_GE(viewer->allMaps().size(), 2u) << "the demo world has two maps";
    visit("op01");
    standOn("op01", 4, 6);
    viewer->enter();
    tap(*viewer, kLookRight);
    tap(*viewer, kLookLeft);
    EXPECT_EQ(viewer->currentMap()->name(), "mine") << "one visited map: the switch does nothing";
    EXPECT_EQ(fonts.find("map mine"), nullptr) << "and no names line";

    visit("tile_families");
    viewer->enter();
    ASSERT_EQ(viewer->visitedMapNames().size(), 2u);
    EXPECT_EQ(viewer->nextMapName(), "workshop");
    EXPECT_EQ(viewer->previousMapName(), "workshop");
    frame(*viewer);
    ASSERT_NE(fonts.find("map mine"), nullptr) << "the names line: the current map in the middle";
    EXPECT_FLOAT_EQ(fonts.find("map mine")->x, 640.0f);
    EXPECT_NE(fonts.find("map workshop"), nullptr);
    tap(*viewer, kLookRight);
    EXPECT_EQ(viewer->currentMap()->name(), "workshop");
    // The player is not on this map: the view is its middle.
    const IntRect bounds = viewer->mapBounds();
    EXPECT_EQ(viewer->centreX(), bounds.x0 + (bounds.x1 - bounds.x0) / 2);
    EXPECT_EQ(viewer->currentMap()->pinPosition(), IntPoint(0, 0));
    tap(*viewer, kLookLeft);
    EXPECT_EQ(viewer->currentMap()->name(), "mine");

    // A stage no map lists opens the first map in key order; the names stay known after the save
    // is emptied (as when another slot is loaded).
    saveGame().reset();
    standOn("elsewhere", 2, 6);
    viewer->enter();
    EXPECT_EQ(viewer->currentMap(), viewer->allMaps().begin()->second.get());
    EXPECT_EQ(viewer->visitedMapNames().size(), 2u);
}

TEST_F(MapScreens, CompletionAveragesEveryMapAndIsZeroWithoutMaps)
{
    // The demo world's counts, taken from the maps' own stage records.
    visit("op01");
    visit("w1");
    saveGame().levelRecord(NameHash("op01").value).collectedBits = 0b11 | (1 << 16); // two gems, a pearl
    saveGame().levelRecord(NameHash("w1").value).foundBits = 1 << 16; // its relic
    int64_t sum = 0;
    for (const auto& [key, map] : viewer->allMaps()) {
        int64_t found = 0, total = 0;
        for (const auto& [stageKey, stage] : map->stages()) {
            if (stage->isLabel)
                continue;
            const SaveGame::LevelSaveData& r = saveGame().levelRecord(stageKey);
            found += (r.isVisited() && !stage->hidden) + std::popcount(uint32_t(r.collectedBits))
                + std::popcount(uint32_t(r.foundBits));
            total += 1 + stage->gemCount + stage->pearlCount + stage->loreCount + stage->relicCount
                + stage->hasMetaPuzzle;
        }
        sum += total ? found * 10000 / total : 0;
    }
    EXPECT_EQ(viewer->completion(), int32_t(sum / int64_t(viewer->allMaps().size())));
    EXPECT_GT(viewer->completion(), 0);

    InstalledWorldMaps empty;
    WorldMapViewer none;
    EXPECT_EQ(none.completion(), 0) << "no map at all is no division by zero";
}

TEST_F(MapScreens, TheInventoryListsOwnedRelicsAndSwitchesTheToggleableOnes)
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    loadRelicDefsFrom(std::string(data) + "/objdefs/relics");
    visit("op01");
    standOn("op01", 4, 6);
    LoadoutMenu inventory;
    inventory.enter();
    EXPECT_EQ(setModes(3), 1) << "no relic: straight back to play";

    // The demo's map relic, as collecting it leaves the save, and a switchable one, off.
    setNamedFlag(nullptr, "relic_automap", 1);
    setNamedFlag(nullptr, "relic_pigirons", 1);
    inventory.enter();
    ASSERT_EQ(inventory.entries().size(), 2u);
    const bool pigFirst = NameHash("pigirons").value < NameHash("automap").value;
    const uint32_t pig = pigFirst ? 0 : 1;
    frame(inventory);
    EXPECT_NE(fonts.find("relic name " + std::string(pigFirst ? "pigirons" : "automap")), nullptr);
    inventory.setSelection(pig);
    frame(inventory);
    ASSERT_NE(fonts.find("menu off"), nullptr);
    EXPECT_EQ(fonts.find("menu off")->style.colour, 0xFFFFFFFFu) << "off is lit";
    EXPECT_EQ(fonts.find("menu on")->style.colour, 0xFF808080u);
    EXPECT_NE(fonts.find("menu inv toggle"), nullptr);
    tap(inventory, kUse);
    EXPECT_EQ(getNamedFlag(nullptr, "relic_pigirons"), 2);
    EXPECT_EQ(fonts.find("menu on")->style.colour, 0xFFFFFFFFu);
    // The map relic cannot be switched: no switch, no prompt, and use leaves it.
    inventory.setSelection(1 - pig);
    tap(inventory, kUse);
    EXPECT_EQ(getNamedFlag(nullptr, "relic_automap"), 1);
    EXPECT_EQ(fonts.find("menu on"), nullptr);
    EXPECT_EQ(fonts.find("menu inv toggle"), nullptr);

    // The completion panel: op01 visited of the mine's twelve stages.
    EXPECT_NE(fonts.find("8.33%"), nullptr);
    EXPECT_EQ(LoadoutMenu::percentText(4505), "45.05%");
    EXPECT_EQ(LoadoutMenu::percentText(0), "0.00%");

    // The map button opens the map (noting it), the inventory button goes back to play.
    tap(inventory, kMap);
    EXPECT_EQ(setModes(4), 1);
    EXPECT_EQ(saveGame().getFlag("story_seen_map"), 1);
    tap(inventory, kInventory);
    EXPECT_EQ(setModes(3), 2);
}

TEST(InventoryGrid, TheDirectionsMoveThroughRowsOfSeven)
{
    // Nine relics: rows of seven and two.
    TempFolder folder;
    std::string json = "{";
    for (int i = 0; i < 9; ++i)
        json += std::string(i ? "," : "") + "\"r" + std::to_string(i) + "\": {}";
    folder.write("relics.json", json + "}");
    loadRelicDefsFrom(folder.path());
    saveGame().reset();
    for (int i = 0; i < 9; ++i)
        saveGame().setFlag("relic_r" + std::to_string(i), 1);
    RecordingGameControl control;
    LoadoutMenu inventory;
    inventory.enter();
    ASSERT_EQ(inventory.entries().size(), 9u);
    struct Case
    {
        uint32_t from;
        bool left, right, up, down;
        uint32_t to;
    };
    const Case cases[] = {
        {1, false, false, true, false, 8}, // up from the first row: the last row that has the column
        {4, false, false, true, false, 4}, // the last row lacks it: the row above, the first
        {5, false, false, false, true, 5}, // down past the end: back to the first row
        {8, false, true, false, false, 7}, // right from the last: the first of the last row
        {6, false, true, false, false, 0}, // right from the seventh column: the row's first
        {0, true, false, false, false, 6}, // left from the first column: the row's end
        {7, true, false, false, false, 8}, // ... limited to the last entry
        {3, false, false, false, true, 3}, // down from 3: entry 10 does not exist
        {8, false, false, true, false, 1}, // up from the last row
        {2, true, true, false, false, 1}, // left wins over right
    };
    for (const Case& c : cases) {
        inventory.setSelection(c.from);
        inventory.navigate(c.left, c.right, c.up, c.down);
        EXPECT_EQ(inventory.selection(), c.to) << c.from;
    }
    saveGame().reset();
}

} // namespace
