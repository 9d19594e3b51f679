/*
 * Keeps the list of running particle emitters and turns effect requests into new ones. The
 * spawners fill an EmitterSpawn with a sheet hash, a place and the settings of their kind, and
 * pass it with the kind's name through spawn to the registry; addEmitter then appends the result.
 * Afterwards update steps the list and removes what has finished, while the two draw calls walk
 * the same list, one for the low pools and one for the high, so other things can be drawn between
 * them.
 */
#include "effects/EmitterManager.h"

#include "core/NameHash.h"
#include "tiles/TileDefs.h"

namespace {
// Length of one frame at about 60 frames a second, the unit in which emitters are stepped.
constexpr float kMicrosPerFrame = 16666.0f;

uint32_t tilesSheet() { return NameHash("tiles").value; }
uint32_t objectsSheet() { return NameHash("objects").value; }

// The image of a tile type's slot; an id past the sheet (no image) shows cell 0.
uint16_t tileImage(int tileType, int index)
{
    const uint16_t id = tileImageId(uint16_t(tileType), index);
    return id == kNoTileImage ? 0 : id;
}

// The mist pools: the high pass, the low pass.
constexpr int32_t kHighPool = 0;
// Both values must agree with the pool modes of ObjectMistEmitter, where 2 picks either pool at
// random and any further value emits nothing.
constexpr int32_t kLowPool = 1;

// Mist of one tile image over the cell, in a pool.
void spawnMist(EmitterManager& manager, uint16_t image, int col, int row, int direction, int32_t poolMode)
{
    // Designated initializers must follow the declaration order of EmitterSpawn's fields; a field
    // left out keeps its default.
    manager.spawn("object_mist",
        {.sheet = tilesSheet(), .col = col, .row = row, .direction = direction, .image = image, .poolMode = poolMode});
}
} // namespace

void EmitterManager::addEmitter(std::shared_ptr<SSEParticleEmitter> emitter)
{
    // A null pointer is dropped here, so the update and draw loops can dereference the entries
    // without a test.
    if (emitter)
        emitters.push_back(std::move(emitter));
}

void EmitterManager::spawn(std::string_view kind, const EmitterSpawn& spawn)
{
    addEmitter(EmitterRegistry::instance().create(kind, spawn));
}

void EmitterManager::update(uint32_t elapsedMicros, const ParticleScene& scene)
{
    // The step is fractional: 8,333 microseconds give 0.5 frames and 33,332 give 2.
    const float frames = float(elapsedMicros) / kMicrosPerFrame;
    for (auto it = emitters.begin(); it != emitters.end();) {
        (*it)->update(frames, scene);
        // Tested after the step, so an emitter that finishes in this update is not drawn again
        // from this list. erase returns the following element, which is why the iterator moves on
        // only in the other branch.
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

// Gives up only the list's references; an emitter that a caller still holds lives on, but is no
// longer stepped or drawn from here.
void EmitterManager::clear() { emitters.clear(); }

void EmitterManager::spawnTileCrumble(int tileType, int imageIndex, int col, int row, int direction)
{
    spawn("block_crumble",
        {.sheet = tilesSheet(),
            .col = col,
            .row = row,
            .direction = direction,
            .image = tileImage(tileType, imageIndex),
            .collide = true});
}

void EmitterManager::spawnTileCrumbleEx(int tileType, int col, int row, int direction, bool collide)
{
    spawn("block_crumble",
        {.sheet = tilesSheet(),
            .col = col,
            .row = row,
            .direction = direction,
            .image = tileImage(tileType, 0),
            .collide = collide});
}

void EmitterManager::spawnObjectCrumble(uint16_t imageId, float x, float y, bool collide)
{
    // The image id is passed on as it is, without the fallback to cell 0 that tile images get.
    spawn("object_crumble", {.sheet = objectsSheet(), .x = x, .y = y, .image = imageId, .collide = collide});
}

void EmitterManager::spawnObjectShatter(float x, float y)
{
    // No image is given, as ObjectShatterEmitter's constructor takes none.
    spawn("object_shatter", {.sheet = objectsSheet(), .x = x, .y = y});
}

void EmitterManager::spawnTileChunks(int tileType, int col, int row, int direction)
{
    spawn("chunk_fling",
        {.sheet = tilesSheet(), .col = col, .row = row, .direction = direction, .image = tileImage(tileType, 0)});
}

void EmitterManager::spawnSparks(float x, float y, int direction, uint32_t argb, bool collide)
{
    spawn("spark_fling",
        {.sheet = tilesSheet(), .x = x, .y = y, .direction = direction, .collide = collide, .colour = argb});
}

void EmitterManager::spawnTileMist(int tileType, int imageIndex, int col, int row, int direction)
{
    spawnMist(*this, tileImage(tileType, imageIndex), col, row, direction, kLowPool);
}

void EmitterManager::spawnTileMistHigh(int tileType, int imageIndex, int col, int row, int direction)
{
    spawnMist(*this, tileImage(tileType, imageIndex), col, row, direction, kHighPool);
}

void EmitterManager::spawnPlainMist(int col, int row) { spawnMist(*this, tileImage(0, 0), col, row, 0, kLowPool); }

void EmitterManager::spawnStompMist(int tileType, int col, int row)
{
    spawnMist(*this, tileImage(tileType, 0), col, row, 4, kHighPool);
}

void EmitterManager::spawnFroth(float x, float y) { spawn("froth", {.sheet = tilesSheet(), .x = x, .y = y}); }

void EmitterManager::spawnFlame(int col, int row) { spawn("flame", {.col = col, .row = row}); }

void EmitterManager::spawnCashBurst(int tileX, int tileY)
{
    spawn("cash_fling",
        {.sheet = objectsSheet(),
            .col = tileX,
            .row = tileY,
            .direction = 4,
            .count = 30,
            .coinKind = 5,
            .homing = false});
}

void EmitterManager::spawnCashPiece(int tileX, int tileY)
{
    spawn("cash_fling",
        {.sheet = objectsSheet(),
            .col = tileX,
            .row = tileY,
            .direction = 0,
            .count = 1,
            .coinKind = 4,
            .homing = true});
}

void EmitterManager::spawnSpray(float x, float y, int direction, int frames, int perFrame)
{
    // With frames 10 and perFrame 3 this makes 27 pieces, 3 on each of 9 updates; frames 1 makes
    // none.
    spawn("spray",
        {.sheet = objectsSheet(), .x = x, .y = y, .direction = direction, .frames = frames, .perFrame = perFrame});
}

void EmitterManager::spawnEffect(int imageIndex, int col, int row, float spreadX, float spreadY, int count)
{
    // The index is cut to 16 bits, so 65,537 would select image 1.
    spawn("effect",
        {.sheet = objectsSheet(),
            .col = col,
            .row = row,
            .image = uint16_t(imageIndex),
            .spreadX = spreadX,
            .spreadY = spreadY,
            .count = count});
}

void EmitterManager::spawnFloaty(uint16_t imageId, int tileX, int tileY, int direction, int rounds)
{
    // The cell becomes the pixel position of its corner: cell (2, 3) gives (64, 96). The maximum
    // is exclusive, 3 + rand() % 3, hence 3 to 5 bubbles a round.
    spawn("floaty",
        {.sheet = tilesSheet(),
            .x = 32.0f * float(tileX),
            .y = 32.0f * float(tileY),
            .direction = direction,
            .image = imageId,
            .rounds = rounds,
            .minimum = 3,
            .maximum = 6});
}
