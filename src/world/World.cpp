/*
 * Paces frames against the clock, decides when game logic is due, and keeps stage bookkeeping:
 * scripted sequences, local flags, the best time and a cached marker index. advanceClock adds
 * elapsed time to an accumulator and raises tickDue at most once per call. Sequences get the
 * world's address before they join a list, and stepSequences rebuilds the running list on each
 * call. Construction starts the clock that the first advanceClock measures from.
 */
#include "world/World.h"

#include "characters/Miner.h"
#include "core/FatalError.h"
#include "core/FrameSleep.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/EmitterManager.h"
#include "effects/ScreenFadeManger.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/BasicCamera.h"
#include "render/GameRenderer.h"
#include "script/ScriptMarkerIndex.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// The wait sleeps until this long before the frame's deadline and polls the rest: a sleep may
// overshoot by a scheduler slice, the poll cannot.
constexpr int64_t kSleepMarginMicros = 500;

} // namespace

World::World()
{
    stage.music = kNoMusic;
    linkTilesToPlayWorld(*this);
    minerPart.add(std::make_unique<Miner>(0, 0));
    clock.start();
}

World::~World()
{
    // The stage's recording ends with it, and a replay gives the input back to the slot that was
    // active before it.
    (void)gameplayInput().stopRecording();
    if (gameplayInput().slotBeforeReplay() != 0)
        (void)gameplayInput().endReplay();
}

void World::enter()
{
    if (BasicCamera* camera = gameRenderer().getCamera())
        camera->setZoom(1, 2);
}

// setMode stands last in each relic condition because it switches the screen, so the button and
// relic tests must pass first.
void World::handleMenuButtons()
{
    constexpr int kMapButton = 11; // BTN_FCRIGHT
    constexpr int kInventoryButton = 16; // BTN_SELECT
    constexpr int kMenuButton = 17; // BTN_START
    const auto pressed = [](InputManager& input, int button) {
        const GameControllerInterface* device = input.activeDevice();
        return device && device->wasPressed(button);
    };
    // The screens are seen only when they open (a screen not built yet stays shut).
    if (pressed(gameplayInput(), kMapButton) && saveGame().getFlag("relic_automap") > 0
        && gameControl().setMode(GameMode::WorldMapView))
        saveGame().setFlag("story_seen_map", 1);
    if (pressed(gameplayInput(), kInventoryButton) && saveGame().getFlag("relic_automap") > 0
        && gameControl().setMode(GameMode::Loadout))
        saveGame().setFlag("story_seen_inventory", 1);
    if (pressed(menuInput(), kMenuButton))
        gameControl().setMode(GameMode::EscMenu);
}

void World::requestCheckpointRestore()
{
    constexpr int kBlinkLayer = 3;
    screenFades().pushBlinkFade(kBlinkLayer);
    checkpointPart.requestRestore();
    // The accumulator is left alone, so with 50,000 microseconds in it the input frame index
    // restarts at 3, not 0.
    ticks = 0;
}

void World::advanceClock()
{
    tickDue = false;
    // Microseconds since the previous step, low 32 bits kept; a reading below the stopwatch's
    // own call overhead counts as no time at all rather than wrapping to a huge frame.
    const auto elapsedSinceStart = [this] {
        clock.stop();
        const int64_t micros = clock.elapsedMicroseconds();
        return micros < 0 ? uint32_t(0) : uint32_t(uint64_t(micros));
    };
    uint32_t elapsed = elapsedSinceStart();
    // Equality still waits, so a frame lasts at least 16,667 microseconds. At 10,000 elapsed,
    // 6,667 remain: it asks to sleep 6,167 and polls the last 500.
    while (elapsed <= kMinFrameMicros) {
        const int64_t remaining = int64_t(kMinFrameMicros) + 1 - int64_t(elapsed);
        if (remaining > kSleepMarginMicros)
            Current<FrameSleep>::get().sleep(remaining - kSleepMarginMicros);
        elapsed = elapsedSinceStart();
    }
    // Restarted before the frame's work, so that work counts toward the next step's elapsed time.
    clock.start();
    frameTime = std::min(elapsed, kMaxFrameCredit);
    accumulator += frameTime;
    // One subtraction is enough: at most 166,660 was left over and at most 55,555 is added. A long
    // stall therefore slows the game instead of queuing ticks.
    if (accumulator > kTickMicros) {
        ++ticks;
        accumulator -= kTickMicros;
        tickDue = true;
    }
}

uint32_t World::finishTimeAttack()
{
    if (stage.stageMode != StageTimeAttack)
        return 0;
    int32_t& best = saveGame().levelRecord(NameHash(stageName).value).bestTime;
    const uint32_t timer = hudState.timer();
    // A stored -1 reads as 4,294,967,295 here, so a first finish of 1,800 sixtieths replaces it;
    // best is a reference into the record.
    if (timer < uint32_t(best))
        best = int32_t(timer);
    hudState.stopTimer();
    return timer;
}

void World::refreshGemCounter()
{
    if (stage.stageMode != StageStory)
        return;
    hudState.setCollectedCount(saveGame().gemCount());
    hudState.goalCounter().setValue(uint32_t(hudState.collectedCount()));
}

bool World::isMinerOccupied(int col, int row, int flags, int)
{
    return (flags & 2) != 0 && minerPart.occupies(col, row);
}

const ScriptMarkerIndex& World::scriptMarkers() const
{
    // The null test is needed besides the revision, since the two revisions may be equal before
    // the first build.
    if (!markers || markersRevision != objectPart.revision()) {
        if (!markers)
            markers = std::make_unique<ScriptMarkerIndex>();
        markers->rebuild(objectPart.list());
        markersRevision = objectPart.revision();
    }
    return *markers;
}

void World::startScriptedSequence(const char* name)
{
    std::shared_ptr<ScriptedSequence> sequence;
    if (createScriptedSequence(name, *this, sequence))
        addSequence(std::move(sequence));
}

void World::addSequence(std::shared_ptr<ScriptedSequence> sequence)
{
    if (!sequence)
        return;
    sequence->attachTo(*this);
    sequences.push_back(std::move(sequence));
}

void World::addLoadSequence(std::shared_ptr<ScriptedSequence> sequence)
{
    if (!sequence)
        return;
    sequence->attachTo(*this);
    loadSequences.push_back(std::move(sequence));
}

void World::stepSequences()
{
    // An update may call addSequence, which could invalidate a walk over sequences itself, so the
    // walk uses the swapped-out list. With A, a finished B and C, where A adds D while updating,
    // the new list is D, A, C.
    std::vector<std::shared_ptr<ScriptedSequence>>& taken = steppedSequences;
    taken.swap(sequences);
    sequences.reserve(taken.size());
    for (std::shared_ptr<ScriptedSequence>& sequence : taken) {
        if (sequence->isFinished())
            continue;
        sequence->update();
        sequences.push_back(std::move(sequence));
    }
    // Must end empty, since the next swap makes this list the running one.
    taken.clear();
}

int32_t World::incrementLocalFlag(uint32_t hash)
{
    int32_t& value = flags[hash];
    // Unsigned arithmetic makes 2,147,483,647 wrap to the lowest value; overflowing a signed
    // integer would be undefined.
    value = int32_t(uint32_t(value) + 1u);
    return value;
}

int32_t World::decrementLocalFlag(uint32_t hash)
{
    int32_t& value = flags[hash];
    value = int32_t(uint32_t(value) - 1u);
    return value;
}
