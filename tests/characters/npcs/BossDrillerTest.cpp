// The boss drill in a shaft with walls that no blow breaks: 600 frames of descent through dirt, a
// band of hard rock and onto the game-over floor, against the rows, healths, starts and stops
// worked out from the drill's rules and the tiles' own strengths; carrying and crushing the
// player; the light and hum without moving; the strengths by distance; a stop's jolt; the chunks
// the treads throw off the walls; the drill's extent in the world's index.
#include "characters/npcs/BossDriller.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "effects/GenericChunkEmitter.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/RenderLight.h"
#include "script/NamedFlags.h"
#include "support/AsciiTileMap.h"
#include "support/DemoSheet.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"
#include "tiles/TileDefs.h"
#include "world/WorldObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Dirt and hard rock with the game's drill and impact strengths; walls that only the drill's
// game-over reaction and the occupancy answer.
constexpr const char* kBossDrillerDefs = R"({
  "dirt": { "BlockGUID": 1, "ImageIDs": [32],
    "Reactions": { "impact": "impact_default", "drill": "drill_default", "damage": "core_damage",
                   "break_tile": "core_break", "occupied": "core_occupied" } },
  "hard": { "BlockGUID": 2, "ImageIDs": [36],
    "Reactions": { "impact": "impact_hard", "drill": "drill_hard", "damage": "core_damage",
                   "break_tile": "core_break", "occupied": "core_occupied" } },
  "wall": { "BlockGUID": 3, "ImageIDs": [48],
    "Reactions": { "drill": "drill_game_over", "occupied": "core_occupied" } }
})";
// The strengths those reactions multiply a blow by.
constexpr int32_t kDirtDrill = 2047;
constexpr int32_t kDirtImpact = 2047;
constexpr int32_t kHardDrill = 512;
constexpr int32_t kHardImpact = 512;

constexpr int kShaftCol = 3; // the drill's column; the shaft is columns 3 to 5
constexpr int kPlayerRow = 40;

// The drill at the top of a shaft between walls (columns 2 and 6): its body in rows 0 to 6, dirt
// from row 7, a band of hard rock at row 30, the wall's floor at row 56; the player waits in a
// pocket beside the shaft at row 40.
std::string shaftPicture()
{
    std::string picture;
    for (int row = 0; row < 60; ++row) {
        std::string line = "WWW...WWW";
        if (row >= 7)
            line = "WWWdddWWW";
        if (row == 30)
            line = "WWWhhhWWW";
        if (row >= 56)
            line = "WWWWWWWWW";
        if (row == kPlayerRow)
            line[8] = '.';
        picture += line + "\n";
    }
    return picture;
}

TileLegend bossDrillerLegend() { return TileLegend().add('d', "dirt").add('h', "hard").add('W', "wall"); }

class BossDrillerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadDemoSheet("boss"); }
    void SetUp() override
    {
        stage.world.tiles() = tileMapFromAscii(shaftPicture(), bossDrillerLegend());
        stage.world.objects().reset();
        drill = stage.make<BossDriller>(ObjectTypeRegistry::instance().typeByName("boss_drill"), kShaftCol, 0);
        ASSERT_NE(drill, nullptr);
        drill->buildVisuals();
        drill->reset();
        stage.placePlayer(8, kPlayerRow);
    }
    int count(const char* operation, const char* name) const
    {
        const auto names = sounds.namesOf(operation);
        return int(std::count(names.begin(), names.end(), name));
    }

    RecordingRenderer renderer;
    RecordingSoundPlayer sounds;
    ObjectStage stage {"..\n", kBossDrillerDefs};
    std::shared_ptr<BossDriller> drill;
};

// The shaft's three columns as the drill's rules see them: each cell's kind and health, worn by
// the drill row's blows, the tapped row's knocks and nothing else (the walls take no blows).
struct ShaftModel
{
    enum Kind
    {
        Empty,
        Dirt,
        Hard,
        Wall,
    };
    struct Cell
    {
        Kind kind = Empty;
        int32_t health = 0;
    };
    std::vector<std::array<Cell, 3>> cells;
    int32_t row = 0;
    int32_t previousRow = 0;
    int32_t descent = 0;
    int starts = 0;
    int stops = 0;
    bool boom = false;

    // Blows a cell by the strength times its kind's multiplier: a blow as large as the health
    // breaks it.
    static void blow(Cell& cell, int32_t strength, int32_t dirt, int32_t hard)
    {
        const int32_t amount = strength * (cell.kind == Dirt ? dirt : cell.kind == Hard ? hard : 0);
        if (amount == 0)
            return;
        if (amount >= cell.health)
            cell = {};
        else
            cell.health -= amount;
    }
    void tick(int32_t playerRow)
    {
        const bool movedDown = row > previousRow;
        previousRow = row;
        const int32_t below = playerRow - row;
        int32_t strength = below > 25 ? 30 : 6;
        if (below > 20)
            strength *= 2;
        const size_t drillRow = size_t(row) + 7;
        for (Cell& cell : cells[drillRow]) {
            boom |= cell.kind == Wall;
            blow(cell, strength, kDirtDrill, kHardDrill);
        }
        for (Cell& cell : cells[drillRow + 1])
            blow(cell, 1, kDirtImpact, kHardImpact);
        const bool blocked = std::any_of(
            cells[drillRow].begin(), cells[drillRow].end(), [](const Cell& c) { return c.kind != Empty; });
        if (!blocked) {
            starts += descent == 0 ? 1 : 0;
            ++row;
            ++descent;
        } else {
            if (descent > 5)
                descent = 4;
            stops += movedDown ? 1 : 0;
            descent = 0;
        }
    }
};

TEST_F(BossDrillerTest, SixHundredFramesOfDescentDrillWhatTheRulesSayAndStopOnTheFloor)
{
    // The model starts from the map as loaded.
    ShaftModel model;
    const TileMap& map = stage.world.tiles();
    for (int row = 0; row < map.height(); ++row) {
        std::array<ShaftModel::Cell, 3> line {};
        for (int c = 0; c < 3; ++c) {
            const TileCell& cell = map.tileAt(kShaftCol + c, row);
            const std::string name = cell.type == 0 ? "" : tileName(cell.type);
            line[size_t(c)] = {name == "dirt" ? ShaftModel::Dirt
                    : name == "hard"          ? ShaftModel::Hard
                    : name == "wall"          ? ShaftModel::Wall
                                              : ShaftModel::Empty,
                int32_t(cell.health)};
        }
        model.cells.push_back(line);
    }
    setNamedFlag(&stage.world, "%drill_move", 1);
    bool sawFar = false, sawMiddle = false;
    for (int frame = 0; frame < 600; ++frame) {
        const int32_t below = kPlayerRow - model.row;
        sawFar |= below > 25;
        sawMiddle |= below > 20 && below <= 25;
        model.tick(kPlayerRow);
        stage.tick();
        ASSERT_EQ(int32_t(drill->row), model.row) << "frame " << frame;
    }
    EXPECT_TRUE(sawFar && sawMiddle) << "the run crosses every strength";
    // It came to rest with its drill row on the floor, and the floor asked for the end.
    EXPECT_EQ(int32_t(drill->row), 56 - 7);
    EXPECT_TRUE(model.boom);
    EXPECT_EQ(getNamedFlag(&stage.world, "%drill_goes_boom"), 1);
    for (int row = 0; row < map.height(); ++row)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << kShaftCol + c << "," << row);
            const ShaftModel::Cell& want = model.cells[size_t(row)][size_t(c)];
            const TileCell& got = map.tileAt(kShaftCol + c, row);
            EXPECT_EQ(got.type == 0, want.kind == ShaftModel::Empty);
            if (want.kind == ShaftModel::Dirt || want.kind == ShaftModel::Hard) {
                EXPECT_EQ(int32_t(got.health), want.health);
            }
        }
    // The walls beside the shaft took the side blows and stand untouched.
    for (int row = 0; row < map.height(); ++row) {
        EXPECT_EQ(tileName(map.tileAt(2, row).type), "wall") << row;
        EXPECT_EQ(tileName(map.tileAt(6, row).type), "wall") << row;
    }
    EXPECT_EQ(count("playSound", "servo_start"), model.starts);
    EXPECT_EQ(count("startLoop", "servo_loop"), model.starts);
    EXPECT_EQ(count("playSound", "servo_stop"), model.stops);
    EXPECT_EQ(count("releaseLoop", "servo_loop"), model.stops);
    EXPECT_GT(model.stops, 10);
    EXPECT_EQ(count("startLoop", "drill_hum"), 1);
    EXPECT_EQ(stage.world.player().row(), kPlayerRow) << "the player was never in the way";
}

TEST_F(BossDrillerTest, ItCarriesThePlayerOnTopAndCrushesItInTheDrillRow)
{
    // The drill hangs three rows lower, its body clear of dirt, and the player stands on it.
    for (int r = 0; r < 10; ++r)
        for (int c = 3; c <= 5; ++c)
            stage.world.tiles().clearTile(c, r);
    drill->setRow(3);
    drill->prevRow = 3;
    stage.placePlayer(4, 2);
    ASSERT_EQ(stage.world.saveCheckpoint(), 1);
    setNamedFlag(&stage.world, "%drill_move", 1);
    int rode = 0;
    for (int frame = 0; frame < 60 && rode < 3; ++frame) {
        const int32_t before = drill->row;
        stage.tick();
        if (drill->row > before) {
            ++rode;
            EXPECT_EQ(stage.world.player().row(), drill->row - 1);
            EXPECT_EQ(stage.world.player().col(), 4);
        } else {
            EXPECT_EQ(stage.world.player().row(), drill->row - 1) << "standing on the body";
        }
    }
    EXPECT_EQ(rode, 3);
    EXPECT_FALSE(stage.world.checkpoints().isRestoreRequested());

    // A player standing in the drill row blocks it and goes back to the checkpoint.
    const int32_t row = drill->row;
    stage.world.tiles().clearTile(5, row + 7);
    stage.placePlayer(5, row + 7);
    stage.tick();
    EXPECT_TRUE(stage.world.checkpoints().isRestoreRequested());
    EXPECT_EQ(int32_t(drill->row), row) << "the crushed player blocked the drill";
}

// The drill carries the player only when both the player's cell and its cell of the tick before
// stand on the body's top: one that just stepped on, or just stepped off, is left where it is.
TEST_F(BossDrillerTest, ItCarriesOnlyAPlayerThatStoodOnTopBeforeAndNow)
{
    for (int r = 0; r < 14; ++r)
        for (int c = 3; c <= 5; ++c)
            stage.world.tiles().clearTile(c, r);
    setNamedFlag(&stage.world, "%drill_move", 1);
    const struct
    {
        const char* what;
        int previousCol; // the player's cell before, and now, in row 2 (the top is columns 3 to 5)
        int col;
        bool carried;
    } cases[] = {
        {"stood on top", 4, 4, true},
        {"stood on its edge", 5, 3, true},
        {"just stepped on", 6, 5, false},
        {"just stepped off", 3, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drill->setRow(3);
        drill->prevRow = 3;
        Miner& player = stage.world.player();
        player.placeAt(c.previousCol, 2);
        player.setCol(c.col);
        drill->update();
        ASSERT_EQ(int32_t(drill->row), 4) << "the drill moved down";
        EXPECT_EQ(player.row(), c.carried ? 3 : 2);
    }
}

TEST_F(BossDrillerTest, StrengthsByDistanceAndTurbo)
{
    struct Case
    {
        int32_t below;
        int32_t drill, side;
    };
    for (const Case& c : {Case {0, 6, 2}, Case {20, 6, 2}, Case {21, 12, 4}, Case {22, 12, 4}, Case {25, 12, 4},
             Case {26, 60, 20}, Case {30, 60, 20}, Case {-5, 6, 2}}) {
        int32_t drillStrength = 0, side = 0;
        BossDriller::strengths(c.below, drillStrength, side);
        EXPECT_EQ(drillStrength, c.drill) << c.below;
        EXPECT_EQ(side, c.side) << c.below;
    }
    // Turbo: 64 on the drill row whatever the distance: dirt of full health (65535) breaks at 32
    // and above, so with the player 15 rows below (strength 6) it still goes one row a tick.
    stage.placePlayer(8, kPlayerRow);
    drill->setRow(25);
    drill->prevRow = 25;
    setNamedFlag(&stage.world, "%drill_move", 1);
    setNamedFlag(&stage.world, "%drill_turbo", 1);
    for (int i = 0; i < 5; ++i)
        stage.tick();
    EXPECT_EQ(int32_t(drill->row), 30);
}

TEST_F(BossDrillerTest, LightAndHumWithoutMovingAndAStopJoltsByTheDescent)
{
    setNamedFlag(&stage.world, "%drill_light", 1);
    stage.tick(3);
    EXPECT_EQ(int32_t(drill->row), 0);
    EXPECT_EQ(count("startLoop", "drill_hum"), 1);
    ASSERT_FALSE(renderer.lights.empty());
    const RenderLight& light = renderer.lights.back();
    EXPECT_EQ(light.kind, RenderLight::kArc);
    EXPECT_EQ(light.startAngle, 30);
    EXPECT_EQ(light.endAngle, 150);
    EXPECT_EQ(light.radius, 600);
    EXPECT_FLOAT_EQ(light.height, 50.0f);
    EXPECT_NEAR(light.x, 3 * 32 + 48, 6.0f);
    EXPECT_NEAR(light.y, -4 + 155, 6.0f);
    setNamedFlag(&stage.world, "%drill_light", 0);
    stage.tick();
    EXPECT_EQ(count("releaseLoop", "drill_hum"), 1);

    // With the player far below, dirt breaks at a blow: seven rows in seven ticks, then the flag
    // is cleared right after a descent: the servo stops, the screen jolts by 8 to 9 and the
    // descent is kept for the next run, which starts without a second servo start.
    setNamedFlag(&stage.world, "%drill_move", 1);
    stage.tick(7);
    EXPECT_EQ(int32_t(drill->row), 7);
    EXPECT_EQ(drill->descent, 7);
    setNamedFlag(&stage.world, "%drill_move", 0);
    stage.world.camera().shake().reset();
    stage.world.logicTick();
    EXPECT_EQ(count("playSound", "servo_stop"), 1);
    const auto& springs = stage.world.camera().shake().allSprings();
    const auto jolt = springs.find(ShakeKey {0.09f, 0.85f});
    ASSERT_NE(jolt, springs.end());
    EXPECT_GE(jolt->second.velocityY, 8.0f);
    EXPECT_LE(jolt->second.velocityY, 9.0f);
    EXPECT_LE(std::abs(jolt->second.velocityX), 0.8f);
    EXPECT_EQ(drill->descent, 7);
    setNamedFlag(&stage.world, "%drill_move", 1);
    stage.tick();
    EXPECT_EQ(int32_t(drill->row), 8);
    EXPECT_EQ(count("playSound", "servo_start"), 1);
}

TEST_F(BossDrillerTest, TreadsThrowChunksOfTheWallAndTheIndexSeesTheWholeShaft)
{
    setNamedFlag(&stage.world, "%drill_move", 1);
    stage.tick();
    std::vector<std::shared_ptr<GenericChunkEmitter>> chunks;
    for (const auto& emitter : stage.world.emitters().list())
        if (auto c = std::dynamic_pointer_cast<GenericChunkEmitter>(emitter))
            chunks.push_back(c);
    ASSERT_EQ(chunks.size(), 4u) << "each tread touches a wall";
    const uint16_t image = tileImageId(tileTypeByName("wall"), 0);
    int right = 0, left = 0;
    const int cellX = image % 32, cellY = image / 32;
    for (const auto& c : chunks) {
        EXPECT_EQ(c->settings.frameX, float(cellX * 32));
        EXPECT_EQ(c->settings.frameY, float(cellY * 32));
        EXPECT_EQ(c->settings.count, 4u);
        EXPECT_EQ(c->settings.duration, 10u);
        EXPECT_FLOAT_EQ(c->settings.overlayY, 320.0f);
        if (c->settings.xMin == 6 * 32 - 4) {
            ++right;
            EXPECT_FLOAT_EQ(c->settings.vxMin, -1.0f);
            EXPECT_FLOAT_EQ(c->settings.vxMax, -2.5f);
        } else if (c->settings.xMin == 2 * 32 + 36) {
            ++left;
            EXPECT_FLOAT_EQ(c->settings.vxMin, 1.0f);
            EXPECT_FLOAT_EQ(c->settings.vxMax, 2.5f);
        }
        EXPECT_FLOAT_EQ(c->settings.yMax - c->settings.yMin, 32.0f);
    }
    EXPECT_EQ(right, 2);
    EXPECT_EQ(left, 2);

    // After reset the index files the drill over 3 x 200 cells: it is found far down the shaft and
    // updated while the camera follows the player there; its body blocks movers, not the rest.
    int32_t w = 0, h = 0;
    drill->getSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 200);
    const auto found = stage.world.objects().inRect(4, 4, 55, 55);
    EXPECT_NE(std::find(found.begin(), found.end(), drill), found.end());
    const int32_t row = drill->row;
    EXPECT_TRUE(drill->blocksCell(3, row, 2));
    EXPECT_TRUE(drill->blocksCell(5, row + 6, 4));
    EXPECT_FALSE(drill->blocksCell(5, row + 7, 6));
    EXPECT_FALSE(drill->blocksCell(4, row + 3, 1));
    EXPECT_FALSE(drill->blocksCell(6, row + 3, 2));
    BossDriller fresh(0, 0);
    fresh.getSize(w, h);
    EXPECT_EQ(h, 9) << "before reset";
}

} // namespace
