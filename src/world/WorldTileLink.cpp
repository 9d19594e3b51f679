/*
 * Passes the tile map's requests on to the world that owns the map. Cell occupancy is answered by
 * the base world, so it works in the editor too; the other requests concern the play world and its
 * miners, objects, flags or emitters. With no play world, queries return a neutral value such as
 * 0, false or kNoMiner, and commands do nothing. Miner ids are indexes into the play world's miner
 * list, and changes to a miner pass through withMiner, which skips an id that finds nobody.
 */
#include "world/WorldTileLink.h"

#include "characters/Miner.h"
#include "effects/EmitterManager.h"
#include "objects/FrontEffect.h"
#include "objects/LightCarrier.h"
#include "script/NamedFlags.h"
#include "world/World.h"

// Stores a reference and a pointer without calling into either or owning them, so the world must
// outlive every call made through the link.
WorldTileLink::WorldTileLink(BaseWorld& baseWorld, World* playWorld)
    : base(baseWorld)
    , play(playWorld)
{
}

// The map argument is ignored: a link serves one base world, which is asked directly.
bool WorldTileLink::isCellOccupied(TileMap&, int col, int row, int kind, int direction, bool checkPushed)
{
    return base.isCellOccupied(col, row, kind, direction, checkPushed);
}

Miner* WorldTileLink::miner(MinerId id) const { return play ? play->miners().at(id) : nullptr; }

int WorldTileLink::minerCount() { return play ? int(play->miners().size()) : 0; }

TileWorld::MinerId WorldTileLink::nearestMinerInColumn(int col, int row, int& distance)
{
    int index = 0;
    // Two constants meet here: WorldMiners::kNoMiner is compared with the distance, while the
    // plain kNoMiner returned is TileWorld's id. The distance is overwritten even when no miner is
    // found, but left as it was when there is no play world.
    if (!play || (distance = play->miners().nearestInColumn(col, row, &index)) == WorldMiners::kNoMiner)
        return kNoMiner;
    return MinerId(index);
}

bool WorldTileLink::isMinerAt(int col, int row) { return play && play->miners().isMinerAt(col, row); }

TileWorld::MinerId WorldTileLink::findMinerNear(int col, int row)
{
    if (!play)
        return kNoMiner;
    // findNear gives a pointer while the tile map works with ids, so the list is searched for the
    // same object and its index becomes the id. If nothing was found, no miner in the list matches
    // and the loop falls through to kNoMiner.
    const Miner* found = play->miners().findNear(col, row);
    const auto& miners = play->miners().list();
    for (std::size_t i = 0; i < miners.size(); ++i) {
        if (miners[i].get() == found)
            return MinerId(i);
    }
    return kNoMiner;
}

IntPoint WorldTileLink::minerCell(MinerId id)
{
    const Miner* m = miner(id);
    // A missing miner yields a default IntPoint, which carries no sign of failure; a caller that
    // must tell the difference has to check the id first.
    return m ? IntPoint {m->col(), m->row()} : IntPoint {};
}

void WorldTileLink::setCol(MinerId id, int col)
{
    withMiner(id, [&](Miner& m) { m.setCol(col); });
}

void WorldTileLink::setRow(MinerId id, int row)
{
    withMiner(id, [&](Miner& m) { m.setRow(row); });
}

void WorldTileLink::setDirection(MinerId id, int direction)
{
    withMiner(id, [&](Miner& m) { m.setFacing(direction); });
}

void WorldTileLink::forceButton(MinerId id, uint8_t button)
{
    withMiner(id, [&](Miner& m) { m.forceButton(button); });
}

void WorldTileLink::forceRecall(MinerId id)
{
    // Only recall is set; the other controls keep the defaults of MinerControls.
    MinerControls recall;
    recall.recall = 1;
    withMiner(id, [&](Miner& m) { m.forceControls(recall); });
}

void WorldTileLink::playAnimation(MinerId id, bool force, uint32_t animation)
{
    withMiner(id, [&](Miner& m) { m.playAnimation(force, animation); });
}

// A "%" name is a flag of this map's own world, as localFlag is; the editor has none.
int32_t WorldTileLink::getNamedFlag(const std::string& name) { return ::getNamedFlag(play, name); }

// The leading :: is needed because the member of the same name hides the free function. A null
// play world is handed on here rather than checked.
void WorldTileLink::setNamedFlag(const std::string& name, int32_t value) { ::setNamedFlag(play, name, value); }

// The editor reads 0, the same as a flag holding 0, and since setLocalFlag drops writes there, a
// value set in the editor never reads back.
int32_t WorldTileLink::localFlag(uint32_t hash) { return play ? play->localFlag(hash) : 0; }

void WorldTileLink::setLocalFlag(uint32_t hash, int32_t value)
{
    if (play)
        play->setLocalFlag(hash, value);
}

bool WorldTileLink::spawnObject(int32_t objectType, int col, int row)
{
    // False covers both having no play world and a spawn that was refused.
    return play && play->objects().spawn(objectType, col, row);
}

bool WorldTileLink::hasObjectOfType(int32_t objectType, int col, int row)
{
    return play && !play->objects().ofTypeAtCell(objectType, col, row).empty();
}

bool WorldTileLink::spawnTileLight(int col, int row, const RenderLight& light)
{
    std::shared_ptr<Objects::GameObject> made;
    if (!play || !play->objects().spawnInto(made, kObjectLightTileWatcher, col, row))
        return false;
    // The spawn hands back a plain game object, and the light can only be set on a LightCarrier.
    // The cast gives null for an empty pointer as well as for another type, so both end in false.
    // The raw pointer is used only while `made` keeps the object alive.
    auto* carrier = dynamic_cast<Objects::LightCarrier*>(made.get());
    if (!carrier)
        return false;
    carrier->setLight(light);
    return true;
}

int32_t WorldTileLink::tickCount() { return play ? play->tickCount() : 0; }

void WorldTileLink::spawnTileCrumble(int tileType, int imageIndex, int col, int row, int direction)
{
    // As in the emitter calls below, the effect is skipped without a play world and the caller is
    // not told.
    if (play)
        play->emitters().spawnTileCrumble(tileType, imageIndex, col, row, direction);
}

void WorldTileLink::spawnTileChunks(int tileType, int col, int row, int direction)
{
    if (play)
        play->emitters().spawnTileChunks(tileType, col, row, direction);
}

void WorldTileLink::spawnTileMist(int tileType, int imageIndex, int col, int row, int direction)
{
    if (play)
        play->emitters().spawnTileMist(tileType, imageIndex, col, row, direction);
}

void WorldTileLink::spawnTileMistHigh(int tileType, int imageIndex, int col, int row, int direction)
{
    if (play)
        play->emitters().spawnTileMistHigh(tileType, imageIndex, col, row, direction);
}

void WorldTileLink::spawnPlainMist(int col, int row)
{
    if (play)
        play->emitters().spawnPlainMist(col, row);
}

void WorldTileLink::spawnStompMist(int tileType, int col, int row)
{
    if (play)
        play->emitters().spawnStompMist(tileType, col, row);
}

void WorldTileLink::spawnSparks(float x, float y, int direction, uint32_t argb, bool tileCollision)
{
    if (play)
        play->emitters().spawnSparks(x, y, direction, argb, tileCollision);
}

void WorldTileLink::spawnEffect(int imageIndex, int col, int row, float a, float b, int particleCount)
{
    if (play)
        play->emitters().spawnEffect(imageIndex, col, row, a, b, particleCount);
}

void WorldTileLink::spawnFrontEffect(
    int col, int row, const std::string& animation, bool flip, int xOffset, int yOffset)
{
    // Unlike its neighbours this one goes through a free function taking the world itself, not
    // through the emitters. The braces fill EffectSpec by position, so its field order matters,
    // and the result is dropped on purpose.
    if (play)
        (void)::spawnFrontEffect(*play, col, row, EffectSpec {animation, flip, xOffset, yOffset});
}

void WorldTileLink::spawnFlame(int col, int row)
{
    if (play)
        play->emitters().spawnFlame(col, row);
}
