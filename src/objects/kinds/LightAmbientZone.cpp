/*
 * Stores, edits and queues one coloured zone of light: the dialog writes straight into the four
 * members that fields() saves and drawLight() passes to the host, so there is no second copy to
 * refresh after an edit.
 */
#include "objects/kinds/LightAmbientZone.h"

#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"

#include <climits>

namespace {

const ObjectKindRegistration kLightAmbientZoneRegistered("light_amb_zone", objectFactory<LightAmbientZone>());

} // namespace

LightAmbientZone::LightAmbientZone(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList LightAmbientZone::fields()
{
    // The fields are told apart by position, not by name, so a changed order would load one number
    // into another member.
    return {makeInt32Field(red), makeInt32Field(green), makeInt32Field(blue), makeInt32Field(radius)};
}

std::vector<PropertyDescriptor> LightAmbientZone::editorProperties()
{
    return {numberProperty(PropInt32, "Red", 0, INT32_MAX, &red, kDefaultColour),
        numberProperty(PropInt32, "Green", 0, INT32_MAX, &green, kDefaultColour),
        numberProperty(PropInt32, "Blue", 0, INT32_MAX, &blue, kDefaultColour),
        numberProperty(PropInt32, "Radius", 0, INT32_MAX, &radius, kDefaultRadius)};
}

void LightAmbientZone::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, 1, 1, kLabelColour, "AmbZone", "", true);
}

void LightAmbientZone::drawLight(float, int32_t)
{
    // Every frame, in play and in the editor; the lighting step ignores a zone without a radius.
    if (ObjectHost* world = host())
        world->addLightZone(col, row, red, green, blue, radius);
}
