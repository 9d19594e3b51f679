// The point lights and ambient zones in a small play world: where the light is submitted and with
// what, the flag switch, the light that waits for its cell to be free, their saved fields and the
// editor's marks, and the zone the lighting step blends in.
#include "objects/kinds/LightPoint.h"
#include "objects/kinds/LightAmbientZone.h"
#include "objects/kinds/LightTileWatcher.h"

#include "render/NullGameRenderer.h"
#include "script/NamedFlags.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"
#include "support/StageEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ObjectType kindOf(const char* name) { return ObjectTypeRegistry::instance().typeByName(name); }

class LightPointTest : public ::testing::Test
{
protected:
    RecordingRenderer renderer;
    // The single tile at (2, 2) buries a light placed there and can be changed or dug out, while
    // rows 0 and 1 are free.
    ObjectStage stage {R"(
        ......
        ......
        ..#...
        ######
    )"};
};

TEST_F(LightPointTest, TheLightIsSubmittedUnchangedAtTheCellCentrePlusItsOffset)
{
    auto point = stage.make<LightPoint>(kindOf("light_point"), 3, 2);
    ASSERT_NE(point, nullptr);
    std::vector<PropertyDescriptor> rows = point->editorProperties();
    // Writes the rows' own values back, as accepting the dialog without a change would. That is
    // what gives the new light its end angle of 180.
    applyUnchangedProperties(rows, false);
    EXPECT_EQ(point->light.endAngle, 180) << "the dialog's end angle for a new light";
    // The number is passed both as the value and as the choice index, so the same helper serves
    // number rows and choice rows such as "Type". The label must match a row exactly, since the
    // result is dereferenced unchecked.
    const auto set = [&rows](const char* label, int32_t number) {
        applyPropertyValue(*findProperty(rows, label), PropertyValue {number, {}, number});
    };
    set("X Off", -16);
    set("Y Off", 5);
    set("Red", 300);
    set("Height", 44);
    set("Type", 1);
    set("Start (Deg, 0 is right)", -90);
    set("End (Deg)", 90);
    point->buildVisuals();
    point->drawLight(0.0f, 0);
    ASSERT_EQ(renderer.lights.size(), 1u);
    const RenderLight& light = renderer.lights[0];
    // Cell (3, 2) has its centre at (112, 80); the offsets -16 and 5 move the light to (96, 85).
    EXPECT_EQ(light.x, 96.0f);
    EXPECT_EQ(light.y, 85.0f);
    // The 300 is neither limited nor doubled; the light fixtures, by contrast, double the colour
    // of their lit variant.
    EXPECT_EQ(light.red, 300) << "beyond 255 is kept";
    EXPECT_EQ(light.green, 255);
    EXPECT_EQ(light.radius, 300);
    EXPECT_EQ(light.height, 44.0f);
    EXPECT_EQ(light.kind, RenderLight::kArc);
    EXPECT_EQ(light.startAngle, -90);
    EXPECT_EQ(light.endAngle, 90);

    // Fourteen fields, read back into a light made at another cell.
    Bytes blob;
    serializeFields(blob, *point);
    LightPoint copy(0, 0);
    deserializeFields(copy, blob);
    // The checks come after a reset, so they also show that it keeps the loaded settings.
    copy.reset();
    EXPECT_EQ(copy.fields().size(), 14u);
    EXPECT_EQ(copy.light.red, 300);
    EXPECT_EQ(copy.light.height, 44.0f);
    EXPECT_EQ(copy.light.kind, RenderLight::kArc);
    EXPECT_EQ(copy.light.startAngle, -90);
    EXPECT_EQ(copy.offsetX, -16);
    EXPECT_EQ(copy.offsetY, 5);
}

TEST_F(LightPointTest, TheFlagSwitchesTheLight)
{
    auto point = stage.make<LightPoint>(kindOf("light_point"), 1, 1);
    point->flagName = "%torch";
    // Only a flag of 1 lights the point. With the inverted check it is the other way round: 0
    // lights it and 1 puts it out.
    const struct
    {
        int32_t flag;
        bool inverted;
        bool on;
    } cases[] = {{1, false, true}, {2, false, false}, {0, true, true}, {1, true, false}};
    for (const auto& c : cases) {
        setNamedFlag(&stage.world, "%torch", c.flag);
        point->checkFlagFalse = c.inverted;
        point->update();
        EXPECT_EQ(point->on, c.on) << c.flag << (c.inverted ? " inverted" : "");
    }
    renderer.lights.clear();
    // The last case left the light off, which is the state this draw relies on.
    point->drawLight(0.0f, 0);
    EXPECT_TRUE(renderer.lights.empty()) << "off submits nothing";
    point->flagName.clear();
    // The flag is still 1 and the check still inverted, so reading it would switch the light off.
    // That it stays on shows that an empty name skips the flag altogether.
    point->on = true;
    point->update();
    EXPECT_TRUE(point->on) << "without a flag the saved switch stays";
}

TEST_F(LightPointTest, ALightUnderATileWaitsForItsCellBeforeItShinesOrReadsItsFlag)
{
    auto under = stage.make<LightPointUnder>(kindOf("light_under"), 2, 2);
    ASSERT_NE(under, nullptr);
    under->flagName = "%lit";
    // A flag of 0 would switch the light off if it were read, so "on" staying true below proves
    // that the buried light does not look at it.
    setNamedFlag(&stage.world, "%lit", 0);
    under->reset();
    under->update();
    EXPECT_FALSE(under->uncovered);
    EXPECT_TRUE(under->on) << "the flag is not read while buried";
    under->drawLight(0.0f, 0);
    EXPECT_TRUE(renderer.lights.empty());

    stage.world.tiles().setTileCell(2, 2, TileCell {});
    setNamedFlag(&stage.world, "%lit", 1);
    // One update does both steps: it finds the cell free and then reads the flag, now 1, so the
    // light can shine in the same tick.
    under->update();
    EXPECT_TRUE(under->uncovered);
    under->drawLight(0.0f, 0);
    ASSERT_EQ(renderer.lights.size(), 1u);
    EXPECT_EQ(renderer.lights[0].x, 2 * 32 + 16.0f);
}

TEST_F(LightPointTest, AWatcherSavesItsTileAndLeavesWhenTheTileChanges)
{
    TileCell rock = stage.world.tiles().tileAt(2, 2);
    // The image is changed before the watcher is made, so that the watcher remembers 3.
    rock.image = 3;
    stage.world.tiles().setTileCell(2, 2, rock);
    auto watcher = stage.make<LightTileWatcher>(kindOf("light_tile_watcher"), 2, 2);
    ASSERT_NE(watcher, nullptr);
    watcher->flagName = "%w";
    setNamedFlag(&stage.world, "%w", 1);
    // The tile still matches what the watcher remembers, so this update must keep it.
    watcher->update();
    EXPECT_FALSE(watcher->isRemoved());
    Bytes blob;
    serializeFields(blob, *watcher);
    // The copy is made at (0, 0), a free cell, so the rock's type and image 3 can only have come
    // from the blob.
    LightTileWatcher copy(stage.world, 0, 0);
    deserializeFields(copy, blob);
    // Two more fields than a plain point light has.
    EXPECT_EQ(copy.fields().size(), 16u);
    EXPECT_EQ(copy.tileType, rock.type);
    EXPECT_EQ(copy.tileImage, 3);
    EXPECT_EQ(copy.flagName, "%w");

    stage.world.tiles().tileDataAt(2, 2).image = 4; // cracked: same type, another image
    watcher->update();
    EXPECT_TRUE(watcher->isRemoved());
}

TEST_F(LightPointTest, TheEditorMarksTheLightsAndTheZone)
{
    auto point = stage.make<LightPoint>(kindOf("light_point"), 1, 0);
    point->offsetX = 3;
    point->drawEditorLabel(0.0f, 0);
    auto under = stage.make<LightPointUnder>(kindOf("light_under"), 3, 0);
    under->drawEditorLabel(0.0f, 0);
    const auto sprites = renderer.sprites.sprites();
    // One dot for the point light, then four sprites for the light under a tile: its dot and the
    // three parts of its cup.
    ASSERT_EQ(sprites.size(), 5u) << renderer.sprites.describe();
    // The dot is 4 wide, so it starts 14 into the cell to be centred on 16; with the offset of 3
    // that gives 32 + 3 + 14 = 49.
    EXPECT_EQ(sprites[0].x, 32 + 3 + 14.0f);
    EXPECT_EQ(sprites[0].y, 14.0f);
    EXPECT_EQ(sprites[0].frame.width, 4.0f);
    EXPECT_EQ(sprites[0].colour, LightPoint::kDotColour);
    // The dot, then the cup's right and left sides and its bottom.
    const float x = 3 * 32;
    // With x at 96 the dot covers 110 to 114. The sides, each 2 wide, touch it at 114 and 108, and
    // the bottom, 8 wide, runs under all three from 108 to 116.
    const float expected[][4] = {{x + 14, 14, 4, 4}, {x + 18, 14, 2, 4}, {x + 12, 14, 2, 4}, {x + 12, 18, 8, 2}};
    for (int i = 0; i < 4; ++i) {
        // Skips sprite 0, the dot of the plain point light.
        const RecordedSprite& s = sprites[size_t(i) + 1];
        EXPECT_EQ(s.x, expected[i][0]) << i;
        EXPECT_EQ(s.y, expected[i][1]) << i;
        EXPECT_EQ(s.frame.width, expected[i][2]) << i;
        EXPECT_EQ(s.frame.height, expected[i][3]) << i;
        EXPECT_EQ(s.colour, i == 0 ? LightPoint::kDotColour : LightPointUnder::kCupColour) << i;
    }
}

// Records the ambient colour the lighting step sets.
class AmbientRecorder : public NullGameRenderer
{
public:
    // Each call replaces the one before, so a test reads the last colour that was set.
    void setAmbientColour(float r, float g, float b) override { ambient = {r, g, b}; }
    std::array<float, 3> ambient {};
};

// drawLight() only queues the zone; applyLighting() then blends the queued zones into the ambient
// colour for a camera position and empties the queue. Each case therefore has to queue the zone
// again.
TEST_F(LightPointTest, AnAmbientZoneTintsTheAmbientNearItAndOneWithoutRadiusIsIgnored)
{
    auto zone = stage.make<LightAmbientZone>(kindOf("light_amb_zone"), 4, 0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->fields().size(), 4u);
    zone->red = 255;
    zone->green = 0;
    zone->blue = 0;
    zone->radius = 200;
    // With the stage's own ambient at 0, whatever red is recorded comes from the zone.
    editStage(stage.world, [&](StageSettings& s) { s.ambient.fill(uint16_t(0)); });
    AmbientRecorder recorder;
    // Makes the recorder the current renderer until the test ends. It is declared after the
    // recorder, so it is undone before the recorder is destroyed.
    const Current<GameRenderer>::Scope installed(recorder);
    // The tint fades in a straight line with distance: 100 away with a radius of 200 leaves 1 -
    // 100 / 200 = 0.5. At 300 the same sum would be negative, but the zone adds nothing. A radius
    // of 0 or -5 gives no tint even at the centre.
    const struct
    {
        int32_t radius;
        int32_t cameraX;
        float red;
    } cases[] = {{200, 4 * 32, 1.0f}, {200, 4 * 32 + 100, 0.5f}, {200, 4 * 32 + 300, 0.0f}, {0, 4 * 32, 0.0f},
        {-5, 4 * 32, 0.0f}};
    for (const auto& c : cases) {
        zone->radius = c.radius;
        zone->drawLight(0.0f, 0);
        // A zone without a usable radius is queued like the others; it is the lighting step that
        // passes over it.
        ASSERT_EQ(stage.world.queuedLightZones().size(), 1u);
        stage.world.applyLighting(c.cameraX, 0);
        EXPECT_NEAR(recorder.ambient[0], c.red, 1e-5) << c.radius << " at " << c.cameraX;
        EXPECT_EQ(recorder.ambient[1], 0.0f);
        EXPECT_TRUE(stage.world.queuedLightZones().empty());
    }
}

} // namespace
