// Parse plus a full walk of generated definition-like files (1 MB and 10 MB), for the game's JSON
// reader beside RapidJSON and nlohmann/json. Each iteration of the reader under test is followed by
// a RapidJSON run of the same text, so "time_vs_rapidjson" (time of the reader / time of RapidJSON)
// comes from one run on one machine state; "MB/s" is the reader's own throughput. Beside them: a
// cold first parse (in a fresh process) and a folder of 600 small definition files.
#include "core/json/JsonNode.h"
#include "core/json/JsonReader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What a walk saw; equal for all three readers on the same text.
struct Tally
{
    // String values only: member names add to nameBytes instead, and a false or a null raises none
    // of these fields.
    uint64_t strings = 0;
    uint64_t stringBytes = 0;
    uint64_t nameBytes = 0;
    uint64_t numbers = 0;
    double numberSum = 0;
    uint64_t trues = 0;
    // Objects and arrays together, the root included. One generated light adds four: itself,
    // "color", "offset" and the "flicker" array.
    uint64_t containers = 0;
    // Sums may differ in the last bits: nlohmann/json visits object members sorted by name.
    bool operator==(const Tally& o) const
    {
        // The counts must match exactly; only the sum has slack, relative to its size: around a
        // sum of 1,000,000 a difference of up to 0.001 passes.
        return strings == o.strings && stringBytes == o.stringBytes && nameBytes == o.nameBytes && numbers == o.numbers
            && std::abs(numberSum - o.numberSum) <= 1e-9 * std::abs(numberSum) && trues == o.trues
            && containers == o.containers;
    }
};

// Tile, light and background definitions as the game's data folders hold them, pretty-printed.
class DefinitionWriter
{
public:
    explicit DefinitionWriter(uint32_t seed = 12345)
        : seed(seed)
    {
    }
    // The size is tested before each entry, so the last one runs past the target and the closing
    // brace comes on top: the text is always a little longer than asked for. A second call on the
    // same writer restarts the numbering but carries the seed on, so it gives other values.
    std::string make(std::size_t targetBytes)
    {
        out = "{\n";
        for (int n = 0; out.size() < targetBytes; ++n) {
            if (n > 0)
                out += ",\n";
            // The kinds take turns and carry n in their names: tile_0, light_1, background_2,
            // tile_3. That keeps the names unique, which the comparison of the readers needs:
            // nlohmann/json keeps one member per name while RapidJSON keeps duplicates, so a
            // repeated name would make their tallies differ.
            switch (n % 3) {
            case 0:
                tile(n);
                break;
            case 1:
                light(n);
                break;
            default:
                background(n);
                break;
            }
        }
        out += "\n}\n";
        return out;
    }

private:
    uint32_t next(uint32_t range)
    {
        // A linear congruential step that wraps modulo 2^32, so a seed gives the same text on
        // every run and platform. The low bits of such a generator repeat after short cycles, so
        // the lowest eight are shifted out before the remainder is taken. The result is 0 to range
        // - 1; range must not be 0.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    }
    void key(int indent, const char* name)
    {
        out.append(static_cast<std::size_t>(indent), ' ');
        out += '"';
        out += name;
        out += "\": ";
    }
    void tile(int n)
    {
        static const char* const kMaterials[] = {"dirt", "sand", "vegetation", "wood", "stone", "metal"};
        static const char* const kSmooth[] = {"soft", "medium", "sharp", "lumpy", "drifty", "cloudy"};
        out += "  \"tile_" + std::to_string(n) + "\": {\n";
        key(4, "BlockGUID");
        out += std::to_string(n) + ",\n";
        key(4, "Height");
        out += std::to_string(next(5)) + ",\n";
        key(4, "ImageIDs");
        out += "[";
        // One to eight images, so the array is never empty and the separator before every element
        // but the first is enough.
        const uint32_t images = 1 + next(8);
        for (uint32_t i = 0; i < images; ++i)
            out += (i ? ", " : "") + std::to_string(next(1024));
        out += "],\n";
        key(4, "Material");
        out += std::string("\"") + kMaterials[next(6)] + "\",\n";
        key(4, "Smoothness");
        out += std::string("\"") + kSmooth[next(6)] + "\",\n";
        key(4, "Transparent");
        out += next(2) ? "true,\n" : "false,\n";
        key(4, "Actions");
        out += "{ \"init\": \"core_init\", \"think\": \"crumble_think\" },\n";
        key(4, "Reactions");
        out += "{\n      \"impact\": \"impact_default\",\n      \"damage\": \"core_damage\",\n"
               "      \"explode\": \"explode_chain\",\n      \"fall\": \"fall_default\"\n    }\n  }";
    }
    void light(int n)
    {
        out += "  \"light_" + std::to_string(n) + "\": {\n";
        key(4, "color");
        out += "{ \"r\": " + std::to_string(next(256)) + ", \"g\": " + std::to_string(next(256))
            + ", \"b\": " + std::to_string(next(256)) + " },\n";
        key(4, "radius");
        // Appending ".5" to a whole number gives 0.5 to 399.5, so the readers have to take their
        // path for fractions here.
        out += std::to_string(next(400)) + ".5,\n";
        key(4, "offset");
        // The minus sign is written apart from the digits, so a drawn 0 becomes "-0", which is
        // valid JSON and adds nothing to the sum.
        out += "{ \"x\": -" + std::to_string(next(32)) + ", \"y\": " + std::to_string(next(32)) + " },\n";
        key(4, "align");
        out += "\"left\",\n";
        key(4, "flicker");
        // A fraction, an exponent and a negative number side by side; the four add -2.99 to the
        // sum.
        out += "[0.25, 0.5, 1.0e-2, -3.75],\n";
        key(4, "description");
        // After the C++ escapes the text holds \" and \t as JSON escapes, so each reader must
        // decode this string. The tallies count decoded bytes: each of these two-byte escapes
        // counts as one.
        out += "\"A warm torch light \\\"number " + std::to_string(n) + "\\\" that flickers\\tgently\"\n  }";
    }
    void background(int n)
    {
        out += "  \"background_" + std::to_string(n) + "\": {\n";
        key(4, "bgcolor");
        out += "{ \"r\": 12, \"g\": 20, \"b\": 40 },\n";
        key(4, "layers");
        out += "[\n";
        // Two to four layers, each with an object for the speed and one for the gap. With two
        // layers the background adds 3 + 2 * 3 = 9 containers and 3 + 2 * 4 = 11 numbers to the
        // tally.
        const uint32_t layers = 2 + next(3);
        for (uint32_t i = 0; i < layers; ++i) {
            out += i ? ",\n" : "";
            out += "      { \"image\": \"bg_layer_" + std::to_string(next(100))
                + "\", \"scroll speed\": { \"x\": " + std::to_string(next(100))
                + ", \"y\": 0 }, \"gap\": { \"x\": 0, \"y\": " + std::to_string(next(64)) + " }, \"tiled\": true }";
        }
        out += "\n    ]\n  }";
    }

    std::string out;
    uint32_t seed;
};

// Both texts are made on the first call, whichever size is asked for, so that call has to come
// before a clock starts. Later calls hand out references to the same strings. Any size below
// 5,000,000 gets the small text, any other the large one.
const std::string& definitions(std::size_t bytes)
{
    static std::string oneMB = DefinitionWriter().make(1'000'000);
    static std::string tenMB = DefinitionWriter().make(10'000'000);
    return bytes < 5'000'000 ? oneMB : tenMB;
}

// The walk through references: no handle is copied, so nothing is unshared or deep-copied.
void walkOurs(JsonNode& node, Tally& t)
{
    ++t.containers;
    for (JsonNode& member : node) {
        // Done for array elements as well, while the other two walks add names for object members
        // only. The tallies agree only as long as an element's name is empty.
        t.nameBytes += member.name().size();
        switch (member.type()) {
        case JsonString:
            ++t.strings;
            t.stringBytes += member.asString().size();
            break;
        case JsonNumber:
            ++t.numbers;
            t.numberSum += member.asNumber();
            break;
        case JsonBool:
            t.trues += member.asBool();
            break;
        case JsonArray:
        case JsonObject:
            walkOurs(member, t);
            break;
        default:
            break;
        }
    }
}

// The tree is destroyed on return, inside the span secondsOf() times, so freeing it counts as part
// of the reader's cost. The same holds for the other two run functions.
Tally runOurs(const std::string& text)
{
    Tally t;
    JsonNode root = parseJson(text);
    walkOurs(root, t);
    return t;
}

void walkRapid(const rapidjson::Value& value, Tally& t)
{
    auto visit = [&t](const rapidjson::Value& v) {
        if (v.IsString()) {
            ++t.strings;
            // The length is stored with the string, so nothing is scanned for a terminator.
            t.stringBytes += v.GetStringLength();
        } else if (v.IsNumber()) {
            ++t.numbers;
            t.numberSum += v.GetDouble();
        } else if (v.IsBool()) {
            t.trues += v.GetBool();
        } else if (v.IsObject() || v.IsArray()) {
            walkRapid(v, t);
        }
    };
    ++t.containers;
    // Whatever is not an object is read as an array, so only containers may be passed in. The
    // recursion keeps to that; the first call relies on the text having an object or array at its
    // root.
    if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            t.nameBytes += it->name.GetStringLength();
            visit(it->value);
        }
    } else {
        for (const auto& element : value.GetArray())
            visit(element);
    }
}

Tally runRapid(const std::string& text)
{
    Tally t;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    walkRapid(document, t);
    return t;
}

void walkNlohmann(const nlohmann::json& value, Tally& t)
{
    ++t.containers;
    auto visit = [&t](const nlohmann::json& v) {
        if (v.is_string()) {
            ++t.strings;
            // Taken by reference: get<std::string>() would copy each string and charge the copy to
            // the reader.
            t.stringBytes += v.get_ref<const std::string&>().size();
        } else if (v.is_number()) {
            ++t.numbers;
            t.numberSum += v.get<double>();
        } else if (v.is_boolean()) {
            t.trues += v.get<bool>();
        } else if (v.is_structured()) {
            walkNlohmann(v, t);
        }
    };
    if (value.is_object()) {
        for (const auto& item : value.items()) {
            t.nameBytes += item.key().size();
            visit(item.value());
        }
    } else {
        for (const auto& element : value)
            visit(element);
    }
}

Tally runNlohmann(const std::string& text)
{
    Tally t;
    // The parsed temporary lives until the end of this full expression, so the references the walk
    // holds stay valid.
    walkNlohmann(nlohmann::json::parse(text), t);
    return t;
}

// Parse, walk and teardown all fall between the two clock readings. DoNotOptimize makes the tally
// count as used, so the compiler can't drop the work that leads to it.
double secondsOf(Tally (*run)(const std::string&), const std::string& text, Tally& tally)
{
    const auto start = std::chrono::steady_clock::now();
    tally = run(text);
    benchmark::DoNotOptimize(tally);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times are comparable only if each reader saw the same content, so a mismatch prints the three
// tallies, RapidJSON's first, and ends the process before anything is measured. It runs each
// reader once over the text, which also warms them up; the cold child must therefore not call it.
void checkSameWalks(const std::string& text)
{
    const Tally rapid = runRapid(text);
    const Tally ours = runOurs(text);
    const Tally nlohmann = runNlohmann(text);
    if (!(ours == rapid) || !(nlohmann == rapid)) {
        for (const Tally* t : {&rapid, &ours, &nlohmann})
            std::fprintf(stderr,
                "%llu strings (%llu bytes), %llu name bytes, %llu numbers (sum %.17g), %llu true, %llu containers\n",
                (unsigned long long)t->strings, (unsigned long long)t->stringBytes, (unsigned long long)t->nameBytes,
                (unsigned long long)t->numbers, t->numberSum, (unsigned long long)t->trues,
                (unsigned long long)t->containers);
        std::fprintf(stderr, "the three readers disagree about the generated text\n");
        std::abort();
    }
}

void parseAndWalk(benchmark::State& state, Tally (*run)(const std::string&))
{
    const std::string& text = definitions(static_cast<std::size_t>(state.range(0)));
    checkSameWalks(text);
    double ours = 0;
    double rapid = 0;
    Tally tally;
    for (auto _ : state) {
        const double seconds = secondsOf(run, text, tally);
        // With UseManualTime() the library counts only the seconds given here, so the RapidJSON
        // run below stays out of the reported time, though it does lengthen the benchmark.
        state.SetIterationTime(seconds);
        ours += seconds;
        // When RapidJSON is itself under test, its time serves for both sums and the ratio comes
        // out as exactly 1.
        rapid += run == runRapid ? seconds : secondsOf(runRapid, text, tally);
    }
    // Bytes over all iterations, in units of 10^6: 100 runs over 1 MB in 0.2 s make 100 MB and so
    // 500 MB/s.
    const double megabytes = static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["MB/s"] = megabytes / ours;
    state.counters["time_vs_rapidjson"] = ours / rapid;
}

// The first parse in a fresh process, as when the game reads a definition file once at start-up:
// nothing of the reader's code, tables or heap is warm. Each iteration starts this executable
// twice as a child that runs only BM_ColdParseInChild (registered only in the child, through
// kColdChildVariable), once for our reader and once for RapidJSON; the child makes the text, then
// times the one parse and walk and prints the seconds. Only the children's timed parses count.
constexpr const char* kColdChildVariable = "KESTRUNE_BENCH_COLD_JSON";
// Marks the child's result line among whatever else the child prints to stdout.
// BM_ColdParseInChild writes it and coldParseInChild() looks for it at the start of a line.
constexpr const char* kColdResultPrefix = "cold_parse_seconds=";

void BM_ColdParseInChild(benchmark::State& state)
{
    const char* reader = std::getenv(kColdChildVariable);
    const bool ours = reader != nullptr && std::strcmp(reader, "ours") == 0;
    const std::string text = definitions(static_cast<std::size_t>(state.range(0)));
    // Making the text above happens before secondsOf() starts its clock. Any value of the variable
    // other than "ours" selects RapidJSON.
    double seconds = 0;
    Tally tally;
    for (auto _ : state)
        seconds = secondsOf(ours ? runOurs : runRapid, text, tally);
    std::printf("%s%.9f\n", kColdResultPrefix, seconds);
    std::fflush(stdout);
}

// Runs during static initialisation, before main() picks the benchmarks to run. Iterations(1)
// matters: a second iteration would overwrite the cold time with a warm one.
const bool coldChildRegistered = [] {
    if (std::getenv(kColdChildVariable) != nullptr)
        benchmark::RegisterBenchmark("BM_ColdParseInChild", BM_ColdParseInChild)->Arg(1'000'000)->Iterations(1);
    return true;
}();

// Runs one child and answers its parse time, or a negative value when it could not be run.
double coldParseInChild(const char* reader)
{
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error)
        return -1;
    // The shell sets the variable for this child alone. The filter is needed too: without it the
    // child would also run the parent's benchmark and start children of its own.
    const std::string command = std::string(kColdChildVariable) + "=" + reader + " '" + self
        + "' --benchmark_filter=^BM_ColdParseInChild 2>/dev/null";
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr)
        return -1;
    double seconds = -1;
    char line[256];
    const size_t prefix = std::strlen(kColdResultPrefix);
    // Reads on to the end of the output even after the result is found, so the child never writes
    // into a closed pipe.
    while (std::fgets(line, sizeof line, child) != nullptr) {
        if (std::strncmp(line, kColdResultPrefix, prefix) == 0)
            seconds = std::strtod(line + prefix, nullptr);
    }
    // A child that fails after printing its time is rejected as well; one that exits cleanly
    // without a result line leaves the -1 in place.
    return ::pclose(child) == 0 ? seconds : -1;
}

void BM_ColdFirstParseAgainstRapidJson(benchmark::State& state)
{
    (void)coldChildRegistered;
    double ours = 0, rapid = 0;
    for (auto _ : state) {
        const double seconds = coldParseInChild("ours");
        const double theirs = coldParseInChild("rapidjson");
        if (seconds < 0 || theirs < 0) {
            state.SkipWithError("the child process could not be run");
            return;
        }
        ours += seconds;
        rapid += theirs;
        state.SetIterationTime(seconds);
    }
    // Means per iteration: 0.1 s summed over 20 iterations gives 5 ms.
    state.counters["ours_ms"] = ours / double(state.iterations()) * 1e3;
    state.counters["rapidjson_ms"] = rapid / double(state.iterations()) * 1e3;
    state.counters["time_vs_rapidjson"] = ours / rapid;
}

// A definitions folder of 600 small files (about 1.5 KB each), each parsed and walked on its own,
// as the game loads its tile, light and background folders.
void BM_SmallDefinitionFilesAgainstRapidJson(benchmark::State& state)
{
    // Seeds 1000 to 1599 make the files differ from each other yet stay the same from run to run.
    // Being static, they are built once, even if the library calls this function several times.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> made;
        for (uint32_t i = 0; i < 600; ++i)
            made.push_back(DefinitionWriter(1000 + i).make(1500));
        return made;
    }();
    for (const std::string& file : files)
        checkSameWalks(file);
    // Times one pass over the whole folder with a single pair of clock readings, so the clock's
    // own cost is not added 600 times.
    const auto all = [](Tally (*run)(const std::string&)) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& file : files) {
            Tally tally = run(file);
            benchmark::DoNotOptimize(tally);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double ours = 0, rapid = 0;
    for (auto _ : state) {
        const double seconds = all(runOurs);
        rapid += all(runRapid);
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    // Microseconds for a pass over all 600 files, not for one file; divide by 600 for that.
    state.counters["ours_us"] = ours / double(state.iterations()) * 1e6;
    state.counters["rapidjson_us"] = rapid / double(state.iterations()) * 1e6;
    state.counters["time_vs_rapidjson"] = ours / rapid;
}

// Serves as the control: its "time_vs_rapidjson" is 1 by construction, and its "MB/s" is the
// baseline for the other two.
void BM_RapidJson(benchmark::State& state) { parseAndWalk(state, runRapid); }
void BM_Kestrune(benchmark::State& state) { parseAndWalk(state, runOurs); }
void BM_Nlohmann(benchmark::State& state) { parseAndWalk(state, runNlohmann); }

} // namespace

// The arguments are the byte sizes definitions() chooses by: 1'000'000 gets the small text and
// 10'000'000 the large one.
BENCHMARK(BM_RapidJson)->Arg(1'000'000)->Arg(10'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kestrune)->Arg(1'000'000)->Arg(10'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
// The count is fixed because only the child's few timed milliseconds reach the library as manual
// time. Left to choose, it would go on starting processes until those added up to its minimum run
// time.
BENCHMARK(BM_ColdFirstParseAgainstRapidJson)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_SmallDefinitionFilesAgainstRapidJson)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann)->Arg(1'000'000)->Arg(10'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
