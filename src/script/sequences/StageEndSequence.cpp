// "demo_stage_end", the end of the demo's first mine (w2): keeps a stage-end item standing on the
// cell of the marker "stage_end", leading on to the puzzle mine "mine_puzzles" with relic 1. The
// item has no kind, so a return to a checkpoint, which makes the stage's objects anew from their
// kinds, leaves it out: the sequence runs for as long as the stage and places a new one whenever
// none stands. A stage without the marker gets no item, nor does one whose item refused its cell at
// its set-up.

#include "objects/EndStageItem.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/World.h"

#include <memory>

namespace {

constexpr const char* kMarker = "stage_end";
constexpr const char* kDestination = "mine_puzzles";
constexpr int32_t kRelic = 1;

class StageEndSequence final : public ScriptedSequence
{
public:
    void update() override
    {
        World* stage = world();
        if (refused || !stage)
            return;
        if (const auto standing = item.lock(); standing && !standing->isRemoved())
            return;
        std::shared_ptr<ScriptedSequenceMarker> marker;
        if (!ScriptHelp::findMarker(*stage, kMarker, marker))
            return;
        auto made = std::make_shared<EndStageItem>(marker->col, marker->row);
        made->destination = kDestination;
        made->relicNumber = kRelic;
        if (!stage->objects().queue(kObjectInvalid, made))
            return;
        // Queued objects join without the start-of-play set-up that loaded ones get.
        made->buildVisuals();
        made->reset();
        refused = made->isRemoved();
        item = made;
    }

private:
    std::weak_ptr<EndStageItem> item;
    bool refused = false; // the item's own set-up took it away: not placed again
};

ScriptedSequence* make(World&) { return new StageEndSequence(); }

const void* const kStageEndSequenceRegistered
    = registerScriptedSequence("demo_stage_end", &kStageEndSequenceRegistered, make);

} // namespace
