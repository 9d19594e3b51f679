// Particles: one step of a pool of 10,000 particles against a plain structure-of-arrays loop doing
// the same arithmetic (new velocity, position, rotation, life, death test) on the same number of
// slots (aim: at most 1.5x); and the tile collision of 5,000 live particles scattered over a
// 64 x 64 map of ground with open caves, against a loop that only looks up each particle's cell and
// the cell below it. "ratio" is ours over the yardstick.
#include "RatioTimer.h"
#include "effects/ParticleEmitter.h"
#include "tiles/TileMap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

struct PlainPool
{
    std::vector<float> x, y, vx, vy, ax, ay, rotation, spin, life;
    std::vector<uint8_t> alive;
    explicit PlainPool(std::size_t n)
        : x(n)
        , y(n)
        , vx(n, 0.5f)
        , vy(n, -1.0f)
        , ax(n)
        , ay(n, 0.098f)
        , rotation(n)
        , spin(n, 0.01f)
        , life(n, 1e9f)
        , alive(n, 1)
    {
    }
};

// The same arithmetic as the pool step, written as the plainest loop.
int plainStep(PlainPool& p, float dt)
{
    int living = 0;
    const std::size_t n = p.x.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float nvx = p.vx[i] + p.ax[i] * dt;
        const float nvy = p.vy[i] + p.ay[i] * dt;
        p.x[i] += nvx * dt;
        p.y[i] += nvy * dt;
        p.vx[i] = nvx;
        p.vy[i] = nvy;
        p.rotation[i] += p.spin[i] * dt;
        p.life[i] -= dt;
        const int lives = p.life[i] > 0.0f ? 1 : 0;
        p.alive[i] = uint8_t(p.alive[i] & lives);
        living += lives;
    }
    return living;
}

class BenchEmitter : public SSEParticleEmitter
{
public:
    explicit BenchEmitter(int n)
        : SSEParticleEmitter(0, n)
    {
    }
};

void BM_PoolStepAgainstPlainLoop(benchmark::State& state)
{
    constexpr int kParticles = 10000;
    BenchEmitter emitter(kParticles - 4);
    ParticleArrays& pool = emitter.lowPool;
    for (int i = 0; i < kParticles - 4; ++i) {
        ParticleSpawn s;
        s.vx = 0.5f;
        s.vy = -1.0f;
        s.ay = 0.098f;
        s.spin = 0.01f;
        s.life = 1e9f;
        emitter.addLowParticle(s);
    }
    PlainPool plain(std::size_t(pool.capacity));
    const ParticleScene scene;
    RatioTimer timer;
    timer.theirs = "plain_loop";
    timer.run(
        state, [&] { pool.step(emitter, 1.0f, scene); }, [&] { benchmark::DoNotOptimize(plainStep(plain, 1.0f)); });
    benchmark::DoNotOptimize(pool.x[0]);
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

BENCHMARK(BM_PoolStepAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileCollisionOf5000Particles)->UseManualTime()->Unit(benchmark::kMicrosecond);
