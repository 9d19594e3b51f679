// 10,000 animated sprites advanced and placed once per frame, as a full stage of objects,
// characters and effects would be, against the floor for the same work: a loop that only advances
// 10,000 counters and fills the same sprite records (frame, x, y). Both run in every iteration of
// the same benchmark; "ratio" is the sprites' time over the floor's.
#include "core/NameHash.h"
#include "render/AnimatedSprite.h"
#include "render/AnimationSet.h"
#include "render/SpriteSheet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 10000;
constexpr int kAnimations = 50;
constexpr int kFramesPerAnimation = 3;
constexpr int kFrameMicros = 16667;

// A set shaped like a character's: fifty animations of three frames, looping, one-shot or
// chained, a few with frame events (silent: no sound host is installed).
struct Content
{
    AnimationSet set;
    SpriteSheet sheet;
    std::vector<uint32_t> animations;

    Content()
    {
        sheet.setSize(512, 512);
        for (int a = 0; a < kAnimations; ++a) {
            const std::string name = "anim" + std::to_string(a);
            AnimationSet::FrameList frames;
            for (int f = 0; f < kFramesPerAnimation; ++f) {
                const std::string image = name + "_" + std::to_string(f) + ".png";
                const int cell = a * kFramesPerAnimation + f;
                sheet.addEntry(NameHash(image).value, {uint32_t(cell % 16) * 32, uint32_t(cell / 16) * 32, 32, 32});
                frames.push_back({NameHash(image).value, -16, -28, 4 + a % 5, 1});
            }
            set.addAnimation(name, {uint8_t(a % 3 ? 1 : 0), 1}, std::move(frames));
            if (a % 7 == 0)
                set.setNextAnimation(NameHash(name).value, NameHash("anim1").value);
            if (a % 4 == 0)
                set.setFrameEvent(NameHash(name).value, 4, std::make_shared<SimpleSoundPlayCallback>("step"));
            animations.push_back(NameHash(name).value);
        }
    }
};

struct SpriteRecord
{
    SpriteFrame frame;
    float x = 0, y = 0;
};

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AnimatedSpritesPerFrame(benchmark::State& state)
{
    Content content;
    std::vector<AnimatedSprite> sprites;
    sprites.reserve(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        sprites.emplace_back(content.set, content.sheet);
        sprites.back().setAnimation(content.animations[size_t(i % kAnimations)]);
        sprites.back().facingRight = i % 2 == 0;
        sprites.back().restartAt(i % 30);
    }
    // The floor's sprite records and the frames it cycles through.
    std::vector<SpriteRecord> records(kSprites);
    std::vector<uint32_t> counters(kSprites);
    std::vector<SpriteFrame> frames;
    for (const auto& [id, frame] : content.sheet.getFrames())
        frames.push_back(frame);

    double spriteSeconds = 0, floorSeconds = 0;
    int frame = 0;
    for (auto _ : state) {
        const float t = float(frame % 10) / 10.0f;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSprites; ++i) {
            AnimatedSprite& sprite = sprites[size_t(i)];
            sprite.update(kFrameMicros);
            const float x = float(i % 100) * 32, y = float(i / 100) * 32;
            benchmark::DoNotOptimize(sprite.place(x, y, x + 32, y, t));
        }
        benchmark::ClobberMemory();
        spriteSeconds += seconds(start);

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSprites; ++i) {
            SpriteRecord& record = records[size_t(i)];
            const uint32_t counter = ++counters[size_t(i)];
            record.frame = frames[counter % frames.size()];
            const float x = float(i % 100) * 32, y = float(i / 100) * 32;
            record.x = x + t * 32;
            record.y = y;
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
        floorSeconds += seconds(start);
        ++frame;
    }
    const double n = double(state.iterations());
    state.counters["sprites_us"] = spriteSeconds / n * 1e6;
    state.counters["floor_us"] = floorSeconds / n * 1e6;
    state.counters["ratio"] = floorSeconds > 0 ? spriteSeconds / floorSeconds : 0;
}

} // namespace

BENCHMARK(BM_AnimatedSpritesPerFrame)->Unit(benchmark::kMillisecond);
