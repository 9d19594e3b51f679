#pragma once
// The play field of one stage: its clock, its stage-local flags, its miners and what the game
// controller, the tiles and the save game read of it. Owned by the game controller (a fresh one for
// every stage change); GUI thread only.
// The fixed-step clock, the stage-local flags and the miner queries are complete; loading, the
// logic tick, objects and drawing are in minimal form until the world code arrives.

#include "core/Stopwatch.h"
#include "world/BaseWorld.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Miner;
namespace Objects {
class GameObject;
}

class World : public BaseWorld
{
public:
    // A frame lasts longer than this (at most 60 frames a second).
    static constexpr uint32_t kMinFrameMicros = 16'666;
    // Most microseconds one frame adds to the accumulator.
    static constexpr uint32_t kMaxFrameCredit = 55'555;
    // One logic tick: six a second.
    static constexpr uint64_t kTickMicros = 166'660;
    // Divisor of the draw fraction (slightly above the tick, so the fraction stays below 1).
    static constexpr float kFractionDivisor = 166'666.0f;
    // Unit of the input managers' frame index.
    static constexpr uint64_t kInputFrameMicros = 16'666;

    // How the frame wait gives the time away: sleeps about `micros` microseconds. Tests replace it
    // to drive a fake clock; an empty function restores the real sleep.
    using FrameSleep = std::function<void(int64_t micros)>;
    static void setFrameSleep(FrameSleep sleep);

    // Stage modes.
    static constexpr int32_t kStageStory = 1;
    static constexpr int32_t kStageTimeAttack = 3;

    // A world holds one player at cell (0, 0) and an empty stage.
    World();
    ~World() override;

    // Loads a stage: entry marker name (null for the stage's start), stage name or level path,
    // and the stage the player came from.
    virtual void loadLevel(const char* entryName, const char* stage, const char* fromStage);

    // One clock step, once per frame before the tick: waits until more than kMinFrameMicros have
    // passed since the previous step (sleeping until shortly before, then polling), credits at
    // most kMaxFrameCredit to the accumulator and makes one logic tick due when it exceeds
    // kTickMicros.
    void advanceClock();

    bool isTickDue() const { return tickDue; }
    int32_t tickCount() const { return ticks; }
    uint64_t tickAccumulator() const { return accumulator; }
    // Microseconds credited to this frame.
    uint64_t frameMicros() const { return frameTime; }
    // accumulator / kFractionDivisor: how far the frame is between the last tick and the next.
    float drawFraction() const { return float(accumulator) / kFractionDivisor; }
    // The input managers' frame index: tick count plus the whole 16,666 us periods accumulated.
    int32_t inputFrameIndex() const { return ticks + int32_t(accumulator / kInputFrameMicros); }

    // The loaded stage's base name, null when the world has none.
    const char* levelName() const { return stageName.empty() ? nullptr : stageName.c_str(); }
    // The level carried an appended replay.
    bool isPlayingBack() const { return replayPlayback; }
    float cameraPixelX() const { return cameraX; }
    float cameraPixelY() const { return cameraY; }
    void setCameraPixelPosition(float x, float y);

    // Shows the save's gem total on the HUD in story mode. Minimal form: the HUD comes with the
    // world code, so there is nothing to refresh yet.
    void refreshGemCounter() { }

    int32_t stageMode() const { return mode; }
    void setStageMode(int32_t stageMode) { mode = stageMode; }
    // The time-attack timer in sixtieths of a second.
    uint32_t timeAttackTimer() const { return timer; }
    void setTimeAttackTimer(uint32_t sixtieths, bool running);
    // In time attack: stops the timer, keeps it as the stage record's best time when it is smaller
    // (compared unsigned, so -1 means no time yet) and returns it; other modes return 0.
    uint32_t finishTimeAttack();

    // The miners, the player first; the player always exists.
    const std::vector<std::unique_ptr<Miner>>& miners() const { return minerList; }
    Miner& player();
    // Appends a miner (the rival) and returns its index.
    int addMiner(std::unique_ptr<Miner> miner);
    // Some miner's own cell is exactly (col, row) (queued steps do not count).
    bool isMinerAt(int col, int row) const;
    // The first miner standing on the cell, else the nearest by squared distance (the first of
    // equals); null when there are none.
    Miner* findMinerNear(int col, int row) const;
    // Among the miners in column `col`, the smallest row distance to `row`, with that miner's index
    // in `index` (0 first); 0x7FFFFFFF when no miner stands in the column.
    int nearestMinerInColumn(int col, int row, int* index) const;
    // Query kinds with bit 2 ask about miners: true when one occupies the cell.
    bool isMinerOccupied(int col, int row, int queryKind, int second) override;

    // Makes an object of a kind at the cell and queues it for the next tick; false when the kind
    // refuses. Minimal form: no object kind exists yet, so every request is refused.
    bool spawnObject(int32_t type, int col, int row);
    bool spawnObjectInto(std::shared_ptr<Objects::GameObject>& out, int32_t type, int col, int row);
    // The world's objects of a kind standing on the cell (none yet).
    std::vector<std::shared_ptr<Objects::GameObject>> objectsOfTypeAtCell(int col, int row, int32_t type) const;

    // Stage-local flags by NameHash; a missing flag is created with 0. They vanish with the world.
    int32_t localFlag(uint32_t hash) { return flags[hash]; }
    void setLocalFlag(uint32_t hash, int32_t value) { flags[hash] = value; }
    int32_t incrementLocalFlag(uint32_t hash);
    int32_t decrementLocalFlag(uint32_t hash);
    const std::map<uint32_t, int32_t>& localFlags() const { return flags; }

protected:
    std::string stageName;
    std::vector<std::unique_ptr<Miner>> minerList;
    int32_t mode = kStageStory;
    uint32_t timer = 0;
    bool timerRunning = false;
    bool replayPlayback = false;
    float cameraX = 0.0f;
    float cameraY = 0.0f;

private:
    bool tickDue = false;
    int32_t ticks = 0;
    uint64_t accumulator = 0;
    uint64_t frameTime = 0;
    Stopwatch clock;
    std::map<uint32_t, int32_t> flags;
};
