// The light that belongs to a tile: made by its kind for a stage, it watches the front tile of its
// cell on that stage, leaves once that tile changes, and lights the middle of its cell.
#include "objects/kinds/LightTileWatcher.h"

#include "objects/ObjectTypeRegistry.h"
#include "support/RecordingRenderer.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh world of 4 by 3 cells, empty but for a tile of type 5, image 1 at column
// 2, row 1.
class LightTileWatcherTest : public ::testing::Test
{
protected:
    LightTileWatcherTest()
    {
        world.tiles().resize(4, 3);
        TileCell cell;
        cell.type = 5;
        cell.image = 1;
        world.tiles().setTileCell(2, 1, cell);
    }

    World world;
};

} // namespace

TEST_F(LightTileWatcherTest, TheKindMakesAWatcherOfTheTileInItsCell)
{
    std::shared_ptr<Objects::GameObject> made;
    ASSERT_TRUE(ObjectTypeRegistry::instance().create(world, kObjectLightTileWatcher, 2, 1, made));
    // The cast pointer only borrows the object, so `made` has to stay alive while `watcher` is
    // read.
    const auto* watcher = dynamic_cast<LightTileWatcher*>(made.get());
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->tileType, 5);
    EXPECT_EQ(watcher->tileImage, 1);
}

TEST_F(LightTileWatcherTest, ItLeavesOnTheFirstUpdateAfterTheTileChanges)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything; each
        // gets the map as its argument.
        void (*change)(TileMap&);
    };
    const Case cases[] = {
        {"nothing", [](TileMap&) {}},
        {"image", [](TileMap& map) { map.tileDataAt(2, 1).image = 0; }},
        {"type",
            [](TileMap& map) {
                map.setTileCell(2, 1, TileCell {6, 0, 0, kTileHealthFull, 0, 0, 0, 0, 1});
            }},
        {"cleared", [](TileMap& map) { map.setTileCell(2, 1, TileCell {}); }},
        // Damage and state bytes are not what it watches.
        {"health", [](TileMap& map) { map.tileDataAt(2, 1).health = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileCell original;
        original.type = 5;
        original.image = 1;
        // The cases share one world, so the tile is put back before the new watcher reads it;
        // otherwise the last case's change would become this one's starting point.
        world.tiles().setTileCell(2, 1, original);
        LightTileWatcher watcher(world, 2, 1);
        watcher.attachTo(world);
        // An update with the tile untouched must leave the watcher in place, so a removal after
        // the change can only come from the change.
        watcher.update();
        EXPECT_FALSE(watcher.isRemoved());
        c.change(world.tiles());
        watcher.update();
        // Wrapped in std::string to compare the text, not the pointers. Image, type and cleared
        // expect removal; nothing and health do not.
        const bool changed = std::string(c.what) != "nothing" && std::string(c.what) != "health";
        EXPECT_EQ(watcher.isRemoved(), changed);
    }
}

TEST_F(LightTileWatcherTest, AWatcherOfAnEmptyCellStaysUntilATileFillsIt)
{
    LightTileWatcher watcher(world, 0, 0);
    watcher.attachTo(world);
    // Type 0 is remembered like any other type, so the 3 stored below counts as a change.
    EXPECT_EQ(watcher.tileType, 0);
    watcher.update();
    EXPECT_FALSE(watcher.isRemoved());
    world.tiles().setTileCell(0, 0, TileCell {3});
    watcher.update();
    EXPECT_TRUE(watcher.isRemoved());
}

TEST_F(LightTileWatcherTest, TheLightIsSubmittedOnTheMiddleOfItsCellWhileOn)
{
    RecordingRenderer renderer;
    LightTileWatcher watcher(world, 2, 1);
    watcher.light.height = 12.0f;
    watcher.light.red = 900;
    watcher.light.radius = 110;
    watcher.drawLight(0.5f, 16666);
    ASSERT_EQ(renderer.lights.size(), 1u);
    // For column 2 and row 1, with cells 32 pixels wide, the middle is (80, 48).
    EXPECT_EQ(renderer.lights[0].x, 2 * 32 + 16.0f);
    EXPECT_EQ(renderer.lights[0].y, 1 * 32 + 16.0f);
    EXPECT_EQ(renderer.lights[0].height, 12.0f);
    EXPECT_EQ(renderer.lights[0].red, 900);
    EXPECT_EQ(renderer.lights[0].radius, 110);

    watcher.on = 0;
    watcher.drawLight(0.5f, 16666);
    // The list is not emptied in between, so a light submitted while off would make the count 2.
    EXPECT_EQ(renderer.lights.size(), 1u);
}
