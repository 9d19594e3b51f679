/*
 * Decides each tick whether a hint box should be wanted and hands its text, icons and buttons to
 * Hinting for drawing. update() clears the wish, lets the trigger base call whileInside() to raise
 * it again, and then steps the box's visibility from the result. The flag is read afresh on each
 * whileInside() call, so a change to it takes effect while the player stands in the zone.
 */
#include "objects/kinds/HintZone.h"

#include "input/ControlButton.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "world/World.h"

namespace {

const ObjectKindRegistration kHintZone("hint_zone", objectFactory<HintZone>());

std::vector<PropertyChoice> buttonChoices()
{
    std::vector<PropertyChoice> choices;
    // The value stored for a button is its index in controlButtonNames, so reordering that table
    // would change what stored zones show.
    for (size_t i = 0; i < controlButtonNames.size(); ++i)
        choices.push_back({controlButtonNames[i], int32_t(i)});
    return choices;
}

} // namespace

HintZone::HintZone(int32_t col, int32_t row)
    : TriggerObject(col, row, 1)
{
}

SerialFieldList HintZone::fields()
{
    return {makeInt32Field(areaWidth), makeInt32Field(areaHeight), makeStringField(textKey), makeInt16Field(iconLeft),
        makeInt16Field(iconRight), makeBoolField(reservedFlag), makeInt32Field(buttonLeft), makeInt32Field(buttonRight),
        makeStringField(flagName), makeBoolField(invertFlag), makeInt32Field(buttonConfig)};
}

std::vector<PropertyDescriptor> HintZone::editorProperties()
{
    // Built on the first call and shared by both button rows afterwards.
    static const std::vector<PropertyChoice> buttons = buttonChoices();
    return {
        textProperty("Script", kMaxTextLength, &textKey, ""),
        numberProperty(PropImage, "Render ID (left)", 0, 1024, &iconLeft, 0),
        choiceProperty("Button (left)", &buttonLeft, kNoButton, buttons),
        numberProperty(PropImage, "Render ID (right)", 0, 1024, &iconRight, 0),
        choiceProperty("Button (right)", &buttonRight, kNoButton, buttons),
        numberProperty(PropInt32, "Button Cfg IDX\nDoes nothing for KB", 0, 16, &buttonConfig, 0),
        numberProperty(PropInt32, "Width", 1, kMaxSize, &areaWidth, 1),
        numberProperty(PropInt32, "Height", 1, kMaxSize, &areaHeight, 1),
        textProperty("Flag", kMaxTextLength, &flagName, ""),
        numberProperty(PropBool, "Invert flag check", 0, 1, &invertFlag, 0),
    };
}

void HintZone::update()
{
    // The order matters: without the reset, the wish would outlast the player's leaving, and
    // stepping the visibility before the base's update would use the previous tick's answer.
    wanted = 0;
    TriggerObject::update();
    updateHint(world());
}

void HintZone::whileInside()
{
    if (flagName.empty()) {
        wanted = 1;
        return;
    }
    const bool set = getNamedFlag(world(), flagName) != 0;
    // A flag of 0 shows the hint and any other value hides it; with invertFlag, 0 hides it and 5
    // shows it.
    wanted = (invertFlag ? set : !set) ? 1 : 0;
}

void HintZone::drawOverlay(float, int32_t elapsed)
{
    Hinting::drawHint(world(), elapsed, *this, iconLeft, iconRight, buttonLeft, buttonRight, textKey, buttonConfig);
}

void HintZone::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, areaWidth, areaHeight, kLabelColour, "Hint", "", true);
}
