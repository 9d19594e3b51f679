// One drawn frame of a waterfall (the simulation's step, then the curtain, lips and fronts the
// view shows submitted to the sprite render queue, batching included, no GPU), for a 16 x 64
// waterfall and the 512 x 512 worst case, each seen through a play view (20 x 11 cells and the
// draw margin) over its middle, against the same number of plain sprite submissions in the same
// run. Counters: the sprites one frame submits, the sprites the whole waterfall would submit
// without the view, both times and "ratio" (the waterfall's time over the plain submissions'),
// in this thread's CPU time.
#include "RatioTimer.h"

#include "core/GameRandom.h"
#include "core/IntRect.h"
#include "core/NameHash.h"
#include "objects/Waterfall.h"
#include "render/SpriteRenderQueue.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kFrameMicros = 16666;

// The submission side of the sprite render without a GPU.
class SubmitOnly : public SpriteRenderQueue
{
public:
    void setView(float, float, float, float) override { }
    void draw(int) override { }
};

// Counts what a frame submits; used once, outside the timing.
class Counting : public SubmitOnly
{
public:
    void addComplex(float, float, float, uint32_t, const SpriteFrame*, uint32_t) override { ++count; }
    void addComplexBG(float, float, float, uint32_t, const SpriteFrame*, uint32_t) override { ++count; }
    int64_t count = 0;
};

void BM_WaterfallAgainstPlainSprites(benchmark::State& state)
{
    const auto width = int32_t(state.range(0));
    const auto height = int32_t(state.range(1));
    gameSrand(1);
    Waterfall::buildTables();
    Waterfall fall(0, 0, Waterfall::Pass::Back);
    fall.areaWidth = width;
    fall.areaHeight = height;
    fall.buildVisuals();
    // The draw rectangle of a 640 x 360 view centred on the waterfall's middle.
    const int32_t midCol = width / 2;
    const int32_t midRow = height / 2;
    const IntRect view(midCol - 12, midRow - 8, midCol + 12, midRow + 8);

    Counting counter;
    fall.submit(counter, false, 0, &view);
    const int64_t perFrame = counter.count;
    counter.count = 0;
    fall.submit(counter, false, 0, nullptr);
    const int64_t whole = counter.count;

    SubmitOnly queue;
    const SpriteFrame frame = Waterfall::tables().curtain[0];
    const uint32_t texture = NameHash("objects").value;
    RatioTimer timer {"waterfall", "plain"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            fall.step(kFrameMicros);
            fall.submit(queue, false, 0, &view);
            queue.swapBuffers();
        },
        [&] {
            for (int64_t i = 0; i < perFrame; ++i)
                queue.addComplex(float(i % 32) * 32.0f, float(i / 32) * 32.0f, 0.0f, texture, &frame, 0xb0ffffff);
            queue.swapBuffers();
        });
    state.counters["sprites_per_frame"] = double(perFrame);
    state.counters["sprites_unculled"] = double(whole);
    state.SetItemsProcessed(int64_t(state.iterations()) * perFrame);
}

} // namespace

BENCHMARK(BM_WaterfallAgainstPlainSprites)
    ->Args({16, 64})
    ->Args({512, 512})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
