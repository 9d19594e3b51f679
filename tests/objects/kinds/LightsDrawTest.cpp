// Point lights lighting a real frame: a cone light and a light under a tile hand their records to
// a real renderer on a headless GL display over a flat grey wall that gives off no light of its
// own, and the composed picture is read back and held against the lighting model worked out here
// (colour x diffuse x (1 - distance / radius)^2), not against the renderer's code.
#include "objects/kinds/LightPoint.h"

#include "render/BasicCamera.h"
#include "support/ObjectStage.h"
#include "support/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t kWall = 0xFFC8C8C8; // 200 grey
constexpr double kWallGrey = 200.0;

// A flat wall facing the viewer, lit by a light `height` pixels in front of it and (dx, dy) away
// across it: colour x cos(angle to the light) x (1 - distance / radius)^2.
double lit(double colour, double dx, double dy, double height, double radius)
{
    const double across = std::hypot(dx, dy);
    const double diffuse = height / std::sqrt(across * across + height * height);
    const double falloff = std::max(0.0, 1.0 - across / radius);
    return colour * diffuse * falloff * falloff;
}

class LightsDrawTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        makeRenderer();
        // The 640 x 360 play view from the world's origin: world (x, y) is screen (2x, 2y).
        BasicCamera* camera = renderer->getCamera();
        camera->setZoom(1, 2);
        camera->setCentre(320, 180);
        camera->apply();
        renderer->setAmbientColour(0, 0, 0);
    }

    // The wall, the lights the objects hand in, one frame.
    void frame(const std::vector<Objects::GameObject*>& lights)
    {
        painter->fillRect(0, 0, 1280, 720, kWall, false);
        for (Objects::GameObject* light : lights)
            light->drawLight(0.0f, 0);
        renderer->renderFrame();
        picture = renderer->frameRunner().readImageTopDown();
    }
    Rgba at(double x, double y) const { return pixelAt(picture, 1280, int(std::lround(x)), int(std::lround(y))); }

    ObjectStage stage {R"(
        ..........
        ..........
        ..........
        ..........
        ..........
        .....#....
        ##########
    )"};
    std::vector<uint8_t> picture;
};

ObjectType kindOf(const char* name) { return ObjectTypeRegistry::instance().typeByName(name); }

TEST_F(LightsDrawTest, AConeLightLightsItsWedgeByTheLightingModel)
{
    auto cone = stage.make<LightPoint>(kindOf("light_point"), 9, 4);
    ASSERT_NE(cone, nullptr);
    cone->light.kind = RenderLight::kArc;
    cone->light.startAngle = -45;
    cone->light.endAngle = 45;
    cone->light.radius = 300;
    cone->heightSetting = 30;
    cone->light.red = cone->light.green = cone->light.blue = 255;
    cone->buildVisuals();
    frame({cone.get()});

    // The light's centre on screen: twice the cell's centre.
    const double cx = 2 * (9 * 32 + 16), cy = 2 * (4 * 32 + 16);
    // Along the middle of the wedge the fan's shade is whole: the model alone.
    for (const double d : {20.0, 60.0, 120.0, 200.0, 280.0}) {
        const double want = lit(kWallGrey, d, 0, 30, 300);
        EXPECT_NEAR(at(cx + d, cy).r, want, 2.5) << "at " << d;
        EXPECT_NEAR(at(cx + d, cy).b, want, 2.5) << "at " << d;
    }
    EXPECT_EQ(at(cx + 310, cy).r, 0) << "past the radius";
    // Off the middle it is dimmer, and outside the wedge (above, below, behind) dark.
    const auto atAngle = [&](double degrees, double d) {
        const double a = degrees * std::numbers::pi / 180;
        return at(cx + d * std::cos(a), cy + d * std::sin(a)).r;
    };
    EXPECT_GT(atAngle(30, 100), 0);
    EXPECT_LT(atAngle(30, 100), lit(kWallGrey, 100, 0, 30, 300));
    for (const double outside : {90.0, 135.0, 180.0, 225.0, 270.0})
        EXPECT_EQ(atAngle(outside, 100), 0) << outside;
}

TEST_F(LightsDrawTest, ALightUnderATileLightsTheWallOnceTheTileIsDugOut)
{
    auto under = stage.make<LightPointUnder>(kindOf("light_under"), 5, 5);
    ASSERT_NE(under, nullptr);
    under->light.red = 255;
    under->light.green = 128;
    under->light.blue = 0;
    under->light.radius = 200;
    under->heightSetting = 40;
    under->buildVisuals();
    under->reset();
    const double cx = 2 * (5 * 32 + 16), cy = 2 * (5 * 32 + 16);

    frame({under.get()});
    EXPECT_EQ(at(cx, cy), (Rgba {0, 0, 0, 255})) << "buried: the wall stays dark";
    EXPECT_EQ(at(cx + 50, cy - 50), (Rgba {0, 0, 0, 255}));

    stage.world.tiles().setTileCell(5, 5, TileCell {});
    under->update();
    frame({under.get()});
    for (const auto& [dx, dy] : {std::pair {0.0, 0.0}, {50.0, 0.0}, {-30.0, -90.0}, {0.0, 150.0}}) {
        const Rgba pixel = at(cx + dx, cy + dy);
        EXPECT_NEAR(pixel.r, lit(kWallGrey, dx, dy, 40, 200), 2.5) << dx << ", " << dy;
        EXPECT_NEAR(pixel.g, lit(kWallGrey * 128 / 255, dx, dy, 40, 200), 2.5) << dx << ", " << dy;
        EXPECT_EQ(pixel.b, 0);
    }
    EXPECT_EQ(at(cx + 205, cy).r, 0) << "past the radius";
}

} // namespace
