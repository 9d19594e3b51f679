// A point light shaped in the developer build's level editor by hand: its reach ring, its height
// ring, its centre with Ctrl (the offset) and a cone handle dragged with the mouse, the shape key
// and a colour key held down, each checked in the light's fields and in the light the game window
// shows.
#include "objects/ObjectTypeRegistry.h"
#include "objects/kinds/LightPoint.h"
#include "tiles/TileDefs.h"

#include "support/EditorByHand.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LightWidgetByHand : public EditorByHand
{
protected:
    void SetUp() override
    {
        EditorByHand::SetUp();
        if (HasFatalFailure())
            return;
        // A wall of rock for the light to fall on, in the stage's own (dark) lighting.
        const uint16_t rock = tileTypeByName("dirt");
        ASSERT_NE(rock, 0);
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 20; ++col)
                editor->tiles().placeTileInitOnly(col, row, rock);
        editor->brightView = 0;
        const ObjectType kind = ObjectTypeRegistry::instance().typeByName("light_point");
        std::shared_ptr<Objects::GameObject> made;
        ASSERT_TRUE(ObjectTypeRegistry::instance().create(*editor, kind, 10, 5, made));
        light = std::dynamic_pointer_cast<LightPoint>(made);
        ASSERT_NE(light, nullptr);
        light->light.endAngle = 180;
        light->buildVisuals();
        editor->objects().insert(kind, light);
        editor->focusObject({kind, light});
        ASSERT_NE(editor->widget, nullptr);
        frames(3);
    }
    // The light's centre in world pixels.
    int centreX() const { return int(light->centreX()); }
    int centreY() const { return int(light->centreY()); }
    void dragFromTo(int fromDx, int fromDy, int toX, int toY)
    {
        moveToPixel(centreX() + fromDx, centreY() + fromDy);
        button(true);
        moveToPixel(toX, toY);
        button(false);
    }

    std::shared_ptr<LightPoint> light;
};

TEST_F(LightWidgetByHand, HandlesShapeTheLightAndTheViewShowsIt)
{
    const int x = centreX();
    const int y = centreY();
    ASSERT_EQ(x, 336);
    ASSERT_EQ(y, 176);
    moveToPixel(x + 200, y + 120);
    frames(3);
    const wxImage wide = viewPixels();
    const size_t steps = editor->history().undoCount();

    // The reach ring, taken a pixel outside, dragged in to 60 pixels.
    dragFromTo(301, 0, x + 60, y);
    EXPECT_EQ(light->light.radius, 60);
    EXPECT_EQ(light->heightSetting, 30);
    EXPECT_EQ(editor->history().undoCount(), steps + 1);
    moveToPixel(x + 200, y + 120);
    frames(3);
    const wxImage narrow = viewPixels();
    // (The renderer takes the reach in its own pixels, twice the world's: the glow of a reach of 60
    // ends 30 pixels out.)
    EXPECT_GT(brightnessAt(wide, x + 40, y + 20), brightnessAt(narrow, x + 40, y + 20) + 10)
        << "45 pixels out is lit only by the wide light";
    EXPECT_GT(brightnessAt(narrow, x + 10, y), brightnessAt(narrow, x + 40, y + 20) + 20) << "inside is lit";

    // G makes a cone; its end handle (at 180 degrees, 4 pixels outside the reach) dragged up
    // gives 270 degrees.
    typeKey('G');
    EXPECT_EQ(light->light.kind, RenderLight::kArc);
    dragFromTo(-64, 0, x, y - 60);
    EXPECT_EQ(light->light.endAngle, 270);
    EXPECT_EQ(light->light.startAngle, 0);
    EXPECT_EQ(editor->history().undoCount(), steps + 2);
    moveToPixel(x + 200, y + 120);
    frames(3);
    const wxImage cone = viewPixels();
    // The cone's handles: red at the start (right), blue at the end (up), 64 pixels out.
    const auto pixel = [&](int worldX, int worldY) {
        const int px = viewXOf(worldX) * kScale;
        const int py = viewYOf(worldY) * kScale;
        return wxColour(cone.GetRed(px, py), cone.GetGreen(px, py), cone.GetBlue(px, py));
    };
    const wxColour start = pixel(x + 64, y);
    const wxColour end = pixel(x, y - 64);
    EXPECT_GT(start.Red(), 100);
    EXPECT_LT(start.Blue() + start.Green(), 40);
    EXPECT_GT(end.Blue(), 100);
    EXPECT_LT(end.Red() + end.Green(), 40);

    // The height ring, taken on it and dragged to 12 pixels.
    dragFromTo(0, 30, x, y + 12);
    EXPECT_EQ(light->heightSetting, 12);
    EXPECT_EQ(light->light.height, 12.0f);
    EXPECT_EQ(editor->history().undoCount(), steps + 3);

    // Ctrl on the centre moves the light inside its cell, as far as 16 pixels.
    holdKey(WXK_CONTROL, true);
    dragFromTo(1, 1, x + 7, y - 40);
    holdKey(WXK_CONTROL, false);
    EXPECT_EQ(light->offsetX, 7);
    EXPECT_EQ(light->offsetY, -16);
    EXPECT_EQ(light->col, 10) << "the light stays in its cell";
    EXPECT_EQ(light->row, 5);

    // Number pad 7 held raises red, slowly at first.
    holdKey(WXK_NUMPAD7, true);
    frames(30);
    holdKey(WXK_NUMPAD7, false);
    EXPECT_GT(light->light.red, 255);
    EXPECT_LT(light->light.red, 255 + 40);
    EXPECT_EQ(light->light.green, 255);

    // One undo takes back the height (the offset and the colour record no step).
    typeKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(editor->history().undoCount(), steps + 2);
    const auto restored = editor->objects().ofType(ObjectTypeRegistry::instance().typeByName("light_point"));
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<LightPoint>(restored[0])->heightSetting, 30);
}

} // namespace
