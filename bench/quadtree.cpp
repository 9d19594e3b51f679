// The world's object index as it is used every frame: rebuilt from the object list, then asked for
// the objects overlapping a camera-sized rectangle. One iteration is a rebuild plus 100 rectangle
// queries over a 400 x 200 cell stage holding 500, 2,000 or 10,000 objects of 1 to 3 cells, timed
// against two yardsticks doing the same work in the same run on the same objects and rectangles:
// a linear scan of the list (nothing to build) and a uniform grid of 8-cell buckets. Every answer
// is the set of entries in list order, as the world needs it. "ratio" is the quadtree's time over
// the yardstick's.
#include "objects/GameObject.h"
#include "world/ObjectIndex.h"

#include "RatioTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int32_t kStageWidth = 400;
constexpr int32_t kStageHeight = 200;
constexpr int kQueries = 100;

struct Placed
{
    ObjectIndexEntry entry;
    IntRect bounds;
};

struct Scene
{
    std::vector<Placed> objects;
    std::vector<IntRect> queries;
};

Scene makeScene(size_t count)
{
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int32_t> col(0, kStageWidth - 4);
    std::uniform_int_distribution<int32_t> row(0, kStageHeight - 4);
    std::uniform_int_distribution<int32_t> side(1, 3);
    Scene scene;
    for (size_t i = 0; i < count; ++i) {
        const int32_t x = col(rng), y = row(rng);
        scene.objects.push_back({{uint32_t(i), {uint32_t(i % 116), std::make_shared<Objects::GameObject>(x, y)}},
            IntRect(x, y, x + side(rng), y + side(rng))});
    }
    // The update window around the camera cell: 11 columns and 7 rows each way.
    for (int q = 0; q < kQueries; ++q) {
        const int32_t x = col(rng), y = row(rng);
        scene.queries.emplace_back(x - 11, y - 7, x + 11, y + 7);
    }
    return scene;
}

// Entries sorted by list position, one per object.
using Answer = std::vector<const ObjectIndexEntry*>;

struct QuadTreeIndex
{
    ObjectIndex tree {0, 0, kStageWidth, kStageHeight, kObjectIndexMinSide, kObjectIndexCapacity};
    ObjectIndex::PayloadSet found;

    size_t frame(const Scene& scene)
    {
        tree.clear();
        for (const Placed& p : scene.objects)
            tree.insert(p.entry, p.bounds);
        size_t total = 0;
        for (const IntRect& q : scene.queries) {
            found.clear();
            tree.collectInRect(q, found);
            total += found.size();
        }
        return total;
    }
};

struct LinearScan
{
    Answer found;

    size_t frame(const Scene& scene)
    {
        size_t total = 0;
        for (const IntRect& q : scene.queries) {
            found.clear();
            for (const Placed& p : scene.objects) {
                if (p.bounds.overlaps(q))
                    found.push_back(&p.entry);
            }
            total += found.size();
        }
        return total;
    }
};

struct UniformGrid
{
    static constexpr int32_t kBucket = 8;
    static constexpr int32_t kColumns = (kStageWidth + kBucket - 1) / kBucket;
    static constexpr int32_t kRows = (kStageHeight + kBucket - 1) / kBucket;
    std::vector<std::vector<const Placed*>> buckets = std::vector<std::vector<const Placed*>>(kColumns * kRows);
    std::vector<const Placed*> candidates;

    static int32_t clampBucket(int32_t v, int32_t count) { return std::clamp(v / kBucket, 0, count - 1); }

    template <typename Visit> void forBuckets(const IntRect& r, const Visit& visit)
    {
        // Right and bottom edges are exclusive, as in the strict overlap test.
        const int32_t c0 = clampBucket(r.x0, kColumns), c1 = clampBucket(r.x1 - 1, kColumns);
        const int32_t r0 = clampBucket(r.y0, kRows), r1 = clampBucket(r.y1 - 1, kRows);
        for (int32_t y = r0; y <= r1; ++y)
            for (int32_t x = c0; x <= c1; ++x)
                visit(buckets[size_t(y * kColumns + x)]);
    }

    size_t frame(const Scene& scene)
    {
        for (auto& b : buckets)
            b.clear();
        for (const Placed& p : scene.objects)
            forBuckets(p.bounds, [&](std::vector<const Placed*>& b) { b.push_back(&p); });
        size_t total = 0;
        for (const IntRect& q : scene.queries) {
            candidates.clear();
            forBuckets(q, [&](std::vector<const Placed*>& b) {
                for (const Placed* p : b) {
                    if (p->bounds.overlaps(q))
                        candidates.push_back(p);
                }
            });
            // Objects spanning buckets come more than once; list order is the answer's order.
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            total += candidates.size();
        }
        return total;
    }
};

// The three must give the same answers, or the times compare different work.
bool sameAnswers(const Scene& scene, QuadTreeIndex& quad, LinearScan& scan, UniformGrid& grid)
{
    const size_t expected = scan.frame(scene);
    return quad.frame(scene) == expected && grid.frame(scene) == expected;
}

template <typename Yardstick> void quadTreeAgainst(benchmark::State& state, const char* name)
{
    const Scene scene = makeScene(size_t(state.range(0)));
    QuadTreeIndex quad;
    LinearScan scan;
    UniformGrid grid;
    if (!sameAnswers(scene, quad, scan, grid)) {
        state.SkipWithError("the three indexes disagree");
        return;
    }
    Yardstick yardstick;
    RatioTimer timer {"quadtree", name};
    timer.run(
        state, [&] { benchmark::DoNotOptimize(quad.frame(scene)); },
        [&] { benchmark::DoNotOptimize(yardstick.frame(scene)); });
}

void BM_QuadTreeAgainstLinearScan(benchmark::State& state) { quadTreeAgainst<LinearScan>(state, "scan"); }
void BM_QuadTreeAgainstUniformGrid(benchmark::State& state) { quadTreeAgainst<UniformGrid>(state, "grid"); }

BENCHMARK(BM_QuadTreeAgainstLinearScan)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadTreeAgainstUniformGrid)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
