/*
 * Keeps the particles of an effect in two fixed pools, moves them frame by frame, bounces them off
 * solid tiles and draws them as sprites. The emitter's constructor allocates both pools, add fills
 * their slots in order, update steps low and then high, and drawPool queues a sprite for each slot
 * still alive. A pool reports itself finished from inside its step, and the emitter ends once both
 * have. Collision undoes the move the same step has just made, so it has to run after the motion
 * loop.
 */
#include "effects/ParticleEmitter.h"

#include "core/FatalError.h"
#include "input/sound/SoundPlayer.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "tiles/TileMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
constexpr std::size_t kPoolAlign = 16;
constexpr float kCell = 32.0f;
constexpr float kRestBand = 8.0f;
constexpr float kFadeFrames = 15.0f;

// The memory comes back uninitialised, so allocate has to clear it before a step reads it.
template <class T> ParticleArrays::Slots<T> alignedSlots(int32_t count)
{
    void* p = ::operator new(sizeof(T) * std::size_t(count), std::align_val_t(kPoolAlign));
    return ParticleArrays::Slots<T>(static_cast<T*>(p));
}

bool solidAt(const TileMap& map, int32_t col, int32_t row) { return map.tileAt(col, row).type != 0; }
} // namespace

GameRandomStream& particleRandom()
{
    // Built on the first call and shared by all emitters, so the draws of one effect shift the
    // numbers the next one gets.
    static GameRandomStream stream;
    return stream;
}

// Memory from the aligned operator new must go back through the aligned operator delete with the
// same alignment; a plain delete would be undefined behaviour.
void ParticleArrays::AlignedFree::operator()(void* p) const { ::operator delete(p, std::align_val_t(kPoolAlign)); }

void ParticleArrays::allocate(int32_t n)
{
    // There is room for more than n: 7 gives 8 slots, 8 gives 12, and zero or a negative n gives
    // 4.
    capacity = 4 * (std::max(n, 0) / 4) + 4;
    for (Slots<float>* a : {&x, &y, &vx, &vy, &ax, &ay, &rotation, &spin, &life})
        *a = alignedSlots<float>(capacity);
    alive = alignedSlots<uint8_t>(capacity);
    sprites = std::make_unique<ParticleSprite[]>(std::size_t(capacity));
    tags = std::make_unique<uint8_t[]>(std::size_t(capacity));
    used = 0;
    finished = 0;
    clear();
}

void ParticleArrays::clear()
{
    const std::size_t bytes = sizeof(float) * std::size_t(capacity);
    for (Slots<float>* a : {&x, &y, &vx, &vy, &ax, &ay, &rotation, &spin, &life})
        std::memset(a->get(), 0, bytes);
    std::memset(alive.get(), 0, std::size_t(capacity));
}

void ParticleArrays::release()
{
    // x answers for the whole set here, because the arrays are made and freed together.
    if (!allocated())
        fatalError("a particle pool was released twice");
    for (Slots<float>* a : {&x, &y, &vx, &vy, &ax, &ay, &rotation, &spin, &life})
        a->reset();
    alive.reset();
    sprites.reset();
    tags.reset();
}

// Slots of dead particles are not taken again, since used only grows here. A spawn does not reset
// finished either, so a pool that has already finished stays so.
void ParticleArrays::add(const ParticleSpawn& spawn, bool withTag)
{
    if (used >= capacity)
        return;
    const int32_t i = used++;
    x[i] = spawn.x;
    y[i] = spawn.y;
    vx[i] = spawn.vx;
    vy[i] = spawn.vy;
    ax[i] = spawn.ax;
    ay[i] = spawn.ay;
    rotation[i] = spawn.rotation;
    spin[i] = spawn.spin;
    life[i] = spawn.life;
    sprites[i].colour = spawn.colour;
    sprites[i].frame = spawn.frame;
    sprites[i].overlayU = spawn.overlayU;
    sprites[i].overlayV = spawn.overlayV;
    if (withTag)
        tags[i] = spawn.tag;
    alive[i] = 1;
}

void ParticleArrays::step(const SSEParticleEmitter& owner, float frames, const ParticleScene& scene)
{
    const float dt = frames;
    // Each array is its own allocation, which is what __restrict promises; the compiler may then
    // vectorise the loop.
    float* __restrict px = x.get();
    float* __restrict py = y.get();
    float* __restrict pvx = vx.get();
    float* __restrict pvy = vy.get();
    const float* __restrict pax = ax.get();
    const float* __restrict pay = ay.get();
    float* __restrict prot = rotation.get();
    const float* __restrict pspin = spin.get();
    float* __restrict plife = life.get();
    uint8_t* __restrict palive = alive.get();
    int32_t living = 0;
    for (int32_t i = 0; i < capacity; ++i) {
        // The position moves with the new velocity: with vy 2, ay 0.5 and dt 1, vy becomes 2.5 and
        // y grows by 2.5.
        const float nvx = pvx[i] + pax[i] * dt;
        const float nvy = pvy[i] + pay[i] * dt;
        px[i] += nvx * dt;
        py[i] += nvy * dt;
        pvx[i] = nvx;
        pvy[i] = nvy;
        prot[i] += pspin[i] * dt;
        plife[i] -= dt;
        const int32_t lives = plife[i] > 0.0f ? 1 : 0;
        // A slot that was never filled keeps alive at 0 whatever its life says, and a dead one
        // cannot come back.
        palive[i] = uint8_t(palive[i] & lives);
        living += lives;
    }
    // A pool that received no particles finishes on its first step, so an emitter that uses just
    // one pool can still end.
    if (living == 0) {
        finished = 1;
        return;
    }
    if (owner.collides != 0)
        collideWithTiles(frames, scene);
}

void ParticleArrays::collideWithTiles(float frames, const ParticleScene& scene)
{
    if (!scene.map)
        return;
    const TileMap& map = *scene.map;
    const float dt = frames;
    const int32_t width = map.width();
    const int32_t height = map.height();
    for (int32_t i = 0; i < capacity; ++i) {
        if (!alive[i])
            continue;
        // Truncation toward zero: -10 is column 0. Far values are cut before the integer cast.
        if (!(x[i] > -kCell && y[i] > -kCell && x[i] < kCell * float(width) && y[i] < kCell * float(height)))
            continue;
        const auto col = int32_t(x[i] / kCell);
        const auto row = int32_t(y[i] / kCell);
        // The bottom row is left out because the floor test below reads row + 1.
        if (col < 0 || col >= width || row < 0 || row + 1 >= height)
            continue;
        float x0 = float(col) * kCell;
        float x1 = x0 + kCell;
        float y0 = float(row) * kCell;
        float y1 = y0 + kCell;
        int32_t refRow = row;
        // In a clear cell above a solid one, the box becomes the 8 pixels over the floor. In row 4
        // that is y 152 to 160: a particle at 155 collides, while one at 150 has distance -2 to
        // the upper face, which wins as the smallest and is then rejected as negative.
        if (!solidAt(map, col, row)) {
            if (!solidAt(map, col, row + 1))
                continue;
            refRow = row + 1;
            y1 = float(refRow) * kCell;
            y0 = y1 - kRestBand;
        }
        // The nearest open face; a later face wins a tie (order left, right, up, down).
        int face = 0;
        float best = 0.0f;
        // A face against a solid neighbour or the map's edge is no candidate, so a particle is not
        // pushed from one wall into the next.
        const auto consider = [&](int32_t c, int32_t r, float distance, int which) {
            if (!map.contains(c, r) || solidAt(map, c, r))
                return;
            if (face == 0 || distance <= best) {
                best = distance;
                face = which;
            }
        };
        consider(col - 1, refRow, x[i] - x0, 2);
        consider(col + 1, refRow, x1 - x[i], 1);
        consider(col, refRow - 1, y[i] - y0, 4);
        consider(col, refRow + 1, y1 - y[i], 3);
        if (face == 0 || best < 0.0f)
            continue;
        // Speed is compared squared, against 1 pixel per frame; above it 6 of 30 draws play the
        // sound, so slow, settling debris stays silent.
        if (vx[i] * vx[i] + vy[i] * vy[i] > 1.0f && particleRand(30) < 6)
            soundPlayer().playSound("debris", 1.0f, 0.0f);
        // Takes back the move of this step. The hit axis is then set just outside the face, the
        // other keeps its earlier position, and both move on with the damped velocity at the end.
        x[i] -= dt * vx[i];
        y[i] -= dt * vy[i];
        switch (face) {
        case 1:
            x[i] = x1 - 0.1f;
            vx[i] = 0.375f * std::fabs(vx[i] + 0.1f);
            vy[i] *= 0.5f;
            break;
        case 2:
            x[i] = x0 + 0.1f;
            vx[i] = -0.375f * std::fabs(vx[i] + 0.1f);
            vy[i] *= 0.5f;
            break;
        case 3:
            y[i] = y1 + 0.1f;
            vy[i] = 0.375f * std::fabs(vy[i] + 0.1f);
            vx[i] *= 0.5f;
            break;
        // The absolute value makes the particle leave outward whichever way it came: vy 4 becomes
        // -0.375 * 4.1, about -1.54, and vx is halved.
        default:
            y[i] = y0 - 0.1f;
            vy[i] = -0.375f * std::fabs(vy[i] + 0.1f);
            vx[i] *= 0.5f;
            break;
        }
        spin[i] *= 0.5f;
        x[i] += dt * vx[i];
        y[i] += dt * vy[i];
    }
}

SSEParticleEmitter::SSEParticleEmitter(uint32_t sheetHash, int32_t n)
    : sheet(sheetHash)
{
    lowPool.allocate(n);
    highPool.allocate(n);
}

SSEParticleEmitter::~SSEParticleEmitter()
{
    // Release ends the program on an empty pool, so a subclass must leave both pools allocated for
    // this destructor.
    highPool.release();
    lowPool.release();
}

void SSEParticleEmitter::stepPools(float frames, const ParticleScene& scene)
{
    lowPool.step(*this, frames, scene);
    highPool.step(*this, frames, scene);
}

void SSEParticleEmitter::update(float frames, const ParticleScene& scene) { stepPools(frames, scene); }

bool SSEParticleEmitter::isFinished() const { return lowPool.finished != 0 && highPool.finished != 0; }

void SSEParticleEmitter::drawPool(const ParticleArrays& pool) const
{
    SpriteRender* render = currentSpriteRender();
    if (!render)
        return;
    for (int32_t i = 0; i < pool.capacity; ++i) {
        if (!pool.alive[i])
            continue;
        const ParticleSprite& sprite = pool.sprites[i];
        uint32_t colour = sprite.colour;
        const float life = pool.life[i];
        // Scales only the alpha byte: alpha 255 with 7.5 frames left gives 127. Longer lives keep
        // the full colour.
        if (life >= 0.0f && life <= kFadeFrames) {
            const auto alpha = uint32_t(float(colour >> 24) * life / kFadeFrames);
            colour = (colour & 0x00FFFFFFu) | (alpha << 24);
        }
        render->addComplexOvr(
            pool.x[i], pool.y[i], pool.rotation[i], sheet, &sprite.frame, sprite.overlayU, sprite.overlayV, colour);
    }
}
