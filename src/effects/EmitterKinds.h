#pragma once
// The particle effects of the game: each kind decides how many particles it emits, when, from which
// piece of which image, with which velocities, lives, colours and pool; the base steps, collides
// and draws them. Image ids address 32-pixel cells of a 1024 x 1024 sheet (column id % 32, row
// (id / 32) % 32); overlays come from the overlay region at y = 320 of the same sheet. Directions
// are TileDir codes (tiles/Block.h): 1 right... as the callers pass them; 0 is none. GUI thread only.

#include "effects/ParticleEmitter.h"

// Debris of one tile image: up to 36 pieces of 8 x 8, fewer next to solid neighbours.
class BlockCrumbleEmitter : public SSEParticleEmitter
{
public:
    BlockCrumbleEmitter(
        uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId, bool collide);
    void update(float frames, const ParticleScene& scene) override;
    virtual void emit(const ParticleScene& scene);

    int32_t col = 0;
    int32_t row = 0;
    int32_t direction = 0;
    uint16_t imageId = 0;
    uint8_t emitted = 0;
};

// Debris of one object image from a pixel position: 16 pieces of 8 x 8.
class ObjectCrumbleEmitter : public SSEParticleEmitter
{
public:
    ObjectCrumbleEmitter(uint32_t sheetHash, float x, float y, uint16_t imageId, bool collide);
    void update(float frames, const ParticleScene& scene) override;
    virtual void emit();

    float x = 0.0f;
    float y = 0.0f;
    int32_t direction = 0;
    uint16_t imageId = 0;
    uint8_t emitted = 0;

protected:
    // Spin divisor and whether every piece goes to the high pool.
    float spinDivisor = 200.0f;
    bool allHigh = false;
};

// The same pieces with a slower spin, all in front (a checkpoint's shatter).
class ObjectShatterEmitter : public ObjectCrumbleEmitter
{
public:
    ObjectShatterEmitter(uint32_t sheetHash, float x, float y);
    static constexpr uint16_t kImage = 29;
};

// Nine translucent 16 x 16 pieces of a tile image drifting off. Pool mode 0 high, 1 low, 2 either
// at random; any other mode emits nothing.
class ObjectMistEmitter : public BlockCrumbleEmitter
{
public:
    ObjectMistEmitter(
        uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId, int32_t poolMode);
    void emit(const ParticleScene& scene) override;

    int32_t poolMode = 0;

protected:
    void addByMode(const ParticleSpawn& spawn);
};

// Nine pairs of a dark flame quad and a bright ember over a cell (explosions).
class FlameEmitter : public ObjectMistEmitter
{
public:
    FlameEmitter(int32_t col, int32_t row);
    void emit(const ParticleScene& scene) override;
    void update(float frames, const ParticleScene& scene) override;
    static constexpr uint16_t kImage = 288;
};

// Four translucent pieces of foam at the foot of a waterfall, in front.
class FrothEmitter : public SSEParticleEmitter
{
public:
    FrothEmitter(uint32_t sheetHash, float x, float y);
    void update(float frames, const ParticleScene& scene) override;
    virtual void emit();
    static constexpr uint16_t kImage = 290;

    float x = 0.0f;
    float y = 0.0f;
    int32_t direction = 4;
    uint16_t imageId = kImage;
    uint8_t emitted = 0;
    int32_t poolMode = 0;
};

// A spray of 8 x 8 pieces: `perFrame` pieces on each of frames - 1 updates.
class SprayEmitter : public SSEParticleEmitter
{
public:
    SprayEmitter(uint32_t sheetHash, float x, float y, int32_t direction, int32_t frames, int32_t perFrame);
    void update(float frames, const ParticleScene& scene) override;
    static constexpr uint16_t kImage = 111;

    float x = 0.0f;
    float y = 0.0f;
    int32_t counter = 0;
    int32_t frames = 0;
    int32_t perFrame = 0;
    int32_t direction = 0;
    uint16_t imageId = kImage;
};

// Rising bubbles: minimum + rand() % (maximum - minimum) of them on each of `rounds` updates. A
// maximum not above the minimum gives the minimum every round.
class FloatyEmitter : public SSEParticleEmitter
{
public:
    FloatyEmitter(uint32_t sheetHash, float x, float y, int32_t direction, int32_t rounds, int32_t minimum,
        int32_t maximum, uint16_t imageId);
    void update(float frames, const ParticleScene& scene) override;

    float x = 0.0f;
    float y = 0.0f;
    int32_t roundsLeft = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t direction = 0;
    uint16_t imageId = 0;
};

// Animated coins thrown from a cell, optionally flying to the player at the end.
class CashFlingEmitter : public SSEParticleEmitter
{
public:
    CashFlingEmitter(uint32_t sheetHash, int32_t tileX, int32_t tileY, int32_t direction, int32_t coinKind, bool homing,
        int32_t count);
    void update(float frames, const ParticleScene& scene) override;
    bool isFinished() const override;
    void emitCoin(int32_t kind);
    void animateCoins();
    // The eight animation frames of coin kind k (0-5).
    static const SpriteFrame& coinFrame(int32_t kind, int32_t number);
    static constexpr int32_t kKinds = 6;

    float x = 0.0f;
    float y = 0.0f;
    float baseVx = 0.0f;
    float baseVy = 0.0f;
    uint8_t homing = 0;
    int32_t direction = 0;
    int32_t coinsLeft = 0;
    int32_t homingTimer = 80;
    int32_t coinKind = 0;
};

// Seven 4 x 4 chunks thrown from a tile face along one path, one every second update.
class ChunkFlingEmitter : public SSEParticleEmitter
{
public:
    ChunkFlingEmitter(uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId);
    void update(float frames, const ParticleScene& scene) override;
    bool isFinished() const override;
    virtual void emit();
    virtual void emitTrail();

    float x = 0.0f;
    float y = 0.0f;
    float baseVx = 0.0f;
    float baseVy = 0.0f;
    int32_t direction = 0;
    uint16_t imageId = 0;
    int32_t piecesLeft = 12;

protected:
    // For the sparks, which build their own path.
    ChunkFlingEmitter(uint32_t sheetHash, int32_t n);
    ParticleSpawn chunk(uint32_t colour, float overlayX, float overlayY);
};

// Six additive sparks with a point light following the newest one.
class SparkFlingEmitter : public ChunkFlingEmitter
{
public:
    SparkFlingEmitter(uint32_t sheetHash, float x, float y, int32_t direction, uint32_t argb, bool collide);
    void update(float frames, const ParticleScene& scene) override;
    void emit() override;
    void emitTrail() override;
    void drawPool(const ParticleArrays& pool) const override;

    uint32_t colour = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;

private:
    ParticleSpawn spark(uint32_t argb) const;
};

// One particle a frame from a 32-pixel cell of its sheet at a cell's corner, `count` in all, each
// thrown at a random speed within the spreads and living 10 frames.
class EffectEmitter : public SSEParticleEmitter
{
public:
    EffectEmitter(
        uint16_t imageIndex, uint32_t sheetHash, int32_t col, int32_t row, float spreadX, float spreadY, int32_t count);
    void update(float frames, const ParticleScene& scene) override;
    bool isFinished() const override;
    virtual void emit();

    float originX = 0.0f;
    float originY = 0.0f;
    float spreadX = 0.0f;
    float spreadY = 0.0f;
    int32_t remaining = 0;
    SpriteFrame frame;
};
