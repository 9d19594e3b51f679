// The game window's mouse: ageing of the button bytes, the editors' queries and pointer scaling.
#include "input/WXMouse.h"

#include "input/ControlButton.h"

#include <gtest/gtest.h>

// The table is indexed by control button and gives the mouse slot. The first eight buttons have no
// slot, so queries for them must not reach the button bytes.
TEST(WXMouse, ActionsMapToSlots)
{
    EXPECT_EQ(mouseButtonForAction[BTN_FCDOWN], kMouseLeftSlot);
    EXPECT_EQ(mouseButtonForAction[BTN_FCUP], kMouseRightSlot);
    EXPECT_EQ(mouseButtonForAction[BTN_FCLEFT], 2);
    EXPECT_EQ(mouseButtonForAction[BTN_RTRIG1], 6);
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(mouseButtonForAction[static_cast<size_t>(b)], kNoMouseSlot);
}

// An event sets the byte to 3. The update keeps that as the previous byte and ages the current one
// to 5. A press is a previous byte of 3, so the second update, where it is 5, no longer reports
// one.
TEST(WXMouse, LeftButtonClickAcrossUpdates)
{
    WXMouse mouse;
    EXPECT_TRUE(mouse.leftUp());
    mouse.buttonDown(kMouseLeftSlot);
    mouse.update();
    EXPECT_EQ(mouse.previousByte(kMouseLeftSlot), 3);
    EXPECT_EQ(mouse.currentByte(kMouseLeftSlot), 5);
    EXPECT_TRUE(mouse.wasPressed(BTN_FCDOWN));
    EXPECT_TRUE(mouse.isDown(BTN_FCDOWN));
    EXPECT_FALSE(mouse.leftUp());
    mouse.update(); // still held
    EXPECT_FALSE(mouse.wasPressed(BTN_FCDOWN));
    EXPECT_TRUE(mouse.isDown(BTN_FCDOWN));
    mouse.buttonUp(kMouseLeftSlot);
    mouse.update();
    EXPECT_TRUE(mouse.leftReleased());
    EXPECT_TRUE(mouse.leftUp());
    EXPECT_FALSE(mouse.isDown(BTN_FCDOWN));
    mouse.update();
    EXPECT_FALSE(mouse.leftReleased());
}

// The button-up turns 3 into 2 before an update has seen it. The click is therefore missed by
// wasPressed and shows for one update through isDown.
TEST(WXMouse, ClickBetweenUpdatesIsPressedOnce)
{
    WXMouse mouse;
    mouse.buttonDown(kMouseRightSlot);
    mouse.buttonUp(kMouseRightSlot);
    mouse.update();
    EXPECT_FALSE(mouse.wasPressed(BTN_FCUP)) << "(2 & 7) is not 3";
    EXPECT_TRUE(mouse.isDown(BTN_FCUP)) << "bit 1 still says it went down";
    mouse.update();
    EXPECT_FALSE(mouse.isDown(BTN_FCUP));
}

TEST(WXMouse, ButtonsWithoutSlotAnswerFalse)
{
    WXMouse mouse;
    // With each slot down, a query that wrongly fell through to some slot would answer true.
    for (int slot = 0; slot < kMouseButtonSlots; ++slot)
        mouse.buttonDown(slot);
    mouse.update();
    for (int b : {int(BTN_DPUP), int(BTN_RSRIGHT), int(BTN_RTRIG2), int(BTN_START), 40, -1}) {
        EXPECT_FALSE(mouse.isDown(b)) << b;
        EXPECT_FALSE(mouse.wasPressed(b)) << b;
    }
    // A button that does have a slot answers true in the same state, so the false answers above
    // come from the mapping.
    EXPECT_TRUE(mouse.isDown(BTN_RTRIG1));
    mouse.buttonDown(kMouseButtonSlots); // outside the record: ignored
    mouse.buttonUp(-1);
}

// No update runs here, so the raw bytes show: a release turns 3 into 2, and slots from
// kMouseReleasedSlots upwards keep their 3.
TEST(WXMouse, PointerLeavingReleasesTheFirstTwelveSlots)
{
    WXMouse mouse;
    for (int slot = 0; slot < kMouseButtonSlots; ++slot)
        mouse.buttonDown(slot);
    mouse.releaseAll();
    for (int slot = 0; slot < kMouseButtonSlots; ++slot)
        EXPECT_EQ(mouse.currentByte(slot), slot < kMouseReleasedSlots ? 2 : 3) << slot;
}

TEST(WXMouse, PositionScalesFromThePanelToTheView)
{
    WXMouse mouse;
    mouse.setWindowSize(640, 360); // the play view
    // The panel is 1280 by 720, so 1279 * 640 / 1280 = 639.5 is cut to 639, and 719 becomes 359
    // likewise.
    mouse.setPosition(1279, 719);
    EXPECT_EQ(mouse.x(), 639);
    EXPECT_EQ(mouse.y(), 359);
    mouse.update();
    EXPECT_EQ(mouse.previousX(), 639);
    mouse.setWindowSize(1280, 720); // the menu view
    mouse.setPosition(100, 50);
    EXPECT_EQ(mouse.position(), (IntPoint {100, 50}));
}

TEST(WXMouse, ExclusiveDisplayDividesByTheDisplaySize)
{
    WXMouse mouse;
    mouse.setWindowSize(1280, 720);
    mouse.setExclusiveDisplay(true);
    mouse.setDisplayMode(1920, 1080);
    // The display size is now the divisor: 960 * 1280 / 1920 = 640 and 540 * 720 / 1080 = 360.
    mouse.setPosition(960, 540);
    EXPECT_EQ(mouse.x(), 640);
    EXPECT_EQ(mouse.y(), 360);
    // Back in a window the stale display size no longer applies.
    mouse.setExclusiveDisplay(false);
    mouse.setPosition(960, 540);
    EXPECT_EQ(mouse.x(), 960);
    EXPECT_EQ(mouse.y(), 540);
}

TEST(WXMouse, NoSizeEverDividesByZero)
{
    WXMouse mouse;
    mouse.setPosition(300, 200); // nothing set yet
    EXPECT_EQ(mouse.x(), 300);
    mouse.setWindowSize(640, 360);
    mouse.setExclusiveDisplay(true); // exclusive, but no display size given yet
    // Without a display size the panel's is used: 300 * 640 / 1280 = 150.
    mouse.setPosition(300, 200);
    EXPECT_EQ(mouse.x(), 150);
    mouse.setDisplayMode(0, 0);
    mouse.setReferenceSize(0, 0);
    // With neither size to divide by, the position passes through unscaled.
    mouse.setPosition(300, 200);
    EXPECT_EQ(mouse.x(), 300);
    EXPECT_EQ(mouse.y(), 200);
}

TEST(WXMouse, GlobalMouseCanBeReplaced)
{
    ASSERT_NE(gMouse, nullptr);
    auto mine = std::make_shared<WXMouse>();
    // The replacement stays in place after the test, and gMouse shares ownership of it.
    setMouse(mine);
    EXPECT_EQ(gMouse, mine);
}
