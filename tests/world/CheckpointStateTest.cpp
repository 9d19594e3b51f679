/*
 * Drives one fresh CheckpointState through switching, saves and restarts, and another through a
 * restore request, checking what each refused or repeated call returns.
 */
#include "world/CheckpointState.h"

#include <gtest/gtest.h>

TEST(CheckpointState, SavesCountOnlyWhileOnAndRestartsNeedAKeptCheckpoint)
{
    CheckpointState state;
    EXPECT_FALSE(state.recordRestart()) << "nothing kept yet";
    state.setEnabled(false);
    EXPECT_EQ(state.recordSave(), 0);
    EXPECT_FALSE(state.hasCheckpoint());
    state.setEnabled(true);
    EXPECT_EQ(state.recordSave(), 1);
    EXPECT_EQ(state.recordSave(), 2);
    EXPECT_TRUE(state.recordRestart());
    state.setEnabled(false);
    EXPECT_FALSE(state.recordRestart()) << "a kept checkpoint is not restored while checkpoints are off";
    // Three restarts were tried but one counts: the first had no checkpoint, the last came while
    // switched off.
    EXPECT_EQ(state.restartCount(), 1);
    EXPECT_EQ(state.savedCount(), 2);
}

TEST(CheckpointState, ARestoreRequestIsTakenOnce)
{
    CheckpointState state;
    EXPECT_FALSE(state.takeRestoreRequest());
    state.requestRestore();
    // Asking leaves the request pending, so the take below still succeeds.
    EXPECT_TRUE(state.isRestoreRequested());
    EXPECT_TRUE(state.takeRestoreRequest());
    EXPECT_FALSE(state.isRestoreRequested());
    EXPECT_FALSE(state.takeRestoreRequest());
}
