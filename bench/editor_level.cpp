// The level editor on the largest map a level may hold (1024 x 1024) with 10,000 objects.
// Load and save: the editor opens the level's bytes (header, tile map, every object made over the
// editor through the kinds registry from its blob) and writes them back (tile map blob, every
// object's fields), against a copy of the same bytes into memory touched before the clock starts
// (the aim: at most 3x, "within_aim" 1 when met). Both timed as this thread's CPU time; "ratio"
// is ours over the copy's; the load and the save are also timed alone.
// Undo memory: after 16 brush strokes of 5 x 5 cells, each with its undo step, what the history
// holds ("history_mb") against the map's own cells ("map_cells_mb", the aim: at most twice) and
// against 16 plain copies of the map ("full_copies_mb"). After 16 mirrorings of the whole map the
// same figures, for edits that change every block ("whole_map_history_mb").
// Undo of a whole-map edit (a mirror): the time of one undo as this thread's CPU time, so that a
// busy machine does not count against it (the aim: under 50 ms).
#include "AimReport.h"
#include "RatioTimer.h"

#include "editor/MapEditor.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/LevelFile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int32_t kSide = 1024;
constexpr int kObjects = 10'000;
constexpr double kLoadSaveAim = 3.0;
constexpr double kHistoryAim = 2.0;
constexpr double kUndoAimMs = 50.0;
// The kind the table keeps free ("reserved"), lent to the benchmark's objects.
constexpr ObjectType kBenchKind = 13;

// An object with a few persisted members, as a typical decoration has.
class BenchObject : public Objects::GameObject
{
public:
    using GameObject::GameObject;
    SerialFieldList fields() override
    {
        return {makeInt32Field(style), makeStringField(name), makeBoolField(flip), makeInt16Field(offset)};
    }
    int32_t style = 3;
    std::string name = "deco_rock";
    bool flip = false;
    int16_t offset = -4;
};

const ObjectKindRegistration registerBenchKind("reserved", objectFactory<BenchObject>());

TileMap filledMap()
{
    TileMap map(kSide, kSide);
    for (int32_t row = 0; row < kSide; ++row) {
        for (int32_t col = 0; col < kSide; ++col) {
            TileCell cell;
            cell.type = uint16_t(row < 8 ? 0 : 1 + (col * 7 + row) % 5);
            cell.image = uint8_t(col % 4);
            map.setTileCell(col, row, cell);
            map.setBackTile(col, row, uint16_t(row % 3));
        }
    }
    return map;
}

const Bytes& levelFile()
{
    static const Bytes file = [] {
        std::vector<ObjectRecord> objects;
        for (int i = 0; i < kObjects; ++i) {
            BenchObject object((i * 37) % kSide, 8 + (i * 101) % (kSide - 8));
            object.style = i % 9;
            objects.push_back(makeObjectRecord(kBenchKind, object));
        }
        LevelHeader header;
        header.startCol = 20;
        header.startRow = 6;
        return writeLevelFile(header, filledMap(), objects);
    }();
    return file;
}

double megabytes(size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

void BM_EditorLoadAndSave(benchmark::State& state)
{
    const Bytes& level = levelFile();
    RatioTimer timer {"load_save", "memcpy", 1e3, "ms", 1};
    timer.threadCpuTime = true;
    Bytes copy(level.size(), 0xA5);
    MapEditor editor;
    double loadSeconds = 0;
    double saveSeconds = 0;
    timer.run(
        state,
        [&] {
            loadSeconds += RatioTimer::cpuSecondsOf([&] {
                if (!editor.loadLevelBytes(level, "bench"))
                    state.SkipWithError("the level did not load");
            });
            saveSeconds += RatioTimer::cpuSecondsOf([&] {
                const Bytes saved = editor.levelBytes();
                benchmark::DoNotOptimize(saved.data());
            });
        },
        [&] {
            std::memcpy(copy.data(), level.data(), level.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    // Over every run, the warm-up's included.
    const double runs = double(state.iterations() + 1);
    state.counters["load_ms"] = loadSeconds / runs * 1e3;
    state.counters["save_ms"] = saveSeconds / runs * 1e3;
    // Each direction on its own against the copy, to show where the time goes.
    const double copyMs = state.counters["memcpy_ms"];
    state.counters["load_ratio"] = copyMs > 0 ? state.counters["load_ms"] / copyMs : 0;
    state.counters["save_ratio"] = copyMs > 0 ? state.counters["save_ms"] / copyMs : 0;
    state.counters["objects"] = double(editor.objects().list().size());
    state.counters["file_mb"] = megabytes(level.size());
    state.counters["aim_ratio"] = kLoadSaveAim;
    state.counters["within_aim"]
        = reportAim(state, "load and save / copy", state.counters["ratio"], kLoadSaveAim, "x") ? 1 : 0;
}

void BM_UndoHistoryMemory(benchmark::State& state)
{
    MapEditor editor;
    if (!editor.loadLevelBytes(levelFile(), "bench"))
        state.SkipWithError("the level did not load");
    const size_t mapCells = size_t(kSide) * size_t(kSide) * (sizeof(TileCell) + sizeof(BackTileCell));
    size_t strokes = 0;
    size_t mirrors = 0;
    for (auto _ : state) {
        MapEditor strokesEditor;
        (void)strokesEditor.loadLevelBytes(levelFile(), "bench");
        for (int i = 0; i < int(EditorHistory::kMaxSteps); ++i) {
            strokesEditor.pushUndoState();
            TileCell cell;
            cell.type = 2;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    strokesEditor.tiles().setTileCell(60 * i + x, 60 * i + y, cell);
        }
        strokes = strokesEditor.history().memoryBytes();
        for (size_t i = 0; i < EditorHistory::kMaxSteps; ++i)
            editor.flipMapHorizontally();
        mirrors = editor.history().memoryBytes();
    }
    state.counters["history_mb"] = megabytes(strokes);
    state.counters["map_cells_mb"] = megabytes(mapCells);
    state.counters["full_copies_mb"] = megabytes(mapCells * EditorHistory::kMaxSteps);
    state.counters["of_map"] = double(strokes) / double(mapCells);
    state.counters["aim_of_map"] = kHistoryAim;
    state.counters["within_aim"]
        = reportAim(state, "undo history / map cells", state.counters["of_map"], kHistoryAim, "x") ? 1 : 0;
    state.counters["whole_map_history_mb"] = megabytes(mirrors);
    state.counters["whole_map_of_map"] = double(mirrors) / double(mapCells);
}

void BM_UndoWholeMapEdit(benchmark::State& state)
{
    MapEditor editor;
    if (!editor.loadLevelBytes(levelFile(), "bench"))
        state.SkipWithError("the level did not load");
    double seconds = 0;
    for (auto _ : state) {
        editor.flipMapHorizontally();
        const double undoSeconds = RatioTimer::cpuSecondsOf([&] { editor.undo(); });
        seconds += undoSeconds;
        state.SetIterationTime(undoSeconds);
    }
    const double undoMs = seconds / double(state.iterations()) * 1e3;
    state.counters["undo_ms"] = undoMs;
    state.counters["aim_ms"] = kUndoAimMs;
    state.counters["within_aim"]
        = reportAim(state, "undo of a whole-map edit", undoMs, kUndoAimMs, "ms", AimBound::Under) ? 1 : 0;
}

} // namespace

BENCHMARK(BM_EditorLoadAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UndoHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoWholeMapEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
