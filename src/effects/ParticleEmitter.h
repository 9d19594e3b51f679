#pragma once
// Particle pools and the emitter base every particle effect derives from. A pool is a fixed set of
// slots in structure-of-arrays form, filled once in order and stepped together; an emitter owns a
// low pool (drawn behind the objects and characters) and a high pool (drawn in front of them) and
// decides in its subclass what to emit and when. GUI thread only.
//
// Units: stage pixels (32 a tile), velocities in pixels per frame, accelerations in pixels per
// frame squared (one frame = 16,666 microseconds), rotations in radians, lives in frames.

#include "core/GameRandom.h"
#include "render/SpriteFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TileMap;

// What the particles see of the world they fly in during one manager update: the tile map they
// collide with and the player's cell coins fly to. Any of it may be missing.
struct ParticleScene
{
    const TileMap* map = nullptr;
    bool hasPlayer = false;
    int32_t playerCol = 0;
    int32_t playerRow = 0;
};

// The random stream of every particle: the game's generator with a state of its own, so drawn
// frames (whose number depends on the machine) never move the game's stream that replays repeat.
GameRandomStream& particleRandom();
// particleRandom().next() % n.
inline int particleRand(int n) { return particleRandom().next() % n; }

// How one particle is drawn (44 bytes).
struct ParticleSprite
{
    uint32_t colour = 0;
    SpriteFrame frame;
    float overlayU = 0.0f;
    float overlayV = 0.0f;
};
static_assert(sizeof(ParticleSprite) == 44);

// The record an emitter fills to add one particle.
struct ParticleSpawn
{
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
    float ax = 0.0f;
    float ay = 0.0f;
    float life = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    SpriteFrame frame;
    float overlayU = 0.0f;
    float overlayV = 0.0f;
    uint8_t tag = 0;
};

class SSEParticleEmitter;

// One pool. The float arrays and the alive bytes are 16-byte aligned and the capacity is a multiple
// of 4, so the step runs four slots per instruction.
struct ParticleArrays
{
    struct AlignedFree
    {
        void operator()(void* p) const;
    };
    template <class T> using Slots = std::unique_ptr<T[], AlignedFree>;

    Slots<float> x, y, vx, vy, ax, ay, rotation, spin, life;
    Slots<uint8_t> alive;
    std::unique_ptr<ParticleSprite[]> sprites;
    std::unique_ptr<uint8_t[]> tags;
    int32_t capacity = 0;
    int32_t used = 0;
    uint8_t finished = 0;

    // capacity = 4 * (n / 4) + 4; every array made for it, used and finished 0, then clear().
    void allocate(int32_t n);
    // Zeroes the float arrays and the alive bytes of every slot.
    void clear();
    // Frees every array; a pool that has none ends the program (an emitter releases each pool once).
    void release();
    bool allocated() const { return x != nullptr; }

    // Semi-implicit Euler over every slot up to the capacity; a slot whose life reaches 0 dies; a
    // pool whose every slot is dead is finished, otherwise it collides when its owner does.
    void step(const SSEParticleEmitter& owner, float frames, const ParticleScene& scene);
    // Bounces every live particle off the solid tiles of the map (nothing without one).
    void collideWithTiles(float frames, const ParticleScene& scene);

    // The slot a spawn fills (dropped silently when the pool is full).
    void add(const ParticleSpawn& spawn, bool withTag);
};

class SSEParticleEmitter
{
public:
    // Both pools allocated for n particles; no collision.
    SSEParticleEmitter(uint32_t sheetHash, int32_t n);
    virtual ~SSEParticleEmitter();
    SSEParticleEmitter(const SSEParticleEmitter&) = delete;
    SSEParticleEmitter& operator=(const SSEParticleEmitter&) = delete;

    // One drawn frame of `frames` (fraction of 16,666 us). Base: steps the low, then the high pool.
    virtual void update(float frames, const ParticleScene& scene);
    // Draws one pool's live particles with the overlay technique, fading over the last 15 frames.
    virtual void drawPool(const ParticleArrays& pool) const;
    // Base: both pools finished.
    virtual bool isFinished() const;

    void addLowParticle(const ParticleSpawn& spawn) { lowPool.add(spawn, false); }
    // The high pool also keeps the spawn's tag.
    void addHighParticle(const ParticleSpawn& spawn) { highPool.add(spawn, true); }

    uint8_t collides = 0;
    uint32_t sheet = 0;
    ParticleArrays lowPool;
    ParticleArrays highPool;

protected:
    void stepPools(float frames, const ParticleScene& scene);
};

// The sheets particles come from: 1024 x 1024 atlases of 32-pixel cells.
inline constexpr SheetSize kParticleSheet {1024.0f, 1024.0f};
