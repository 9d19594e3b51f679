/*
 * Starts a cutscene script when the player is inside an area. The check in whileInside relies on
 * `inside` still holding the previous tick's state, and the new controller goes to the world,
 * which keeps it independently of the trigger.
 */
#include "objects/kinds/CutsceneTrigger.h"

#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/CutsceneController.h"
#include "world/World.h"

#include <memory>

namespace {

const ObjectKindRegistration kCutsceneTriggerRegistered("trigger_cutscene", objectFactory<CutsceneTrigger>());

} // namespace

CutsceneTrigger::CutsceneTrigger(int32_t col, int32_t row)
    : TriggerObject(col, row, 1)
{
}

// `inside` is stored along with the settings, so a restored trigger still knows that the player
// was already there and does not take it for a new entry.
SerialFieldList CutsceneTrigger::fields()
{
    return {makeStringField(filename), makeInt32Field(areaWidth), makeInt32Field(areaHeight), makeByteField(inside),
        makeBoolField(triggerEveryEntry)};
}

std::vector<PropertyDescriptor> CutsceneTrigger::editorProperties()
{
    return {
        textProperty("Filename", kMaxNameLength, &filename, ""),
        numberProperty(PropBool, "Trigger every entry", 0, 1, &triggerEveryEntry, 0),
        numberProperty(PropInt32, "Width", 0, kMaxSide, &areaWidth, 1),
        numberProperty(PropInt32, "Height", 0, kMaxSide, &areaHeight, 1),
    };
}

void CutsceneTrigger::whileInside()
{
    // `inside` still tells whether the player stood here at the previous tick.
    World* stage = world();
    if ((inside != 0 && !triggerEveryEntry) || !stage)
        return;
    auto controller = std::make_shared<CutsceneController>(*stage);
    controller->loadScript(filename);
    stage->addSequence(std::move(controller));
    // Removal comes after the hand-over; the controller holds no reference to the trigger and was
    // given only the stage.
    if (!triggerEveryEntry)
        remove();
}

void CutsceneTrigger::drawEditorLabel(float, int32_t)
{
    drawScriptObjectLabel(col, row, areaWidth, areaHeight, kCutsceneLabelColour, "TrigCut", filename);
}
