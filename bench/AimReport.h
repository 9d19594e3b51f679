#pragma once
// The aims the benchmarks' headers state, reported for the one table `make bench` prints when every
// benchmark has run (scripts/bench-aims): each case's figure, its aim, and whether it is met. The
// library runs a case several times while it settles on an iteration count, so the last report of
// a case is kept. The reports of one executable are written at once to "aims/<executable>.tsv"
// beside it (one tab-separated line each: executable, case, figure, aim, verdict), so a benchmark
// that crashes later in its run still leaves the cases it finished. A case that stopped with an
// error is "not measured", never met. Used on the benchmark's own thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

enum class AimBound
{
    AtMost, // the figure may equal the aim
    Under, // the figure must stay below it
};

namespace aim_report {

// Two decimals for small figures, fewer as they grow: a table, not a measurement log.
inline std::string figureText(double value, const std::string& unit)
{
    char text[64];
    const char* format = value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.2f";
    std::snprintf(text, sizeof text, format, value);
    return std::string(text) + (unit == "x" ? "x" : " " + unit);
}

class Reports
{
public:
    void keep(const std::string& name, const std::string& line)
    {
        const auto same
            = std::find_if(lines.begin(), lines.end(), [&](const auto& kept) { return kept.first == name; });
        if (same != lines.end())
            same->second = line;
        else
            lines.emplace_back(name, line);
        write();
    }

private:
    // In the order the cases first reported.
    std::vector<std::pair<std::string, std::string>> lines;

    void write() const
    {
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return;
        const std::filesystem::path folder = exe.parent_path() / "aims";
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / (exe.filename().string() + ".tsv");
        const std::filesystem::path partial = folder / (exe.filename().string() + ".tsv.part");
        std::FILE* out = std::fopen(partial.c_str(), "w");
        if (out == nullptr) {
            std::fprintf(stderr, "aims: cannot write %s\n", partial.c_str());
            return;
        }
        for (const auto& [name, line] : lines)
            std::fprintf(out, "%s\t%s\n", exe.filename().c_str(), line.c_str());
        const bool written = std::fclose(out) == 0;
        if (written)
            std::filesystem::rename(partial, file, error);
        if (!written || error)
            std::fprintf(stderr, "aims: cannot write %s\n", file.c_str());
    }
};

inline Reports& reports()
{
    static Reports kept;
    return kept;
}

} // namespace aim_report

// Reports `figure` of the case `name` against `aim` (both in `unit`: "x" for a ratio, or "ms",
// "us", "s") and answers whether it is met, for the case's "within_aim" counter.
inline bool reportAim(const benchmark::State& state, const std::string& name, double figure, double aim,
    const std::string& unit, AimBound bound = AimBound::AtMost)
{
    const bool met = !state.error_occurred() && (bound == AimBound::AtMost ? figure <= aim : figure < aim);
    const std::string verdict = state.error_occurred() ? "not measured" : met ? "met" : "NOT MET";
    const std::string limit = (bound == AimBound::AtMost ? "at most " : "under ") + aim_report::figureText(aim, unit);
    aim_report::reports().keep(
        name, name + "\t" + aim_report::figureText(figure, unit) + "\t" + limit + "\t" + verdict);
    return met;
}
