#include "world/World.h"

#include "core/MainGameWindow.h"
#include "input/InputManager.h"

#include <algorithm>
#include <chrono>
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

World::World() { clock.start(); }

World::~World()
{
    auto& input = gameplayInput();
    (void)input.stopRecording();
    if (input.slotBeforeReplay() != 0)
        input.setActiveSlot(input.slotBeforeReplay());
}

void World::loadLevel(const char* entryName, const char* stage, const char* fromStage)
{
    (void)entryName;
    (void)fromStage;
    const std::filesystem::path path(stage ? stage : "");
    stageName = path.stem().string();
    const std::string fileName = path.has_extension() ? path.filename().string() : stageName + ".dat";
    setGameWindowTitle(fileName.c_str());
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
