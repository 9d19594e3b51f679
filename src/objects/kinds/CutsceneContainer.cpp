/*
 * Starts a cutscene script from a reset of its stage. The reset builds a controller, loads the
 * script into it and gives it to the world through one of two queues, after which the container
 * removes itself unless it persists.
 */
#include "objects/kinds/CutsceneContainer.h"

#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/CutsceneController.h"
#include "world/World.h"

#include <memory>

namespace {

const ObjectKindRegistration kCutsceneContainerRegistered("cutscene", objectFactory<CutsceneContainer>());

} // namespace

CutsceneContainer::CutsceneContainer(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList CutsceneContainer::fields()
{
    return {makeStringField(filename), makeBoolField(startupScript), makeBoolField(persist)};
}

std::vector<PropertyDescriptor> CutsceneContainer::editorProperties()
{
    return {
        textProperty("Filename", kMaxNameLength, &filename, ""),
        numberProperty(PropBool, "Startup Script?", 0, 1, &startupScript, 0),
        numberProperty(PropBool,
            "Persist through resets?\nScript will be redeployed after reset.\nExecution state is NOT saved!", 0, 1,
            &persist, 0),
    };
}

void CutsceneContainer::reset()
{
    // The level editor's copies belong to a stage that is not played and deploy nothing.
    World* stage = world();
    if (!stage)
        return;
    // A new controller for each reset means that no execution state carries over from an earlier
    // run.
    auto controller = std::make_shared<CutsceneController>(*stage);
    controller->loadScript(filename);
    // The world takes over the pointer in both branches, so `controller` is empty afterwards and
    // must not be used below.
    if (startupScript)
        stage->addLoadSequence(std::move(controller));
    else
        stage->addSequence(std::move(controller));
    if (!persist)
        remove();
}

void CutsceneContainer::drawEditorLabel(float, int32_t)
{
    drawScriptObjectLabel(col, row, 1, 1, kCutsceneLabelColour, "Cutscene", filename);
}
