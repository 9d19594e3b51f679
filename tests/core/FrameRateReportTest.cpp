#include "core/FrameRateReport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

TEST(FrameRateReport, SettingTextGivesThePeriodOrAWarning)
{
    struct Case
    {
        const char* text;
        std::optional<double> period;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, false},
        {"", std::nullopt, false},
        {"2", 2.0, false},
        {"0.1", 0.1, false},
        {"3600", 3600.0, false},
        {"0.05", std::nullopt, true},
        {"0", std::nullopt, true},
        {"-1", std::nullopt, true},
        {"3601", std::nullopt, true},
        {"2s", std::nullopt, true},
        {"two", std::nullopt, true},
        {"nan", std::nullopt, true},
        {"inf", std::nullopt, true},
        {"1e400", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const std::string text = c.text ? c.text : "(none)";
        std::string warning = "stale";
        EXPECT_EQ(FrameRateReport::periodFromSetting(c.text, warning), c.period) << text;
        EXPECT_EQ(!warning.empty(), c.warns) << text << ": " << warning;
        if (c.warns) {
            EXPECT_NE(warning.find(FrameRateReport::kSettingName), std::string::npos) << warning;
        }
    }
}

// Sixty frames a second, 10 ms of CPU each: one line a second, counting only the frames of that
// second, each period starting at the frame that closed the last.
TEST(FrameRateReport, OneLineAPeriodWithTheFramesRateAndCpuOfThatPeriod)
{
    FrameRateReport report(1.0);
    const double start = 100.0;
    std::vector<std::pair<int, std::string>> lines;
    for (int frame = 0; frame <= 150; ++frame) {
        const double wall = start + frame / 60.0;
        const double cpu = 5.0 + frame * 0.010;
        if (auto line = report.frameDone(wall, cpu))
            lines.emplace_back(frame, *line);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, 60);
    EXPECT_EQ(lines[0].second, "Frames: 60 in 1.00 s (60.0 a second), 10.0 ms of CPU a frame on 0.60 cores");
    EXPECT_EQ(lines[1].first, 120);
    EXPECT_EQ(lines[1].second, lines[0].second);
}

// A frame longer than the period (a stall, a slow driver) is reported on its own, its whole cost.
TEST(FrameRateReport, AFrameLongerThanThePeriodIsReportedAlone)
{
    FrameRateReport report(0.5);
    EXPECT_FALSE(report.frameDone(10.0, 1.0));
    const auto line = report.frameDone(12.0, 1.25);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "Frames: 1 in 2.00 s (0.5 a second), 250.0 ms of CPU a frame on 0.12 cores");
    EXPECT_FALSE(report.frameDone(12.1, 1.3));
}
