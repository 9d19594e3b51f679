// The lighting: how lights are sorted, culled and shaped on the CPU, and what they do to real
// sprites in a whole frame drawn on a headless OpenGL context, read back from the composed image.
#include "render/DeferredLighting.h"

#include "core/NameHash.h"
#include "platform/PngImage.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/ColourF.h"
#include "render/GLRenderer.h"
#include "render/SpriteFrame.h"
#include "support/GBufferPainter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

namespace {

RenderLight pointLight(float x, float y, int32_t radius, float height = 40.0f)
{
    RenderLight light;
    light.x = x;
    light.y = y;
    light.height = height;
    light.red = light.green = light.blue = 255;
    light.radius = radius;
    return light;
}

RenderLight arcLight(float x, float y, int32_t radius, int start, int end)
{
    RenderLight light = pointLight(x, y, radius);
    light.kind = RenderLight::kArc;
    light.startAngle = int16_t(start);
    light.endAngle = int16_t(end);
    return light;
}

TEST(DeferredLightingSort, LightsGoToTheArcListOrTheTierTheirRadiusReaches)
{
    DeferredLighting lighting;
    struct
    {
        int32_t radius;
        int tier; // -1: dropped
    } const cases[] = {{0, 0}, {63, 0}, {64, 1}, {319, 1}, {320, 2}, {5000, 2}, {-1, -1}};
    for (const auto& c : cases)
        lighting.addLight(pointLight(10, 10, c.radius));
    RenderLight unknown = pointLight(10, 10, 100);
    unknown.kind = 2;
    lighting.addLight(unknown);
    lighting.addLight(arcLight(10, 10, 100, 0, 90));
    lighting.addLight(arcLight(10, 10, -5, 0, 90)); // arc lights keep any radius
    lighting.swapLights();

    EXPECT_TRUE(lighting.submittedLights().empty());
    EXPECT_EQ(lighting.arcLights().size(), 2u);
    size_t expected[LightMeshTier::kCount] = {};
    for (const auto& c : cases)
        if (c.tier >= 0)
            ++expected[c.tier];
    for (int t = 0; t < LightMeshTier::kCount; ++t) {
        EXPECT_EQ(lighting.tierLights(t).size(), expected[t]) << "tier " << t;
        for (const RenderLight& light : lighting.tierLights(t))
            EXPECT_EQ(LightMeshTier::forRadius(light.radius), t);
    }
    EXPECT_EQ(LightMeshTier::table()[1].segments, 16);

    // The same sort makes the instance records of the lights on screen, in bucket order: what
    // culling the buckets again gives.
    lighting.addLight(pointLight(10, 10, 70));
    lighting.addLight(pointLight(900, 10, 80)); // off screen: in its bucket, not drawn
    lighting.addLight(pointLight(20, 30, 100));
    lighting.swapLights();
    ASSERT_EQ(lighting.tierLights(1).size(), 3u);
    ASSERT_EQ(lighting.tierInstances(1).size(), 2u);
    EXPECT_EQ(lighting.tierInstances(1)[0].x, 20.0f);
    EXPECT_EQ(lighting.tierInstances(1)[1].radius, 100.0f);
    EXPECT_TRUE(lighting.tierInstances(0).empty());
    const std::vector<LightInstance> sorted = lighting.tierInstances(1);
    lighting.cullInstances();
    ASSERT_EQ(lighting.tierInstances(1).size(), sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(lighting.tierInstances(1)[i].x, sorted[i].x);

    // A tick that submits nothing leaves nothing to draw.
    lighting.swapLights();
    EXPECT_TRUE(lighting.arcLights().empty());
    for (int t = 0; t < LightMeshTier::kCount; ++t) {
        EXPECT_TRUE(lighting.tierLights(t).empty());
        EXPECT_TRUE(lighting.tierInstances(t).empty());
    }
}

TEST(DeferredLightingSort, CullingTestsTheDoubledSquareAgainstTheScreen)
{
    struct
    {
        float x, y;
        int32_t radius;
        bool visible;
    } const cases[] = {
        {700, 100, 50, false}, // its square starts at screen x 1350
        {639, 100, 1, true}, // 1277 .. 1279
        {639.9f, 359.9f, 1, true}, // truncated to (639, 359) before doubling
        {-25, 100, 50, false}, // touches x = 0 only
        {-24, 100, 50, true}, {320, -199, 400, true}, {320, -200, 400, false}, // touches y = 0 only
        {320, 560, 400, false}, // starts at y 720 - 1 + 2
        {1.0e30f, 100, 50, false}, {std::nanf(""), 100, 50, false},
        {320, 180, -30, true}, // an arc light's negative radius spans the same square
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeferredLighting::isVisible(pointLight(c.x, c.y, c.radius)), c.visible) << c.x << "," << c.y;

    RenderLight light = pointLight(100.5f, 20.25f, 128, 33.0f);
    light.red = 255;
    light.green = 51;
    light.blue = 0;
    const LightInstance instance = DeferredLighting::makeInstance(light);
    EXPECT_EQ(instance.x, 201.0f);
    EXPECT_EQ(instance.y, 40.5f);
    EXPECT_EQ(instance.height, 33.0f);
    EXPECT_EQ(instance.radius, 128.0f);
    EXPECT_FLOAT_EQ(instance.green, 0.2f);
    EXPECT_FLOAT_EQ(instance.meshRadius, 128.0f / std::cos(std::numbers::pi_v<float> / 64));
}

// A frame's lights of every kind and tier, on and off screen, drawn from `seed`.
std::vector<RenderLight> mixedLights(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-400, 1100), y(-300, 700);
    const int32_t radii[] = {-7, 0, 20, 63, 64, 200, 319, 320, 900};
    const int32_t kinds[] = {RenderLight::kPoint, RenderLight::kPoint, RenderLight::kPoint, RenderLight::kArc, 2};
    std::vector<RenderLight> lights;
    for (size_t i = 0; i < count; ++i) {
        RenderLight light = pointLight(x(random), y(random), radii[random() % std::size(radii)], float(random() % 100));
        light.red = int32_t(random() % 256);
        light.kind = kinds[random() % std::size(kinds)];
        light.startAngle = int16_t(random() % 360);
        light.endAngle = int16_t(light.startAngle + 45);
        lights.push_back(light);
    }
    return lights;
}

template <class Record> bool sameRecords(const std::vector<Record>& a, const std::vector<Record>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

TEST(DeferredLightingSort, EveryFrameGivesTheRecordsAPlainFilterOfItsLightsGives)
{
    // Frames of changing sizes reuse the lists of the frames before; the tier lists are asked for
    // on some frames only, so a frame must never show the lists of an earlier one.
    struct
    {
        size_t lights;
        bool askTiers;
        bool cullAgain;
    } const frames[] = {{300, true, false}, {40, false, false}, {120, true, true}, {0, true, false}, {500, false, true},
        {7, true, false}};
    DeferredLighting lighting;
    uint32_t seed = 11;
    for (const auto& frame : frames) {
        SCOPED_TRACE(testing::Message() << "frame of " << frame.lights << " lights");
        const std::vector<RenderLight> lights = mixedLights(frame.lights, ++seed);
        std::vector<RenderLight> arcs;
        std::array<std::vector<RenderLight>, LightMeshTier::kCount> tiers;
        std::array<std::vector<LightInstance>, LightMeshTier::kCount> instances;
        for (const RenderLight& light : lights) {
            const int tier = LightMeshTier::forRadius(light.radius);
            if (light.kind == RenderLight::kArc) {
                arcs.push_back(light);
            } else if (light.kind == RenderLight::kPoint && tier >= 0) {
                tiers[size_t(tier)].push_back(light);
                if (DeferredLighting::isVisible(light))
                    instances[size_t(tier)].push_back(DeferredLighting::makeInstance(light));
            }
        }
        for (const RenderLight& light : lights)
            lighting.addLight(light);
        lighting.swapLights();
        if (frame.cullAgain)
            lighting.cullInstances();

        EXPECT_TRUE(lighting.submittedLights().empty());
        EXPECT_TRUE(sameRecords(lighting.arcLights(), arcs));
        for (int t = 0; t < LightMeshTier::kCount; ++t) {
            EXPECT_TRUE(sameRecords(lighting.tierInstances(t), instances[size_t(t)])) << "tier " << t;
            if (frame.askTiers) {
                EXPECT_TRUE(sameRecords(lighting.tierLights(t), tiers[size_t(t)])) << "tier " << t;
            }
        }
    }
}

TEST(DeferredLightingShapes, CircleMeshesAreFansOfTheirSegments)
{
    for (int n : {8, 16, 32}) {
        const CircleMesh mesh = DeferredLighting::makeCircleMesh(n);
        ASSERT_EQ(mesh.vertices.size(), size_t(n) + 1);
        ASSERT_EQ(mesh.indices.size(), size_t(n) * 3);
        EXPECT_EQ(mesh.vertices[0].x, 0.0f);
        for (int k = 1; k <= n; ++k)
            EXPECT_NEAR(std::hypot(mesh.vertices[size_t(k)].x, mesh.vertices[size_t(k)].y), 1.0f, 1e-6f);
        // The last triangle closes the circle on the first outer vertex.
        EXPECT_EQ(mesh.indices[size_t(n) * 3 - 2], n);
        EXPECT_EQ(mesh.indices[size_t(n) * 3 - 1], 1);
        EXPECT_NEAR(mesh.vertices[size_t(n) / 4 + 1].y, 1.0f, 1e-6f); // a quarter turn is straight down
    }
}

TEST(DeferredLightingShapes, ArcFansSplitTheirVerticesBetweenArcAndRim)
{
    struct
    {
        int start, end, arc, rim;
    } const cases[] = {
        {0, 90, 9, 28},
        {45, 45, 0, 37},
        {0, 360, 37, 0},
        {0, 10, 1, 36}, // one arc vertex
        {0, 359, 36, 1}, // one rim vertex
        {90, 0, 9, 28}, // swept the other way
        {0, 720, 37, 0}, // more than a full turn is cut to one
        {100, -32000, 37, 0},
    };
    for (const auto& c : cases) {
        const ArcFan fan = DeferredLighting::makeArcFan(arcLight(300, 200, 100, c.start, c.end));
        EXPECT_EQ(fan.arcVertices, c.arc) << c.start << ".." << c.end;
        EXPECT_EQ(fan.rimVertices, c.rim) << c.start << ".." << c.end;
        for (const LightVertex& v : fan.vertices) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.start << ".." << c.end;
            EXPECT_FLOAT_EQ(v.u, v.x / 1279.0f);
            EXPECT_FLOAT_EQ(v.v, v.y / 719.0f);
        }
    }

    // 0 to 90 degrees: the arc runs clockwise from +x to straight down, 20 pixels past the radius,
    // dark at both ends and white in the middle; the rim starts at radius + k (k = 8) and comes
    // within radius / 33 + k of the centre halfway round.
    const ArcFan fan = DeferredLighting::makeArcFan(arcLight(300, 200, 100, 0, 90));
    const float cx = 600, cy = 400;
    EXPECT_EQ(fan.vertices[0].x, cx);
    EXPECT_EQ(fan.vertices[0].colour, 0xFFFFFFFFu);
    EXPECT_NEAR(fan.vertices[1].x, cx + 120, 1e-3);
    EXPECT_NEAR(fan.vertices[1].y, cy, 1e-3);
    EXPECT_EQ(fan.vertices[1].colour, 0xFF000000u);
    EXPECT_EQ(fan.vertices[5].colour, 0xFFFFFFFFu); // t = 1/2
    EXPECT_EQ(fan.vertices[3].colour, 0xFFB4B4B4u); // sin(3 pi / 4) * 255 + 0.5 = 180.8
    EXPECT_NEAR(fan.vertices[9].y, cy + 120, 1e-3);
    EXPECT_NEAR(fan.vertices[10].y, cy + 108, 1e-3);
    EXPECT_EQ(fan.vertices[10].colour, 0u);
    const LightVertex& far = fan.vertices[10 + 27 / 2 + 1]; // nearest to t = 1/2 of 28
    EXPECT_LT(std::hypot(far.x - cx, far.y - cy), 100.0f / 25 + 8 + 1);
    EXPECT_NEAR(fan.vertices[37].x, cx + 108, 1e-3); // back where the arc began
}

TEST(LightingColours, ArgbRoundTripAndGaussianWeights)
{
    EXPECT_EQ((ColourF {1.5f, 0.5f, -1.0f, 1.0f}.toArgb()), 0xFFFF8000u);
    EXPECT_EQ(ColourF::channelByte(0.2f), 51u);
    EXPECT_EQ(ColourF::channelByte(std::nanf("")), 0u);
    for (uint32_t argb : {0x00000000u, 0x80FF0102u, 0xFFFFFFFFu, 0x12345678u})
        EXPECT_EQ(ColourF::fromArgb(argb).toArgb(), argb);

    std::shared_ptr<float[]> weights;
    makeGaussianKernel(weights, 3);
    float sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += weights[size_t(i)];
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(weights[0], weights[6]);
    EXPECT_GT(weights[3], weights[2]);
    // exp(-1/2) between the centre and one n away.
    EXPECT_NEAR(weights[0] / weights[3], std::exp(-0.5f), 1e-6f);
    for (int n : {0, -4}) {
        makeGaussianKernel(weights, n);
        EXPECT_EQ(weights[0], 1.0f) << n;
    }
}

// A whole frame: the renderer with its own sprite render, textures written as PNG files, a
// 640x360 view whose top-left is the world's origin, so world (x, y) is screen (2x, 2y) for
// sprites and lights alike.
class LightingFrame : public ::testing::Test
{
protected:
    void SetUp() override { makeRenderer(1280, 720); }
    // A back buffer of the picture's size is lit straight onto; another size composes the picture
    // onto the G-buffer's emitted target, then stretches it.
    void makeRenderer(int backWidth, int backHeight)
    {
        installed.reset();
        renderer.reset();
        auto headless = std::make_unique<HeadlessGLDisplay>(backWidth, backHeight, 1920, 1080);
        GLRenderer::Options options;
        options.imageFolder = temp.path() + "/";
        options.watchImages = false;
        renderer = std::make_unique<GLRenderer>(std::move(headless), std::move(options));
        installed.emplace(*renderer);
        BasicCamera* camera = renderer->getCamera();
        camera->setZoom(1, 2);
        camera->setCentre(320, 180);
        camera->apply();
        renderer->setAmbientColour(0, 0, 0);
        writePng("flat.png", 1, 1, {128, 128, 255, 255});
        writePng("dark.png", 1, 1, {0, 0, 0, 255});
    }
    void TearDown() override
    {
        installed.reset();
        renderer.reset();
    }

    void writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba)
    {
        Bytes png;
        ASSERT_TRUE(encodePng(width, height, rgba, true, png));
        temp.write(file, std::string(png.begin(), png.end()));
    }
    // A texture of `width` x 1 texels of one RGBA colour, with its own normal-map row.
    uint32_t surface(const std::string& name, int width, const uint8_t colour[4], const std::vector<uint8_t>& normals)
    {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < width; ++i)
            rgba.insert(rgba.end(), colour, colour + 4);
        writePng(name + ".png", width, 1, rgba);
        writePng(name + "_n.png", width, 1, normals);
        return renderer->getTextureManager()->registerTexture(name + ".png", name + "_n.png", "dark.png").value;
    }
    // The whole texture stretched over w x h world pixels with the pivot at its top-left.
    static SpriteFrame stretched(int texels, float w, float h, float pivotX = 0, float pivotY = 0)
    {
        SpriteFrame f = SheetSize(float(texels), 1).makeFrame(0, 0, 0, 0, float(texels), 1);
        f.width = w;
        f.height = h;
        f.originX = -pivotX / w;
        f.originY = -pivotY / h;
        return f;
    }

    void frame()
    {
        renderer->renderFrame();
        composed = renderer->frameRunner().readImageTopDown();
    }
    Rgba at(int x, int y) const { return pixelAt(composed, 1280, x, y); }

    TempFolder temp;
    std::unique_ptr<GLRenderer> renderer;
    std::optional<Current<GameRenderer>::Scope> installed;
    std::vector<uint8_t> composed;
};

constexpr uint8_t kGrey[4] = {200, 200, 200, 255};

// The light term an independent reading of the lighting model gives: colour * diffuse * falloff.
double lit(double colour, double nx, double ny, double nz, double dx, double dy, double height, double radius)
{
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    const double d = std::sqrt(dx * dx + dy * dy + height * height);
    const double diffuse = std::max(0.0, (nx * dx + ny * dy + nz * height) / (n * d));
    const double falloff = std::pow(std::max(0.0, 1.0 - std::hypot(dx, dy) / radius), 2.0);
    return colour * diffuse * falloff;
}

TEST_F(LightingFrame, AFrameWithoutLightsShowsTheAmbientOnly)
{
    const uint32_t wall = surface("wall", 1, kGrey, {128, 128, 255, 255});
    const SpriteFrame all = stretched(1, 640, 360);
    renderer->setAmbientColour(0.25f, 0.5f, 1.0f);
    renderer->getSpriteRender()->addComplex(0, 0, 0, wall, &all, 0xFFFFFFFF);
    renderer->addLight(pointLight(320, 180, 200));
    frame();
    EXPECT_GT(at(640, 360).r, 50 + 100);
    EXPECT_EQ(at(100, 100), (Rgba {50, 100, 200, 255})); // outside the light
    EXPECT_FALSE(renderer->lighting().lastDraws().empty());

    // The next tick adds no light: the sprites stay, the light does not.
    frame();
    EXPECT_EQ(at(640, 360), (Rgba {50, 100, 200, 255}));
    EXPECT_TRUE(renderer->lighting().lastDraws().empty());
}

TEST_F(LightingFrame, ANormalMappedQuadIsBrighterOnTheEdgeFacingTheLight)
{
    // Three texels: the left one faces left and out, the middle one out, the right one right and out.
    const uint8_t left = 37, right = 218, out = 218;
    const uint32_t bevel = surface("bevel", 3, kGrey, {left, 128, out, 255, 128, 128, 255, 255, right, 128, out, 255});
    const SpriteFrame quad = stretched(3, 180, 100); // screen x 200 .. 559, y 160 .. 359
    const double nl = left / 255.0 * 2 - 1, nr = right / 255.0 * 2 - 1, nz = out / 255.0 * 2 - 1;
    for (const bool fromLeft : {true, false}) {
        renderer->getSpriteRender()->addComplex(100, 80, 0, bevel, &quad, 0xFFFFFFFF);
        const float lx = fromLeft ? 80.0f : 300.0f; // screen x 160 or 600
        renderer->addLight(pointLight(lx, 130, 600, 40));
        frame();
        const Rgba leftEdge = at(230, 260), rightEdge = at(530, 260);
        const double wantLeft = lit(200, nl, 0, nz, 2 * lx - 230, 0, 40, 600);
        const double wantRight = lit(200, nr, 0, nz, 2 * lx - 530, 0, 40, 600);
        EXPECT_NEAR(leftEdge.r, wantLeft, 3) << (fromLeft ? "light on the left" : "light on the right");
        EXPECT_NEAR(rightEdge.r, wantRight, 3) << (fromLeft ? "light on the left" : "light on the right");
        if (fromLeft)
            EXPECT_GT(leftEdge.r, rightEdge.r + 100);
        else
            EXPECT_GT(rightEdge.r, leftEdge.r + 100);
        EXPECT_EQ(at(150, 260).r, 0); // beside the quad nothing reflects
    }
}

TEST_F(LightingFrame, NormalsTurnWithTheSpriteAndCoverageWeighsTheLight)
{
    // A surface facing right (+x), drawn a quarter turn clockwise about its centre, faces down.
    const uint32_t facingRight = surface("right", 1, kGrey, {255, 128, 128, 255});
    const SpriteFrame square = stretched(1, 40, 40, 20, 20);
    renderer->getSpriteRender()->addComplex(100, 100, std::numbers::pi_v<float> / 2, facingRight, &square, 0xFFFFFFFF);
    // Half-covered flat surface over nothing, beside a fully covered one.
    const uint8_t halfGrey[4] = {200, 200, 200, 128};
    const uint32_t half = surface("half", 1, halfGrey, {128, 128, 255, 255});
    const uint32_t full = surface("full", 1, kGrey, {128, 128, 255, 255});
    const SpriteFrame block = stretched(1, 40, 40);
    renderer->getSpriteRender()->addComplex(400, 100, 0, half, &block, 0xFFFFFFFF);
    renderer->getSpriteRender()->addComplex(500, 100, 0, full, &block, 0xFFFFFFFF);
    renderer->addLight(pointLight(100, 130, 200, 10)); // below the turned sprite
    renderer->addLight(pointLight(420, 120, 100, 60)); // over the middle of each block
    renderer->addLight(pointLight(520, 120, 100, 60));
    frame();

    const auto normals = renderer->frameRunner().gBuffer().readRgbaTopDown(1);
    const Rgba turned = pixelAt(normals, 1280, 200, 200);
    EXPECT_NEAR(turned.r, 128, 2);
    EXPECT_GE(turned.g, 253);
    EXPECT_EQ(turned.a, 255);
    EXPECT_GT(at(200, 230).r, 100); // the face turned toward the light below is lit

    // Half coverage: the normal is stored weighted by it and reads back flat; the reflected light
    // is half of the fully covered block's.
    const Rgba weighted = pixelAt(normals, 1280, 840, 240);
    EXPECT_EQ(weighted.a, 128);
    EXPECT_NEAR(weighted.r / double(weighted.a), 128 / 255.0, 0.01);
    EXPECT_NEAR(weighted.b / double(weighted.a), 1.0, 0.01);
    EXPECT_NEAR(at(840, 240).r, at(1040, 240).r * 128 / 255.0, 2);
}

TEST_F(LightingFrame, AConeLightLightsOnlyInsideItsAngles)
{
    const uint32_t wall = surface("wall", 1, kGrey, {128, 128, 255, 255});
    const SpriteFrame all = stretched(1, 640, 360);
    renderer->getSpriteRender()->addComplex(0, 0, 0, wall, &all, 0xFFFFFFFF);
    renderer->addLight(arcLight(320, 180, 200, 0, 90)); // right to down
    frame();
    auto atAngle = [&](double degrees, double distance) {
        const double a = degrees * std::numbers::pi / 180;
        return at(640 + int(std::lround(distance * std::cos(a))), 360 + int(std::lround(distance * std::sin(a)))).r;
    };
    EXPECT_GT(atAngle(45, 40), 60);
    EXPECT_GT(atAngle(10, 40), 0);
    EXPECT_GT(atAngle(80, 40), 0);
    // Behind the cone the rim stays within 25 pixels of the centre (it only widens toward the
    // cone's edges, which it meets softly).
    for (double outside : {135.0, 180.0, 225.0, 270.0, 315.0})
        EXPECT_EQ(atAngle(outside, 40), 0) << outside;
    EXPECT_EQ(renderer->lighting().lastDraws().size(), 1u);
    EXPECT_EQ(renderer->lighting().lastDraws()[0].tier, -1);
}

// A light adds the reflected colour times its own colour and the multiplier, over the ambient-lit
// surface and the light the surface gives off by itself; an arc light of radius 0 or less adds
// nothing. The same pixels (up to a step of rounding) whether the picture is composed onto the
// emitted target or lit straight onto the back buffer.
TEST_F(LightingFrame, LightsAddTheirColourTimesTheMultiplierOverAmbientAndEmittedLight)
{
    // A grey surface that gives off a quarter of its colour: reflected round(200 * 191 / 255) = 150,
    // emitted round(200 * 64 / 255) = 50.
    constexpr double kReflected = 150, kEmitted = 50, kAmbient = 0.5, kMultiplier = 2;
    constexpr double kColour[3] = {255, 128, 64};
    const double flat = 128 / 255.0 * 2 - 1;
    std::vector<uint8_t> pictures[2];
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "lit onto the back buffer" : "composed onto the emitted target");
        makeRenderer(direct ? 1280 : 1000, direct ? 720 : 700);
        writePng("glow.png", 1, 1, {64, 64, 64, 255});
        writePng("glowing.png", 1, 1, {200, 200, 200, 255});
        writePng("glowing_n.png", 1, 1, {128, 128, 255, 255});
        const uint32_t wall
            = renderer->getTextureManager()->registerTexture("glowing.png", "glowing_n.png", "glow.png").value;
        const SpriteFrame all = stretched(1, 640, 360);
        renderer->getSpriteRender()->addComplex(0, 0, 0, wall, &all, 0xFFFFFFFF);
        renderer->setAmbientColour(float(kAmbient), float(kAmbient), float(kAmbient));
        renderer->setAttenuation(float(kMultiplier));
        RenderLight light = pointLight(320, 180, 300, 60);
        light.red = uint8_t(kColour[0]);
        light.green = uint8_t(kColour[1]);
        light.blue = uint8_t(kColour[2]);
        renderer->addLight(light);
        // Arcs that reach past a radius of 0 or less (their fans overreach it), far from the light.
        renderer->addLight(arcLight(60, 300, 0, 0, 360));
        renderer->addLight(arcLight(160, 300, -40, 0, 360));
        frame();
        pictures[direct ? 0 : 1] = composed;

        const double base = kReflected * kAmbient + kEmitted;
        for (const int dx : {100, 150, 250}) {
            const Rgba pixel = at(640 + dx, 360);
            const uint8_t channels[3] = {pixel.r, pixel.g, pixel.b};
            for (int c = 0; c < 3; ++c) {
                const double want = std::min(
                    255.0, base + lit(kReflected * kColour[c] / 255 * kMultiplier, flat, flat, 1, -dx, 0, 60, 300));
                EXPECT_NEAR(channels[c], want, 2) << "channel " << c << " at dx " << dx;
            }
            EXPECT_EQ(pixel.a, 255);
        }
        EXPECT_EQ(at(640 + 305, 360), (Rgba {125, 125, 125, 255})) << "past the radius";
        for (const auto& [x, y] : {std::pair {120 + 10, 600 + 6}, std::pair {320 + 8, 600 - 5}})
            EXPECT_EQ(at(x, y), (Rgba {125, 125, 125, 255})) << "an arc of radius 0 or less at " << x;
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int worst = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i)
        worst = std::max(worst, std::abs(int(pictures[0][i]) - int(pictures[1][i])));
    // The tiled pass writes its sum onto the back buffer but blends it onto the emitted target:
    // the two round apart by at most one step.
    EXPECT_LE(worst, 1);
}

// The ambient and the point lights in one pass over tiles of the screen give the picture the
// ambient pass and one pass per light give, up to the rounding of each light's sum: lights across
// tile edges and the screen's edge, a crowd of lights on one tile, lights of radius 0, a light
// over the whole screen, beside an arc light, over normals of every direction, partly covered and
// self-lit surfaces and an additive sprite. Both where the picture is lit onto the back buffer and
// where it is composed onto the emitted target.
TEST_F(LightingFrame, TiledLightsGiveThePictureOfOneLightAtATime)
{
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "lit onto the back buffer" : "composed onto the emitted target");
        makeRenderer(direct ? 1280 : 1000, direct ? 720 : 700);
        // Eight columns of normals: left, up, right, down, three slants and flat; a quarter self-lit.
        const std::vector<uint8_t> normals = {20, 128, 200, 255, 128, 20, 200, 255, 236, 128, 200, 255, 128, 236, 200,
            255, 60, 60, 230, 255, 200, 90, 180, 255, 128, 128, 128, 255, 128, 128, 255, 255};
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 8; ++i)
            rgba.insert(rgba.end(), {uint8_t(90 + 20 * i), uint8_t(200 - 15 * i), uint8_t(60 + 10 * i), 255});
        writePng("stripes.png", 8, 1, rgba);
        writePng("stripes_n.png", 8, 1, normals);
        writePng("quarter.png", 1, 1, {64, 64, 64, 255});
        const uint32_t stripes
            = renderer->getTextureManager()->registerTexture("stripes.png", "stripes_n.png", "quarter.png").value;
        const uint8_t halfGrey[4] = {220, 180, 140, 128};
        const uint32_t half = surface("half", 1, halfGrey, {90, 160, 220, 255});
        const SpriteFrame all = stretched(8, 640, 360);
        const SpriteFrame block = stretched(1, 60, 40);

        const auto scene = [&](const FrameSavings& savings) {
            renderer->setFrameSavings(savings);
            renderer->setAmbientColour(0.3f, 0.25f, 0.4f);
            renderer->setAttenuation(1.5f);
            SpriteRender* sprites = renderer->getSpriteRender();
            sprites->addComplex(0, 0, 0, stripes, &all, 0xFFFFFFFF);
            sprites->addComplex(200, 150, 0, half, &block, 0xFFFFFFFF);
            sprites->setBlendMode(kBlendAdditive);
            sprites->addComplex(400, 60, 0, half, &block, 0xFF8040C0);
            sprites->setBlendMode(0);
            // Across tile edges (a tile is 32 screen pixels, 16 view pixels) and the screen's edges.
            renderer->addLight(pointLight(16, 100, 40));
            renderer->addLight(pointLight(47.75f, 63.5f, 20, 10));
            renderer->addLight(pointLight(-10, 200, 70));
            renderer->addLight(pointLight(635, 355, 50, 80));
            // Twelve on one tile, the radius-0 lights among them.
            for (int i = 0; i < 12; ++i) {
                RenderLight crowd
                    = pointLight(410.0f + float(i % 4) * 3.0f, 210.0f + float(i / 4) * 4.0f, 30 + 9 * i, 20);
                crowd.red = uint8_t(60 + 15 * i);
                crowd.blue = uint8_t(250 - 17 * i);
                renderer->addLight(crowd);
            }
            renderer->addLight(pointLight(300, 300, 0));
            renderer->addLight(pointLight(330, 280, 0, 0));
            // Over the whole screen, dimly, and an arc.
            RenderLight wide = pointLight(200, 180, 600, 120);
            wide.red = 40;
            wide.green = 70;
            wide.blue = 50;
            renderer->addLight(wide);
            renderer->addLight(arcLight(500, 100, 90, 45, 200));
            frame();
            return composed;
        };
        FrameSavings plain = FrameSavings::none(), tiled = FrameSavings::none();
        tiled.tiledLights = true;
        const std::vector<uint8_t> one = scene(plain);
        EXPECT_TRUE(std::none_of(renderer->lighting().lastDraws().begin(), renderer->lighting().lastDraws().end(),
            [](const DeferredLighting::Draw& d) { return d.tier == DeferredLighting::kTiledDraw; }));
        const auto tiledDraws = [&] {
            return std::count_if(renderer->lighting().lastDraws().begin(), renderer->lighting().lastDraws().end(),
                [](const DeferredLighting::Draw& d) { return d.tier == DeferredLighting::kTiledDraw; });
        };
        const std::vector<uint8_t> tiles = scene(tiled);
        const auto fourTermDraws = tiledDraws();
        EXPECT_GT(fourTermDraws, 0);
        const auto tiledQuads = [&] {
            int quads = 0;
            for (const DeferredLighting::Draw& d : renderer->lighting().lastDraws())
                quads += d.tier == DeferredLighting::kTiledDraw ? d.instances : 0;
            return quads;
        };
        const int tileQuads = tiledQuads();
        // Tiles of one or two lights lit by programs of that many terms: the same bytes.
        FrameSavings byCount = tiled;
        byCount.lightTermsByCount = true;
        EXPECT_TRUE(scene(byCount) == tiles);
        EXPECT_EQ(tiledDraws(), fourTermDraws + 2) << "the tiles of one and of two lights drawn apart";
        // Neighbouring tiles under the same lights drawn as one quad: the same bytes again.
        FrameSavings joined = byCount;
        joined.joinLightTiles = true;
        EXPECT_TRUE(scene(joined) == tiles);
        EXPECT_LT(tiledQuads(), tileQuads / 4) << "the unlit and evenly lit tiles joined";
        ASSERT_EQ(one.size(), tiles.size());
        // Each light the plain way rounds its own share to 1/255: up to half a step per light.
        int worst = 0, differing = 0, lit = 0;
        for (size_t i = 0; i < one.size(); ++i) {
            const int d = std::abs(int(one[i]) - int(tiles[i]));
            worst = std::max(worst, d);
            differing += d > 1 ? 1 : 0;
            lit += one[i] > 40 ? 1 : 0;
        }
        EXPECT_LE(worst, 4);
        EXPECT_LT(differing, int(one.size() / 1000));
        EXPECT_GT(lit, int(one.size() / 4)); // the scene is lit, not black
    }
}

// The tiled pass writes every pixel of the image, lit or not: nothing of the frames before shows,
// though the back buffer is not cleared for it.
TEST_F(LightingFrame, TheTiledPassLaysEveryPixelOverTheFramesBefore)
{
    const uint32_t wall = surface("wall", 1, kGrey, {128, 128, 255, 255});
    const SpriteFrame all = stretched(1, 640, 360);
    renderer->setAmbientColour(0.2f, 0.2f, 0.2f);
    for (int i = 0; i < 3; ++i) {
        renderer->getSpriteRender()->addComplex(0, 0, 0, wall, &all, 0xFFFFFFFF);
        renderer->addLight(pointLight(320, 180, 1200, 200));
        frame();
    }
    ASSERT_GT(at(1200, 700).r, 45); // lit past the ambient 40
    renderer->getSpriteRender()->addComplex(0, 0, 0, wall, &all, 0xFFFFFFFF);
    renderer->addLight(pointLight(10, 10, 20));
    frame();
    EXPECT_EQ(renderer->lighting().lastDraws().front().tier, DeferredLighting::kTiledDraw);
    EXPECT_GT(at(20, 20).r, 40);
    for (const auto& [x, y] : {std::pair {1200, 700}, {640, 360}, {1279, 719}, {100, 719}})
        EXPECT_EQ(at(x, y), (Rgba {40, 40, 40, 255})) << x << "," << y;
}

// Without the tiled pass the ambient pass lays every pixel of an image lit straight onto the back
// buffer, and the light passes add onto it: whatever the buffer held shows nowhere, as if it had
// been cleared to black.
TEST_F(LightingFrame, TheAmbientPassLaysEveryPixelOverWhatTheImageHeld)
{
    const uint32_t wall = surface("wall", 1, kGrey, {128, 128, 255, 255});
    const SpriteFrame half = stretched(1, 320, 360);
    renderer->setAmbientColour(0.25f, 0.5f, 1.0f);
    struct Case
    {
        const char* name;
        bool tiled;
        std::vector<RenderLight> lights;
    };
    const Case cases[] = {
        {"no lights", true, {}},
        {"an arc light", true, {arcLight(160, 180, 150, 0, 300)}},
        {"point lights one by one", false, {pointLight(160, 180, 120), pointLight(480, 100, 300, 80)}},
    };
    // Over black, then over a colour of its own, then over the frame before; the wall covers the
    // left half only, so the right half is black sprite-free G-buffer.
    const float held[][4] = {{0, 0, 0, 0}, {0.9f, 0.1f, 0.7f, 0.5f}, {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSavings savings = FrameSavings::none();
        savings.tiledLights = c.tiled;
        renderer->setFrameSavings(savings);
        std::vector<uint8_t> first;
        for (const auto& colour : held) {
            if (colour[0] >= 0) {
                glBindFramebuffer(GL_FRAMEBUFFER, renderer->frameRunner().display().backBuffer());
                glClearColor(colour[0], colour[1], colour[2], colour[3]);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            renderer->getSpriteRender()->addComplex(0, 0, 0, wall, &half, 0xFFFFFFFF);
            for (const RenderLight& light : c.lights)
                renderer->addLight(light);
            frame();
            EXPECT_TRUE(std::none_of(renderer->lighting().lastDraws().begin(), renderer->lighting().lastDraws().end(),
                [](const DeferredLighting::Draw& d) { return d.tier == DeferredLighting::kTiledDraw; }));
            EXPECT_EQ(at(20, 700), (Rgba {50, 100, 200, 255})); // the wall, in the ambient only
            EXPECT_EQ(at(1270, 700), (Rgba {0, 0, 0, 255})); // no sprite, no light
            if (first.empty())
                first = composed;
            else
                EXPECT_TRUE(composed == first) << "over held colour " << colour[0];
        }
        // The lights do light the wall.
        int lit = 0;
        for (int y = 0; y < 720; y += 8)
            for (int x = 0; x < 640; x += 8)
                lit += at(x, y).r > 60 ? 1 : 0;
        EXPECT_EQ(lit > 0, !c.lights.empty()) << lit;
    }
}

TEST_F(LightingFrame, EveryVisibleLightIsDrawnWithItsTiersMesh)
{
    renderer->setFrameSavings(FrameSavings::none());
    const uint32_t wall = surface("wall", 1, kGrey, {128, 128, 255, 255});
    const SpriteFrame all = stretched(1, 640, 360);
    renderer->getSpriteRender()->addComplex(0, 0, 0, wall, &all, 0xFFFFFFFF);
    // Tier borders, each in its own corner, and a culled one.
    renderer->addLight(pointLight(40, 40, 63));
    renderer->addLight(pointLight(600, 40, 64));
    renderer->addLight(pointLight(600, 320, 320));
    renderer->addLight(pointLight(700, 100, 50));
    frame();
    const auto& draws = renderer->lighting().lastDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].tier, 0);
    EXPECT_EQ(draws[1].tier, 1);
    EXPECT_EQ(draws[2].tier, 2);
    EXPECT_GT(at(80, 80).r, 100);
    EXPECT_GT(at(1200, 80).r, 100);
    EXPECT_GT(at(80 + 40, 80).r, 0);
    EXPECT_EQ(at(80 + 66, 80).r, 0); // past the 63-pixel radius

    // 300 small lights of one tier, one per 16-pixel cell: one buffer holds 256, the other 44 go
    // into a second draw, and every one of them lights its cell.
    for (int i = 0; i < 300; ++i)
        renderer->addLight(pointLight(float(4 + (i % 20) * 8), float(4 + (i / 20) * 8), 4, 2));
    frame();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].tier, 0);
    EXPECT_EQ(draws[0].instances, DeferredLighting::kInstancesPerDraw);
    EXPECT_EQ(draws[1].instances, 300 - DeferredLighting::kInstancesPerDraw);
    const auto darkCells = [&] {
        int dark = 0;
        for (int i = 0; i < 300; ++i)
            if (at(8 + (i % 20) * 16, 8 + (i / 20) * 16).r == 0)
                ++dark;
        return dark;
    };
    EXPECT_EQ(darkCells(), 0);

    // Tiled, each 32-pixel tile carries its four lights on one quad, and every cell is lit as well.
    renderer->setFrameSavings(FrameSavings {});
    for (int i = 0; i < 300; ++i)
        renderer->addLight(pointLight(float(4 + (i % 20) * 8), float(4 + (i / 20) * 8), 4, 2));
    frame();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().tier, DeferredLighting::kTiledDraw);
    EXPECT_EQ(darkCells(), 0);
}

} // namespace
