// Mushroom bouncers: the player standing on one is held a tick, then thrown up to four free cells
// away from its support (never out of the tiles' active window) and the mushroom bursts; one that
// breaks with the player elsewhere shoves the tile in its cell the same way.
#include "objects/kinds/MushBoom.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/ObjectStage.h"
#include "support/ScratchStage.h"
#include "tiles/Block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ObjectType kUp = 26;
constexpr ObjectType kDown = 27;
constexpr ObjectType kLeft = 28;
constexpr ObjectType kRight = 29;

class MushBoomTest : public ::testing::Test
{
};

} // namespace

TEST_F(MushBoomTest, EachKindFacesAwayFromItsSupportWithItsPicture)
{
    const struct
    {
        ObjectType kind;
        int32_t side;
        uint16_t image;
        int8_t x, y;
    } kinds[] = {{kUp, 4, 110, 0, 2}, {kDown, 3, 174, 0, -2}, {kLeft, 2, 206, 2, 0}, {kRight, 1, 142, -2, 0}};
    for (const auto& k : kinds) {
        const ObjectFactory factory = ObjectTypeRegistry::instance().factoryOf(k.kind);
        ASSERT_TRUE(factory) << k.kind;
        const std::shared_ptr<Objects::GameObject> made = factory(scratchStage(), 0, 0);
        const auto* mush = dynamic_cast<MushBoom*>(made.get());
        ASSERT_NE(mush, nullptr);
        EXPECT_EQ(mush->attachSide, k.side);
        EXPECT_EQ(mush->launchDirection(), k.side);
        EXPECT_EQ(mush->imageId, k.image);
        EXPECT_EQ(mush->xOffset, k.x);
        EXPECT_EQ(mush->yOffset, k.y);
        EXPECT_TRUE(mush->canTouch && mush->willStick && mush->breakWhenDug);
        EXPECT_FALSE(mush->willFall || mush->drawInBG);
        EXPECT_TRUE(made->editorProperties().empty());
    }
    MushBoom stray(0, 0, 7);
    EXPECT_EQ(stray.launchDirection(), TileDir::Down) << "a stored side outside 1..4 throws down";
}

// The player stands on the mushroom: tick 1 holds the player's next tick, tick 2 throws and bursts.
TEST_F(MushBoomTest, ThePlayerIsHeldOneTickThenThrownUntilSomethingStopsTheThrow)
{
    const struct
    {
        const char* name;
        const char* picture;
        ObjectType kind;
        int col, row; // the mushroom and the player
        int toCol, toRow; // where the throw ends
        const char* animation; // null: none started
        int facing; // 0: unchanged
    } cases[] = {
        {"open sky", "........\n........\n........\n........\n........\n........\n########", kUp, 2, 5, 2, 1,
            "fall_loop", 0},
        {"rock two above", "........\n........\n........\n..#.....\n........\n........\n########", kUp, 2, 5, 2, 4,
            "cant_dig_up", 0},
        {"rock right above", "........\n........\n........\n........\n..#.....\n........\n########", kUp, 2, 5, 2, 5,
            nullptr, 0},
        // The window's top row is 0: a throw from row 2 stops there, two cells up.
        {"top of the window", "........\n........\n........\n########", kUp, 2, 2, 2, 0, "cant_dig_up", 0},
        {"right from the wall", "........\n........\n#.......\n########", kRight, 1, 2, 5, 2, "fall_loop",
            TileDir::Right},
        {"left from the wall", "........\n........\n.......#\n########", kLeft, 6, 2, 2, 2, "fall_loop", TileDir::Left},
        // The window's last column (7) is never landed on: three cells, then "cant_dig_side".
        {"right to the window's edge", "........\n........\n...#....\n########", kRight, 4, 2, 6, 2, "cant_dig_side",
            TileDir::Right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectStage stage(c.picture);
        stage.placePlayer(c.col, c.row);
        Miner& player = stage.world.player();
        player.setFacing(c.kind == kRight ? TileDir::Left : TileDir::Right);
        const int facingBefore = player.facing();
        auto mush = stage.make<MushBoom>(c.kind, c.col, c.row);
        ASSERT_TRUE(mush);
        const uint32_t before = player.currentAnimation();

        stage.tick(1);
        EXPECT_EQ(mush->touchCount, 1);
        EXPECT_FALSE(mush->isRemoved());
        EXPECT_EQ(player.col(), c.col);
        EXPECT_EQ(player.row(), c.row);
        EXPECT_EQ(player.scriptedPending, 1) << "the next tick is taken over";

        stage.world.emitters().clear();
        stage.tick(1);
        EXPECT_TRUE(mush->isRemoved()) << "used up either way";
        EXPECT_EQ(player.col(), c.toCol);
        EXPECT_EQ(player.row(), c.toRow);
        EXPECT_EQ(stage.world.emitters().size(), 4u) << "three sprays and the crumbs";
        if (c.animation) {
            EXPECT_EQ(player.currentAnimation(), NameHash(c.animation).value);
            EXPECT_EQ(player.ticksSinceStart(), 0);
            EXPECT_EQ(player.scriptedPending, 1);
        } else {
            EXPECT_EQ(player.currentAnimation(), before);
        }
        EXPECT_EQ(player.facing(), c.facing ? c.facing : facingBefore);
    }
}

// A mushroom whose cell a tile takes while the player is elsewhere bursts and shoves the tile up
// to four cells along its throw, stopping before a tile or the player.
TEST_F(MushBoomTest, ATileInItsCellIsShovedAlongTheThrow)
{
    const struct
    {
        const char* name;
        const char* row; // row 1 of three; the mushroom hangs on the wall at column 0
        int playerCol;
        const char* after; // row 1 after the burst
    } cases[] = {
        {"open", "#.........", 9, "#....#...."},
        {"rock in the way", "#....#....", 9, "#...##...."},
        {"player in the way", "#.........", 3, "#.#......."},
        {"nothing free", "###.......", 9, "###......."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectStage stage(std::string("..........\n") + c.row + "\n##########");
        stage.placePlayer(c.playerCol, 1);
        std::shared_ptr<MushBoom> mush;
        if (c.row[1] == '#') {
            // The rock already lies in the cell: made by hand, as a loaded level cannot hold it.
            mush = std::make_shared<MushBoom>(1, 1, DecoObject::AttachLeft);
            stage.insert(kRight, mush);
        } else {
            mush = stage.make<MushBoom>(kRight, 1, 1);
            ASSERT_TRUE(mush);
            stage.tick(1);
            ASSERT_FALSE(mush->isRemoved());
            stage.world.tiles().placeTile(1, 1, stage.world.tiles().tileAt(0, 1).type);
        }
        stage.tick(2); // the burst, then the tile arrives
        EXPECT_TRUE(mush->isRemoved());
        std::string after;
        for (int col = 0; col < 10; ++col)
            after += stage.world.tiles().tileAt(col, 1).type != 0 ? '#' : '.';
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(stage.world.player().col(), c.playerCol);
    }
}

// The throw puts the camera's target two rows under the landing cell at once (the world's tick
// then follows the player as usual).
TEST_F(MushBoomTest, AThrowSetsTheCameraTargetUnderTheLandingCell)
{
    ObjectStage stage("........\n........\n........\n........\n........\n........\n########");
    stage.placePlayer(5, 5);
    auto mush = stage.make<MushBoom>(kUp, 2, 5);
    ASSERT_TRUE(mush);
    stage.tick(1); // the tiles' active window is set by a tick
    stage.world.player().setCol(2);
    const IntPoint before = stage.world.camera().targetCell();
    mush->onTouch();
    EXPECT_EQ(stage.world.camera().targetCell(), before) << "the first touch only holds the player";
    mush->onTouch();
    EXPECT_EQ(stage.world.camera().targetCell(), IntPoint(2, 3));
    EXPECT_EQ(stage.world.player().row(), 1);
}
