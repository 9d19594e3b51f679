// The logical buttons and the mask rules every device shares.
#include "input/ControlButton.h"
#include "input/GameControllerInterface.h"
#include "input/NullController.h"

#include <gtest/gtest.h>

#include <string>

TEST(ControlButtons, LabelsAndNamesFollowTheButtonOrder)
{
    EXPECT_EQ(kControlButtonCount, 18);
    EXPECT_EQ(kControlButtonMask, 0x3FFFFu);
    EXPECT_STREQ(controlActionLabels[BTN_DPUP], "menu ctrl up");
    EXPECT_STREQ(controlActionLabels[BTN_RSRIGHT], "menu ctrl camright");
    EXPECT_STREQ(controlActionLabels[BTN_FCDOWN], "menu ctrl use");
    for (int b = BTN_LTRIG1; b <= BTN_RTRIG2; ++b)
        EXPECT_STREQ(controlActionLabels[b], "menu ctrl nope");
    EXPECT_STREQ(controlActionLabels[BTN_START], "menu ctrl menu");
    EXPECT_STREQ(controlButtonNames[BTN_FCLEFT], "BTN_FCLEFT");
    EXPECT_STREQ(controlButtonNames[kControlButtonCount], "NOTHING");
}

TEST(ButtonMasks, EdgesBetweenUpdates)
{
    ButtonMasks m;
    m.latch(controlButtonBit(BTN_FCDOWN)); // pressed
    EXPECT_TRUE(m.isDown(BTN_FCDOWN));
    EXPECT_TRUE(m.wasPressed(BTN_FCDOWN));
    EXPECT_FALSE(m.wasReleased(BTN_FCDOWN));
    m.latch(controlButtonBit(BTN_FCDOWN)); // held
    EXPECT_TRUE(m.isDown(BTN_FCDOWN));
    EXPECT_FALSE(m.wasPressed(BTN_FCDOWN));
    m.latch(0); // let go
    EXPECT_TRUE(m.isUp(BTN_FCDOWN));
    EXPECT_TRUE(m.wasReleased(BTN_FCDOWN));
    EXPECT_FALSE(m.wasPressed(BTN_FCDOWN));
    EXPECT_TRUE(m.any());
    m.latch(0);
    EXPECT_FALSE(m.any());
}

TEST(ButtonMasks, ButtonNumbersWrapAtThirtyTwo)
{
    ButtonMasks m;
    m.latch(controlButtonBit(BTN_DPDOWN));
    EXPECT_TRUE(m.isDown(33));
    EXPECT_TRUE(m.wasPressed(33));
    EXPECT_FALSE(m.isDown(32));
    EXPECT_TRUE(m.isDown(-31)) << "a negative number wraps the same way";
}

TEST(NullController, ConnectedButNeverActive)
{
    NullController device;
    EXPECT_TRUE(device.isConnected());
    EXPECT_FALSE(device.hasActivity());
    EXPECT_EQ(device.update(1), 0u);
    EXPECT_EQ(device.beginFrame(1), 0);
    EXPECT_TRUE(device.hasMoreInput());
    EXPECT_TRUE(device.saveConfig());
    device.setVibration(100, 100);
    for (int b = 0; b < kControlButtonCount; ++b) {
        EXPECT_FALSE(device.isDown(b));
        EXPECT_FALSE(device.isUp(b));
        EXPECT_FALSE(device.wasPressed(b));
        EXPECT_FALSE(device.wasReleased(b));
    }
}
