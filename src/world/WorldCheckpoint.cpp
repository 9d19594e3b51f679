// The checkpoint snapshot of a play world: saving it, and the return that rebuilds the stage.

#include "characters/Miner.h"
#include "core/SaveGame.h"
#include "effects/EmitterManager.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/ScriptedSequence.h"
#include "world/World.h"

#include <algorithm>

int32_t World::saveCheckpoint()
{
    if (!checkpointPart.isEnabled())
        return 0;
    const Miner& saver = player(); // a world without a player cannot keep a checkpoint
    CheckpointState& snapshot = checkpointPart;
    snapshot.tiles = tileMap;
    snapshot.clearObjects();
    snapshot.collectedBits = saveGame().levelRecord(stageKey).collectedBits;
    // Objects removed in this tick are still listed, and saved.
    Bytes& blobs = snapshot.blobBuffer();
    for (const ObjectEntry& entry : objectPart.list()) {
        const std::size_t start = blobs.size();
        serializeFields(blobs, *entry.object);
        snapshot.addObject(entry.object->col, entry.object->row, entry.type, start);
    }
    snapshot.playerCol = saver.col();
    snapshot.playerRow = saver.row();
    snapshot.localFlags = flags;
    std::copy(std::begin(stage.ambient), std::end(stage.ambient), std::begin(snapshot.ambient));
    snapshot.lightMultiplier = stage.lightMultiplier;
    return checkpointPart.recordSave();
}

void World::restoreCheckpoint()
{
    if (!checkpointPart.canRestore())
        return;
    const CheckpointState& snapshot = checkpointPart;
    soundPlayer().stopAllLoops();
    // Sequences that belong to the moment of play (explosions, cutscenes) end here; the others keep
    // running with their state.
    std::erase_if(sequences, [](const std::shared_ptr<ScriptedSequence>& s) {
        if (!s->endsOnReset())
            return false;
        s->dropped();
        return true;
    });
    (void)checkpointPart.recordRestart();
    // Items collected since the snapshot count as not collected again.
    saveGame().levelRecord(stageKey).collectedBits = snapshot.collectedBits;

    minerPart.keepOnlyPlayer();
    player().placeAt(snapshot.playerCol, snapshot.playerRow);
    player().active = 1;

    tileMap = snapshot.tiles;
    objectPart.clearPending();
    objectPart.reset();
    objectPart.rebuildIndex();
    auto& registry = ObjectTypeRegistry::instance();
    for (const SavedObject& saved : snapshot.objects()) {
        std::shared_ptr<Objects::GameObject> object;
        // An object that now refuses its place is left out; the restore goes on without it.
        if (!registry.createFromProperties(
                *this, saved.type, saved.col, saved.row, snapshot.blobOf(saved), object, false))
            continue;
        if (saved.type == kObjectCameraCollide || saved.type == kObjectCameraFlaggedCollide)
            objectPart.addCameraCollider(object);
        objectPart.insert(saved.type, std::move(object));
    }
    objectPart.compactAndReset();

    view.setCellUnclamped(snapshot.playerCol, snapshot.playerRow + stage.cameraYOffset);
    objectPart.pushCamera();
    view.clampTarget();
    view.settleAfterReturn();

    flags = snapshot.localFlags;
    std::copy(std::begin(snapshot.ambient), std::end(snapshot.ambient), std::begin(stage.ambient));
    stage.lightMultiplier = snapshot.lightMultiplier;
    view.shake().reset();
    emitterPart.clear();
    checkpointPart.runReturnHooks(*this);
    // Filed again at once, so the miners and objects of the rest of this tick meet the restored
    // objects and those the hooks added (an index over the emptied list would let the player walk
    // through them).
    objectPart.rebuildIndex();
}
