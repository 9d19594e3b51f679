#include "world/World.h"

#include "characters/Miner.h"
#include "core/FatalError.h"
#include "core/GameControl.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/InputManager.h"
#include "objects/GameObject.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// The wait sleeps until this long before the frame's deadline and polls the rest: a sleep may
// overshoot by a scheduler slice, the poll cannot.
constexpr int64_t kSleepMarginMicros = 500;

void sleepMicros(int64_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

World::FrameSleep& frameSleep()
{
    static World::FrameSleep sleep = sleepMicros;
    return sleep;
}

} // namespace

void World::setFrameSleep(FrameSleep sleep) { frameSleep() = sleep ? std::move(sleep) : FrameSleep(sleepMicros); }

World::World()
{
    minerList.push_back(std::make_unique<Miner>(0, 0));
    clock.start();
}

World::~World()
{
    // The stage's recording ends with it, and a replay gives the input back.
    (void)gameplayInput().stopRecording();
    (void)gameplayInput().endReplay();
}

void World::loadLevel(const char* entryName, const char* stage, const char* fromStage)
{
    (void)entryName;
    (void)fromStage;
    const std::filesystem::path path(stage ? stage : "");
    stageName = path.stem().string();
    gSaveGame.levelRecord(NameHash(stageName).value).flags |= SaveGame::LevelSaveData::kVisitedBit;
    const std::string fileName = path.has_extension() ? path.filename().string() : stageName + ".dat";
    gameControl().setWindowTitle(fileName);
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
            frameSleep()(remaining - kSleepMarginMicros);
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

void World::setTimeAttackTimer(uint32_t sixtieths, bool running)
{
    timer = sixtieths;
    timerRunning = running;
}

uint32_t World::finishTimeAttack()
{
    if (mode != kStageTimeAttack)
        return 0;
    int32_t& best = gSaveGame.levelRecord(NameHash(stageName).value).bestTime;
    if (timer < uint32_t(best))
        best = int32_t(timer);
    timerRunning = false;
    return timer;
}

Miner& World::player()
{
    if (minerList.empty() || !minerList.front())
        fatalError("a world without a player");
    return *minerList.front();
}

int World::addMiner(std::unique_ptr<Miner> miner)
{
    minerList.push_back(std::move(miner));
    return int(minerList.size()) - 1;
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

int World::nearestMinerInColumn(int col, int row, int* index) const
{
    constexpr int kNone = 0x7FFFFFFF;
    int best = kNone;
    if (index)
        *index = 0;
    for (size_t i = 0; i < minerList.size(); ++i) {
        const Miner& miner = *minerList[i];
        if (miner.col() != col)
            continue;
        const int64_t distance = std::abs(int64_t(miner.row()) - row);
        if (distance < best) {
            best = int(distance);
            if (index)
                *index = int(i);
        }
    }
    return best;
}

bool World::isMinerOccupied(int col, int row, int queryKind, int)
{
    if ((queryKind & 2) == 0)
        return false;
    for (const auto& miner : minerList)
        if (miner->occupiesCell(col, row))
            return true;
    return false;
}

bool World::spawnObject(int32_t type, int col, int row)
{
    std::shared_ptr<Objects::GameObject> made;
    return spawnObjectInto(made, type, col, row);
}

bool World::spawnObjectInto(std::shared_ptr<Objects::GameObject>& out, int32_t type, int col, int row)
{
    (void)out;
    (void)type;
    (void)col;
    (void)row;
    return false;
}

std::vector<std::shared_ptr<Objects::GameObject>> World::objectsOfTypeAtCell(int col, int row, int32_t type) const
{
    (void)col;
    (void)row;
    (void)type;
    return {};
}

void World::setCameraPixelPosition(float x, float y)
{
    cameraX = x;
    cameraY = y;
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
