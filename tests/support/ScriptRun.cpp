/*
 * Starts a script as one of a world's sequences and steps those sequences until it finishes or the
 * limit is reached.
 */
#include "support/ScriptRun.h"

#include "script/CutsceneController.h"
#include "world/World.h"

std::shared_ptr<CutsceneController> startScript(World& world, const std::string& text)
{
    auto controller = std::make_shared<CutsceneController>(world);
    controller->loadScriptText(text);
    world.addSequence(controller);
    return controller;
}

bool stepScriptToEnd(World& world, CutsceneController& script, int limit)
{
    // A script that has already finished takes no step.
    for (int i = 0; i < limit && !script.isFinished(); ++i)
        world.stepSequences();
    return script.isFinished();
}
