/*
 * Fills particle pools for debris, mist, flames, froth, spray, bubbles, coins, chunks, sparks and
 * a plain image burst. An emitter's update adds new particles to the high or low pool first and
 * then calls stepPools, so new particles already move in the call that made them. Some emitters
 * add everything on the first update, others spread it over several and keep a countdown.
 * Constructors fix the position, direction and base speed that the later emissions read. The
 * helpers at the top cut pieces out of the sheet and give them their random start.
 */
#include "effects/EmitterKinds.h"

#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"
#include "tiles/TileMap.h"

#include <array>

namespace {
constexpr float kGravity = 0.098f;
constexpr float kOverlayRow = 320.0f;
// Position offsets of the six piece columns/rows of a cell, and where each piece is taken from:
// the edge entries sit 4 px outside the tile and come from the opposite edge of the image.
constexpr std::array<float, 6> kPlace {-4.0f, 0.0f, 8.0f, 16.0f, 24.0f, 28.0f};
// Entries 1 to 4 are taken from where they are placed. Entry 0 is placed at -4 but cut from 24,
// and entry 5 is placed at 28 but cut from 0.
constexpr std::array<float, 6> kSource {24.0f, 0.0f, 8.0f, 16.0f, 24.0f, 0.0f};
constexpr std::array<float, 6> kFrothPlace {-4.0f, -6.0f, 6.0f, 18.0f, 30.0f, 28.0f};

// A whole-numbered draw as a float, which callers centre and scale: a draw of 7 in (r(10) - 5) /
// 40 gives 0.05.
float r(int n) { return float(particleRand(n)); }

// Image ids count cells of 32 px, 32 to a row: id 37 is column 5, row 1, so x is 160 and y is 32.
// The row wraps too, so id 1024 lands on cell 0 again.
float cellX(uint16_t id) { return 32.0f * float(id % 32); }
float cellY(uint16_t id) { return 32.0f * float((id / 32) % 32); }

// dx and dy are pixels inside the image's cell, and the pivot is the piece's upper left corner.
SpriteFrame piece(uint16_t id, float dx, float dy, float size)
{
    return kParticleSheet.makeFrame(cellX(id) + dx, cellY(id) + dy, 0.0f, 0.0f, size, size);
}

// The overlay's texture coordinates (only they are used of the overlay frame).
void setOverlay(ParticleSpawn& s, float px, float py)
{
    s.overlayU = px / kParticleSheet.width;
    s.overlayV = py / kParticleSheet.height;
}

ParticleSpawn defaultSpawn()
{
    // Gravity is preset here, so emitters whose particles drift or rise must overwrite ay
    // afterwards.
    ParticleSpawn s;
    s.ay = kGravity;
    return s;
}

// One in five high.
void addOneInFiveHigh(SSEParticleEmitter& e, const ParticleSpawn& s)
{
    if (particleRand(5) == 0)
        e.addHighParticle(s);
    else
        e.addLowParticle(s);
}

bool solid(const ParticleScene& scene, int32_t col, int32_t row)
{
    // No map, or a cell outside it, counts as open. The tests run in this order so that tileAt is
    // reached only for a cell the map contains.
    return scene.map && scene.map->contains(col, row) && scene.map->tileAt(col, row).type != 0;
}

// How a direction pushes a piece: sideways (1 left, 2 right) with a lift, down (3) by a step per
// row, up (4) with the sideways speed scaled and a lift.
struct DirectionPush
{
    float side, sideLift, downStep, upScale, upLift;
};
constexpr DirectionPush kDebrisPush {1.5f, 1.0f, 0.1f, 2.0f, 3.0f};
constexpr DirectionPush kMistPush {0.5f, 0.2f, 0.02f, 1.1f, 0.1f};

// The random start of a debris or mist velocity and the push of its direction.
void pushedVelocity(ParticleSpawn& s, int32_t direction, int j, const DirectionPush& push)
{
    // With both draws at 5 the random part is zero, and debris pushed left starts at vx -1.5, vy
    // -1.
    s.vx = (r(10) - 5.0f) / 40.0f;
    s.vy = (r(10) - 5.0f) / 60.0f;
    switch (direction) {
    case 1:
        s.vx -= push.side;
        s.vy -= push.sideLift;
        break;
    case 2:
        s.vx += push.side;
        s.vy -= push.sideLift;
        break;
    case 3:
        // Lower rows get more speed: with the debris push, row 5 gains 0.5 and row 0 gains
        // nothing.
        s.vy += push.downStep * float(j);
        break;
    case 4:
        s.vx *= push.upScale;
        s.vy -= push.upLift;
        break;
    default:
        break;
    }
}

void mistVelocity(ParticleSpawn& s, int32_t direction, int j)
{
    pushedVelocity(s, direction, j, kMistPush);
    // Replaces the preset gravity with a far weaker random pull: a draw of 35 gives 0.001 against
    // 0.098.
    s.ay = r(100) / 35000.0f;
}

// The spray's and the bubbles' 8 x 8 piece of an image with its overlay.
void sprayPiece(ParticleSpawn& s, uint16_t id)
{
    // Each axis picks one of the 8 px steps inside the image, independently of the overlay piece
    // picked below.
    s.frame = piece(id, 8.0f * r(4), 8.0f * r(4), 8.0f);
    setOverlay(s, 32.0f + 8.0f * r(4), kOverlayRow + 8.0f * r(4));
}

uint32_t withAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }
} // namespace

// ---- tile debris -------------------------------------------------------------------------------

BlockCrumbleEmitter::BlockCrumbleEmitter(
    uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId, bool collide)
    : SSEParticleEmitter(sheetHash, 36)
    , col(col)
    , row(row)
    , direction(direction)
    , imageId(imageId)
{
    // The 36 given to the base matches the most that emit adds, six columns by six rows.
    collides = collide ? 1 : 0;
}

void BlockCrumbleEmitter::update(float frames, const ParticleScene& scene)
{
    // Emission waits for the first update because it needs the scene to see the neighbouring
    // tiles. The flag keeps later updates from repeating it.
    if (!emitted) {
        emit(scene);
        emitted = 1;
    }
    stepPools(frames, scene);
}

void BlockCrumbleEmitter::emit(const ParticleScene& scene)
{
    // The ranges start with the edge strips that stick out 4 px on each side. A solid neighbour
    // removes the strip that would lie over it, so a cell with four open sides gives 36 pieces and
    // one enclosed on four sides gives 16.
    int i0 = 0;
    int i1 = 5;
    int j0 = 0;
    int j1 = 5;
    if (solid(scene, col - 1, row))
        i0 = 1;
    if (solid(scene, col + 1, row))
        i1 = 4;
    if (solid(scene, col, row - 1))
        j0 = 1;
    if (solid(scene, col, row + 1))
        j1 = 4;
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            ParticleSpawn s = defaultSpawn();
            s.x = 32.0f * float(col) + kPlace[i];
            s.y = 32.0f * float(row) + kPlace[j];
            s.frame = piece(imageId, kSource[i], kSource[j], 8.0f);
            setOverlay(s, 8.0f * r(4), kOverlayRow + 8.0f * r(4));
            pushedVelocity(s, direction, j, kDebrisPush);
            s.spin = (r(10) - 5.0f) / 200.0f;
            s.life = r(30) + 60.0f;
            addOneInFiveHigh(*this, s);
        }
    }
}

// ---- object debris -----------------------------------------------------------------------------

ObjectCrumbleEmitter::ObjectCrumbleEmitter(uint32_t sheetHash, float x, float y, uint16_t imageId, bool collide)
    : SSEParticleEmitter(sheetHash, 16)
    , x(x)
    , y(y)
    , imageId(imageId)
{
    collides = collide ? 1 : 0;
}

void ObjectCrumbleEmitter::update(float frames, const ParticleScene& scene)
{
    if (!emitted) {
        emit();
        emitted = 1;
    }
    stepPools(frames, scene);
}

void ObjectCrumbleEmitter::emit()
{
    // The edge entries 0 and 5 are left out, so sixteen pieces of 8 px cover the 32 px image
    // exactly. The position is in pixels and the neighbouring tiles are not looked at.
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            ParticleSpawn s = defaultSpawn();
            s.x = x + kPlace[i];
            s.y = y + kPlace[j];
            s.frame = piece(imageId, kSource[i], kSource[j], 8.0f);
            setOverlay(s, 8.0f * r(4), kOverlayRow + 8.0f * r(4));
            pushedVelocity(s, direction, j, kDebrisPush);
            // The divisor and the pool choice are members so that a derived emitter can change
            // them without an emit of its own.
            s.spin = (r(10) - 5.0f) / spinDivisor;
            s.life = r(30) + 60.0f;
            if (allHigh)
                addHighParticle(s);
            else
                addOneInFiveHigh(*this, s);
        }
    }
}

ObjectShatterEmitter::ObjectShatterEmitter(uint32_t sheetHash, float x, float y)
    : ObjectCrumbleEmitter(sheetHash, x, y, kImage, true)
{
    // Setting these after the base constructor is early enough, because emit first reads them
    // during the first update. The larger divisor gives a slower spin: a draw of 9 turns by 0.005.
    spinDivisor = 800.0f;
    allHigh = true;
}

// ---- mist, flames, froth -------------------------------------------------------------------------

ObjectMistEmitter::ObjectMistEmitter(
    uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId, int32_t poolMode)
    : BlockCrumbleEmitter(sheetHash, col, row, direction, imageId, false)
    , poolMode(poolMode)
{
}

// Mode 0 adds to the high pool, 1 to the low pool and 2 to either by an even draw. With another
// mode the particle is dropped.
void ObjectMistEmitter::addByMode(const ParticleSpawn& spawn)
{
    switch (poolMode) {
    case 0:
        addHighParticle(spawn);
        break;
    case 1:
        addLowParticle(spawn);
        break;
    case 2:
        if (particleRand(2) == 0)
            addHighParticle(spawn);
        else
            addLowParticle(spawn);
        break;
    default:
        break;
    }
}

void ObjectMistEmitter::emit(const ParticleScene& /*scene*/)
{
    // Pieces of 16 px are placed 8 px apart at 0, 8 and 16, so the nine of them overlap and still
    // end at the tile's edge, 16 + 16 = 32.
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            ParticleSpawn s = defaultSpawn();
            s.x = 32.0f * float(col) + kPlace[i];
            s.y = 32.0f * float(row) + kPlace[j];
            s.frame = piece(imageId, kSource[i], kSource[j], 16.0f);
            setOverlay(s, 32.0f + 16.0f * r(2), kOverlayRow + 16.0f * r(2));
            // Must follow defaultSpawn, since it overwrites the gravity set there.
            mistVelocity(s, direction, j);
            s.colour = 0x70FFFFFFu;
            s.life = r(30) + 50.0f;
            addByMode(s);
        }
    }
}

// Mode 1 sends flames and embers to the low pool, and direction 0 leaves them without a sideways
// push.
FlameEmitter::FlameEmitter(int32_t col, int32_t row)
    : ObjectMistEmitter(NameHash("tiles").value, col, row, 0, kImage, 1)
{
}

void FlameEmitter::emit(const ParticleScene& /*scene*/)
{
    // A fresh draw on each call, so the flame and the ember of one spot drift apart. Directions 1
    // and 2 push sideways, 4 widens the spread, and others leave the draw as it is.
    const auto flameVx = [this] {
        float vx = (r(100) - 50.0f) / 250.0f;
        if (direction == 1)
            vx -= 0.5f;
        else if (direction == 2)
            vx += 0.5f;
        else if (direction == 4)
            vx *= 1.1f;
        return vx;
    };
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const float px = 32.0f * float(col) + kPlace[i] + r(100) / 25.0f;
            const float py = 32.0f * float(row) + kPlace[j] + r(100) / 25.0f;
            ParticleSpawn flame = defaultSpawn();
            flame.x = px;
            flame.y = py;
            // The piece is drawn once and used for both the frame and the overlay, so the two show
            // the same part of the sheet.
            const float fx = 96.0f + 16.0f * r(2);
            const float fy = kOverlayRow + 16.0f * r(2);
            flame.frame = kParticleSheet.makeFrame(fx, fy, 8.0f, 8.0f, 16.0f, 16.0f);
            setOverlay(flame, fx, fy);
            flame.vx = flameVx();
            // Zero or negative, so a flame starts at rest or moving up. The ember's vertical speed
            // below may go either way.
            flame.vy = -r(100) / 500.0f;
            flame.spin = (r(100) - 50.0f) / 1000.0f;
            flame.ay = r(100) / 35000.0f;
            flame.colour = 0xA0404040u;
            flame.life = 100.0f;
            addByMode(flame);

            // The copy keeps the flame's position and overlay. A field set on the flame above
            // carries over to the ember unless it is overwritten here.
            ParticleSpawn ember = flame;
            ember.frame = kParticleSheet.makeFrame(
                cellX(imageId) + 8.0f * r(3), cellY(imageId) + 8.0f * r(3), 8.0f, 8.0f, 16.0f, 16.0f);
            ember.vx = flameVx();
            ember.vy = (r(100) - 50.0f) / 250.0f;
            ember.spin = (r(100) - 50.0f) / 1000.0f;
            ember.ay = r(100) / 35000.0f;
            ember.colour = 0xC0FFFFFFu;
            ember.life = 50.0f;
            addByMode(ember);
        }
    }
}

void FlameEmitter::update(float frames, const ParticleScene& scene)
{
    BlockCrumbleEmitter::update(frames, scene);
    // A compounding fade of the high pool's last 45 frames (flames go low, so it seldom shows).
    for (int32_t i = 0; i < highPool.capacity; ++i) {
        const float life = highPool.life[i];
        if (life > 45.0f)
            continue;
        uint32_t& colour = highPool.sprites[i].colour;
        // The limit of 45 keeps the product at 225 or less, below the point where the remainder
        // would wrap. At life 10 the factor is 50, which takes an alpha of 200 to 39. The step
        // through int32_t is there because converting a negative float straight to unsigned is
        // undefined.
        const uint32_t factor = uint32_t(int32_t(5.0f * life)) % 256u;
        colour = withAlpha(colour, (colour >> 24) * factor / 255u);
    }
}

FrothEmitter::FrothEmitter(uint32_t sheetHash, float x, float y)
    : SSEParticleEmitter(sheetHash, 16)
    , x(x)
    , y(y)
{
}

void FrothEmitter::update(float frames, const ParticleScene& scene)
{
    if (!emitted) {
        emit();
        emitted = 1;
    }
    stepPools(frames, scene);
}

void FrothEmitter::emit()
{
    // One row of four pieces, 12 px apart and 6 px above y. The index k also stands in for the row
    // in the mist push, so with direction 3 pieces further right start faster.
    for (int k = 1; k <= 4; ++k) {
        ParticleSpawn s = defaultSpawn();
        s.x = x + kFrothPlace[k];
        s.y = y - 6.0f;
        s.frame = piece(imageId, kSource[k], 0.0f, 16.0f);
        setOverlay(s, 32.0f + 16.0f * r(2), kOverlayRow + 16.0f * r(2));
        mistVelocity(s, direction, k);
        s.colour = 0x70FFFFFFu;
        s.life = r(30) + 50.0f;
        // Unlike addByMode, a mode other than 0 goes to the low pool and nothing is dropped.
        if (poolMode == 0)
            addHighParticle(s);
        else
            addLowParticle(s);
    }
}

// ---- spray and bubbles -------------------------------------------------------------------------

SprayEmitter::SprayEmitter(uint32_t sheetHash, float x, float y, int32_t direction, int32_t frames, int32_t perFrame)
    : SSEParticleEmitter(sheetHash, frames * perFrame)
    , x(x)
    , y(y)
    , frames(frames)
    , perFrame(perFrame)
    , direction(direction)
{
    collides = 1;
}

void SprayEmitter::update(float dt, const ParticleScene& scene)
{
    // Counts calls, not dt. It is raised before the test, so the call that brings it to the limit
    // adds nothing more.
    ++counter;
    if (counter < frames) {
        for (int32_t n = 0; n < perFrame; ++n) {
            ParticleSpawn s = defaultSpawn();
            s.x = x;
            s.y = y;
            sprayPiece(s, imageId);
            // Directions 1 and 2 are the reverse of pushedVelocity: 1 sprays to the right and 2 to
            // the left. A draw of 50 gives vx 1.5 for direction 1 and -1.5 for direction 2.
            // Direction 3 sprays down and 4 up.
            switch (direction) {
            case 1:
                s.vx = 2.0f - r(100) / 100.0f;
                s.vy = -r(100) / 100.0f;
                break;
            case 2:
                s.vx = r(100) / 100.0f - 2.0f;
                s.vy = -r(100) / 100.0f;
                break;
            case 3:
                s.vx = (r(100) - 50.0f) / 100.0f;
                s.vy = r(100) / 100.0f;
                break;
            case 4:
                s.vx = (r(200) - 100.0f) / 100.0f;
                s.vy = r(100) / 200.0f - 2.5f;
                break;
            default:
                break;
            }
            s.spin = (r(10) - 5.0f) / 200.0f;
            s.life = r(30) + 60.0f;
            addOneInFiveHigh(*this, s);
        }
    }
    stepPools(dt, scene);
}

FloatyEmitter::FloatyEmitter(uint32_t sheetHash, float x, float y, int32_t direction, int32_t rounds, int32_t minimum,
    int32_t maximum, uint16_t imageId)
    : SSEParticleEmitter(sheetHash, rounds * maximum)
    , x(x)
    , y(y)
    , roundsLeft(rounds)
    , minimum(minimum)
    , maximum(maximum)
    , direction(direction)
    , imageId(imageId)
{
}

void FloatyEmitter::update(float frames, const ParticleScene& scene)
{
    if (roundsLeft > 0) {
        // A range of no width gives the minimum rather than a division by zero.
        const auto span = uint32_t(maximum - minimum);
        // The maximum itself is not reached: with minimum 2 and maximum 5 the remainder is 0 to 2
        // and the round adds 2 to 4. The draw is made unsigned so that the remainder cannot be
        // negative.
        const uint32_t n = uint32_t(minimum) + (maximum > minimum ? uint32_t(particleRandom().next()) % span : 0u);
        // The second bound stops the loop at the size of both pools, which also holds a negative
        // minimum that became huge as unsigned.
        for (uint32_t k = 0; k < n && k < uint32_t(lowPool.capacity + highPool.capacity); ++k) {
            ParticleSpawn s = defaultSpawn();
            // Starts 16 px in from x and y, the middle of a 32 px cell.
            s.x = x + 16.0f;
            s.y = y + 16.0f;
            sprayPiece(s, imageId);
            s.vy = (r(10) - 5.0f) / 600.0f;
            switch (direction) {
            case 1:
                s.vx = 2.0f - r(100) / 100.0f;
                break;
            case 2:
                s.vx = r(100) / 100.0f - 2.0f;
                break;
            case 3:
                s.vx = (r(100) - 50.0f) / 100.0f;
                break;
            case 4:
                s.vx = (r(200) - 100.0f) / 400.0f;
                // Only direction 4 also scatters the starting point: a draw of 80 leaves it in the
                // middle and a draw of 0 moves it 8 px left.
                s.x += r(160) / 10.0f - 8.0f;
                break;
            default:
                s.vx = 0.0f;
                break;
            }
            // Negative, so the pieces rise, at a tenth of the strength of kGravity.
            s.ay = -0.0098f;
            s.colour = 0x80FFFFFFu;
            s.spin = (r(10) - 5.0f) / 200.0f;
            s.life = r(30) + 60.0f;
            addOneInFiveHigh(*this, s);
        }
        --roundsLeft;
    }
    stepPools(frames, scene);
}

// ---- coins ---------------------------------------------------------------------------------------

namespace {
// The upper left corner of a block of two by two cells on the particle sheet, and the side of one
// cell. The table index is the coin kind.
struct CoinKindCells
{
    float x, y, cell;
};
constexpr std::array<CoinKindCells, CashFlingEmitter::kKinds> kCoinCells {{
    {160, 320, 8},
    {176, 320, 8},
    {160, 336, 8},
    {128, 320, 16},
    {128, 352, 16},
    {128, 384, 16},
}};

using CoinFrames = std::array<std::array<SpriteFrame, 8>, CashFlingEmitter::kKinds>;

// Built once: q1 q2 q3 q4 q4 q3' q2' q1 (' mirrored left to right), pivots at the cell centres.
CoinFrames initCashFlingFrames()
{
    CoinFrames frames {};
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const CoinKindCells& c = kCoinCells[k];
        const float h = c.cell / 2.0f;
        const SpriteFrame q1 = kParticleSheet.makeFrame(c.x, c.y, h, h, c.cell, c.cell);
        const SpriteFrame q2 = kParticleSheet.makeFrame(c.x + c.cell, c.y, h, h, c.cell, c.cell);
        const SpriteFrame q3 = kParticleSheet.makeFrame(c.x, c.y + c.cell, h, h, c.cell, c.cell);
        const SpriteFrame q4 = kParticleSheet.makeFrame(c.x + c.cell, c.y + c.cell, h, h, c.cell, c.cell);
        // flipX changes the frame it is called on, so the mirrored views are made from copies.
        SpriteFrame q3m = q3;
        q3m.flipX();
        SpriteFrame q2m = q2;
        q2m.flipX();
        // Eight entries, as coinFrame masks its number with 7.
        frames[k] = {q1, q2, q3, q4, q4, q3m, q2m, q1};
    }
    return frames;
}
} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A kind outside the table falls back to kind 0, and the number wraps: 9 gives frame
// 1.
const SpriteFrame& CashFlingEmitter::coinFrame(int32_t kind, int32_t number)
{
    static const CoinFrames frames = initCashFlingFrames();
    const auto k = std::size_t(kind >= 0 && kind < kKinds ? kind : 0);
    return frames[k][std::size_t(number & 7)];
}

CashFlingEmitter::CashFlingEmitter(
    uint32_t sheetHash, int32_t tileX, int32_t tileY, int32_t direction, int32_t coinKind, bool homing, int32_t count)
    : SSEParticleEmitter(sheetHash, count)
    , x(32.0f * float(tileX))
    , y(32.0f * float(tileY))
    , homing(homing ? 1 : 0)
    , direction(direction)
    , coinKind(coinKind)
{
    collides = 1;
    // Directions 3 and 4 both throw upwards, 4 at twice the speed. Other values leave the base
    // speed as it was.
    switch (direction) {
    case 1:
        baseVx = -1.5f;
        baseVy = -0.6f;
        break;
    case 2:
        baseVx = 1.5f;
        baseVy = -0.6f;
        break;
    case 3:
        baseVy = -1.0f;
        break;
    case 4:
        baseVy = -2.0f;
        break;
    default:
        break;
    }
    // One coin goes in at once, so the pool is not empty before the first update, which adds the
    // rest.
    emitCoin(coinKind);
    coinsLeft = count - 1;
}

void CashFlingEmitter::emitCoin(int32_t kind)
{
    ParticleSpawn s = defaultSpawn();
    s.x = x + 16.0f + r(12) - 6.0f;
    s.y = y + 16.0f + r(12) - 6.0f;
    s.frame = coinFrame(kind, 0);
    // The kind travels with the particle, and animateCoins reads it back to choose the frames.
    s.tag = uint8_t(kind);
    s.life = r(8) + 80.0f;
    // Squaring the draw bunches the sideways speeds near the base and lets a few coins fly far: a
    // draw of 500 gives 0.25 and one of 1000 gives 1. The second draw picks the side.
    if (kind == 5) {
        const float speed = r(1200) / 1000.0f;
        s.vx = baseVx + (particleRand(2) != 0 ? speed * speed : -speed * speed);
        s.vy = (r(1000) - 500.0f) / 300.0f + 1.2f * baseVy;
        s.spin = (r(1000) - 500.0f) / 1000000.0f;
    } else {
        s.vx = baseVx + (r(1000) - 500.0f) / 1000.0f;
        s.vy = baseVy + (r(1000) - 500.0f) / 1000.0f;
    }
    addHighParticle(s);
}

void CashFlingEmitter::update(float frames, const ParticleScene& scene)
{
    for (; coinsLeft > 0; --coinsLeft)
        emitCoin(coinKind);
    // Homing has two phases, counted in updates that have a player. While the timer is above 20
    // the coins are nudged towards the middle of the player's cell, and in the last 20 updates
    // their velocity is replaced outright.
    if (homing && scene.hasPlayer && homingTimer > 0) {
        const float tx = 32.0f * float(scene.playerCol) + 16.0f;
        const float ty = 32.0f * float(scene.playerRow) + 16.0f;
        ParticleArrays& pool = highPool;
        const bool steering = homingTimer > 20;
        --homingTimer;
        if (!steering)
            collides = 0;
        for (int32_t i = 0; i < pool.capacity; ++i) {
            if (!pool.alive[i])
                continue;
            // The added 1 keeps the divisor from reaching zero as life runs out.
            const float toLife = pool.life[i] + 1.0f;
            if (steering) {
                // The nudge grows with distance and as life shortens: 160 px away with 80 left
                // adds 0.04.
                pool.vx[i] += (tx - pool.x[i]) * 0.02f / toLife;
                pool.vy[i] += (ty - pool.y[i]) * 0.02f / toLife;
            } else {
                pool.ay[i] = 0.0f;
                // Twice the speed needed to cover the distance in the remaining life: 100 px with
                // 20 left gives 10. It is worked out anew each update, so the coin follows a
                // moving player and slows as it gets near.
                pool.vx[i] = 2.0f * (tx - pool.x[i]) / toLife;
                pool.vy[i] = 2.0f * (ty - pool.y[i]) / toLife;
            }
        }
    }
    stepPools(frames, scene);
    // Runs after the step so that frames and lights match the new life and position.
    animateCoins();
}

void CashFlingEmitter::animateCoins()
{
    ParticleArrays& pool = highPool;
    for (int32_t i = 0; i < pool.capacity; ++i) {
        if (!pool.alive[i])
            continue;
        const int32_t kind = pool.tags[i];
        const auto life = int32_t(pool.life[i]);
        if (kind == 4) {
            // Adding the slot index puts neighbouring coins of this kind out of step. Their frame
            // changes every 2 units of life, where the other kinds change every 4.
            pool.sprites[i].frame = coinFrame(kind, (life / 2 + i) % 8);
            RenderLight light;
            light.x = pool.x[i];
            light.y = pool.y[i];
            light.height = 10.0f;
            light.red = 255;
            light.green = 384;
            light.blue = 512;
            // The light shrinks as the coin fades: alpha 255 gives radius 510 and alpha 128 gives
            // 256.
            light.radius = 2 * int32_t(pool.sprites[i].colour >> 24);
            gameRenderer().addLight(light);
        } else {
            pool.sprites[i].frame = coinFrame(kind, (life / 4) % 8);
            // A falling coin gets a fifth of kGravity, so it drops more slowly than it rose.
            // During the second homing phase this is set back to 0 before the next step.
            if (pool.vy[i] > 0.0f)
                pool.ay[i] = 0.0196f;
        }
    }
}

// Coins still to be added keep the emitter going, even if its pools happen to be empty.
bool CashFlingEmitter::isFinished() const { return coinsLeft <= 0 && SSEParticleEmitter::isFinished(); }

// ---- chunks and sparks ---------------------------------------------------------------------------

ChunkFlingEmitter::ChunkFlingEmitter(uint32_t sheetHash, int32_t n)
    : SSEParticleEmitter(sheetHash, n)
{
}

ChunkFlingEmitter::ChunkFlingEmitter(uint32_t sheetHash, int32_t col, int32_t row, int32_t direction, uint16_t imageId)
    : SSEParticleEmitter(sheetHash, 18)
    , x(32.0f * float(col))
    , y(32.0f * float(row))
    , direction(direction)
    , imageId(imageId)
{
    collides = 1;
    // The random start is drawn once for the emitter, so the chunk and its trail leave with the
    // same velocity.
    baseVx = (r(10) - 5.0f) / 40.0f;
    baseVy = (r(10) - 5.0f) / 60.0f;
    const float left = 32.0f * float(col);
    const float top = 32.0f * float(row);
    // The starting point lies just outside the side named by the direction: 1 px left of the cell,
    // 33 px from its left edge, 8 px above it or 33 px below its top. Here 3 means up and 4 down,
    // the reverse of pushedVelocity.
    switch (direction) {
    case 1:
        baseVy -= 1.2f;
        baseVx -= 1.5f;
        x = left - 1.0f;
        y = top + 16.0f + (r(8) - 4.0f);
        break;
    case 2:
        baseVy -= 1.2f;
        baseVx += 1.5f;
        x = left + 33.0f;
        y = top + 16.0f + (r(8) - 4.0f);
        break;
    case 3:
        baseVy -= 2.0f;
        baseVx *= 2.0f;
        x = left + 4.0f + r(24);
        y = top - 8.0f;
        break;
    case 4:
        baseVy += 0.4f;
        x = left + 4.0f + r(24);
        y = top + 33.0f;
        break;
    default:
        break;
    }
}

ParticleSpawn ChunkFlingEmitter::chunk(uint32_t colour, float overlayX, float overlayY)
{
    ParticleSpawn s = defaultSpawn();
    s.x = x;
    s.y = y;
    s.vx = baseVx;
    s.vy = baseVy;
    // A 4 px piece from a random place in the image, so trail pieces differ though position and
    // velocity are shared.
    s.frame = piece(imageId, 4.0f * r(8), 4.0f * r(8), 4.0f);
    setOverlay(s, overlayX, overlayY);
    s.spin = (r(10) - 5.0f) / 200.0f;
    s.colour = colour;
    s.life = 60.0f;
    return s;
}

void ChunkFlingEmitter::emit() { addHighParticle(chunk(0xFFFFFFFFu, 4.0f * r(4), kOverlayRow + 4.0f * r(4))); }

// Grey and about half transparent, with its overlay taken from another part of the sheet than the
// chunk's.
void ChunkFlingEmitter::emitTrail() { addHighParticle(chunk(0x80B0B0B0u, 96.0f + 4.0f * r(4), 336.0f + 4.0f * r(4))); }

void ChunkFlingEmitter::update(float frames, const ParticleScene& scene)
{
    // The main chunk appears only at a count of exactly 12. From there trail pieces follow at 12,
    // 10, 8, 6, 4 and 2, one chunk and six trail pieces in all.
    if (piecesLeft == 12)
        emit();
    if (piecesLeft > 0) {
        if (piecesLeft % 2 == 0)
            emitTrail();
        --piecesLeft;
    }
    stepPools(frames, scene);
}

bool ChunkFlingEmitter::isFinished() const { return piecesLeft <= 0 && SSEParticleEmitter::isFinished(); }

SparkFlingEmitter::SparkFlingEmitter(uint32_t sheetHash, float px, float py, int32_t dir, uint32_t argb, bool collide)
    : ChunkFlingEmitter(sheetHash, 6)
    , colour(argb)
    , red(int32_t((argb >> 16) & 0xFFu))
    , green(int32_t((argb >> 8) & 0xFFu))
    , blue(int32_t(argb & 0xFFu))
{
    collides = collide ? 1 : 0;
    direction = dir;
    // One spark and five trail pieces, which matches the 6 given to the base. The values set here
    // replace those of the base class.
    piecesLeft = 6;
    baseVx = (r(100) - 50.0f) / 100.0f;
    baseVy = (r(100) - 50.0f) / 100.0f;
    x = px + r(4) - 2.0f;
    y = py + r(4) - 2.0f;
    switch (dir) {
    case 1:
        baseVy -= 0.6f;
        baseVx -= 0.8f;
        break;
    case 2:
        baseVy -= 0.6f;
        baseVx += 0.8f;
        break;
    case 3:
        baseVy -= 2.0f;
        baseVx *= 2.0f;
        break;
    case 4:
        baseVy += 0.4f;
        break;
    default:
        break;
    }
}

ParticleSpawn SparkFlingEmitter::spark(uint32_t argb) const
{
    // The spark keeps the preset gravity and leaves at one and a half times the base speed.
    ParticleSpawn s = defaultSpawn();
    s.x = x;
    s.y = y;
    s.vx = 1.5f * baseVx;
    s.vy = 1.5f * baseVy;
    s.frame = kParticleSheet.makeFrame(80.0f, kOverlayRow, 4.0f, -2.0f, 4.0f, 4.0f);
    s.colour = argb;
    s.life = 50.0f;
    return s;
}

void SparkFlingEmitter::emit() { addHighParticle(spark(colour)); }

// The trail fades: each channel scaled by 224, 112, 74, 56, 44 / 256 for pieces left 5 to 1.
void SparkFlingEmitter::emitTrail()
{
    // Must not run with 6 pieces left, where the divisor is 0. With 5 left it is 6, which gives
    // 224, and a channel of 255 becomes 223.
    const int32_t a = 1344 / (36 - 6 * piecesLeft);
    addHighParticle(
        spark(0x80000000u | uint32_t(red * a / 256) << 16 | uint32_t(green * a / 256) << 8 | uint32_t(blue * a / 256)));
}

void SparkFlingEmitter::update(float frames, const ParticleScene& scene)
{
    // The first update passes through both blocks, adding the spark at 6 and a trail piece at 5.
    // The next four updates add one trail piece each.
    if (piecesLeft == 6) {
        emit();
        --piecesLeft;
    }
    if (piecesLeft > 0 && piecesLeft < 6) {
        emitTrail();
        --piecesLeft;
    }
    stepPools(frames, scene);
    // Searches from the last slot down and stops at the first live particle, so the emitter gives
    // one light per update, not one per spark.
    for (int32_t i = highPool.capacity - 1; i >= 0; --i) {
        if (!highPool.alive[i])
            continue;
        const float life = highPool.life[i];
        RenderLight light;
        light.x = highPool.x[i] - 4.0f;
        light.y = highPool.y[i] + 6.0f;
        light.height = 10.0f;
        light.red = red;
        light.green = green;
        light.blue = blue;
        // The radius holds at 60 until life falls to 15 and then shrinks evenly: 35 at life 7.5
        // and 10 at 0.
        light.radius = life <= 15.0f ? int32_t(life / 15.0f * 50.0f + 10.0f) : 60;
        gameRenderer().addLight(light);
        break;
    }
}

void SparkFlingEmitter::drawPool(const ParticleArrays& pool) const
{
    SpriteRender* render = currentSpriteRender();
    // Additive blending is set only around this pool. Without the switch back to alpha, sprites
    // drawn afterwards would be added as well.
    if (render)
        render->setBlendMode(kBlendAdditive);
    SSEParticleEmitter::drawPool(pool);
    if (render)
        render->setBlendMode(kBlendAlpha);
}

// ---- the effect emitter ------------------------------------------------------------------------

EffectEmitter::EffectEmitter(
    uint16_t imageIndex, uint32_t sheetHash, int32_t col, int32_t row, float spreadX, float spreadY, int32_t count)
    : SSEParticleEmitter(sheetHash, count)
    , originX(32.0f * float(col))
    , originY(32.0f * float(row))
    , spreadX(spreadX)
    , spreadY(spreadY)
    , remaining(count)
    , frame(SpriteGrid(1024.0f, 1024.0f, 32.0f).cellFrame(imageIndex))
{
}

void EffectEmitter::emit()
{
    // Does not go through defaultSpawn, so kGravity is not applied to these particles.
    ParticleSpawn s;
    s.x = originX;
    s.y = originY;
    // The spread is the largest speed on its axis: a draw of 1500 gives half of it to the right
    // and a draw of 500 half to the left.
    s.vx = (r(2000) - 1000.0f) * spreadX / 1000.0f;
    s.vy = (r(2000) - 1000.0f) * spreadY / 1000.0f;
    s.life = 10.0f;
    s.frame = frame;
    addHighParticle(s);
}

void EffectEmitter::update(float frames, const ParticleScene& scene)
{
    // One particle per update until the count given to the constructor is used up.
    if (remaining > 0) {
        emit();
        --remaining;
    }
    stepPools(frames, scene);
}

bool EffectEmitter::isFinished() const { return remaining <= 0 && SSEParticleEmitter::isFinished(); }
