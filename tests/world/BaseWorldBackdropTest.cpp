// The lighting and background passes of a stage through the recording renderer: the ambient colour
// and light zones it sets, and where each background layer's copies and fills land per scroll mode.
#include "world/BaseWorld.h"

#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/BackgroundDefs.h"
#include "render/SpriteRegistry.h"
#include "support/RecordingRenderer.h"
#include "support/StageEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// These match the colours setLayers writes as JSON: 128 per channel gives 0x80, a lone "r" of 255
// gives the red kUpper and a lone "b" the blue kLower, with full alpha.
constexpr uint32_t kTint = 0xFF808080;
constexpr uint32_t kUpper = 0xFFFF0000;
constexpr uint32_t kLower = 0xFF0000FF;

// Records the views the camera hands over, so a test can see where the pass put the camera.
class ViewRecordingRenderer : public RecordingRenderer
{
public:
    // Logs the view as text before passing it on to the base class. Tests compare these strings
    // literally, so the format here and the expected lines must change together.
    void setView(float x, float y, float width, float height) override
    {
        std::ostringstream out;
        out << "view " << x << "," << y << " " << width << "x" << height;
        calls.push_back(out.str());
        RecordingRenderer::setView(x, y, width, height);
    }
};

// ------------------------------------------------------------------------------------------------
// Lighting

struct LightingCase
{
    // The fields from ambient to zones are the input; r, g, b and attenuation are what the
    // renderer must end up with. Ambient is out of 255, so 51 gives 0.2, and a multiplier of 32768
    // means 1.0.
    const char* what;
    uint16_t ambient;
    uint16_t multiplier;
    bool night;
    int32_t background;
    std::vector<LightZone> zones;
    float r, g, b, attenuation;
};

// A zone blends its colour over the current one with a weight falling from 1 at its centre to 0 at
// its radius. At column 15 the zone lies at x = 480, 160 px from the camera, so radius 320 gives
// weight 0.5. In the queue-order row white covers black fully and black then halves it to 0.5; the
// reverse order would give 1.0.
TEST(StageLightingTest, AmbientNightAndZones)
{
    // The camera is at (320, 640): cell (10, 20) lies on it.
    const LightingCase cases[] = {
        {"day", 255, 32768, false, 0, {}, 1.0f, 1.0f, 1.0f, 1.0f},
        {"half ambient, double lights", 51, 65535, false, 0, {}, 0.2f, 0.2f, 0.2f, 65535.0f / 32768.0f},
        {"night in the forest", 255, 32768, true, 0, {}, 0.5f, 0.5f, 0.5f + 0.078431375f, 1.0f / 1.2f},
        {"night elsewhere", 255, 32768, true, 1, {}, 1.0f, 1.0f, 1.0f, 1.0f},
        {"zone on the camera", 0, 32768, false, 1, {{10, 20, 255, 0, 128, 320}}, 1.0f, 0.0f, 128.0f / 255.0f, 1.0f},
        {"zone at its radius", 255, 32768, false, 1, {{20, 20, 0, 0, 0, 320}}, 1.0f, 1.0f, 1.0f, 1.0f},
        {"zone beyond its radius", 255, 32768, false, 1, {{10, 35, 0, 0, 0, 320}}, 1.0f, 1.0f, 1.0f, 1.0f},
        {"zone half way", 255, 32768, false, 1, {{15, 20, 0, 0, 0, 320}}, 0.5f, 0.5f, 0.5f, 1.0f},
        {"zones in queue order", 0, 32768, false, 1, {{10, 20, 255, 255, 255, 64}, {15, 20, 0, 0, 0, 320}}, 0.5f, 0.5f,
            0.5f, 1.0f},
        {"zone over the night colour", 255, 32768, true, 0, {{15, 20, 255, 255, 255, 320}}, 0.75f, 0.75f,
            0.5f + 0.5f * (0.5f + 0.078431375f), 1.0f / 1.2f},
        // A zone without a radius covers nothing: neither the zero nor the negative one may change
        // the colour (the blend would be undefined or total).
        {"zero radius on the camera", 255, 32768, false, 1, {{10, 20, 0, 0, 0, 0}}, 1.0f, 1.0f, 1.0f, 1.0f},
        {"negative radius far away", 255, 32768, false, 1, {{90, 90, 0, 0, 0, -5}}, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        ViewRecordingRenderer renderer;
        // The flag lives in the shared save, so each case writes 0 or 1 instead of relying on what
        // the case before left. The last row is a day case and leaves it at 0.
        saveGame().setFlag("timeofday", c.night ? 1 : 0); // read as the world is made
        BaseWorld world;
        editStage(world, [&](StageSettings& s) {
            s.ambient.fill(c.ambient);
            s.lightMultiplier = c.multiplier;
            s.background = c.background;
        });
        // Zones are queued in table order, which the blend depends on.
        for (const LightZone& z : c.zones)
            world.addLightZone(z.col, z.row, z.red, z.green, z.blue, z.radius);
        // The camera is given in pixels and zones in cells of 32 px, so 320 / 32 = 10 and 640 / 32
        // = 20.
        world.applyLighting(320, 640);
        EXPECT_NEAR(renderer.ambientRed(), c.r, 1e-5f) << c.what;
        EXPECT_NEAR(renderer.ambientGreen(), c.g, 1e-5f) << c.what;
        EXPECT_NEAR(renderer.ambientBlue(), c.b, 1e-5f) << c.what;
        EXPECT_NEAR(renderer.attenuation(), c.attenuation, 1e-5f) << c.what;
        // Applying the lighting empties the queue, so a zone lasts for one call and must be added
        // again to light the next.
        EXPECT_TRUE(world.queuedLightZones().empty()) << c.what;
    }
}

// Compares with EXPECT_EQ, not a tolerance: at distance zero the blend must drop the old colour
// without leaving a rounding remainder. Cell (3, 4) times 32 is the camera's (96, 128).
TEST(StageLightingTest, ZoneOnTheCameraGivesExactlyItsColour)
{
    ViewRecordingRenderer renderer;
    BaseWorld world;
    // A red ambient of 17 differs from the zone's 200, so any share of it left in the blend would
    // show.
    editStage(world, [&](StageSettings& s) { s.ambient[0] = 17; });
    world.addLightZone(3, 4, 200, 100, 50, 320);
    world.applyLighting(96, 128);
    EXPECT_EQ(renderer.ambientRed(), 200.0f / 255.0f);
    EXPECT_EQ(renderer.ambientGreen(), 100.0f / 255.0f);
    EXPECT_EQ(renderer.ambientBlue(), 50.0f / 255.0f);
}

// ------------------------------------------------------------------------------------------------
// Background sets by number

TEST(BackgroundSetNameTest, TableAndNumbersOutsideIt)
{
    // Night changes the name for number 0 alone; number 1 keeps its name at night. Numbers 4 and
    // 10 have no set, and the extreme values check that the lookup is bounded at both ends.
    const struct
    {
        int32_t index;
        bool night;
        const char* name;
    } cases[] = {
        {0, false, "Forest"},
        {0, true, "NightForest"},
        {1, true, "Blue Caves"},
        {2, false, "Molten"},
        {3, false, "Ruin"},
        {4, false, nullptr},
        {5, false, "Scrap Overworld"},
        {6, false, "Scrap Cave"},
        {7, false, "Dark Temple"},
        {8, false, "Darkest Temple"},
        {9, false, "Undergound Ocean"},
        {10, false, nullptr},
        {-1, false, nullptr},
        {INT32_MAX, true, nullptr},
        {INT32_MIN, false, nullptr},
    };
    for (const auto& c : cases) {
        const char* name = backgroundSetName(c.index, c.night);
        if (!c.name)
            EXPECT_EQ(name, nullptr) << c.index;
        else
            EXPECT_STREQ(name, c.name) << c.index;
    }
}

// ------------------------------------------------------------------------------------------------
// Background pass

class BackgroundPassTest : public ::testing::Test
{
protected:
    // Prepares one 100 x 50 picture and a stage using background number 3, so every position the
    // tests expect follows from that size and the camera.
    void SetUp() override
    {
        // The sheet belongs to the shared registry and may already exist, so its size and padding
        // are set here rather than assumed.
        SpriteSheet& bgs = getSpriteRegistry().getOrCreateSheet("bgs");
        bgs.setSize(512, 512);
        bgs.setPadding(0); // the registry's sheet may hold a padded sheet loaded by another test
        bgs.addEntry(NameHash("test_strip.png").value, {0, 0, 100, 50});
        // Zoom 2 makes the view 640 x 360, so a camera at y = 180 has its top edge at 0 and adds
        // no vertical shift.
        renderer.getCamera()->setZoom(BasicCamera::kZoomIn, 2);
        // Number 3 is the "Ruin" set, the one setLayers redefines.
        editStage(world, [&](StageSettings& s) { s.background = 3; });
    }
    // Background definitions outlive the fixture, so "Ruin" is left without layers for whichever
    // test runs next.
    void TearDown() override { addBackgroundDefsFromText(R"({"Ruin": {}})", "reset"); }

    // Replaces the "Ruin" set with one layer and draws the pass with the camera at (x, y).
    std::vector<std::string> draw(const BackgroundLayer& layer, int32_t x, int32_t y)
    {
        setLayers({layer});
        // Clearing the recorded sprites lets submitted() report this pass alone, so draw can be
        // called repeatedly in one test. The view log in renderer.calls is not cleared.
        renderer.sprites.reset();
        world.drawBackground(x, y);
        return submitted();
    }
    // Writes the layers as JSON and sends them through the definition parser, so the tests cover
    // parsing as well as drawing. A BackgroundLayer field that is not written here has no effect
    // on the pass.
    static void setLayers(const std::vector<BackgroundLayer>& layers)
    {
        std::ostringstream json;
        json << R"({"Ruin": {"layers": [)";
        // Indexed by scrollMode, so the order must match the values of the kScroll constants.
        const char* modes[] = {"loopX", "loopY", "loopXY", "centered", "fit"};
        for (size_t i = 0; i < layers.size(); ++i) {
            const BackgroundLayer& l = layers[i];
            // The hash serves only as a yes or no: non-zero names the picture added in SetUp, zero
            // names one the fixture never adds.
            json << (i ? "," : "") << R"({"image": ")" << (l.imageHash ? "test_strip.png" : "missing.png")
                 << R"(", "scroll": ")" << modes[l.scrollMode] << R"(", "offset": {"x": )" << l.offsetX << R"(, "y": )"
                 << l.offsetY << R"(}, "gap": {"x": )" << l.gapX << R"(, "y": )" << l.gapY << R"(}, "scale": {"x": )"
                 << l.scaleX << R"(, "y": )" << l.scaleY << R"(}, "scroll speed": {"x": )" << l.scrollSpeedX
                 << R"(, "y": )" << l.scrollSpeedY << R"(}, "bgcolor": {"r": 128, "g": 128, "b": 128})";
            // The colour keys are written only when the layer's flags ask for them; leaving a key
            // out is how a case turns that fill off.
            if (l.hasUpperColour())
                json << R"(, "uppercolor": {"r": 255})";
            if (l.hasLowerColour())
                json << R"(, "lowercolor": {"b": 255})";
            json << "}";
        }
        json << "]}}";
        loadBackgroundDefsFrom("/nonexistent-bgs");
        addBackgroundDefsFromText(json.str(), "test");
    }
    // "img x,y wxh" for a copy of the layer's picture, "fill x,y wxh U/L/W" for a fill.
    std::vector<std::string> submitted() const
    {
        // Sprites are listed in the order they were submitted, so comparing the lines checks the
        // drawing order too.
        std::vector<std::string> out;
        for (const RecordedSprite& s : renderer.sprites.sprites()) {
            std::ostringstream line;
            // The texture tells the two kinds apart: copies come from the "bgs" sheet, fills from
            // "objects".
            if (s.texture == NameHash("bgs").value) {
                EXPECT_EQ(s.colour, kTint);
                line << "img ";
            } else {
                EXPECT_EQ(s.texture, NameHash("objects").value);
                line << "fill ";
            }
            line << s.x << "," << s.y << " " << s.frame.width << "x" << s.frame.height;
            // W marks any colour that is neither kUpper nor kLower, as for the gaps between
            // columns when only the lower colour is given.
            if (s.texture != NameHash("bgs").value)
                line << (s.colour == kUpper ? " U" : s.colour == kLower ? " L" : " W");
            out.push_back(line.str());
        }
        return out;
    }
    // Gap, scale and scroll speed keep their defaults, which the expected positions treat as no
    // gap, natural size and no parallax. Tests set the others on the returned copy.
    static BackgroundLayer layer(int32_t mode, int32_t offsetX, int32_t offsetY, uint32_t flags = 0)
    {
        BackgroundLayer l;
        l.imageHash = 1;
        l.scrollMode = mode;
        l.offsetX = offsetX;
        l.offsetY = offsetY;
        l.flags = flags;
        return l;
    }

    // Declared before the world, so the renderer exists while the world is made and is destroyed
    // after it.
    ViewRecordingRenderer renderer;
    BaseWorld world;
};

using Lines = std::vector<std::string>;
constexpr uint32_t kBoth = BackgroundLayer::kUpperColourGiven | BackgroundLayer::kLowerColourGiven;

// The top of a layer is 360 + offsetY - d. For the first case d = 260 - 180 = 80, so 360 - 400 -
// 80 = -120.
TEST_F(BackgroundPassTest, PlacementPerScrollMode)
{
    struct Case
    {
        const char* what;
        BackgroundLayer layer;
        int32_t x, y;
        Lines expected;
    };
    // The picture is 100 x 50. With the camera at y = 180 + d and speed y 8 the layer rises by d.
    BackgroundLayer loopXGap = layer(kScrollLoopX, 10, -400, kBoth);
    loopXGap.gapX = 20;
    // Speed is in eighths of the camera's motion: 4 turns X = 1000 into 500, while 8 follows the
    // camera in full.
    loopXGap.scrollSpeedX = 4;
    loopXGap.scrollSpeedY = 8;
    BackgroundLayer loopXWide = layer(kScrollLoopX, 0, -100, BackgroundLayer::kUpperColourGiven);
    loopXWide.scaleX = 2;
    BackgroundLayer loopY = layer(kScrollLoopY, 300, 0, kBoth);
    loopY.gapY = 10;
    loopY.scaleY = 4;
    BackgroundLayer loopXYUp = layer(kScrollLoopXY, 0, 0, BackgroundLayer::kUpperColourGiven);
    loopXYUp.gapX = 20;
    loopXYUp.gapY = 10;
    loopXYUp.scaleY = 4;
    // Copied after the gaps and scale are set, so the three loopXY layers differ only in flags.
    // This shows that the colour given decides whether rows run up or down, and that without one
    // no row is drawn.
    BackgroundLayer loopXYDown = loopXYUp;
    loopXYDown.flags = BackgroundLayer::kLowerColourGiven;
    BackgroundLayer loopXYBare = loopXYUp;
    loopXYBare.flags = 0;
    BackgroundLayer fit = layer(kScrollFit, 5, 300, BackgroundLayer::kLowerColourGiven);
    // Full speed with a camera at 5000 would push the copies far out of view; staying at 5,300
    // shows that fit ignores both.
    fit.scrollSpeedX = fit.scrollSpeedY = 8;

    // Fills overlap their neighbours by a pixel on each side, so a gap of 20 is filled 22 wide and
    // one of 10 is filled 12 high. A picture ending at y = -70 has its lower fill start at -71 and
    // run 791 px to the bottom at 720. Rows scaled by 4 repeat every 50 * 4 + 10 = 210 px, giving
    // 360, 150 and -60.
    const Case cases[] = {
        // X = 1000: px = 500, stepped back by four periods of 120 to 20, so left = -10.
        {"loopX: parallax, gap and lower fill", loopXGap, 1000, 260,
            {"img -10,-120 100x50", "img 89,-120 100x50", "fill 0,-71 1280x791 L", "fill 89,-120 22x50 U"}},
        {"loopX: scaled, upper fill", loopXWide, 640, 180,
            {"img 0,260 200x50", "img 199,260 200x50", "fill 0,0 1280x261 U"}},
        {"loopY: side fills, two runs from base", loopY, 0, 180,
            {"fill 0,0 301x720 L", "fill 399,0 881x720 U", "img 300,360 100x200", "fill 300,349 100x12 U",
                "img 300,150 100x200", "fill 300,139 100x12 U", "img 300,-60 100x200", "fill 300,-71 100x12 U",
                "img 300,360 100x200", "fill 300,559 100x12 L", "img 300,570 100x200", "fill 300,769 100x12 L"}},
        {"loopXY: rows upward in the upper colour", loopXYUp, 0, 180,
            {"img 0,360 100x200", "img 120,360 100x200", "fill 99,360 22x200 U", "fill 0,349 220x12 U",
                "img 0,150 100x200", "img 120,150 100x200", "fill 99,150 22x200 U", "fill 0,139 220x12 U",
                "img 0,-60 100x200", "img 120,-60 100x200", "fill 99,-60 22x200 U", "fill 0,-71 220x12 U"}},
        {"loopXY: rows downward in the lower colour", loopXYDown, 0, 180,
            {"img 0,360 100x200", "img 120,360 100x200", "fill 99,360 22x200 W", "fill 0,559 220x12 L",
                "img 0,570 100x200", "img 120,570 100x200", "fill 99,570 22x200 W", "fill 0,769 220x12 L"}},
        {"loopXY: no colour draws nothing", loopXYBare, 0, 180, {}},
        {"centered: four fills", layer(kScrollCentered, 100, -50, kBoth), 0, 180,
            {"img 100,310 100x50", "fill 0,0 1280x311 U", "fill 0,359 1280x361 L", "fill 0,310 101x50 U",
                "fill 199,310 1081x50 L"}},
        {"centered: no colours", layer(kScrollCentered, 100, -50), 0, 180, {"img 100,310 100x50"}},
        {"fit: no parallax", fit, 5000, 5000, {"img 5,300 100x50", "img 105,300 100x50", "fill 0,349 1280x371 L"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draw(c.layer, c.x, c.y), c.expected) << c.what;
}

TEST_F(BackgroundPassTest, FarCameraDrawsOnlyTheCopiesInView)
{
    // base = 360 - 100000; the downward run reaches the view after 474 steps of 210.
    BackgroundLayer tall = layer(kScrollLoopY, 300, 0);
    tall.gapY = 10;
    tall.scaleY = 4;
    tall.scrollSpeedY = 8;
    // The base is -99640, and 474 * 210 = 99540 brings the first visible copy to -100. One step
    // earlier it would end at -110, above the view; after 530 the next would start at 740, below
    // it.
    const Lines lines = draw(tall, 0, 100180);
    Lines copies;
    for (const auto& line : lines)
        if (line.starts_with("img"))
            copies.push_back(line);
    EXPECT_EQ(
        copies, (Lines {"img 300,-100 100x200", "img 300,110 100x200", "img 300,320 100x200", "img 300,530 100x200"}));

    // Far to the right: the first copy still starts less than one period left of the view.
    BackgroundLayer wide = layer(kScrollLoopX, 0, 0);
    wide.scrollSpeedX = 8;
    // The remainder of 2000000050 by the period of 100 is 50, so the first copy starts at -50. The
    // position fits 32 bits but eight times it does not, so scaling by the speed must not
    // overflow.
    EXPECT_EQ(draw(wide, 2'000'000'050, 180), (Lines {"img -50,360 100x50", "img 49,360 100x50"}));
}

// All of these layers have both colours, so an empty result means that the fills are skipped along
// with the copies.
TEST_F(BackgroundPassTest, LayersThatCannotRepeatOrShowAreSkipped)
{
    BackgroundLayer noStepX = layer(kScrollLoopX, 0, 0, kBoth);
    // Width 100 plus gap -100 is a step of 0, with which a repeating loop would never advance.
    noStepX.gapX = -100;
    BackgroundLayer backStepX = layer(kScrollLoopXY, -500, 0, kBoth);
    // A step of 100 - 150 = -50 moves away from the view, so starting at -500 it could never reach
    // the right edge.
    backStepX.gapX = -150;
    BackgroundLayer noStepY = layer(kScrollLoopY, 0, 0, kBoth);
    noStepY.gapY = -50;
    BackgroundLayer noStepXY = layer(kScrollLoopXY, 0, 0, kBoth);
    // The columns could repeat here, but the row step is 50 - 60 = -10, which alone is enough to
    // skip the layer.
    noStepXY.gapY = -60;
    BackgroundLayer missing = layer(kScrollCentered, 0, 0, kBoth);
    missing.imageHash = 0;
    BackgroundLayer flat = layer(kScrollFit, 0, 0, kBoth);
    // A zero scale leaves the picture no height, so there is nothing to show even in a mode that
    // does not repeat vertically.
    flat.scaleY = 0;
    for (const BackgroundLayer& l : {noStepX, backStepX, noStepY, noStepXY, missing, flat})
        EXPECT_EQ(draw(l, 0, 180), Lines {}) << l.scrollMode << " gap " << l.gapX << "," << l.gapY;
}

TEST_F(BackgroundPassTest, LayersInOrderUnderTheViewCameraWhichIsRestored)
{
    setLayers({layer(kScrollFit, 0, 0), layer(kScrollFit, 7, 9)});
    // At this centre the normal view starts at 1000 - 320 = 680 and 2000 - 180 = 1820, the values
    // the second logged view must show.
    renderer.getCamera()->setCentre(1000, 2000);
    editStage(world, [&](StageSettings& s) { s.backgroundOffsetX = 12345; }); // fit ignores the camera entirely
    world.drawBackground(1000, 2000);
    EXPECT_EQ(submitted(), (Lines {"img 0,0 100x50", "img 100,0 100x50", "img 7,9 100x50", "img 107,9 100x50"}));
    // One view at the origin serves both layers and one puts the camera back; a change of view per
    // layer would add entries.
    EXPECT_EQ(renderer.calls, (Lines {"view 0,0 640x360", "view 680,1820 640x360"}));
    EXPECT_EQ(renderer.getCamera()->centreX(), 1000);
    EXPECT_EQ(renderer.getCamera()->centreY(), 2000);
}

TEST_F(BackgroundPassTest, StageOffsetsAndNumbersWithoutASet)
{
    BackgroundLayer l = layer(kScrollCentered, 0, 0);
    // Speed 8 passes the stage offsets on undivided, so their full size shows in the copy's
    // position.
    l.scrollSpeedX = 8;
    l.scrollSpeedY = 8;
    setLayers({l});
    // X = 100 + 20, Y = 180 + 30 - 180: the copy moves left by 120 and up by 30.
    editStage(world, [&](StageSettings& s) {
        s.backgroundOffsetX = 20;
        s.backgroundOffsetY = 30;
    });
    world.drawBackground(100, 180);
    EXPECT_EQ(submitted(), Lines {"img -120,330 100x50"});

    // "Ruin" still holds its layer, so anything drawn here would mean that a number without a name
    // fell back to some set.
    for (int32_t none : {4, 10, -1}) {
        renderer.sprites.reset();
        // The pass above logged its own views, which would make the empty check below fail.
        renderer.calls.clear();
        editStage(world, [&](StageSettings& s) { s.background = none; });
        world.drawBackground(100, 180);
        EXPECT_TRUE(renderer.sprites.calls.empty()) << none;
        EXPECT_TRUE(renderer.calls.empty()) << none; // the camera is left alone
    }
}

} // namespace
