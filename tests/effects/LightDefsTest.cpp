// Light definition files read from a real folder: every member of a definition, the readings of
// the string members, damaged files, the flame frames gathered from the "lights" sheet, and the
// prepared copies the fixtures take.
#include "effects/LightDefs.h"

#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Frames of the "lights" sheet the tests share: a 20 x 11 lamp, a 32 x 16 glow, flame frames sc1,
// sc2 and sc4 (sc3 missing) and torch1.
void addTestFrames()
{
    // The sprite registry lives as long as the process and this runs before each test, so the
    // sheet may already exist with these entries in it.
    SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet(kLightSheet);
    // Only a sheet without a size gets one; a sheet that was already sized keeps its own.
    if (sheet.getWidth() == 0)
        sheet.setSize(256, 256);
    // The numbers are x, y, width and height. The odd height of 11 is deliberate input for the
    // centring test, where half of it is not a whole number.
    sheet.addEntry(NameHash("test_lamp.png").value, {0, 0, 20, 11});
    sheet.addEntry(NameHash("test_glow.png").value, {32, 0, 32, 16});
    sheet.addEntry(NameHash("sc1.png").value, {0, 32, 8, 12});
    sheet.addEntry(NameHash("sc2.png").value, {8, 32, 8, 12});
    sheet.addEntry(NameHash("sc4.png").value, {16, 32, 8, 12});
    sheet.addEntry(NameHash("torch1.png").value, {24, 32, 10, 20});
}

// Fixture over two process-wide registries: SetUp puts the shared frames into the sprite registry,
// and TearDown empties the light definitions. The frames stay, which does no harm because each
// SetUp adds the same ones.
class LightDefsTest : public ::testing::Test
{
protected:
    void SetUp() override { addTestFrames(); }
    // Loading a folder that does not exist leaves no definitions, so the next test starts from an
    // empty registry.
    void TearDown() override { loadLightDefsFrom(temp.file("none")); }

    // The definition "Lamp" after loading one file holding `json`.
    const LightDef& loadOne(const std::string& json)
    {
        temp.write("lights/a.json", json);
        loadLightDefsFrom(temp.file("lights"));
        // Passes on the reference that the lookup returns, so a caller should finish with it
        // before the next load replaces the definitions.
        return lightDefByHash(NameHash("Lamp").value);
    }

    TempFolder temp;
};

TEST_F(LightDefsTest, EveryMemberOfADefinitionIsRead)
{
    // Besides good values the text holds some that test the reading: "Mounted" and "Point" with
    // the wrong case, an unknown sprite type "torch", an end angle of 400 and a blue of 300.
    const LightDef& def = loadOne(R"({"Lamp": {"mounted": "top", "Mounted": "left", "on": {"flicker": "bigflame",
        "sprites": [{"type": "animated", "name": "lantern", "offset": {"x": 3, "y": -4}, "flipx": true,
            "variation": {"names": ["a", "b"], "selection": "sequential", "period": 250, "jitter": 7}},
            {"type": "torch", "name": "test_lamp.png", "flipy": true}, {"type": "flame", "name": "sc"}],
        "lights": [{"type": "point", "height": 12.5, "radius": 90, "start angle": -45, "end angle": 400,
            "color": {"r": 255, "g": 128, "b": 300}, "offset": {"x": -2, "y": 9}, "attached to": 0}, {"type": "Point"}],
        "glows": [{"name": "test_glow.png", "radius": 64, "color": {"r": 1, "g": 2, "b": 3},
            "offset": {"x": 5, "y": 6}, "attached to": 2}]},
        "off": {"sprites": [{"name": "test_lamp.png"}]}}})");
    EXPECT_EQ(def.name, "Lamp");
    EXPECT_EQ(def.mounted, kLightMountedTop);
    EXPECT_EQ(def.on.flicker, kLightFlickerBigFlame);
    ASSERT_EQ(def.on.sprites.size(), 3u);
    const LightSpriteDef& animated = def.on.sprites[0];
    EXPECT_EQ(animated.kind, kLightSpriteAnimated);
    EXPECT_EQ(animated.name, "lantern");
    EXPECT_EQ(animated.offsetX, 3);
    EXPECT_EQ(animated.offsetY, -4);
    // Straight after loading, the placed position equals the offset as written. Centring on the
    // frame happens later, in the copy that preparedLightDef makes.
    EXPECT_EQ(animated.placedX, 3);
    EXPECT_EQ(animated.placedY, -4);
    EXPECT_EQ(animated.flipX, 1);
    EXPECT_EQ(animated.names, (std::vector<std::string> {"a", "b"}));
    EXPECT_EQ(animated.selection, kLightSelectionSequential);
    EXPECT_EQ(animated.period, 250);
    EXPECT_EQ(animated.jitter, 7);
    // The countdown starts at the full period of 250; the jitter of 7 is not part of the starting
    // value.
    EXPECT_EQ(animated.countdown, 250);
    EXPECT_EQ(def.on.sprites[1].kind, kLightSpriteStatic) << "an unknown type is a still frame";
    EXPECT_EQ(def.on.sprites[1].flipY, 1);
    EXPECT_EQ(def.on.sprites[2].kind, kLightSpriteFlame);

    ASSERT_EQ(def.on.lights.size(), 2u);
    const LightSourceDef& point = def.on.lights[0];
    EXPECT_EQ(point.light.kind, RenderLight::kPoint);
    EXPECT_FLOAT_EQ(point.light.height, 12.5f);
    EXPECT_EQ(point.light.radius, 90);
    // Angles are kept as written: -45 and 400 are neither wrapped nor clamped to one turn.
    EXPECT_EQ(point.light.startAngle, -45);
    EXPECT_EQ(point.light.endAngle, 400);
    EXPECT_EQ(point.light.red, 255);
    EXPECT_EQ(point.light.green, 128);
    // Colour channels of a light are not limited to 255, so 300 comes through unchanged.
    EXPECT_EQ(point.light.blue, 300);
    // A light has no separate offset member; its "offset" becomes the position of the light
    // itself.
    EXPECT_EQ(point.light.x, -2.0f);
    EXPECT_EQ(point.light.y, 9.0f);
    EXPECT_EQ(point.attachedTo, 0);
    EXPECT_EQ(def.on.lights[1].light.kind, RenderLight::kArc) << "\"Point\" is not \"point\"";
    // -1 stands for a light with no "attached to". Zero could not serve, since the first light
    // gives 0 as a real value.
    EXPECT_EQ(def.on.lights[1].attachedTo, -1);

    ASSERT_EQ(def.on.glows.size(), 1u);
    const LightGlowDef& glow = def.on.glows[0];
    EXPECT_EQ(glow.name, "test_glow.png");
    EXPECT_EQ(glow.radius, 64);
    EXPECT_EQ(glow.red, 1);
    EXPECT_EQ(glow.green, 2);
    EXPECT_EQ(glow.blue, 3);
    EXPECT_EQ(glow.offsetX, 5);
    EXPECT_EQ(glow.offsetY, 6);
    EXPECT_EQ(glow.attachedTo, 2);

    // The two variants are read apart from each other: the "bigflame" of "on" does not carry over
    // to "off".
    EXPECT_EQ(def.off.flicker, kLightFlickerNone);
    EXPECT_EQ(def.off.sprites.size(), 1u);
    EXPECT_TRUE(def.off.lights.empty());
}

TEST_F(LightDefsTest, StringMembersAreReadExactly)
{
    // The first rows give known names. The later ones give a wrong case, an unknown word and
    // numbers in place of strings, and each of those reads as none without affecting the other
    // member.
    const struct
    {
        const char* json;
        int32_t mounted;
        int32_t flicker;
    } cases[] = {
        {R"({"mounted": "left", "on": {"flicker": "flame"}})", kLightMountedLeft, kLightFlickerFlame},
        {R"({"mounted": "right", "on": {"flicker": "bigflame"}})", kLightMountedRight, kLightFlickerBigFlame},
        {R"({"mounted": "bottom", "on": {"flicker": "Flame"}})", kLightMountedBottom, kLightFlickerNone},
        {R"({"mounted": "up", "on": {"flicker": 1}})", kLightMountedNone, kLightFlickerNone},
        {R"({"mounted": 3, "on": {}})", kLightMountedNone, kLightFlickerNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The row's text becomes the whole value of "Lamp", so each pass loads a file with a
        // single definition.
        const LightDef& def = loadOne(std::string(R"({"Lamp": )") + c.json + "}");
        EXPECT_EQ(def.mounted, c.mounted);
        EXPECT_EQ(def.on.flicker, c.flicker);
        EXPECT_TRUE(def.off.sprites.empty() && def.off.lights.empty() && def.off.glows.empty())
            << "a definition with only \"on\" is dark when off";
    }
}

TEST_F(LightDefsTest, DamagedFilesCostOnlyTheirOwnDefinitionsAndAreReported)
{
    // One sound file lies beside the damaged ones to show that their failures do not stop it from
    // loading.
    temp.write("lights/00_good.json", R"({"Good": {"on": {"lights": [{"radius": 10}]}}})");
    // The array file is valid JSON with the wrong root, hence its longer warning; the others,
    // including the empty file, do not parse at all.
    const struct
    {
        const char* file;
        const char* text;
        const char* warning;
    } damaged[] = {
        {"lights/10_cut.json", R"({"Cut": {"on": {"lights": [{"radius": 1)", "not a JSON"},
        {"lights/20_array.json", R"([{"Array": {}}])", "not a JSON object"},
        {"lights/30_text.json", "lamp", "not a JSON"},
        {"lights/40_empty.json", "", "not a JSON"},
    };
    for (const auto& d : damaged)
        temp.write(d.file, d.text);
    LogCapture log;
    loadLightDefsFrom(temp.file("lights"));
    for (const auto& d : damaged)
        EXPECT_TRUE(log.contains(d.warning)) << d.file << "\n" << log.joined();
    // Counted before any lookup by hash, because looking up an unknown name inserts an empty entry
    // and would change the size.
    EXPECT_EQ(lightDefRegistry().size(), 1u);
    EXPECT_EQ(lightDefByHash(NameHash("Good").value).on.lights.size(), 1u);
    // Asks with contains for the same reason: lightDefByHash would create the entry whose absence
    // is being checked.
    EXPECT_FALSE(lightDefRegistry().contains(NameHash("Array").value));
}

TEST_F(LightDefsTest, MembersOfTheWrongTypeKeepTheirDefaultsAndLongListsAreCut)
{
    // A list of 100 empty objects, each of which is a glow made of defaults.
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += std::string(i ? "," : "") + "{}";
    LogCapture log;
    // Each wrong member has a different JSON type from the expected one: a string and a number for
    // lists, an array for a string, an array for the "off" object and an object for "mounted".
    // "glows" is well formed but too long.
    const LightDef& def = loadOne(R"({"Lamp": {"on": {"sprites": "lamp", "lights": 7, "glows": [)" + many
        + R"(], "flicker": ["flame"]}, "off": [{"lights": [{}]}], "mounted": {"side": "top"}}})");
    EXPECT_TRUE(def.on.sprites.empty());
    EXPECT_TRUE(def.on.lights.empty());
    // The first 64 of the 100 are kept; the limit shortens the list and does not reject it.
    EXPECT_EQ(def.on.glows.size(), 64u);
    EXPECT_TRUE(log.contains("more than 64 glows")) << log.joined();
    EXPECT_EQ(def.on.flicker, kLightFlickerNone);
    EXPECT_EQ(def.mounted, kLightMountedNone);
}

// A file whose every entry runs past a cap says so once per kind of warning, with a count, however
// many entries there are: a hostile file cannot flood the log.
TEST_F(LightDefsTest, ARepeatedWarningIsLoggedOnceWithItsCount)
{
    std::string glows;
    for (int i = 0; i < 70; ++i)
        glows += std::string(i ? "," : "") + "{}";
    std::string names;
    for (int i = 0; i < 70; ++i)
        names += std::string(i ? "," : "") + "\"n\"";
    const std::string sprite = R"({"type": "animated", "variation": {"names": [)" + names + "]}}";
    std::string text = "{";
    // Builds L0 to L39. Each definition has one glow list of 70 and two sprites with 70 names
    // each, so the limits are passed 40 times for glows and 40 x 2 = 80 times for names.
    for (int d = 0; d < 40; ++d)
        text += std::string(d ? "," : "") + "\"L" + std::to_string(d) + R"(": {"on": {"glows": [)" + glows
            + R"(], "sprites": [)" + sprite + "," + sprite + "]}}";
    text += "}";
    temp.write("lights/a.json", text);
    LogCapture log;
    loadLightDefsFrom(temp.file("lights"));
    // Two lines stand for 120 overlong lists, one for each kind of warning.
    EXPECT_EQ(log.lines().size(), 2U) << log.joined();
    EXPECT_TRUE(log.contains("more than 64 glows in one variant; the rest are skipped (40 times)")) << log.joined();
    EXPECT_TRUE(log.contains("animation names in one variation; the rest are skipped (80 times)")) << log.joined();
    EXPECT_EQ(lightDefByHash(NameHash("L39").value).on.glows.size(), 64U) << "every entry is still cut";
}

TEST_F(LightDefsTest, AMissingFolderOrAnUnknownNameGivesAnEmptyDefinition)
{
    // Something is loaded first, so the empty registry below shows that a missing folder clears
    // it.
    loadOne(R"({"Lamp": {"on": {"lights": [{}]}}})");
    loadLightDefsFrom(temp.file("missing"));
    // Must come before preparedLightDef, which adds an entry for the name it does not find.
    EXPECT_TRUE(lightDefRegistry().empty());
    const LightDef prepared = preparedLightDef(NameHash("Nobody").value);
    EXPECT_TRUE(prepared.on.sprites.empty() && prepared.on.lights.empty() && prepared.on.glows.empty());
    EXPECT_EQ(prepared.mounted, kLightMountedNone);
    EXPECT_TRUE(lightDefRegistry().contains(NameHash("Nobody").value)) << "the lookup inserts it";
}

TEST_F(LightDefsTest, FlameFramesRunFromOneToTheFirstMissingNumber)
{
    // With no definitions loaded, the frames found below can come only from the names in the
    // sheet.
    loadLightDefsFrom(temp.file("none"));
    const std::vector<SpriteFrame>& sc = lightFlameFramesOf(NameHash("sc").value);
    ASSERT_EQ(sc.size(), 2u) << "sc4 is not reached past the missing sc3";
    // Numbering starts at 1, so index 1 holds sc2. The expected value is the sheet's own frame
    // with just the origin changed, to -0.5 and -1, so size and texture position must match the
    // sheet.
    EXPECT_EQ(sc[1], [] {
        SpriteFrame f = getSpriteRegistry().getSheet(kLightSheet).getFrame(NameHash("sc2.png").value);
        f.originX = -0.5f;
        f.originY = -1.0f;
        return f;
    }());
    // torch1 exists and torch2 does not, so the run ends after one frame; "candle" has no first
    // frame and gives an empty list.
    EXPECT_EQ(lightFlameFramesOf(NameHash("torch").value).size(), 1u);
    EXPECT_TRUE(lightFlameFramesOf(NameHash("candle").value).empty());
}

TEST_F(LightDefsTest, PreparedCopiesCentreFramesAndSizeGlowsByTheirRadius)
{
    loadOne(R"({"Lamp": {"on": {"sprites": [{"name": "test_lamp.png"}, {"name": "test_lamp.png", "flipx": true,
        "offset": {"x": 4, "y": 2}}, {"type": "animated", "name": "no_such_animation"}, {"type": "bigflame",
        "name": "torch"}], "glows": [{"name": "test_glow.png", "radius": 64}, {"name": "no_such.png",
        "radius": 64, "offset": {"x": 3, "y": 1}}]}}})");
    // Taken by value, since preparing changes offsets and frames that must stay as loaded in the
    // registry.
    const LightDef def = preparedLightDef(NameHash("Lamp").value);
    const LightSpriteDef& still = def.on.sprites[0];
    ASSERT_NE(still.frame, nullptr);
    EXPECT_EQ(still.frame->width, 20.0f);
    // Half the width is taken from the offset to centre the frame: 0 - 20 / 2 = -10.
    EXPECT_EQ(still.offsetX, -10);
    EXPECT_EQ(still.offsetY, -5) << "-5.5 truncates toward zero";
    const LightSpriteDef& mirrored = def.on.sprites[1];
    // Mirroring is done by a negative texture width, so the frame is read from right to left.
    EXPECT_LT(mirrored.frame->uSize, 0.0f);
    // The given offset is added to the centring: 4 - 10 = -6 across, and 2 - 5.5 = -3.5 down,
    // which truncates to -3.
    EXPECT_EQ(mirrored.offsetX, -6);
    EXPECT_EQ(mirrored.offsetY, -3);
    // An unknown animation name still gets an animation object, not a null pointer.
    ASSERT_NE(def.on.sprites[2].animation, nullptr);
    // A flame sprite keeps the hash of its name prefix, the key that lightFlameFramesOf takes, and
    // starts at the first frame of that list.
    EXPECT_EQ(def.on.sprites[3].prefixHash, NameHash("torch").value);
    EXPECT_EQ(def.on.sprites[3].frameIndex, 0);

    const LightGlowDef& glow = def.on.glows[0];
    // The width is twice the radius, 2 x 64 = 128, whatever the 32 pixels of the picture. The
    // offsets then move the glow back by half its size: -128 / 2 = -64 and -32 / 2 = -16.
    EXPECT_EQ(glow.frame.width, 128.0f);
    EXPECT_EQ(glow.frame.height, 32.0f);
    EXPECT_EQ(glow.offsetX, -64);
    EXPECT_EQ(glow.offsetY, -16);
    EXPECT_EQ(def.on.glows[1].frame.width, 0.0f) << "a frame the sheet lacks stays empty";
    // Half of a zero width is zero, so the offset of 3 stays as the file gave it.
    EXPECT_EQ(def.on.glows[1].offsetX, 3);

    // Each copy owns its animated sprite; the registry's entry stays unprepared.
    const LightDef again = preparedLightDef(NameHash("Lamp").value);
    EXPECT_NE(again.on.sprites[2].animation, def.on.sprites[2].animation);
    // Still 0 and not -10. If preparing wrote to the registry, the second copy would be shifted
    // twice, to -20.
    EXPECT_EQ(lightDefByHash(NameHash("Lamp").value).on.sprites[0].offsetX, 0);
}

} // namespace
