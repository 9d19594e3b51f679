// The script argument reader on a 1,000-line script and on one 10 KB argument line, against a plain
// split of the same text on blanks into a list of words in the same run ("ratio" is ours over the
// split; the aim is at most 3). Each line is read against its command's argument list from the command table, as the
// stand-ins and the commands read them, into members made once per list.
#include "RatioTimer.h"

#include "script/CutComTable.h"
#include "script/ScriptArgs.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace {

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
        ScriptArgs args(text.c_str());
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
}

void BM_One10KBArgumentLine(benchmark::State& state)
{
    std::string text = "Hildi [";
    for (int i = 0; text.size() < 10 * 1024 - 16; ++i)
        text += "\"word number " + std::to_string(i) + "\", ";
    text += "\"end\"] 3 true";
    Members members(findCutCom("SpeakActor")->arguments);
    RatioTimer timer {"parse", "split", 1e6, "us"};
    timer.run(
        state, [&] { benchmark::DoNotOptimize(members.read(text)); },
        [&] { benchmark::DoNotOptimize(splitOnBlanks(text)); });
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
    timer.run(
        state, [&] { benchmark::DoNotOptimize(members.read(text)); },
        [&] { benchmark::DoNotOptimize(splitOnBlanks(text)); });
}

} // namespace

BENCHMARK(BM_ScriptOf1000Lines)->UseManualTime();
BENCHMARK(BM_Unclosed10KBArgumentLine)->UseManualTime();
BENCHMARK(BM_One10KBArgumentLine)->UseManualTime();
