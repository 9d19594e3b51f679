/*
 * Averages frames over a period by subtracting clock marks kept in the object, so only differences
 * between the caller's clock readings matter, not their zero points. The setting's text is checked
 * separately, and the constructor takes the period as given.
 */
#include "core/FrameRateReport.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

FrameRateReport::FrameRateReport(double periodSeconds)
    : period_(periodSeconds)
{
}

std::optional<double> FrameRateReport::periodFromSetting(const char* text, std::string& warning)
{
    warning.clear();
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text, &end);
    // strtod stops at the first character it cannot use, so "2s" leaves end on the s and is
    // refused; errno catches numbers outside double's range.
    const bool whole = end != text && *end == '\0' && errno == 0;
    if (!whole || !std::isfinite(seconds) || seconds < kShortestPeriod || seconds > kLongestPeriod) {
        warning = std::string(kSettingName) + "=\"" + text + "\" is not a number of seconds from 0.1 to 3600; "
            + "the frame report is off";
        return std::nullopt;
    }
    return seconds;
}

std::optional<std::string> FrameRateReport::frameDone(double wallSeconds, double cpuSeconds)
{
    if (!started_) {
        started_ = true;
        wallStart_ = wallSeconds;
        cpuStart_ = cpuSeconds;
        frames_ = 0;
        return std::nullopt;
    }
    ++frames_;
    const double wall = wallSeconds - wallStart_;
    if (wall < period_)
        return std::nullopt;
    // Two frames in 2 s that used 3 s of CPU read as 1.0 a second, 1500.0 ms a frame and 1.50
    // cores.
    const double cpu = cpuSeconds - cpuStart_;
    char line[160];
    std::snprintf(line, sizeof line, "Frames: %d in %.2f s (%.1f a second), %.1f ms of CPU a frame on %.2f cores",
        frames_, wall, double(frames_) / wall, cpu * 1e3 / double(frames_), cpu / wall);
    wallStart_ = wallSeconds;
    cpuStart_ = cpuSeconds;
    frames_ = 0;
    return std::string(line);
}
