// Loading a 1,000-line script whole, as a stage's cutscene loads it (the controller made on its
// stage, the file opened through the data store and read, every line cut into its command and its
// arguments read into the command's fields), against reading the same file into memory and
// splitting each line on blanks into a list of words; and the script argument reader alone on the
// same lines and on one 10 KB argument line, against the same split of the same text. All in the
// same run, timed as this thread's CPU time so that the figures hold on a busy machine; "ratio" is
// ours over the split; the aim is at most 3. For the reader alone, each line is read against its
// command's argument list from the command table, as the stand-ins and the commands read them, into
// members made once per list.
#include "AimReport.h"
#include "RatioTimer.h"

#include "core/FileUtil.h"
#include "core/PigStore.h"
#include "script/CutComTable.h"
#include "script/CutsceneController.h"
#include "script/ScriptArgs.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kAim = 3.0;

// Members for one argument list, reused line after line (a string list is emptied first).
struct Members
{
    std::vector<CutComArgSpec> specs;
    std::deque<int32_t> ints;
    std::deque<uint32_t> words;
    std::deque<float> reals;
    std::deque<ScriptLocation> locations;
    std::deque<ScriptRect> rects;
    std::deque<std::string> texts;
    std::deque<std::vector<std::string>> lists;
    std::deque<bool> flags;

    explicit Members(const char* arguments) { (void)readCutComArguments(arguments, specs); }

    bool read(const std::string& text)
    {
        ints.clear(), words.clear(), reals.clear(), locations.clear(), rects.clear(), texts.clear(), lists.clear(),
            flags.clear();
        ScriptArgs args(text.c_str(), nullptr);
        for (const CutComArgSpec& spec : specs) {
            switch (spec.kind) {
            case ScriptArgKind::Int:
                args.addInt(ints.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::Direction:
                args.addDirection(ints.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::Name:
                args.addName(words.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::Colour:
                args.addColour(words.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::Float:
                args.addFloat(reals.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::Location:
                args.addLocation(locations.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::Rect:
                args.addRect(rects.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::String:
                args.addString(texts.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::StringList:
                args.addStringList(lists.emplace_back(), spec.optional);
                break;
            case ScriptArgKind::Bool:
                args.addBool(flags.emplace_back(), spec.optional);
                break;
            }
        }
        return parseScriptArgs(args);
    }
};

struct Line
{
    const char* command;
    std::string arguments;
};

std::vector<Line> script()
{
    const std::vector<Line> kinds = {
        {"SpeakActor", "Hildi [\"Have you seen the drill?\", \"It was here a moment ago.\"] 3 true"},
        {"MoveTiles", "[12,4,18,9] left 3"},
        {"FadeOut", "20 30 (255, 0, 0, 0) everything"},
        {"RelocateMiner", "( 14, 22 ) right"},
        {"If", "\"met_hildi\" true GoTo after_meeting"},
        {"ShakeScreen", "-4.5 4.5 2.0 6.0 0.45 0.7"},
        {"ChangeAmbientLight", "#FF304050 32768 12"},
        {"Wait", "18"},
    };
    std::vector<Line> lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back(kinds[size_t(i) % kinds.size()]);
    return lines;
}

// The yardstick: the same text split on blanks into a list of words, as a plain reader that only
// splits would keep them.
size_t splitOnBlanks(std::string_view text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        const size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t')
            ++at;
        if (at > start)
            words.emplace_back(text.substr(start, at - start));
    }
    benchmark::DoNotOptimize(words.data());
    return words.size();
}

void BM_ScriptOf1000Lines(benchmark::State& state)
{
    const std::vector<Line> lines = script();
    std::vector<Members> members;
    for (const Line& line : lines)
        members.emplace_back(findCutCom(line.command)->arguments);
    RatioTimer timer {"parse", "split", 1e6, "us"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            for (size_t i = 0; i < lines.size(); ++i)
                benchmark::DoNotOptimize(members[i].read(lines[i].arguments));
        },
        [&] {
            for (const Line& line : lines)
                benchmark::DoNotOptimize(splitOnBlanks(line.arguments));
        });
    reportAim(state, "1,000 lines' arguments / split", state.counters["ratio"], kAim, "x");
}

// A data folder with the script as a loose file, installed as the game's data store while it lives.
struct ScriptFolder
{
    std::string path;
    std::shared_ptr<PigStore> previous = gPigStore;

    explicit ScriptFolder(const std::string& text)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        std::filesystem::create_directories(pattern + "/scripts");
        if (!writeFileAtomically(pattern + "/scripts/bench.txt", Bytes(text.begin(), text.end())))
            return;
        path = pattern;
        setPigStore(std::make_shared<PigStore>(path));
    }
    ~ScriptFolder()
    {
        setPigStore(previous);
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

void BM_ScriptLoadOf1000Lines(benchmark::State& state)
{
    std::string text;
    for (const Line& line : script())
        text += std::string(line.command) + " " + line.arguments + "\n";
    ScriptFolder folder(text);
    if (folder.path.empty()) {
        state.SkipWithError("no script folder");
        return;
    }
    World stage;
    stage.tiles().resize(32, 16);
    stage.objects().reset();
    size_t entries = 0;
    RatioTimer timer {"load", "read_split", 1e6, "us"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            CutsceneController controller(stage);
            controller.loadScript("bench");
            entries = controller.scriptEntries().size();
        },
        [&] {
            const auto bytes = readWholeFile(folder.path + "/scripts/bench.txt");
            const std::string_view all(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            size_t words = 0;
            for (size_t start = 0; start < all.size();) {
                size_t end = all.find('\n', start);
                if (end == std::string_view::npos)
                    end = all.size();
                words += splitOnBlanks(all.substr(start, end - start));
                start = end + 1;
            }
            benchmark::DoNotOptimize(words);
        });
    if (entries != 1000)
        state.SkipWithError("the script did not load every line");
    state.counters["lines"] = double(entries);
    reportAim(state, "whole load / read and split", state.counters["ratio"], kAim, "x");
}

void BM_One10KBArgumentLine(benchmark::State& state)
{
    std::string text = "Hildi [";
    for (int i = 0; text.size() < 10 * 1024 - 16; ++i)
        text += "\"word number " + std::to_string(i) + "\", ";
    text += "\"end\"] 3 true";
    Members members(findCutCom("SpeakActor")->arguments);
    RatioTimer timer {"parse", "split", 1e6, "us"};
    timer.threadCpuTime = true;
    timer.run(
        state, [&] { benchmark::DoNotOptimize(members.read(text)); },
        [&] { benchmark::DoNotOptimize(splitOnBlanks(text)); });
    reportAim(state, "one 10 KB argument line / split", state.counters["ratio"], kAim, "x");
}

// Openers without closers, blank-separated: every token starts a search for its closer, which a
// reader that searched again each time would pay for with the square of the length.
void BM_Unclosed10KBArgumentLine(benchmark::State& state)
{
    std::string text;
    while (text.size() < 10 * 1024)
        text += "[ ( \" ";
    Members members("list? list? list? list? list? list? list? list? list? list? list? list? list? list? list? list?");
    RatioTimer timer {"parse", "split", 1e6, "us"};
    timer.threadCpuTime = true;
    timer.run(
        state, [&] { benchmark::DoNotOptimize(members.read(text)); },
        [&] { benchmark::DoNotOptimize(splitOnBlanks(text)); });
    reportAim(state, "10 KB of unclosed openers / split", state.counters["ratio"], kAim, "x");
}

} // namespace

BENCHMARK(BM_ScriptLoadOf1000Lines)->UseManualTime();
BENCHMARK(BM_ScriptOf1000Lines)->UseManualTime();
BENCHMARK(BM_Unclosed10KBArgumentLine)->UseManualTime();
BENCHMARK(BM_One10KBArgumentLine)->UseManualTime();
