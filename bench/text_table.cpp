// Compiling and loading a text table of 5,000 entries (ten UTF-16LE source files of 500 entries,
// as a writer's folder grows): the game's compile of "text/en/" into "text/en.bin", and its load
// (read, parse, key hashing, glyph pre-cache, substitutions). Each has a yardstick timed in the
// same iterations, the file work the step cannot avoid: for the compile, reading the sources and
// writing their bytes to one file atomically; for the load, reading the table and putting 5,000
// texts into an ordered map. "ratio" is our time over the yardstick's.
#include "RatioTimer.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "render/FTRInternal.h"
#include "render/TextTable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kFiles = 10;
constexpr int kEntriesPerFile = 500;

// A game folder with the sources, removed at exit.
struct SourceFolder
{
    std::string path;
    std::vector<std::string> files;

    SourceFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-bench-text-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
        std::filesystem::create_directories(path + "/text/en");
        for (int f = 0; f < kFiles; ++f) {
            std::u16string text = u"Generated texts for the benchmark.\r\n";
            for (int e = 0; e < kEntriesPerFile; ++e) {
                const std::string key = "bench " + std::to_string(f) + " entry " + std::to_string(e);
                text += u"#" + std::u16string(key.begin(), key.end()) + u"\t";
                text += (e % 10 == 0) ? u"^P meets ^R by the old mine shaft.\r\n"
                                      : u"A line of text that a menu, a hint or a speech box shows.\r\n";
            }
            Bytes bytes;
            for (const char16_t c : text) {
                bytes.push_back(uint8_t(c & 0xFF));
                bytes.push_back(uint8_t(c >> 8));
            }
            files.push_back(path + "/text/en/part" + std::to_string(f) + ".txt");
            if (!writeFileAtomically(files.back(), bytes))
                std::abort();
        }
    }
    ~SourceFolder() { std::filesystem::remove_all(path); }
};

// Times `ours` and `yardstick` in turn on every iteration and reports their ratio.
void timePair(benchmark::State& state, const char* yardstickName, const std::function<void()>& ours,
    const std::function<void()>& yardstick)
{
    RatioTimer timer {"ours", yardstickName, 1e3, "ms"};
    timer.run(state, ours, yardstick);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles * kEntriesPerFile);
}

void BM_Compile5000(benchmark::State& state)
{
    const SourceFolder folder;
    TextTable table(folder.path);
    const std::string floorTable = folder.path + "/text/floor.bin";
    timePair(
        state, "copy",
        [&] {
            if (!table.compileSources())
                std::abort();
        },
        [&] {
            Bytes all;
            for (const std::string& file : folder.files) {
                const auto bytes = readWholeFile(file);
                all.insert(all.end(), bytes->begin(), bytes->end());
            }
            if (!writeFileAtomically(floorTable, all))
                std::abort();
        });
}

void BM_Load5000(benchmark::State& state)
{
    const SourceFolder folder;
    FTRInternal fonts;
    TextTable table(folder.path, &fonts);
    if (!table.compileSources())
        std::abort();
    const std::string compiled = table.tablePath(kLanguageEnglish);
    timePair(
        state, "map",
        [&] {
            if (!table.load(kLanguageEnglish) || table.size() != kFiles * kEntriesPerFile)
                std::abort();
        },
        [&] {
            const auto bytes = readWholeFile(compiled);
            std::map<uint32_t, std::u16string> texts;
            const size_t units = bytes->size() / 2 / (kFiles * kEntriesPerFile);
            for (uint32_t e = 0; e < kFiles * kEntriesPerFile; ++e) {
                std::u16string text(units, u' ');
                std::memcpy(text.data(), bytes->data() + size_t(e) * units * 2, units * 2);
                texts.emplace(e * 2654435761u, std::move(text));
            }
            benchmark::DoNotOptimize(texts.size());
        });
}

} // namespace

BENCHMARK(BM_Compile5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load5000)->UseManualTime()->Unit(benchmark::kMillisecond);
