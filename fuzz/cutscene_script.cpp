// A cutscene script from arbitrary bytes, loaded as a conversation and run for a bounded number of
// ticks on a small stage, then dropped as a return to a checkpoint drops it. However the script
// loops, jumps, piles up commands or takes the player's controls, each tick ends, no more commands
// run at once than the interpreter allows, the player's script lock never exceeds what the script
// holds, and the lock, the controls and the letterbox are all given back at the end.
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "script/CutsceneController.h"
#include "world/World.h"

#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr int kTicks = 64;

World& stage()
{
    static World* const world = [] {
        auto* w = new World();
        w->tiles().resize(16, 8);
        w->objects().reset();
        w->player().placeAt(2, 4);
        return w;
    }();
    return *world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    World& world = stage();
    auto controller = std::make_shared<CutsceneController>(world);
    controller->bindSelf(NameHash("hildi").value);
    controller->loadScriptText(std::string_view(reinterpret_cast<const char*>(data), size));
    world.addSequence(controller);
    for (int tick = 0; tick < kTicks && !controller->isFinished(); ++tick) {
        world.stepSequences();
        if (controller->runningCommands().size() > CutsceneController::kMaxRunningCommands)
            std::abort();
        // The conversation's lock and the controls its commands took; a "ResumePlayerControl" may
        // give back more than the script took, never less.
        if (world.player().scriptLock > (controller->holdsScriptLock() ? 1 : 0) + controller->controlsHeld())
            std::abort();
    }
    (void)world.saveCheckpoint();
    world.restoreCheckpoint();
    world.stepSequences();
    if (!world.runningSequences().empty() || world.player().scriptLock != 0 || controller->holdsScriptLock()
        || controller->controlsHeld() != 0 || controller->letterboxHeld())
        std::abort();
    return 0;
}
