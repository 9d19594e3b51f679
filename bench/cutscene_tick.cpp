// The cutscene interpreters' share of a logic tick: 100 running scripts on one stage, each holding
// ten non-blocking commands and one blocking line that waits, stepped once per iteration, against
// the same number of plain virtual calls (one per running command) in the same run ("ratio" is
// ours over the calls). The counter "allocs_per_tick" counts the heap allocations of our ticks; a
// script whose lines are all running allocates nothing.
#include "RatioTimer.h"
#include "script/CutsceneController.h"
#include "world/World.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> gAllocations {0};

constexpr int kScripts = 100;
constexpr int kLines = 10;

// What the yardstick calls: one virtual function per running command.
struct Step
{
    virtual ~Step() = default;
    virtual int step() = 0;
};
struct Counter final : Step
{
    int ticks = 1'000'000'000;
    int step() override { return --ticks > 0 ? 0 : 1; }
};

void cutsceneTick(benchmark::State& state)
{
    wxLogNull quiet;
    World world;
    world.tiles().resize(32, 16);
    world.objects().reset();
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += "Wait! 1000000000\n";
    text += "If %never false wait\n";
    for (int i = 0; i < kScripts; ++i) {
        auto controller = std::make_shared<CutsceneController>(world);
        controller->loadScriptText(text);
        world.addSequence(controller);
    }
    // Every line started: ten non-blocking commands and the waiting line run in each script.
    for (int i = 0; i <= kLines; ++i)
        world.stepSequences();
    size_t commands = 0;
    for (const auto& sequence : world.runningSequences())
        commands += static_cast<CutsceneController&>(*sequence).runningCommands().size();
    if (commands != size_t(kScripts) * (kLines + 1))
        std::abort();

    std::vector<std::unique_ptr<Step>> calls;
    for (size_t i = 0; i < commands; ++i)
        calls.push_back(std::make_unique<Counter>());
    int sink = 0;

    long allocations = 0;
    RatioTimer timer;
    timer.theirs = "virtual_calls";
    timer.run(
        state,
        [&] {
            const long before = gAllocations.load(std::memory_order_relaxed);
            world.stepSequences();
            allocations += gAllocations.load(std::memory_order_relaxed) - before;
        },
        [&] {
            for (const auto& call : calls)
                sink += call->step();
            benchmark::DoNotOptimize(sink);
        });
    state.counters["commands"] = double(commands);
    state.counters["allocs_per_tick"] = double(allocations) / double(state.iterations() + timer.warmUps);
}

} // namespace

void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK(cutsceneTick)->UseManualTime()->Unit(benchmark::kMicrosecond);
