#include "effects/EmitterManager.h"

#include "core/NameHash.h"
#include "effects/EmitterKinds.h"
#include "tiles/TileDefs.h"

namespace {
constexpr float kMicrosPerFrame = 16666.0f;

uint32_t tilesSheet() { return NameHash("tiles").value; }
uint32_t objectsSheet() { return NameHash("objects").value; }

// The image of a tile type's slot; an id past the sheet (no image) shows cell 0.
uint16_t tileImage(int tileType, int index)
{
    const uint16_t id = tileImageId(uint16_t(tileType), index);
    return id == kNoTileImage ? 0 : id;
}
} // namespace

void EmitterManager::addEmitter(std::shared_ptr<SSEParticleEmitter> emitter)
{
    if (emitter)
        emitters.push_back(std::move(emitter));
}

void EmitterManager::update(uint32_t elapsedMicros, const ParticleScene& scene)
{
    const float frames = float(elapsedMicros) / kMicrosPerFrame;
    for (auto it = emitters.begin(); it != emitters.end();) {
        (*it)->update(frames, scene);
        if ((*it)->isFinished())
            it = emitters.erase(it);
        else
            ++it;
    }
}

void EmitterManager::drawLowPools() const
{
    for (const auto& e : emitters)
        e->drawPool(e->lowPool);
}

void EmitterManager::drawHighPools() const
{
    for (const auto& e : emitters)
        e->drawPool(e->highPool);
}

void EmitterManager::clear() { emitters.clear(); }

void EmitterManager::spawnTileCrumble(int tileType, int imageIndex, int col, int row, int direction)
{
    addEmitter(std::make_shared<BlockCrumbleEmitter>(
        tilesSheet(), col, row, direction, tileImage(tileType, imageIndex), true));
}

void EmitterManager::spawnTileCrumbleEx(int tileType, int col, int row, int direction, bool collide)
{
    addEmitter(
        std::make_shared<BlockCrumbleEmitter>(tilesSheet(), col, row, direction, tileImage(tileType, 0), collide));
}

void EmitterManager::spawnObjectCrumble(uint16_t imageId, float x, float y, bool collide)
{
    addEmitter(std::make_shared<ObjectCrumbleEmitter>(objectsSheet(), x, y, imageId, collide));
}

void EmitterManager::spawnObjectShatter(float x, float y)
{
    addEmitter(std::make_shared<ObjectShatterEmitter>(objectsSheet(), x, y));
}

void EmitterManager::spawnTileChunks(int tileType, int col, int row, int direction)
{
    addEmitter(std::make_shared<ChunkFlingEmitter>(tilesSheet(), col, row, direction, tileImage(tileType, 0)));
}

void EmitterManager::spawnSparks(float x, float y, int direction, uint32_t argb, bool collide)
{
    addEmitter(std::make_shared<SparkFlingEmitter>(tilesSheet(), x, y, direction, argb, collide));
}

void EmitterManager::spawnTileMist(int tileType, int imageIndex, int col, int row, int direction)
{
    addEmitter(
        std::make_shared<ObjectMistEmitter>(tilesSheet(), col, row, direction, tileImage(tileType, imageIndex), 1));
}

void EmitterManager::spawnTileMistHigh(int tileType, int imageIndex, int col, int row, int direction)
{
    addEmitter(
        std::make_shared<ObjectMistEmitter>(tilesSheet(), col, row, direction, tileImage(tileType, imageIndex), 0));
}

void EmitterManager::spawnPlainMist(int col, int row)
{
    addEmitter(std::make_shared<ObjectMistEmitter>(tilesSheet(), col, row, 0, tileImage(0, 0), 1));
}

void EmitterManager::spawnStompMist(int tileType, int col, int row)
{
    addEmitter(std::make_shared<ObjectMistEmitter>(tilesSheet(), col, row, 4, tileImage(tileType, 0), 0));
}

void EmitterManager::spawnFroth(float x, float y) { addEmitter(std::make_shared<FrothEmitter>(tilesSheet(), x, y)); }

void EmitterManager::spawnFlame(int col, int row) { addEmitter(std::make_shared<FlameEmitter>(col, row)); }

void EmitterManager::spawnCashBurst(int tileX, int tileY)
{
    addEmitter(std::make_shared<CashFlingEmitter>(objectsSheet(), tileX, tileY, 4, 5, false, 30));
}

void EmitterManager::spawnCashPiece(int tileX, int tileY)
{
    addEmitter(std::make_shared<CashFlingEmitter>(objectsSheet(), tileX, tileY, 0, 4, true, 1));
}

void EmitterManager::spawnSpray(float x, float y, int direction, int frames, int perFrame)
{
    addEmitter(std::make_shared<SprayEmitter>(objectsSheet(), x, y, direction, frames, perFrame));
}

void EmitterManager::spawnEffect(int imageIndex, int col, int row, float spreadX, float spreadY, int count)
{
    addEmitter(
        std::make_shared<EffectEmitter>(uint16_t(imageIndex), objectsSheet(), col, row, spreadX, spreadY, count));
}

void EmitterManager::spawnFloaty(uint16_t imageId, int tileX, int tileY, int direction, int rounds)
{
    addEmitter(std::make_shared<FloatyEmitter>(
        tilesSheet(), 32.0f * float(tileX), 32.0f * float(tileY), direction, rounds, 3, 6, imageId));
}
