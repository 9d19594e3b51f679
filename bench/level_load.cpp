// Loading a 1024 x 1024 stage with 5,000 objects into a fresh world, as a stage change does it
// (header, tile map with its grids, every object made through the kinds registry from its blob,
// the index, the replay recording started on the level's bytes, the priming tick and the first
// checkpoint), against the least that reading the same file costs.
// Raw: a memcpy of the file's bytes into memory that was touched before the clock starts (the aim:
// at most 3x). The yardstick copies into the same buffer every time, so page faults, which on a
// virtual machine swing a copy into fresh memory by several times, stay out of it; a load pays
// for the fresh memory of its grids and objects, as a load in the game does.
// Gzip: zlib's inflate plus that copy, both into memory touched before the clock starts (the aim:
// at most 1.3x); "inflate_ms" and "inflate_ratio" give the load's inflate alone, which makes the
// level's bytes in fresh memory.
// Both run in the same iterations, timed as this thread's CPU time (the shared machine's other
// load stays out); "ratio" is ours over the yardstick's. The recording shares the level's bytes
// and writes them on its own thread while the stage plays, so that write, like the kernel's later
// write-back, is not in "ratio". The raw case gives the second figure with it: the whole process's
// CPU time for a load ("load_all_threads_ms", the stage's end in the benchmark waits for the
// recording's thread, so it holds the write as well) and its ratio to the copy
// ("all_threads_ratio").
#include "AimReport.h"
#include "RatioTimer.h"

#include "input/InputManager.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/LevelFile.h"
#include "world/World.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int32_t kSide = 1024;
constexpr int kObjects = 5'000;
constexpr double kRawAim = 3.0;
constexpr double kGzipAim = 1.3;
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

const std::shared_ptr<const Bytes>& sharedLevelFile()
{
    static const auto file = std::make_shared<const Bytes>([] {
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
        std::vector<ObjectRecord> objects;
        for (int i = 0; i < kObjects; ++i) {
            BenchObject object((i * 37) % kSide, 8 + (i * 101) % (kSide - 8));
            object.style = i % 9;
            objects.push_back(makeObjectRecord(kBenchKind, object));
        }
        LevelHeader header;
        header.startCol = 20;
        header.startRow = 6;
        header.music = LevelHeader::kMusicKeep;
        return writeLevelFile(header, map, objects);
    }());
    return file;
}

const Bytes& levelFile() { return *sharedLevelFile(); }

const Bytes& gzipFile()
{
    static const Bytes packed = deflateLevel(levelFile(), 6).value();
    return packed;
}

// Loads the bytes into a new world and lets it go, and answers the recording the load wrote (the
// game pays for writing it on every stage change; the benchmark removes it untimed).
std::string loadIntoWorld(std::shared_ptr<const Bytes> level)
{
    World world;
    world.loadLevelFromMemory(std::move(level), "bench", nullptr, nullptr);
    benchmark::DoNotOptimize(world.objects().list().size());
    return gameplayInput().recordingPath();
}

// The CPU time of every thread of the process so far.
double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void removeRecording(const std::string& recorded)
{
    std::error_code ignored;
    if (!recorded.empty())
        std::filesystem::remove(recorded, ignored);
}

// zlib's inflate into `out`, sized for the whole level.
void inflateInto(const Bytes& packed, Bytes& out)
{
    z_stream z {};
    inflateInit2(&z, 15 + 32);
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = uInt(packed.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
}

void BM_LoadRawLevel(benchmark::State& state)
{
    const Bytes& level = levelFile();
    RatioTimer timer {"load", "memcpy", 1e3, "ms", 1};
    timer.threadCpuTime = true;
    // Touched before the clock starts: every page is mapped before the first copy is timed.
    Bytes copy(level.size(), 0xA5);
    std::string recorded;
    double allThreadsSeconds = 0;
    int loads = 0;
    timer.run(
        state,
        [&] {
            const double start = processCpuSeconds();
            recorded = loadIntoWorld(sharedLevelFile());
            allThreadsSeconds += processCpuSeconds() - start;
            ++loads;
        },
        [&] {
            std::memcpy(copy.data(), level.data(), level.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        },
        [&] { removeRecording(std::exchange(recorded, {})); });
    removeRecording(recorded);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(level.size()));
    // Over every load, the warm-up's included.
    const double allThreadsMs = loads > 0 ? allThreadsSeconds / loads * 1e3 : 0;
    state.counters["load_all_threads_ms"] = allThreadsMs;
    const double copyMs = state.counters["memcpy_ms"];
    state.counters["all_threads_ratio"] = copyMs > 0 ? allThreadsMs / copyMs : 0;
    reportAim(state, "raw load / copy", state.counters["ratio"], kRawAim, "x");
}

void BM_LoadGzipLevel(benchmark::State& state)
{
    const Bytes& packed = gzipFile();
    const size_t size = levelFile().size();
    RatioTimer timer {"load", "inflate_memcpy", 1e3, "ms", 1};
    timer.threadCpuTime = true;
    // Touched before the clock starts, as the raw yardstick's copy: memory the allocator happens
    // to hold (or not) would swing the yardstick by its page faults.
    Bytes inflated(size, 0xA5);
    Bytes copy(size, 0xA5);
    std::string recorded;
    double inflateSeconds = 0;
    int loads = 0;
    timer.run(
        state,
        [&] {
            // As a stage change reads a packed level: the inflated bytes moved into the shared level.
            std::optional<Bytes> inflated;
            inflateSeconds += RatioTimer::cpuSecondsOf([&] { inflated = inflateLevel(packed, "bench.gzip"); });
            ++loads;
            recorded = loadIntoWorld(std::make_shared<const Bytes>(std::move(inflated.value())));
        },
        [&] {
            inflateInto(packed, inflated);
            std::memcpy(copy.data(), inflated.data(), size);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        },
        [&] { removeRecording(std::exchange(recorded, {})); });
    removeRecording(recorded);
    // Over every load, the warm-up's included.
    const double inflateMs = loads > 0 ? inflateSeconds / loads * 1e3 : 0;
    state.counters["inflate_ms"] = inflateMs;
    const double yardstickMs = state.counters["inflate_memcpy_ms"];
    state.counters["inflate_ratio"] = yardstickMs > 0 ? inflateMs / yardstickMs : 0;
    reportAim(state, "gzip load / inflate and copy", state.counters["ratio"], kGzipAim, "x");
}

} // namespace

BENCHMARK(BM_LoadRawLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadGzipLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
