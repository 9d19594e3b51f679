#pragma once
// The running game's frame report: counts the frames the game runs and, once a period has passed,
// makes a line that says how many there were, how many a second, and the CPU time a frame cost the
// whole process (every thread's: a software GL driver rasterises on threads of its own, so the
// main thread's time alone says little). What a player without a GPU driver, or a script timing
// the game on a given number of cores, reads to know what the machine affords. Pure: the caller
// passes the wall and CPU clocks, so tests drive both by hand.
//
// Turned on by the environment: KESTRUNE_FRAME_REPORT=<seconds between lines>.

#include <optional>
#include <string>

class FrameRateReport
{
public:
    // The setting's bounds: shorter periods would flood the log, longer ones never report.
    static constexpr double kShortestPeriod = 0.1;
    static constexpr double kLongestPeriod = 3600.0;
    static constexpr const char* kSettingName = "KESTRUNE_FRAME_REPORT";

    explicit FrameRateReport(double periodSeconds);

    // The period a setting's text asks for; no report when the text is absent or empty. A text that
    // is not a number of seconds within the bounds gives no report and a warning naming it in
    // `warning`.
    static std::optional<double> periodFromSetting(const char* text, std::string& warning);

    // A frame has ended at wall time `wallSeconds` with the process's CPU clock at `cpuSeconds`.
    // The first call only starts the count. Answers the report line when the frames since the
    // period began span at least the period, then starts the next period at this frame.
    std::optional<std::string> frameDone(double wallSeconds, double cpuSeconds);

private:
    double period_;
    bool started_ = false;
    int frames_ = 0;
    double wallStart_ = 0;
    double cpuStart_ = 0;
};
