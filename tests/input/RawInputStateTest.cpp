// The raw key and mouse record: ageing, the pressed/released tests and pointer scaling.
#include "input/RawInputState.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Ageing : ::testing::Test
{
    // gtest builds a new fixture for each test, so every test starts with an empty record.
    RawInputState raw;
};

} // namespace

TEST_F(Ageing, KeyHeldThreeAgingsIsPressedOnlyAfterTheFirst)
{
    raw.keyDown('A');
    // keyDown writes 3 at once, and the tests for pressed and down are read after an ageing.
    // Pressed is true after the first ageing only, while down lasts as long as the key is held.
    EXPECT_EQ(raw.keyState('A'), 3);
    raw.advanceTick();
    EXPECT_TRUE(raw.wasKeyPressed('A'));
    EXPECT_TRUE(raw.isKeyDown('A'));
    raw.advanceTick();
    EXPECT_FALSE(raw.wasKeyPressed('A'));
    EXPECT_TRUE(raw.isKeyDown('A'));
    raw.advanceTick();
    EXPECT_FALSE(raw.wasKeyPressed('A'));
    raw.keyUp('A');
    raw.advanceTick();
    EXPECT_TRUE(raw.wasKeyReleased('A'));
    EXPECT_TRUE(raw.isKeyUp('A'));
    raw.advanceTick();
    EXPECT_FALSE(raw.wasKeyReleased('A'));
}

// Events between two ageings, and what the next two ageings read: a key that went down is seen
// held by the first ageing whatever came after it in the same frame.
TEST_F(Ageing, EventsWithinOneFrameAreSeenByTheNextAgeing)
{
    struct Case
    {
        const char* what;
        const char* events; // 'd' down, 'u' up, 'r' releaseAllKeys, in order before the first ageing
        // The first two are read after the first ageing, the last two after the second.
        bool pressedFirst, downFirst, releasedSecond, downSecond;
    };
    // keyUp and releaseAllKeys differ before an ageing. In "du" the press survives the up: it
    // shows at the first ageing and its release at the second. In "dur" the pending press is wiped
    // and nothing shows. In "rdu" the wipe comes first and leaves the later tap whole.
    const Case cases[] = {
        {"tap", "du", true, true, true, false},
        {"double tap", "dudu", true, true, true, false},
        {"tap, then down again", "dud", true, true, false, true},
        {"press", "d", true, true, false, true},
        {"tap, then focus lost", "dur", false, false, false, false},
        {"focus lost, then a tap", "rdu", true, true, true, false},
    };
    for (const Case& c : cases) {
        // Each row gets its own record instead of the fixture's, so no key state carries over from
        // the row before.
        RawInputState fresh;
        for (const char* e = c.events; *e; ++e) {
            if (*e == 'd')
                fresh.keyDown(' ');
            else if (*e == 'u')
                fresh.keyUp(' ');
            else
                fresh.releaseAllKeys();
        }
        fresh.advanceTick();
        EXPECT_EQ(fresh.wasKeyPressed(' '), c.pressedFirst) << c.what;
        EXPECT_EQ(fresh.isKeyDown(' '), c.downFirst) << c.what;
        fresh.advanceTick();
        EXPECT_EQ(fresh.wasKeyReleased(' '), c.releasedSecond) << c.what;
        EXPECT_EQ(fresh.isKeyDown(' '), c.downSecond) << c.what;
        EXPECT_FALSE(fresh.wasKeyPressed(' ')) << c.what << ": a tap counts once";
    }
}

TEST_F(Ageing, ReleaseAllKeysBeforeAgeingLeavesNothingHeld)
{
    raw.keyDown(13);
    raw.keyDown('W');
    raw.releaseAllKeys();
    raw.advanceTick();
    EXPECT_FALSE(raw.isKeyDown(13));
    EXPECT_FALSE(raw.wasKeyPressed('W'));
}

TEST_F(Ageing, LastKeyIsTakenOnce)
{
    raw.keyDown(315);
    EXPECT_EQ(raw.lastKey(), 315);
    // lastKey only looks, while takeLastKey also resets the value to 0, which stands for no key.
    // Neither needs an ageing first.
    EXPECT_EQ(raw.takeLastKey(), 315);
    EXPECT_EQ(raw.takeLastKey(), 0);
    raw.keyDown('Q');
    raw.clearLastKey();
    EXPECT_EQ(raw.lastKey(), 0);
}

TEST_F(Ageing, CodesOutsideTheTableAreIgnored)
{
    // 400 is the first code past the table and 399 the last one in it. Negative codes must be
    // caught as well, and a code outside reads as up, not down.
    for (int code : {400, 417, 1000, -1, INT_MIN, INT_MAX}) {
        raw.keyDown(code);
        raw.keyUp(code);
        EXPECT_FALSE(raw.isKeyDown(code)) << code;
        EXPECT_FALSE(raw.wasKeyPressed(code)) << code;
        EXPECT_FALSE(raw.wasKeyReleased(code)) << code;
        EXPECT_TRUE(raw.isKeyUp(code)) << code;
    }
    EXPECT_EQ(raw.lastKey(), 0) << "an ignored key never becomes the last key";
    raw.keyDown(399);
    EXPECT_EQ(raw.lastKey(), 399);
}

TEST_F(Ageing, MouseButtonsAgeLikeKeys)
{
    raw.mouseDown(1);
    raw.advanceTick();
    EXPECT_TRUE(raw.wasMousePressed(1));
    EXPECT_TRUE(raw.isMouseDown(1));
    raw.mouseUp(1);
    raw.advanceTick();
    EXPECT_TRUE(raw.wasMouseReleased(1));
    EXPECT_TRUE(raw.isMouseUp(1));
    raw.mouseDown(10); // outside the ten buttons
    EXPECT_FALSE(raw.isMouseDown(10));
    // No ageing has run since the release of button 1, so it would still read as released without
    // this reset.
    raw.resetMouse();
    EXPECT_FALSE(raw.wasMouseReleased(1));
}

TEST_F(Ageing, MousePositionScalesAndKeepsTwoEarlierPositions)
{
    raw.setRenderSize(1280, 720);
    raw.setWindowSize(640, 360);
    raw.setMousePosition(10, 20);
    // Each axis is scaled by render size over window size: 10 * 1280 / 640 = 20 and 20 * 720 / 360
    // = 40.
    EXPECT_EQ(raw.mousePosition(), (IntPoint {20, 40}));
    raw.advanceTick(); // previous := (20, 40)
    raw.setMousePosition(15, 30);
    raw.advanceTick(); // before-previous := (20, 40), previous := (30, 60)
    // The delta is the older position minus the newer one, (20 - 30, 40 - 60), so its sign is
    // opposite to the movement.
    EXPECT_EQ(raw.mouseDelta(), (IntPoint {-10, -20}));
    raw.resetMouse();
    EXPECT_EQ(raw.mouseDelta(), (IntPoint {0, 0}));
}

TEST_F(Ageing, MousePositionWithoutSizesNeverDividesByZero)
{
    // No sizes have been set yet, so the position passes through unscaled.
    raw.setMousePosition(123, 45);
    EXPECT_EQ(raw.mousePosition(), (IntPoint {123, 45}));
    raw.setRenderSize(1280, 720);
    raw.setWindowSize(0, 0);
    raw.setMousePosition(7, 8);
    EXPECT_EQ(raw.mousePosition().x, 7);
}

TEST(ScaleCoordinate, WidensBeforeDividingAndClamps)
{
    // 2,000,000 * 1920 is 3,840,000,000, more than a 32-bit int holds, though the quotient
    // 3,000,000 fits.
    EXPECT_EQ(scaleCoordinate(2'000'000, 1920, 1280), 3'000'000) << "no overflow in the product";
    EXPECT_EQ(scaleCoordinate(INT_MAX, 4, 1), INT_MAX);
    // -5 * 640 / 1280 is -2.5, which becomes -2 and not -3.
    EXPECT_EQ(scaleCoordinate(-5, 640, 1280), -2) << "integer division truncates toward zero";
    EXPECT_EQ(scaleCoordinate(99, 640, 0), 99);
    // A zero target size also returns the value unchanged, rather than scaling it to 0.
    EXPECT_EQ(scaleCoordinate(99, 0, 1280), 99);
}

TEST(RawInputGlobal, StartsEmpty)
{
    // This is the record shared by the whole process, so the check holds only if nothing earlier
    // in the same run has fed it keys.
    EXPECT_EQ(rawInput().lastKey(), 0);
    EXPECT_FALSE(rawInput().isKeyDown(27));
}
