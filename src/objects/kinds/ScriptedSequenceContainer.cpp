#include "objects/kinds/ScriptedSequenceContainer.h"

#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "world/World.h"

namespace {

const ObjectKindRegistration kScriptedSequenceContainerRegistered(
    "scripted_sequence", objectFactory<ScriptedSequenceContainer>());

} // namespace

ScriptedSequenceContainer::ScriptedSequenceContainer(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList ScriptedSequenceContainer::fields() { return {makeStringField(sequenceName), makeBoolField(started)}; }

std::vector<PropertyDescriptor> ScriptedSequenceContainer::editorProperties()
{
    PropertyDescriptor script;
    script.kind = PropString;
    script.label = "Script";
    script.max = kMaxNameLength;
    script.target = &sequenceName;
    script.defaultText = kDefaultSequence;
    return {script};
}

void ScriptedSequenceContainer::reset()
{
    // Outside a play world (the level editor's copies) there is nothing to start, and the
    // container stays unstarted for the stage it will be played in.
    World* stage = world();
    if (started || !stage)
        return;
    stage->startScriptedSequence(sequenceName.c_str());
    started = true;
}

void ScriptedSequenceContainer::drawEditorLabel(float, int32_t)
{
    drawScriptObjectLabel(col, row, 1, 1, kScriptLabelColour, "Script", sequenceName);
}
