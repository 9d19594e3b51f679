// The change joiner of a frame with many small moving sprites: 256, 1,024 and 2,048 changed
// rectangles (half as many sprites of 8 to 32 pixels in eight swarms on a 1280x720 target, each
// where it was and where it is after a step of a few pixels; fixed seed) joined into the few the
// sprite render draws again (KeptPictures::kMaxChangedAreas), against the least any join does:
// one pass that reads every rectangle into their bounds. Both timed as this thread's CPU time;
// "join_us" against the aim of at most 1 ms (1,000 us) a frame, "ratio" ours over the pass.
// "drawn_share" is the part of the target the joined areas cover, "changed_share" the part the
// rectangles cover.
#include "AimReport.h"
#include "RatioTimer.h"

#include "render/KeptPictures.h"
#include "render/LayerChanges.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kAimUs = 1000.0;

std::vector<IntRect> movedSprites(int rectangles)
{
    std::mt19937 random(2048);
    // Eight swarms of 240 x 160 pixels over the target, as sparks and debris gather where things
    // happen: joined, they stay apart.
    std::vector<IntRect> swarms;
    for (int i = 0; i < 8; ++i) {
        const int x = int(random() % uint32_t(kWidth - 240)), y = int(random() % uint32_t(kHeight - 160));
        swarms.emplace_back(x, y, x + 240, y + 160);
    }
    std::vector<IntRect> out;
    for (int i = 0; i < rectangles / 2; ++i) {
        const IntRect& swarm = swarms[size_t(i) % swarms.size()];
        const int side = 8 + int(random() % 25);
        const int x = swarm.x0 + int(random() % uint32_t(swarm.width() - side));
        const int y = swarm.y0 + int(random() % uint32_t(swarm.height() - side));
        const int dx = int(random() % 9) - 4, dy = int(random() % 9) - 4;
        out.emplace_back(x, y, x + side, y + side);
        out.emplace_back(x + dx, y + dy, x + dx + side, y + dy + side);
    }
    return out;
}

// The pixels of the target the rectangles cover, each counted once.
double shareOfTarget(const std::vector<IntRect>& areas)
{
    std::vector<bool> covered(size_t(kWidth) * kHeight, false);
    for (IntRect r : areas) {
        r.clipTo(IntRect(0, 0, kWidth, kHeight));
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                covered[size_t(y) * kWidth + size_t(x)] = true;
    }
    return double(std::count(covered.begin(), covered.end(), true)) / double(covered.size());
}

void BM_JoinChangedAreas(benchmark::State& state)
{
    const std::vector<IntRect> changed = movedSprites(int(state.range(0)));
    std::vector<IntRect> areas;
    IntRect bounds;
    RatioTimer timer {"join", "bounds", 1e6, "us"};
    timer.threadCpuTime = true;
    timer.run(
        state, [&] { joinAreas(areas, KeptPictures::kMaxChangedAreas); },
        [&] {
            bounds = changed.front();
            for (const IntRect& r : changed)
                bounds = IntRect(std::min(bounds.x0, r.x0), std::min(bounds.y0, r.y0), std::max(bounds.x1, r.x1),
                    std::max(bounds.y1, r.y1));
            benchmark::DoNotOptimize(bounds);
        },
        [&] { areas = changed; });
    state.counters["areas"] = double(areas.size());
    state.counters["drawn_share"] = shareOfTarget(areas);
    state.counters["changed_share"] = shareOfTarget(changed);
    reportAim(state, std::to_string(changed.size()) + " rectangles", state.counters["join_us"], kAimUs, "us");
}

} // namespace

BENCHMARK(BM_JoinChangedAreas)->Arg(256)->Arg(1024)->Arg(2048)->UseManualTime()->Unit(benchmark::kMicrosecond);
