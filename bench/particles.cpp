// Particles: one drawn frame of a pool of 10,000 particles, its step and its draw (every live
// particle submitted to the sprite queue with its fade), against the plainest loop that does the
// same work: one pass over plain arrays that moves each particle, ages it, and writes the record a
// drawn particle becomes into a vector (aim: at most 1.5x); and the tile collision of 5,000 live
// particles scattered over a 64 x 64 map of ground with open caves, against a loop that only looks
// up each particle's cell and the cell below it. "ratio" is ours over the yardstick; the frame is
// timed as this thread's CPU time, so the shared machine's other load stays out of its ratio.
#include "AimReport.h"
#include "RatioTimer.h"
#include "SubmitOnlySprites.h"
#include "effects/ParticleEmitter.h"
#include "render/DrawList.h"
#include "render/GameRenderer.h"
#include "tiles/TileMap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr float kFadeFrames = 15.0f;
constexpr double kStepAndDrawAim = 1.5;

// The particles as plain arrays, with what drawing one needs.
struct PlainParticles
{
    std::vector<float> x, y, vx, vy, ax, ay, rotation, spin, life;
    std::vector<uint8_t> alive;
    std::vector<ParticleSprite> sprites;
    std::vector<ComplexOverlaySpriteInstanceData> drawn;
    explicit PlainParticles(std::size_t n, const ParticleSpawn& spawn)
        : x(n, spawn.x)
        , y(n, spawn.y)
        , vx(n, spawn.vx)
        , vy(n, spawn.vy)
        , ax(n, spawn.ax)
        , ay(n, spawn.ay)
        , rotation(n, spawn.rotation)
        , spin(n, spawn.spin)
        , life(n, spawn.life)
        , alive(n, 1)
        , sprites(n, ParticleSprite {spawn.colour, spawn.frame, spawn.overlayU, spawn.overlayV})
    {
        drawn.reserve(n);
    }

    // One frame: move and age every particle, and write the record of each live one.
    void frame(float dt)
    {
        drawn.clear();
        const std::size_t n = x.size();
        for (std::size_t i = 0; i < n; ++i) {
            vx[i] += ax[i] * dt;
            vy[i] += ay[i] * dt;
            x[i] += vx[i] * dt;
            y[i] += vy[i] * dt;
            rotation[i] += spin[i] * dt;
            life[i] -= dt;
            if (!(life[i] > 0.0f))
                alive[i] = 0;
            if (!alive[i])
                continue;
            uint32_t colour = sprites[i].colour;
            if (life[i] <= kFadeFrames)
                colour = (colour & 0x00FFFFFFu) | (uint32_t(float(colour >> 24) * life[i] / kFadeFrames) << 24);
            drawn.push_back({x[i] - 0.25f, y[i] - 0.25f, sprites[i].frame, 0.0f, rotation[i], sprites[i].overlayU,
                sprites[i].overlayV, 0.0f, 0.0f, colour});
        }
    }
};

class BenchEmitter : public SSEParticleEmitter
{
public:
    explicit BenchEmitter(int n)
        : SSEParticleEmitter(0, n)
    {
    }
};

void BM_PoolStepAndDrawAgainstPlainLoop(benchmark::State& state)
{
    constexpr int kParticles = 10000;
    BenchEmitter emitter(kParticles);
    ParticleArrays& pool = emitter.lowPool;
    ParticleSpawn spawn;
    spawn.x = 300.0f;
    spawn.y = 200.0f;
    spawn.vx = 0.5f;
    spawn.vy = -1.0f;
    spawn.ay = 0.098f;
    spawn.spin = 0.01f;
    spawn.life = 1e9f;
    spawn.colour = 0xC0FFE0A0u;
    spawn.frame = {32.0f, 32.0f, 32.0f / 1024, 64.0f / 1024, 32.0f / 1024, 32.0f / 1024, -0.5f, -0.5f};
    for (int i = 0; i < kParticles; ++i)
        emitter.addLowParticle(spawn);
    PlainParticles plain(std::size_t(pool.capacity), spawn);
    const ParticleScene scene;
    SubmitOnlySprites sprites;
    SubmitOnlyRenderer renderer(sprites);
    const Current<GameRenderer>::Scope installed(renderer);
    RatioTimer timer;
    timer.theirs = "plain_loop";
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            pool.step(emitter, 1.0f, scene);
            emitter.drawPool(pool);
        },
        [&] {
            plain.frame(1.0f);
            benchmark::DoNotOptimize(plain.drawn.data());
        },
        [&] { sprites.clear(); });
    benchmark::DoNotOptimize(pool.x[0]);
    reportAim(state, "step and draw / plain loop", state.counters["ratio"], kStepAndDrawAim, "x");
}

void BM_TileCollisionOf5000Particles(benchmark::State& state)
{
    constexpr int kSide = 64;
    constexpr int kParticles = 5000;
    TileMap map(kSide, kSide);
    TileCell ground;
    ground.type = 1;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            if ((r % 8) >= 5 || (c % 16) == 0)
                map.setTileCell(c, r, ground);
    BenchEmitter emitter(kParticles);
    emitter.collides = 1;
    ParticleArrays& pool = emitter.highPool;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return float((seed >> 16) & 0x7FFF) / 32768.0f;
    };
    for (int i = 0; i < kParticles; ++i) {
        ParticleSpawn s;
        s.x = next() * 32.0f * kSide;
        s.y = next() * 32.0f * kSide;
        s.vx = next() * 4.0f - 2.0f;
        s.vy = next() * 4.0f - 2.0f;
        s.life = 1e9f;
        emitter.addHighParticle(s);
    }
    const auto bytes = sizeof(float) * std::size_t(pool.capacity);
    std::vector<float> x0(pool.x.get(), pool.x.get() + pool.capacity);
    std::vector<float> y0(pool.y.get(), pool.y.get() + pool.capacity);
    std::vector<float> vx0(pool.vx.get(), pool.vx.get() + pool.capacity);
    std::vector<float> vy0(pool.vy.get(), pool.vy.get() + pool.capacity);
    ParticleScene scene;
    scene.map = &map;
    RatioTimer timer;
    timer.theirs = "cell_lookups";
    timer.run(
        state, [&] { pool.collideWithTiles(1.0f, scene); },
        [&] {
            int solid = 0;
            for (int i = 0; i < pool.capacity; ++i) {
                if (!pool.alive[i])
                    continue;
                const auto c = int32_t(pool.x[i] / 32.0f);
                const auto r = int32_t(pool.y[i] / 32.0f);
                solid += map.tileAt(c, r).type + map.tileAt(c, r + 1).type;
            }
            benchmark::DoNotOptimize(solid);
        },
        [&] {
            std::memcpy(pool.x.get(), x0.data(), bytes);
            std::memcpy(pool.y.get(), y0.data(), bytes);
            std::memcpy(pool.vx.get(), vx0.data(), bytes);
            std::memcpy(pool.vy.get(), vy0.data(), bytes);
        });
}

} // namespace

BENCHMARK(BM_PoolStepAndDrawAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileCollisionOf5000Particles)->UseManualTime()->Unit(benchmark::kMicrosecond);
