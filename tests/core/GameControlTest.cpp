/*
 * Checks that gameControl() gives the most recently installed live control, and a fallback with
 * fixed answers when there is none.
 */
#include "core/GameControl.h"
#include "support/RecordingGameControl.h"

#include <gtest/gtest.h>

TEST(GameControl, NullTwinAnswersWithDefaultsUntilOneIsInstalled)
{
    GameControl& none = gameControl();
    EXPECT_EQ(none.mode(), GameMode::Loading);
    EXPECT_FALSE(none.setMode(GameMode::Play));
    EXPECT_FALSE(none.developerMode());
    EXPECT_TRUE(none.isHudVisible());
    {
        RecordingGameControl recording;
        EXPECT_EQ(&gameControl(), &recording);
        {
            RecordingGameControl inner;
            EXPECT_EQ(&gameControl(), &inner);
        }
        EXPECT_EQ(&gameControl(), &recording) << "an owner that goes puts back the one before it";
    }
    // Compared by address: the fallback must be the same object again.
    EXPECT_EQ(&gameControl(), &none);
}
