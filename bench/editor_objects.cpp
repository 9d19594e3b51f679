// The level editor's object step of a frame with 5,000 objects on a 1024 x 1024 map (fixed seed: a
// fifth of them around the view, the rest over the whole map; kinds of every filter category and
// of none, the "Lights" category hidden), while one object is dragged to another cell every frame.
// Ours is the editor's own step (MapEditor::refreshObjectView): the kept object index brought up to
// the list, the filter taken, the view's objects collected in list order. The yardstick does the
// same work over a uniform grid of 8 x 8-cell buckets holding the same objects: the dragged object
// moved between buckets, the buckets under the view gathered, put in list order and filtered.
// "ratio" is ours over the grid's (the aim: at most 1, "within_aim" 1 when met); "editor_frame_us"
// is a whole editor frame (keys, tools, drawing) of the same map, for scale.
#include "AimReport.h"
#include "RatioTimer.h"
#include "SubmitOnlySprites.h"

#include "editor/MapEditor.h"
#include "input/RawInputState.h"
#include "objects/GameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t kMapSide = 1024;
constexpr int kObjects = 5000;
constexpr int32_t kBucket = 8;
constexpr double kAim = 1.0;
// Kinds of the five filter categories and two of none.
constexpr std::array<ObjectType, 7> kKinds {1, 30, 52, 24, 74, 15, 19};
// The view around the map's middle: the editor's drawn cells, viewCentre / 32 +- 10 and +- 8.
constexpr int32_t kViewCol = kMapSide / 2;
constexpr int32_t kViewRow = kMapSide / 2;

// The same objects filed in fixed buckets, each object by its list position.
class UniformGrid
{
public:
    UniformGrid()
        : buckets(size_t(kSide * kSide))
    {
    }
    void insert(uint32_t position, const Objects::GameObject& object) { bucketOf(object).push_back(position); }
    void move(uint32_t position, const Objects::GameObject& object, int32_t fromCol, int32_t fromRow)
    {
        std::vector<uint32_t>& from = buckets[index(fromCol, fromRow)];
        from.erase(std::find(from.begin(), from.end(), position));
        bucketOf(object).push_back(position);
    }
    // The positions in the buckets the cell rectangle reaches, in list order, each once.
    void collect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, std::vector<uint32_t>& out) const
    {
        out.clear();
        for (int32_t by = std::max(y0, 0) / kBucket; by <= std::min(y1, kMapSide - 1) / kBucket; ++by)
            for (int32_t bx = std::max(x0, 0) / kBucket; bx <= std::min(x1, kMapSide - 1) / kBucket; ++bx) {
                const std::vector<uint32_t>& bucket = buckets[size_t(by * kSide + bx)];
                out.insert(out.end(), bucket.begin(), bucket.end());
            }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    static constexpr int32_t kSide = kMapSide / kBucket;
    static size_t index(int32_t col, int32_t row) { return size_t(row / kBucket * kSide + col / kBucket); }
    std::vector<uint32_t>& bucketOf(const Objects::GameObject& object)
    {
        return buckets[index(object.col, object.row)];
    }
    std::vector<std::vector<uint32_t>> buckets;
};

struct Stage
{
    SubmitOnlySprites queue;
    SubmitOnlyRenderer renderer {queue};
    const Current<GameRenderer>::Scope installed {renderer};
    MapEditor editor;
    UniformGrid grid;
    EditorToolChoices choices;
    std::shared_ptr<Objects::GameObject> dragged;

    Stage()
    {
        editor.newLevel();
        editor.tiles().resize(kMapSide, kMapSide);
        editor.objects().reset();
        std::mt19937 random(5000);
        for (int i = 0; i < kObjects; ++i) {
            const bool near = i < kObjects / 5;
            const auto col = near ? kViewCol - 32 + int32_t(random() % 64) : int32_t(random() % kMapSide);
            const auto row = near ? kViewRow - 32 + int32_t(random() % 64) : int32_t(random() % kMapSide);
            auto object = std::make_shared<Objects::GameObject>(col, row);
            grid.insert(uint32_t(i), *object);
            editor.objects().insert(kKinds[size_t(i) % kKinds.size()], object);
        }
        dragged = editor.objects().list()[0].object;
        choices.page = EditorToolChoices::kObjectsPage;
        choices.activeCategories = {3};
        choices.filterMode = EditorToolChoices::kHideMode;
        editor.setOwnToolChoices(choices);
        editor.setViewPosition(kViewCol * 32, kViewRow * 32);
        rawInput().init();
    }
    ~Stage() { rawInput().init(); }
};

void BM_EditorObjectsAgainstUniformGrid(benchmark::State& state)
{
    Stage s;
    const IntRect view(kViewCol - 10, kViewRow - 8, kViewCol + 10, kViewRow + 8);
    std::vector<uint32_t> near;
    std::vector<uint32_t> shown;
    bool right = false;
    int32_t fromCol = s.dragged->col;
    int32_t fromRow = s.dragged->row;
    RatioTimer timer {"editor_objects", "uniform_grid"};
    timer.threadCpuTime = true;
    timer.run(
        state, [&] { s.editor.refreshObjectView(s.choices, view); },
        [&] {
            s.grid.move(0, *s.dragged, fromCol, fromRow);
            s.grid.collect(view.x0, view.y0, view.x1, view.y1, near);
            shown.clear();
            const auto& list = s.editor.objects().list();
            for (uint32_t position : near)
                if (s.editor.isShown(list[position].type))
                    shown.push_back(position);
            benchmark::DoNotOptimize(shown.data());
        },
        // The dragged object goes a bucket to the right and back, across the view.
        [&] {
            fromCol = s.dragged->col;
            fromRow = s.dragged->row;
            right = !right;
            s.dragged->setCell(kViewCol + (right ? 3 : -5), kViewRow);
        });
    state.counters["objects"] = double(s.editor.objects().list().size());
    state.counters["shown_near_view"] = double(s.editor.visible.size());
    state.counters["grid_shown_near_view"] = double(shown.size());
    double frameSeconds = 0;
    constexpr int kFrames = 200;
    for (int i = 0; i < kFrames; ++i) {
        s.queue.swapBuffers();
        s.queue.swapBuffers();
        rawInput().advanceTick();
        frameSeconds += RatioTimer::cpuSecondsOf([&] { s.editor.tick(); });
    }
    state.counters["editor_frame_us"] = frameSeconds / kFrames * 1e6;
    state.counters["aim_ratio"] = kAim;
    state.counters["within_aim"]
        = reportAim(state, "object step / uniform grid", state.counters["ratio"], kAim, "x") ? 1 : 0;
}
BENCHMARK(BM_EditorObjectsAgainstUniformGrid)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
