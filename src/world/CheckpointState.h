#pragma once
// The checkpoint of a play world: whether checkpoints are on, the snapshot of the stage kept at the
// last save (tile map, every listed object's cell, kind and field blob, the player's cell, the
// stage-local flags, the stage's collected word and the ambient lighting), the save and restart
// counts, a restore asked for the next tick, and the hooks told of every return. The world fills
// and reads the snapshot (`World::saveCheckpoint`, `World::restoreCheckpoint`). Owned by its
// `World` (`world.checkpoints()`); GUI thread only.

#include "core/ByteIO.h"
#include "tiles/TileMap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

class World;

// One object of the snapshot: its cell, its kind and where its field blob lies in the snapshot's
// blob bytes.
struct SavedObject
{
    int32_t col = 0;
    int32_t row = 0;
    int32_t type = 0;
    uint32_t blobOffset = 0;
    uint32_t blobSize = 0;
};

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
    // Checkpoints off or on again: nothing kept, the save count 0 and the snapshot emptied.
    void restart(bool on);

    // A restore asked for (deaths, the player's recall) waits for the next logic tick.
    void requestRestore() { restoreRequested = true; }
    bool isRestoreRequested() const { return restoreRequested; }
    // Answers whether a restore was asked for and clears the request.
    bool takeRestoreRequest();

    // The snapshot emptied: the player's cell (-1, -1), an empty map, no objects, no flags.
    void clearSnapshot();
    // The blob of a saved object.
    std::span<const uint8_t> blobOf(const SavedObject& object) const
    {
        return std::span<const uint8_t>(blobBytes).subspan(object.blobOffset, object.blobSize);
    }
    // Every object's blob, back to back in list order.
    const Bytes& blobs() const { return blobBytes; }
    // Starts the object list of a new snapshot.
    void clearObjects();
    // Appends an object whose blob was just appended to `blobBuffer()` from `start` on.
    void addObject(int32_t col, int32_t row, int32_t type, std::size_t start);
    Bytes& blobBuffer() { return blobBytes; }
    const std::vector<SavedObject>& objects() const { return savedObjects; }

    int32_t playerCol = -1;
    int32_t playerRow = -1;
    TileMap tiles;
    int32_t collectedBits = 0;
    std::map<uint32_t, int32_t> localFlags;
    uint16_t ambient[3] = {};
    uint16_t lightMultiplier = 0;

    // Told after every return to the checkpoint, once the stage is rebuilt (a script interpreter
    // starts the stage's return scripts here). Answers an id for removeReturnHook.
    using ReturnHook = std::function<void(World&)>;
    int32_t addReturnHook(ReturnHook hook);
    void removeReturnHook(int32_t id);
    // Calls the hooks in the order they were added (over a copy: a hook may add or remove hooks).
    void runReturnHooks(World& world) const;

private:
    bool enabled = true;
    bool kept = false;
    bool restoreRequested = false;
    int32_t saved = 0;
    int32_t restarts = 0;
    std::vector<SavedObject> savedObjects;
    Bytes blobBytes;
    std::vector<std::pair<int32_t, ReturnHook>> hooks;
    int32_t nextHookId = 1;
};
