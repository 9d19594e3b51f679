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
    : objectIndex(std::make_unique<ObjectIndex>(0, 0, 0, 0, kObjectIndexMinSide, kObjectIndexCapacity))
{
    music = kNoMusic;
    linkTilesToPlayWorld(*this);
    addMiner(std::make_unique<Miner>(0, 0));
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
    if (pressed(gameplayInput(), kMapButton) && gSaveGame.getFlag("relic_automap") > 0
        && gameControl().setMode(GameMode::WorldMapView))
        gSaveGame.setFlag("story_seen_map", 1);
    if (pressed(gameplayInput(), kInventoryButton) && gSaveGame.getFlag("relic_automap") > 0
        && gameControl().setMode(GameMode::Loadout))
        gSaveGame.setFlag("story_seen_inventory", 1);
    if (pressed(menuInput(), kMenuButton))
        gameControl().setMode(GameMode::EscMenu);
}

void World::requestCheckpointRestore()
{
    constexpr int kBlinkLayer = 3;
    gScreenFades.pushBlinkFade(kBlinkLayer);
    restoreRequested = 1;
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
    while (elapsed <= kMinFrameMicros) {
        const int64_t remaining = int64_t(kMinFrameMicros) + 1 - int64_t(elapsed);
        if (remaining > kSleepMarginMicros)
            Current<FrameSleep>::get().sleep(remaining - kSleepMarginMicros);
        elapsed = elapsedSinceStart();
    }
    clock.start();
    frameTime = std::min(elapsed, kMaxFrameCredit);
    accumulator += frameTime;
    if (accumulator > kTickMicros) {
        ++ticks;
        accumulator -= kTickMicros;
        tickDue = true;
    }
}

uint32_t World::finishTimeAttack()
{
    if (stageMode != StageTimeAttack)
        return 0;
    int32_t& best = gSaveGame.levelRecord(NameHash(stageName).value).bestTime;
    const uint32_t timer = hudState.timer();
    if (timer < uint32_t(best))
        best = int32_t(timer);
    hudState.stopTimer();
    return timer;
}

void World::refreshGemCounter()
{
    if (stageMode != StageStory)
        return;
    hudState.setCollectedCount(gSaveGame.gemCount());
    hudState.goalCounter().setValue(uint32_t(hudState.collectedCount()));
}

Miner& World::player()
{
    if (minerList.empty() || !minerList.front())
        fatalError("a world without a player");
    return *minerList.front();
}

Miner* World::minerAt(int index) const
{
    return index >= 0 && size_t(index) < minerList.size() ? minerList[size_t(index)].get() : nullptr;
}

int World::addMiner(std::unique_ptr<Miner> miner)
{
    if (miner)
        miner->attachToWorld(*this);
    minerList.push_back(std::move(miner));
    return int(minerList.size()) - 1;
}

void World::replacePlayer(int col, int row)
{
    auto fresh = std::make_unique<Miner>(col, row);
    fresh->attachToWorld(*this);
    if (minerList.empty())
        minerList.push_back(std::move(fresh));
    else
        minerList.front() = std::move(fresh);
}

bool World::isMinerAt(int col, int row) const
{
    for (const auto& miner : minerList)
        if (miner->col() == col && miner->row() == row)
            return true;
    return false;
}

Miner* World::findMinerNear(int col, int row) const
{
    Miner* nearest = nullptr;
    int64_t best = 0;
    for (const auto& miner : minerList) {
        const int64_t dx = int64_t(miner->col()) - col;
        const int64_t dy = int64_t(miner->row()) - row;
        if (dx == 0 && dy == 0)
            return miner.get();
        const int64_t distance = dx * dx + dy * dy;
        if (!nearest || distance < best) {
            nearest = miner.get();
            best = distance;
        }
    }
    return nearest;
}

namespace {

// Among the miners whose `line` coordinate equals `line`, the smallest distance of the other
// coordinate to `along`; the index of the first of equals in `index`.
template <typename Line, typename Along>
int nearestMinerOnLine(
    const std::vector<std::unique_ptr<Miner>>& miners, Line lineOf, Along alongOf, int line, int along, int* index)
{
    int64_t best = World::kNoMiner;
    if (index)
        *index = 0;
    for (size_t i = 0; i < miners.size(); ++i) {
        if (lineOf(*miners[i]) != line)
            continue;
        const int64_t distance = std::abs(int64_t(alongOf(*miners[i])) - along);
        if (distance < best) {
            best = distance;
            if (index)
                *index = int(i);
        }
    }
    return int(std::min<int64_t>(best, World::kNoMiner));
}

} // namespace

int World::nearestMinerInColumn(int col, int row, int* index) const
{
    return nearestMinerOnLine(
        minerList, [](const Miner& m) { return m.col(); }, [](const Miner& m) { return m.row(); }, col, row, index);
}

int World::nearestMinerInRow(int row, int col, int* index) const
{
    return nearestMinerOnLine(
        minerList, [](const Miner& m) { return m.row(); }, [](const Miner& m) { return m.col(); }, row, col, index);
}

bool World::isMinerOccupied(int col, int row, int flags, int)
{
    if ((flags & 2) == 0)
        return false;
    for (const auto& miner : minerList)
        if (miner->occupiesCell(col, row))
            return true;
    return false;
}

bool World::isObjectOccupied(int col, int row, int flags, int)
{
    for (const auto& object : objectsInRect(col, col, row, row))
        if (object->blocksCell(col, row, flags))
            return true;
    return false;
}

void World::insertObject(ObjectType type, std::shared_ptr<Objects::GameObject> object)
{
    if (!object)
        return;
    object->attachToWorld(*this);
    objects.push_back({type, std::move(object)});
    ++objectRevision;
}

void World::resetObjects()
{
    objects.clear();
    ++objectRevision;
    objectIndex
        = std::make_unique<ObjectIndex>(0, 0, tiles.width(), tiles.height(), kObjectIndexMinSide, kObjectIndexCapacity);
}

namespace {

// The rectangle an object is filed under: its cell to the cell past its width and height, in 64
// bits and clamped so that an object at the end of the int32 range cannot wrap.
IntRect indexRectOf(Objects::GameObject& object)
{
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return IntRect(object.col, object.row, clamp32(int64_t(object.col) + object.width()),
        clamp32(int64_t(object.row) + object.height()));
}

std::vector<std::shared_ptr<Objects::GameObject>> objectsOf(const ObjectIndex::PayloadSet& set)
{
    std::vector<std::shared_ptr<Objects::GameObject>> out;
    out.reserve(set.size());
    for (const ObjectIndexEntry& entry : set)
        out.push_back(entry.second.second);
    return out;
}

} // namespace

void World::rebuildObjectIndex()
{
    objectIndex->clear();
    uint32_t position = 0;
    for (const ObjectEntry& entry : objects) {
        objectIndex->insert(
            ObjectIndexEntry {position, {uint32_t(entry.type), entry.object}}, indexRectOf(*entry.object));
        ++position;
    }
}

void World::dropRemovedObjects()
{
    if (std::erase_if(objects, [](const ObjectEntry& entry) { return entry.object->removed != 0; }) != 0)
        ++objectRevision;
}

void World::compactAndResetObjects()
{
    dropRemovedObjects();
    // By position over a count taken first: an object's reset may insert more (they are reset by
    // whoever inserts them), and holding the pointer keeps it alive if the list is cleared.
    const size_t count = objects.size();
    for (size_t i = 0; i < count && i < objects.size(); ++i) {
        const std::shared_ptr<Objects::GameObject> object = objects[i].object;
        object->buildVisuals();
        object->reset();
    }
}

bool World::spawnObject(ObjectType type, int col, int row)
{
    std::shared_ptr<Objects::GameObject> made;
    return spawnObjectInto(made, type, col, row);
}

bool World::spawnObjectInto(std::shared_ptr<Objects::GameObject>& out, ObjectType type, int col, int row)
{
    if (!ObjectTypeRegistry::instance().create(type, col, row, out))
        return false;
    out->attachToWorld(*this);
    pendingObjects.push_back({type, out});
    return true;
}

bool World::spawnAbilityContainer(int col, int row, uint32_t ability)
{
    std::shared_ptr<Objects::GameObject> made;
    if (!spawnObjectInto(made, kObjectAbilityContainer, col, row))
        return false;
    if (auto* receiver = dynamic_cast<Objects::AbilityReceiver*>(made.get()))
        receiver->giveAbility(ability);
    return true;
}

bool World::queueObject(ObjectType type, std::shared_ptr<Objects::GameObject> object)
{
    if (!object)
        return false;
    // Attached first: whether it may stand where it is can depend on this world's tiles.
    object->attachToWorld(*this);
    if (!object->isValid())
        return false;
    pendingObjects.push_back({type, std::move(object)});
    return true;
}

std::vector<std::shared_ptr<Objects::GameObject>> World::objectsOfType(ObjectType type) const
{
    std::vector<std::shared_ptr<Objects::GameObject>> out;
    for (const ObjectEntry& entry : objects)
        if (entry.type == type)
            out.push_back(entry.object);
    return out;
}

namespace {

// The entries filed over the point whose object's own cell is the point, each once, in list
// order; without a type every kind counts.
std::vector<std::shared_ptr<Objects::GameObject>> atCell(
    const ObjectIndex& index, std::optional<ObjectType> type, int col, int row)
{
    std::vector<ObjectIndexEntry> hits;
    index.collectAtPoint(col, row, hits);
    // A point on a leaf's edge reaches two leaves, so an object may come twice.
    ObjectIndex::PayloadSet unique(hits.begin(), hits.end());
    std::vector<std::shared_ptr<Objects::GameObject>> out;
    for (const ObjectIndexEntry& entry : unique) {
        const auto& object = entry.second.second;
        if ((!type || ObjectType(entry.second.first) == *type) && object->col == col && object->row == row)
            out.push_back(object);
    }
    return out;
}

// The index rectangle of the inclusive cell range, one past the larger bounds without wrapping.
IntRect cellRange(int x0, int x1, int y0, int y1)
{
    const auto past = [](int a, int b) { return int32_t(std::min<int64_t>(int64_t(std::max(a, b)) + 1, INT32_MAX)); };
    return IntRect(std::min(x0, x1), std::min(y0, y1), past(x0, x1), past(y0, y1));
}

} // namespace

std::vector<std::shared_ptr<Objects::GameObject>> World::objectsOfTypeAtCell(ObjectType type, int col, int row) const
{
    return atCell(*objectIndex, type, col, row);
}

std::vector<std::shared_ptr<Objects::GameObject>> World::objectsAtCell(int col, int row) const
{
    return atCell(*objectIndex, std::nullopt, col, row);
}

std::vector<std::shared_ptr<Objects::GameObject>> World::objectsInRect(int x0, int x1, int y0, int y1) const
{
    ObjectIndex::PayloadSet found;
    objectIndex->collectInRect(cellRange(x0, x1, y0, y1), found);
    return objectsOf(found);
}

std::vector<ObjectEntry> World::objectEntriesInRect(int x0, int y0, int x1, int y1) const
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    ObjectIndex::PayloadSet found;
    objectIndex->collectInRect(cellRange(x0, x1, y0, y1), found);
    std::vector<ObjectEntry> out;
    for (const ObjectIndexEntry& entry : found) {
        Objects::GameObject& object = *entry.second.second;
        if (int64_t(object.col) + object.width() >= x0 && int64_t(object.row) + object.height() >= y0
            && x1 >= object.col && y1 >= object.row)
            out.push_back({ObjectType(entry.second.first), entry.second.second});
    }
    return out;
}

ObjectIndex::PayloadSet World::collectUpdateSet(int cameraCol, int cameraRow) const
{
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    ObjectIndex::PayloadSet set;
    objectIndex->collectNear(
        IntRect(clamp32(int64_t(cameraCol) - kUpdateColumns), clamp32(int64_t(cameraRow) - kUpdateRows),
            clamp32(int64_t(cameraCol) + kUpdateColumns), clamp32(int64_t(cameraRow) + kUpdateRows)),
        set);
    return set;
}

void World::appendPendingObjects()
{
    // Taken out first: nothing that runs while they join can add to the list being walked.
    std::vector<ObjectEntry> joining;
    joining.swap(pendingObjects);
    for (ObjectEntry& entry : joining)
        objects.push_back(std::move(entry));
    if (!joining.empty())
        ++objectRevision;
}

const ScriptMarkerIndex& World::scriptMarkers() const
{
    if (!markers || markersRevision != objectRevision) {
        if (!markers)
            markers = std::make_unique<ScriptMarkerIndex>();
        markers->rebuild(objects);
        markersRevision = objectRevision;
    }
    return *markers;
}

void World::updateObjects(int cameraCol, int cameraRow)
{
    // The set holds its own pointers, so objects spawned, queued or removed by an update change
    // neither the walk nor the lifetime of the object being updated.
    const ObjectIndex::PayloadSet updateSet = collectUpdateSet(cameraCol, cameraRow);
    appendPendingObjects();
    for (const ObjectIndexEntry& entry : updateSet)
        entry.second.second->update();
    dropRemovedObjects();
}

void World::startScriptedSequence(const char* name)
{
    std::shared_ptr<ScriptedSequence> sequence;
    if (createScriptedSequence(name, sequence))
        addSequence(std::move(sequence));
}

void World::addSequence(std::shared_ptr<ScriptedSequence> sequence)
{
    if (!sequence)
        return;
    sequence->attachToWorld(*this);
    sequences.push_back(std::move(sequence));
}

void World::addLoadSequence(std::shared_ptr<ScriptedSequence> sequence)
{
    if (!sequence)
        return;
    sequence->attachToWorld(*this);
    loadSequences.push_back(std::move(sequence));
}

void World::stepSequences()
{
    std::vector<std::shared_ptr<ScriptedSequence>> taken;
    taken.swap(sequences);
    for (std::shared_ptr<ScriptedSequence>& sequence : taken) {
        if (sequence->isFinished())
            continue;
        sequence->update();
        sequences.push_back(std::move(sequence));
    }
}

int32_t World::incrementLocalFlag(uint32_t hash)
{
    int32_t& value = flags[hash];
    value = int32_t(uint32_t(value) + 1u);
    return value;
}

int32_t World::decrementLocalFlag(uint32_t hash)
{
    int32_t& value = flags[hash];
    value = int32_t(uint32_t(value) - 1u);
    return value;
}

int32_t World::saveCheckpoint()
{
    if (!checkpointsEnabled)
        return 0;
    (void)player(); // a world without a player cannot keep a checkpoint
    hasCheckpoint = 1;
    return ++savedCheckpoints;
}

void World::restoreCheckpoint()
{
    if (!hasCheckpoint || !checkpointsEnabled)
        return;
    ++restartCount;
    view.shake().reset();
    // Sequences that belong to the moment of play (explosions, cutscenes) end here; the others keep
    // running with their state.
    std::erase_if(sequences, [](const std::shared_ptr<ScriptedSequence>& s) { return s->endsOnReset(); });
    EmitterManager::clear();
}
