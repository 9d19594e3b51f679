#pragma once
// The play field of one stage: its clock, its stage-local flags and what the game controller reads
// of it. Owned by the game controller (a fresh one for every stage change); GUI thread only.
// The fixed-step clock and the stage-local flags are complete; loading, the logic tick, objects,
// players and drawing are in minimal form until the world code arrives.

#include "core/Stopwatch.h"
#include "world/BaseWorld.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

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
    void refreshGemCounter() {}

    // Stage-local flags by NameHash; a missing flag is created with 0. They vanish with the world.
    int32_t localFlag(uint32_t hash) { return flags[hash]; }
    void setLocalFlag(uint32_t hash, int32_t value) { flags[hash] = value; }
    int32_t incrementLocalFlag(uint32_t hash);
    int32_t decrementLocalFlag(uint32_t hash);
    const std::map<uint32_t, int32_t>& localFlags() const { return flags; }

protected:
    std::string stageName;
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
