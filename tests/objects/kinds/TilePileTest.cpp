// Tile piles: only on a free cell over an occupied one; drawn on both passes with the picture of
// the tile below under the pile's shape, at the interpolated cell.
#include "objects/kinds/TilePile.h"

#include "objects/ObjectTypeRegistry.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "tiles/TileDefs.h"

#include <gtest/gtest.h>

namespace {
constexpr ObjectType kTilePile = 79;
} // namespace

TEST(TilePile, StandsOnlyOnAFreeCellOverAnOccupiedOne)
{
    ObjectStage stage(R"(
        ......
        ..#...
        ######
    )");
    const struct
    {
        int col, row;
        bool valid;
    } cases[] = {
        {1, 1, true}, // on the ground
        {2, 0, true}, // on the rock
        {4, 0, false}, // in mid-air
        {2, 1, false}, // inside the rock
        {1, 2, false}, // the cell below lies outside the map
        {-1, 1, false},
        {1, INT32_MAX, false},
    };
    for (const auto& c : cases) {
        TilePile pile(c.col, c.row);
        pile.attachTo(stage.world); // made for the stage, as its kind's factory makes it
        EXPECT_EQ(pile.isValidOnLoad(), c.valid) << c.col << "," << c.row;
    }
    std::shared_ptr<Objects::GameObject> made;
    EXPECT_FALSE(ObjectTypeRegistry::instance().create(stage.world, kTilePile, 4, 0, made)) << "refused in mid-air";
}

TEST(TilePile, DrawsTheTileBelowUnderItsShapeOnBothPasses)
{
    ObjectStage stage(R"(
        ......
        ..#...
        ######
    )");
    RecordingRenderer renderer;
    auto pile = stage.make<TilePile>(kTilePile, 2, 0);
    ASSERT_TRUE(pile);
    pile->renderId = 292;
    pile->xOffset = 3;
    pile->yOffset = -4;
    pile->buildVisuals();
    const TileCell& rock = stage.world.tiles().tileAt(2, 1);
    EXPECT_EQ(pile->baseImage, tileImageId(rock.type, rock.image));
    // Half-way from the cell to its left.
    pile->prevCol = 1;
    pile->drawBack(0.5f, 0);
    pile->drawFront(0.5f, 0);
    const auto drawn = renderer.sprites.sprites();
    ASSERT_EQ(drawn.size(), 2u);
    for (const RecordedSprite& s : drawn) {
        EXPECT_EQ(s.call, RecordedSprite::Call::TileOvr2Indexed);
        EXPECT_FLOAT_EQ(s.x, 1.5f * 32 + 3);
        EXPECT_FLOAT_EQ(s.y, -4);
        EXPECT_EQ(s.ints[0], pile->baseImage);
        EXPECT_EQ(s.ints[1], 292);
        EXPECT_EQ(s.texture, NameHash("tiles").value);
    }
    EXPECT_FALSE(pile->onDisturbed(1));
    EXPECT_FALSE(pile->isRemoved());
    const auto rows = pile->editorProperties();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].min, 291);
    EXPECT_EQ(rows[0].max, 292);
}
