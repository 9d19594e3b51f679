#pragma once
// The press/release counting rule the keyboard and the pad share, as scripts run against a device:
//   'd' the key or pad button goes down, 'u' it goes up,
//   then one update of the device, after which the button reads
//   'P' down and just pressed, '1' down (held), 'R' up and just released, '0' up.

#include "input/GameControllerInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct ButtonRuleCase
{
    const char* name;
    const char* script;
};

inline std::ostream& operator<<(std::ostream& out, const ButtonRuleCase& c)
{
    return out << c.name << " \"" << c.script << "\"";
}

// Cases on which every device agrees.
inline const std::vector<ButtonRuleCase> kSharedButtonRules = {
    {"Idle", "000"},
    {"TapBetweenUpdatesCountsForExactlyOneUpdate", "duPR0"},
    {"TwoTapsBetweenUpdatesStillCountOnce", "duduPR0"},
    {"HeldOverUpdatesIsPressedOnlyAtTheFirst", "dP111uR0"},
    {"ReleaseDropsAtTheFirstUpdateAfterIt", "dP1uR0"},
    {"PressedAgainAfterTheReleaseWasSeen", "dPuRdP1"},
    {"ReleaseWithoutPressDoesNothing", "u00"},
};

inline std::string ruleCaseName(const ::testing::TestParamInfo<ButtonRuleCase>& info) { return info.param.name; }

// Runs a script: `press`, `release` and `update` drive the device; `button` is the ControlButton
// the pressed input sets.
inline void runButtonScript(const ButtonRuleCase& c, const GameControllerInterface& device, int button,
    const std::function<void()>& press, const std::function<void()>& release, const std::function<void()>& update)
{
    int step = 0;
    for (const char* p = c.script; *p; ++p, ++step) {
        const char token = *p;
        if (token == 'd') {
            press();
            continue;
        }
        if (token == 'u') {
            release();
            continue;
        }
        update();
        SCOPED_TRACE(std::string("step ") + std::to_string(step) + " '" + token + "'");
        const bool down = token == 'P' || token == '1';
        EXPECT_EQ(device.isDown(button), down);
        EXPECT_EQ(device.isUp(button), !down);
        EXPECT_EQ(device.wasPressed(button), token == 'P');
        EXPECT_EQ(device.wasReleased(button), token == 'R');
        EXPECT_FALSE(device.wasPressed(button) && device.wasReleased(button));
    }
}
