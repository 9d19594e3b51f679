/*
 * Keeps one light record per object and hands it to the renderer on each light pass while the
 * light is on. Loading and the property dialog fill the record's colour, radius, shape and angles
 * directly, while its position and height are derived from the cell, the offsets and
 * heightSetting. The tick only decides whether the light is on; the covered variant adds a cell
 * test that gates both the flag switch and the light.
 */
#include "objects/kinds/LightPoint.h"

#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FilledRect.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "script/NamedFlags.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"

#include <climits>

namespace {

const ObjectKindRegistration kPoint("light_point", objectFactory<LightPoint>());
const ObjectKindRegistration kLightPointUnder("light_under", objectFactory<LightPointUnder>());

constexpr float kCellPixels = 32.0f;

} // namespace

LightPoint::LightPoint(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
    // Only a starting value, the cell's corner: drawLight() writes the centre over it before the
    // record is used.
    light.x = float(col) * kCellPixels;
    light.y = float(row) * kCellPixels;
    light.height = float(kDefaultHeight);
    light.red = light.green = light.blue = kDefaultColour;
    light.radius = kDefaultRadius;
    light.kind = RenderLight::kPoint;
    light.startAngle = 0;
    light.endAngle = kDefaultEndAngle;
}

SerialFieldList LightPoint::fields()
{
    // heightSetting is stored instead of light.height, which is a float copy that buildVisuals()
    // makes again.
    return {makeBoolField(on), makeInt32Field(light.red), makeInt32Field(light.green), makeInt32Field(light.blue),
        makeInt32Field(light.radius), makeInt32Field(heightSetting), makeInt32Field(light.kind),
        makeInt16Field(light.startAngle), makeInt16Field(light.endAngle), makeStringField(name),
        makeStringField(flagName), makeBoolField(checkFlagFalse), makeInt32Field(offsetX), makeInt32Field(offsetY)};
}

std::vector<PropertyDescriptor> LightPoint::editorProperties()
{
    return {textProperty("Name", kMaxTextLength, &name, ""),
        textProperty("Enabled by Flag\n", kMaxTextLength, &flagName, ""),
        numberProperty(PropBool, "Check flag==false", 0, 1, &checkFlagFalse, 0),
        numberProperty(PropBool, "Start On", 0, 1, &on, 1),
        numberProperty(PropInt32, "Red", 0, INT32_MAX, &light.red, kDefaultColour),
        numberProperty(PropInt32, "Green", 0, INT32_MAX, &light.green, kDefaultColour),
        numberProperty(PropInt32, "Blue", 0, INT32_MAX, &light.blue, kDefaultColour),
        numberProperty(PropInt32, "Radius", 0, INT32_MAX, &light.radius, kDefaultRadius),
        numberProperty(PropInt32, "Height", 0, INT32_MAX, &heightSetting, kDefaultHeight),
        numberProperty(PropInt32, "X Off", -kMaxOffset, kMaxOffset, &offsetX, 0),
        numberProperty(PropInt32, "Y Off", -kMaxOffset, kMaxOffset, &offsetY, 0),
        choiceProperty("Type", &light.kind, 0, {{"Omni", RenderLight::kPoint}, {"Angle", RenderLight::kArc}}),
        numberProperty(PropInt16, "Start (Deg, 0 is right)", -360, 360, &light.startAngle, 0),
        numberProperty(PropInt16, "End (Deg)", -720, 720, &light.endAngle, kDialogEndAngle)};
}

void LightPoint::updateSwitch()
{
    // Without a flag name the light keeps the state set by "Start On".
    if (flagName.empty())
        return;
    // Only the value 1 counts as set. A flag of 1 with the box clear gives true != false, so on; a
    // flag of 0 with the box ticked gives false != true, also on.
    on = (getNamedFlag(world(), flagName) == 1) != checkFlagFalse;
}

void LightPoint::update() { updateSwitch(); }

void LightPoint::drawEditorLabel(float, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    SpriteFrame dot = SpriteGrid(1024.0f, 1024.0f, kCellPixels).cellFrame(1);
    dot.width = kDotSize;
    dot.height = kDotSize;
    // Half the dot's 4 pixels is taken off, so its middle lies on the light's centre.
    sprites->addComplex(centreX() - 2.0f, centreY() - 2.0f, 0.0f, NameHash("objects").value, &dot, kDotColour);
}

void LightPoint::drawLight(float, int32_t)
{
    if (!on)
        return;
    // Worked out at each pass, so a changed cell or offset needs no other call: column 2 with an
    // offset of -5 gives 64 - 5 + 16 = 75.
    light.x = centreX();
    light.y = centreY();
    gameRenderer().addLight(light);
}

LightPointUnder::LightPointUnder(int32_t col, int32_t row)
    : LightPoint(col, row)
{
}

void LightPointUnder::testCovered()
{
    ObjectHost* stage = host();
    // A light that no host holds counts as uncovered.
    uncovered = !(stage && stage->isCellOccupied(col, row, 1, 0, true));
}

void LightPointUnder::update()
{
    // The test comes first because the switch depends on it: while covered, the on state stays
    // frozen, and a flag changed meanwhile takes effect on the first uncovered tick.
    testCovered();
    if (uncovered)
        updateSwitch();
}

void LightPointUnder::reset() { testCovered(); }

void LightPointUnder::drawEditorLabel(float, int32_t)
{
    const int x = int(col) * 32 + offsetX;
    const int y = int(row) * 32 + offsetY;
    // The dot spans pixels 14 to 18 of the cell, so its middle is the light's centre at 16. The
    // cup's walls stand 2 pixels wide on both sides, and its base spans 2 + 4 + 2 = 8.
    drawFilledRect(x + 14, y + 14, 4, 4, kDotColour);
    drawFilledRect(x + 18, y + 14, 2, 4, kCupColour);
    drawFilledRect(x + 12, y + 14, 2, 4, kCupColour);
    drawFilledRect(x + 12, y + 18, 8, 2, kCupColour);
}

void LightPointUnder::drawLight(float alpha, int32_t elapsed)
{
    if (uncovered)
        LightPoint::drawLight(alpha, elapsed);
}
