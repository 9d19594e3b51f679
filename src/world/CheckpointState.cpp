#include "world/CheckpointState.h"

int32_t CheckpointState::recordSave()
{
    if (!enabled)
        return 0;
    kept = true;
    return ++saved;
}

bool CheckpointState::recordRestart()
{
    if (!canRestore())
        return false;
    ++restarts;
    return true;
}

bool CheckpointState::takeRestoreRequest()
{
    const bool asked = restoreRequested;
    restoreRequested = false;
    return asked;
}
