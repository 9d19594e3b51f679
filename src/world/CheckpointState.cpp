/*
 * Keeps the bookkeeping of a checkpoint, while the caller fills the snapshot itself. For a new
 * object list, clearObjects comes first, then each blob is appended to the shared buffer and
 * followed by its addObject. Restarting empties the snapshot and save count but leaves the restart
 * count, hooks and pending request alone.
 */
#include "world/CheckpointState.h"

#include <algorithm>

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

void CheckpointState::restart(bool on)
{
    kept = false;
    enabled = on;
    saved = 0;
    clearSnapshot();
}

bool CheckpointState::takeRestoreRequest()
{
    const bool asked = restoreRequested;
    restoreRequested = false;
    return asked;
}

void CheckpointState::clearSnapshot()
{
    playerCol = -1;
    playerRow = -1;
    tiles = TileMap();
    collectedBits = 0;
    clearObjects();
    localFlags.clear();
    std::fill(std::begin(ambient), std::end(ambient), uint16_t(0));
    lightMultiplier = 0;
}

void CheckpointState::clearObjects()
{
    savedObjects.clear();
    blobBytes.clear();
}

void CheckpointState::addObject(int32_t col, int32_t row, int32_t type, std::size_t start)
{
    // The blob runs from start to the buffer's end, so call this before appending the next one:
    // start 40 with 100 bytes held gives size 60.
    savedObjects.push_back({col, row, type, uint32_t(start), uint32_t(blobBytes.size() - start)});
}

int32_t CheckpointState::addReturnHook(ReturnHook hook)
{
    const int32_t id = nextHookId++;
    hooks.emplace_back(id, std::move(hook));
    return id;
}

void CheckpointState::removeReturnHook(int32_t id)
{
    std::erase_if(hooks, [id](const auto& entry) { return entry.first == id; });
}

void CheckpointState::runReturnHooks(World& world) const
{
    const auto called = hooks;
    for (const auto& [id, hook] : called)
        if (hook)
            hook(world);
}
