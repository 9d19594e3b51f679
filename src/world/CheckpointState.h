#pragma once
// The checkpoint bookkeeping of a play world: whether checkpoints are on, whether one is kept, how
// many were saved and how many restarts they gave, and a restore asked for the next tick. Minimal
// form: the snapshot of the stage comes with the checkpoint code, which replaces this part. Owned
// by its `World` (`world.checkpoints()`); GUI thread only.

#include <cstdint>

class CheckpointState
{
public:
    bool isEnabled() const { return enabled; }
    void setEnabled(bool on) { enabled = on; }
    bool hasCheckpoint() const { return kept; }
    // A restore would take effect: a checkpoint is kept and checkpoints are on.
    bool canRestore() const { return kept && enabled; }
    int32_t savedCount() const { return saved; }
    int32_t restartCount() const { return restarts; }

    // A save while checkpoints are on keeps one and answers the count of saves; otherwise 0.
    int32_t recordSave();
    // A restore that can take effect counts the restart and answers true.
    bool recordRestart();

    // A restore asked for (deaths, the player's recall) waits for the next logic tick.
    void requestRestore() { restoreRequested = true; }
    bool isRestoreRequested() const { return restoreRequested; }
    // Answers whether a restore was asked for and clears the request.
    bool takeRestoreRequest();

private:
    bool enabled = true;
    bool kept = false;
    bool restoreRequested = false;
    int32_t saved = 0;
    int32_t restarts = 0;
};
