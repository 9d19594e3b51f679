// The light fixtures in a small play world: their style (old indices resolved and saved), the flag
// switch, the lights they submit on and off, the flicker and the flame frames, the fixture that
// lights only while its cell is free and the one that hangs on a tile.
#include "objects/kinds/LightFixtures.h"

#include "core/NameHash.h"
#include "effects/LightDefs.h"
#include "render/SpriteRegistry.h"
#include "script/NamedFlags.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The recorder reports each sprite's texture as the hash of its sheet name, so this is the value a
// fixture's sprite must carry.
const uint32_t kLights = NameHash(kLightSheet).value;

// Each test gets its own renderer and stage, but the sprite sheet and the light definitions are
// global. A test therefore calls define() first and builds its fixtures afterwards, and the
// destructor clears the definitions again.
class LightFixturesTest : public ::testing::Test
{
protected:
    // The frames go into the sheet before the definitions are loaded, because the load gathers the
    // flame frames from what is there. In the other order the prefix "sc" would find no pictures.
    LightFixturesTest()
    {
        SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet(kLightSheet);
        // The sheet stays in the registry after a test, so only the first test to use it finds a
        // width of 0 and sets the size.
        if (sheet.getWidth() == 0)
            sheet.setSize(256, 256);
        // The frame sizes feed the expected positions: a bulb of 10 by 20 starts 5 left of and 10
        // above its centre, a halo of 16 by 16 starts 8 left of it.
        sheet.addEntry(NameHash("test_bulb.png").value, {0, 0, 10, 20});
        sheet.addEntry(NameHash("test_halo.png").value, {32, 0, 16, 16});
        // Adds sc1.png to sc3.png, each 8 by 12, at x 8, 16 and 24. They are the three frames that
        // a flame sprite named "sc" steps through.
        for (int n = 1; n <= 3; ++n)
            sheet.addEntry(NameHash("sc" + std::to_string(n) + ".png").value, {uint32_t(n) * 8, 64, 8, 12});
        loadLightDefsFrom("/nonexistent-lights"); // empty, with the flame frames gathered
    }
    // Drops the definitions a test added. The style list test compares the complete list of names,
    // so a leftover from another test would break it.
    ~LightFixturesTest() override { loadLightDefsFrom("/nonexistent-lights"); }

    static void define(const std::string& json) { addLightDefsFromText(json, "test.json"); }

    // Places a fixture by its registered type name and gives it a style. The hash has to be set
    // before buildVisuals(), which would otherwise take the style from the old index. The result
    // is null when the stage makes no object, so callers check it.
    template <typename T> std::shared_ptr<T> fixture(const char* kind, int col, int row, const char* style)
    {
        auto made = stage.make<T>(ObjectTypeRegistry::instance().typeByName(kind), col, row);
        if (made) {
            made->styleHash = NameHash(style).value;
            made->buildVisuals();
        }
        return made;
    }

    RecordingRenderer renderer;
    // Rows 0 and 1 are free and row 2 is solid. A fixture in row 2 is buried, and one in row 1 has
    // a tile directly below it.
    ObjectStage stage {R"(
        ......
        ......
        ######
    )"};
};

TEST_F(LightFixturesTest, ANewFixtureTakesTheFirstOldStyleAndSavesItsName)
{
    define(R"({"Mine Bulb, Small Hung": {"on": {"lights": [{"radius": 40}]}}})");
    auto lamp = stage.make<LightFixtureStatic>(ObjectTypeRegistry::instance().typeByName("light_fixture"), 1, 1);
    ASSERT_NE(lamp, nullptr);
    // No style was set, so buildVisuals() turns the old index into a style name and stores that
    // name's hash. This works only because the definition above has exactly that name.
    lamp->buildVisuals();
    EXPECT_EQ(lamp->styleHash, NameHash("Mine Bulb, Small Hung").value);
    lamp->drawLight(0.0f, 0);
    EXPECT_EQ(renderer.lights.size(), 1u);

    // The eight fields in their order: a copy read from the blob has the same style and settings.
    lamp->offsetX = -7;
    lamp->flagName = "%door";
    lamp->switchedOff = true;
    Bytes blob;
    serializeFields(blob, *lamp);
    LightFixtureStatic copy(0, 0);
    deserializeFields(copy, blob);
    EXPECT_EQ(copy.fields().size(), 8u);
    EXPECT_EQ(copy.styleHash, lamp->styleHash);
    EXPECT_EQ(copy.offsetX, -7);
    EXPECT_EQ(copy.flagName, "%door");
    EXPECT_TRUE(copy.switchedOff);
    ByteReader reader(blob);
    // legacy starts at 1, so the 0 expected below can only have come from the blob.
    uint32_t legacy = 1, hash = 0;
    ASSERT_TRUE(reader.read(legacy) && reader.read(hash));
    EXPECT_EQ(legacy, 0u) << "the old index comes first, then the style";
    EXPECT_EQ(hash, lamp->styleHash);

    // An old index past the table names no style: nothing is drawn or lit, with a warning.
    LogCapture log;
    LightFixtureStatic odd(2, 1);
    odd.legacyStyle = 15;
    odd.buildVisuals();
    EXPECT_EQ(odd.styleHash, 0u);
    odd.drawLight(0.0f, 0);
    // Still the one light that the first lamp submitted: the list was not cleared, so a light from
    // the odd fixture would make it 2.
    EXPECT_EQ(renderer.lights.size(), 1u);
    EXPECT_TRUE(log.contains("old style 15")) << log.joined();
}

TEST_F(LightFixturesTest, TheFlagSwitchesTheFixture)
{
    define(R"({"Lamp": {"on": {"lights": [{"radius": 40, "color": {"r": 10}}]},
        "off": {"lights": [{"radius": 5, "color": {"r": 1}}]}}})");
    auto lamp = fixture<LightFixtureStatic>("light_fixture", 1, 1, "Lamp");
    ASSERT_NE(lamp, nullptr);
    // Of the values tried, only 1 counts as set: 0 and 2 both leave the lamp off. The inverted
    // check turns the answer round, so 2 lights the lamp and 1 puts it out.
    const struct
    {
        int32_t flag;
        bool inverted;
        bool on;
    } cases[] = {{1, false, true}, {2, false, false}, {0, false, false}, {2, true, true}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + (c.inverted ? " inverted" : ""));
        setNamedFlag(&stage.world, "%lamp", c.flag);
        lamp->flagName = "%lamp";
        lamp->checkFlagFalse = c.inverted;
        lamp->update();
        EXPECT_EQ(!lamp->switchedOff, c.on);
        // The recorder keeps adding lights, so it is emptied to leave just this case's light at
        // index 0.
        renderer.lights.clear();
        lamp->drawLight(0.0f, 0);
        ASSERT_EQ(renderer.lights.size(), 1u);
        // The variants are told apart by their red: 10 is doubled to 20 when on, while the off
        // variant's 1 is submitted as it is.
        EXPECT_EQ(renderer.lights[0].red, c.on ? 20 : 1);
    }
    // Without a flag the saved switch stays.
    lamp->flagName.clear();
    lamp->switchedOff = true;
    setNamedFlag(&stage.world, "%lamp", 1);
    lamp->update();
    lamp->reset();
    EXPECT_TRUE(lamp->switchedOff);
}

TEST_F(LightFixturesTest, LightsAreSubmittedAtDoubleColourAndTheOffsetMovesOnlyTheOnVariant)
{
    define(R"({"Lamp": {"on": {"sprites": [{"name": "test_bulb.png", "offset": {"x": 2, "y": 0}}],
        "lights": [{"radius": 100, "height": 9, "color": {"r": 100, "g": 50, "b": 10}, "offset": {"x": 3, "y": 4}}],
        "glows": [{"name": "test_halo.png", "radius": 16, "color": {"r": 1, "g": 2, "b": 3}}]},
        "off": {"sprites": [{"name": "test_bulb.png"}], "lights": [{"radius": 20, "color": {"g": 7},
        "offset": {"x": 5, "y": 5}}], "glows": [{"name": "test_halo.png", "radius": 16, "attached to": 0}]}}})");
    auto lamp = stage.make<LightFixtureStatic>(ObjectTypeRegistry::instance().typeByName("light_fixture"), 2, 1);
    lamp->styleHash = NameHash("Lamp").value;
    lamp->offsetX = 32;
    lamp->buildVisuals();
    // The anchor is the centre of cell (2, 1), which is (80, 48). The expected positions below are
    // all counted from it.
    const float ax = 2 * 32 + 16, ay = 1 * 32 + 16;

    lamp->drawBack(0.0f, 16666);
    lamp->drawLight(0.0f, 16666);
    ASSERT_EQ(renderer.lights.size(), 1u);
    const RenderLight on = renderer.lights[0];
    // 80 + 3 from the definition + 32 from the fixture's own offset = 115.
    EXPECT_EQ(on.x, ax + 3 + 32);
    EXPECT_EQ(on.y, ay + 4);
    EXPECT_EQ(on.height, 9.0f);
    EXPECT_EQ(on.red, 200);
    EXPECT_EQ(on.green, 100);
    EXPECT_EQ(on.blue, 20);
    EXPECT_EQ(on.radius, 100);
    auto sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 2u) << renderer.sprites.describe();
    // 80 + 2 for the sprite's offset - 5 for half the bulb's width + 32 for the fixture's offset =
    // 109.
    EXPECT_EQ(sprites[0].x, ax + 2 - 5 + 32) << "the frame's centre sits on the offset";
    EXPECT_EQ(sprites[0].y, ay - 10);
    EXPECT_EQ(sprites[0].texture, kLights);
    EXPECT_EQ(sprites[1].blendMode, kBlendAdditive);
    EXPECT_EQ(sprites[1].x, ax - 8 + 32);
    // The glow's colour is packed as alpha, red, green, blue and is not doubled, unlike the
    // light's.
    EXPECT_EQ(sprites[1].colour, 0xFF010203u);
    // The glow switches to additive blending, so the last call has to set alpha blending again, or
    // whatever is drawn next would be added to the picture too.
    EXPECT_EQ(renderer.sprites.calls.back().call, RecordedSprite::Call::SetBlendMode);
    EXPECT_EQ(renderer.sprites.calls.back().ints[0], kBlendAlpha);

    // Off: the lights sit on the anchor, the sprites and glows keep the offset.
    lamp->switchedOff = true;
    renderer.lights.clear();
    renderer.sprites.reset();
    lamp->drawBack(0.0f, 16666);
    lamp->drawLight(0.0f, 16666);
    ASSERT_EQ(renderer.lights.size(), 1u);
    // When off, neither the fixture's 32 nor the definition's own (5, 5) moves the light: it stays
    // at (80, 48).
    EXPECT_EQ(renderer.lights[0].x, ax);
    EXPECT_EQ(renderer.lights[0].y, ay);
    EXPECT_EQ(renderer.lights[0].green, 7) << "no doubling when off";
    sprites = renderer.sprites.sprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].x, ax - 5 + 32);
    EXPECT_EQ(sprites[1].x, ax - 8 + 32) << "off, a glow ignores its attachment";
}

// drawBack() advances the flicker's time and picks a new intensity when a period ends; drawLight()
// then submits a colour blended from the previous intensity to the new one. The time passed to
// drawLight() is 0 here, so the drawBack() steps alone decide where in the period each check
// falls.
TEST_F(LightFixturesTest, TheFlickerBlendsTheIntensitiesAndStepsTheFlames)
{
    define(R"({"Torch": {"on": {"flicker": "flame", "sprites": [{"type": "bigflame", "name": "sc"},
        {"type": "flame", "name": "sc"}], "lights": [{"radius": 50, "color": {"r": 1000}}]}},
        "Steady": {"on": {"sprites": [{"type": "bigflame", "name": "sc"}], "lights": [{"color": {"r": 1000}}]}}})");
    auto torch = fixture<LightFixtureStatic>("light_fixture", 1, 1, "Torch");
    const uint32_t period = torch->period;
    // The period is a whole number of 16666 steps, from 6 to 10 of them, so between 99996 and
    // 166660.
    EXPECT_TRUE(period >= 6 * 16666u && period <= 10 * 16666u && period % 16666u == 0) << period;
    const std::vector<SpriteFrame>& frames = lightFlameFramesOf(NameHash("sc").value);
    ASSERT_EQ(frames.size(), 3u);

    // Half a period: still the first intensity.
    torch->drawBack(0.0f, int32_t(period / 2));
    EXPECT_FALSE(torch->newPeriod);
    torch->drawLight(0.0f, 0);
    // The submitted red is the base plus the base times the intensity. With the first intensity of
    // 1 that is 1000 + 1000 = 2000, the same double colour as a steady light.
    EXPECT_EQ(renderer.lights.back().red, 2000);

    // The period ends: a new intensity in [0.5, 1.5), the big flame one frame on.
    const int32_t big = torch->def.on.sprites[0].frameIndex;
    // Together with the half period above this goes 100 past the end, so exactly one change of
    // period happens.
    torch->drawBack(0.0f, int32_t(period / 2 + 100));
    EXPECT_TRUE(torch->newPeriod);
    EXPECT_EQ(torch->def.on.sprites[0].frameIndex, (big + 1) % 3);
    const float next = torch->intensity;
    EXPECT_GE(next, 0.5f);
    EXPECT_LT(next, 1.5f);
    // A quarter into the new period the light is a quarter of the way from 1 to the new intensity.
    torch->drawBack(0.0f, int32_t(period / 4) - 100);
    torch->drawLight(0.0f, 0);
    const double t = 1.0 + (double(next) - 1.0) * 0.25;
    EXPECT_NEAR(renderer.lights.back().red, 1000 + 1000 * t, 2.0);
    // A stall of many periods does not run the blend past the new intensity.
    torch->drawBack(0.0f, int32_t(period * 5));
    torch->drawLight(0.0f, 0);
    // The lowest intensity, 0.5, gives 1000 + 500. One less is allowed for rounding.
    EXPECT_GE(renderer.lights.back().red, 1000 + int32_t(1000 * 0.5f) - 1);

    // Without flicker the flame never steps and the light stays at double colour.
    auto steady = fixture<LightFixtureStatic>("light_fixture", 3, 1, "Steady");
    const int32_t still = steady->def.on.sprites[0].frameIndex;
    // Forty steps of 16666 are 666640, as long as four of the longest flicker periods, so a flame
    // that did step would have had time to show it.
    for (int i = 0; i < 40; ++i)
        steady->drawBack(0.0f, 16666);
    EXPECT_EQ(steady->def.on.sprites[0].frameIndex, still);
    steady->drawLight(0.0f, 0);
    EXPECT_EQ(renderer.lights.back().red, 2000);
}

// What the definitions may get wrong is drawn safely: an attachment past the sprite list is none,
// a flame prefix without frames draws nothing, a sequential choice without jitter waits exactly
// its period and one without names keeps its animation.
TEST_F(LightFixturesTest, BrokenDefinitionsDrawSafely)
{
    // The sprite list has indexes 0 to 2, so attachments to 3 and 99 both point past it. Index 0
    // exists, but its prefix "candle" has no frames in the sheet. The periods of 100 and 1 are far
    // shorter than one drawn frame of 16666.
    define(R"({"Odd": {"on": {"flicker": "bigflame", "sprites": [{"type": "bigflame", "name": "candle"},
        {"type": "animated", "name": "x", "variation": {"selection": "sequential", "period": 100, "jitter": 0}},
        {"type": "animated", "name": "y", "variation": {"selection": "random", "period": 1, "jitter": 0}}],
        "lights": [{"radius": 10, "offset": {"x": 1, "y": 2}, "attached to": 3}, {"radius": 10, "attached to": 0}],
        "glows": [{"name": "test_halo.png", "radius": 16, "attached to": 99}]}}})");
    auto odd = fixture<LightFixtureStatic>("light_fixture", 1, 1, "Odd");
    for (int i = 0; i < 30; ++i)
        odd->drawBack(0.0f, 16666);
    LightSpriteDef& sequential = odd->def.on.sprites[1];
    // One draw takes off at most 16666, so the countdown may dip below 0 by that much but must not
    // keep falling over the 30 draws. With no jitter it restarts at 100 at most.
    EXPECT_GE(sequential.countdown, -16666);
    EXPECT_LE(sequential.countdown, 100);
    // Clears the sprites of the 30 draws, so the checks see a single frame. The lights need no
    // clearing, as drawLight() has not run yet.
    renderer.sprites.reset();
    odd->drawBack(0.0f, 16666);
    odd->drawLight(0.0f, 0);
    for (const RecordedSprite& s : renderer.sprites.sprites())
        EXPECT_NE(s.texture, 0u);
    ASSERT_EQ(renderer.lights.size(), 2u);
    // The anchor of cell (1, 1) is (48, 48). The light with the bad attachment is still submitted,
    // moved only by its own offset of (1, 2).
    EXPECT_EQ(renderer.lights[0].x, 48.0f + 1);
    EXPECT_EQ(renderer.lights[0].y, 48.0f + 2);
    EXPECT_EQ(renderer.lights[1].x, 48.0f) << "a flame without frames was never drawn: the anchor";
    const auto sprites = renderer.sprites.sprites();
    ASSERT_FALSE(sprites.empty());
    EXPECT_EQ(sprites.back().x, 48.0f - 8) << "the glow on the anchor";
}

TEST_F(LightFixturesTest, AFixtureUnderATileLightsOnlyOnceItsCellIsDugOut)
{
    define(R"({"Glow": {"on": {"sprites": [{"name": "test_bulb.png"}], "lights": [{"radius": 30}]}}})");
    auto buried = fixture<LightFixtureUnder>("light_fixture_under", 2, 2, "Glow");
    ASSERT_NE(buried, nullptr);
    // reset() looks at the cell, which is solid in row 2, so the fixture starts out covered.
    buried->reset();
    EXPECT_FALSE(buried->uncovered);
    buried->drawBack(0.0f, 16666);
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    buried->drawBackest(0.0f, 16666);
    EXPECT_EQ(renderer.sprites.sprites().size(), 1u) << "drawn behind the tile";
    buried->drawLight(0.0f, 0);
    EXPECT_TRUE(renderer.lights.empty());

    // A default TileCell empties the cell. The fixture notices in its update(), which therefore
    // has to run before the light is drawn.
    stage.world.tiles().setTileCell(2, 2, TileCell {});
    buried->update();
    buried->drawLight(0.0f, 0);
    EXPECT_EQ(renderer.lights.size(), 1u);
}

TEST_F(LightFixturesTest, AHangingFixtureNeedsItsTileAndBreaksWhenItGoes)
{
    // The style decides which side the fixture hangs on: "bottom" means that it needs a tile in
    // the cell below.
    define(R"({"Hanging": {"mounted": "bottom", "on": {"sprites": [{"name": "test_bulb.png"}],
        "lights": [{"radius": 30}]}}})");
    const ObjectType kind = ObjectTypeRegistry::instance().typeByName("light_deco");
    // Creates the fixture from a blob, because the style has to be known while the object is being
    // created: it decides which neighbouring tile is required. A probe outside the stage supplies
    // the fields. The result is null when creation is refused.
    const auto made = [&](int col, int row) {
        std::shared_ptr<Objects::GameObject> object;
        const auto probe = std::make_unique<LightFixtureDeco>(col, row);
        probe->styleHash = NameHash("Hanging").value;
        Bytes blob;
        serializeFields(blob, *probe);
        const bool ok
            = ObjectTypeRegistry::instance().createFromProperties(stage.world, kind, col, row, blob, object, false);
        return ok ? std::dynamic_pointer_cast<LightFixtureDeco>(object) : nullptr;
    };
    // The cell below (3, 0) is (3, 1), which is free, so there is nothing to hang on. From (3, 1)
    // the cell below is the solid (3, 2).
    EXPECT_EQ(made(3, 0), nullptr) << "nothing below row 0";
    auto lamp = made(3, 1);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->attachSide, DecoObject::AttachBelow);
    EXPECT_EQ(lamp->editorProperties().size(), 7u);
    // The lamp is put into the stage so that the tick at the end reaches it.
    stage.insert(kind, lamp);
    lamp->buildVisuals();
    lamp->drawBack(0.0f, 16666);
    // This kind draws its sprite in the front pass, so the back pass must leave the recorder
    // empty.
    EXPECT_TRUE(renderer.sprites.sprites().empty());
    lamp->drawFront(0.0f, 16666);
    EXPECT_EQ(renderer.sprites.sprites().size(), 1u);
    lamp->drawLight(0.0f, 0);
    ASSERT_EQ(renderer.lights.size(), 1u);
    EXPECT_EQ(renderer.lights[0].x, 3 * 32 + 16.0f);
    EXPECT_EQ(renderer.lights[0].y, 1 * 32 + 16.0f);

    // Takes away the tile that holds the lamp; the next tick finds it gone and removes the lamp.
    stage.world.tiles().setTileCell(3, 2, TileCell {});
    stage.tick();
    EXPECT_TRUE(lamp->isRemoved());
}

TEST_F(LightFixturesTest, TheStyleRowListsEveryDefinitionByName)
{
    define(R"({"lamp": {}, "Lamp, big": {}, "Lamp": {}, "Mine Bulb, Small Hung": {}})");
    LightFixtureStatic lamp(0, 0);
    std::vector<PropertyDescriptor> rows = lamp.editorProperties();
    std::vector<std::string> labels;
    for (const PropertyDescriptor& row : rows)
        labels.push_back(row.label);
    EXPECT_EQ(labels,
        (std::vector<std::string> {
            "Style", "Name", "Enabled by Flag\n", "Check flag==false", "Start Off", "X offset", "Y offset"}));
    std::vector<std::string> styles;
    for (const PropertyChoice& choice : rows[0].choices)
        styles.push_back(choice.label);
    // The order is by character code: capitals come before small letters, so "lamp" is last, and a
    // name comes before a longer one that starts with it.
    EXPECT_EQ(styles, (std::vector<std::string> {"Lamp", "Lamp, big", "Mine Bulb, Small Hung", "lamp"}));
    // Index 2 is "Mine Bulb, Small Hung", the name the first old style stands for, although no
    // style has been set on this lamp.
    EXPECT_EQ(rows[0].defaultValue, 2) << "a new fixture shows the style it would take";
    // For a choice row the last number is the index of the choice, here 1 for "Lamp, big". The
    // rows write straight into the lamp they came from.
    applyPropertyValue(rows[0], PropertyValue {0, {}, 1});
    EXPECT_EQ(lamp.styleHash, NameHash("Lamp, big").value);
    // For a number row the first value counts, and it is limited to the row's range: 99 becomes
    // 32.
    applyPropertyValue(rows[5], PropertyValue {99, {}, -1});
    EXPECT_EQ(lamp.offsetX, 32);
}

} // namespace
