// 200 stage characters of three animated layers each drawn for one frame (placed between their
// cells, animated and queued, each layer submitted to the sprite render), against the same 600
// sprites submitted as plain sprites at fixed places with no animation. Both submit into the same
// sprite render queue (batching included, no GPU) in every iteration of one benchmark; "ratio" is
// the characters' time over the plain submissions', both in this thread's CPU time.
#include "RatioTimer.h"
#include "SubmitOnlySprites.h"

#include "characters/BaseNPC.h"
#include "core/NameHash.h"
#include "render/SpriteRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCharacters = 200;
constexpr int kLayers = 3;
constexpr int kFrameMicros = 16667;
constexpr const char* kSheet = "bench_npc";

// A body, a head-dress and a tool, each layer idling in a loop of its own.
class ThreeLayers : public BaseNPC
{
public:
    ThreeLayers(int32_t col, int32_t row, int index)
        : BaseNPC(col, row, kSheet)
        , hat(kSheet)
        , tool(kSheet)
    {
        mainPart.setIdle(NameHash("body" + std::to_string(index % 4)).value);
        hat.setIdle(NameHash("hat" + std::to_string(index % 3)).value);
        tool.setIdle(NameHash("tool" + std::to_string(index % 2)).value);
        extraParts = {&hat, &tool};
        facing = index % 2 ? kFacingLeft : kFacingRight;
        prevCol = col - index % 2;
    }
    NpcSpritePart hat;
    NpcSpritePart tool;
};

// Nine looping animations of four 32-pixel frames on one sheet.
void makeSheet()
{
    SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet(kSheet);
    sheet.setSize(512, 512);
    AnimationSet& set = getSpriteRegistry().getOrCreateAnimationSet(kSheet);
    int cell = 0;
    for (const char* name : {"body0", "body1", "body2", "body3", "hat0", "hat1", "hat2", "tool0", "tool1"}) {
        AnimationSet::FrameList frames;
        for (int f = 0; f < 4; ++f, ++cell) {
            const std::string image = std::string(name) + "_" + std::to_string(f) + ".png";
            sheet.addEntry(NameHash(image).value, {uint32_t(cell % 16) * 32, uint32_t(cell / 16) * 32, 32, 32});
            frames.push_back({NameHash(image).value, -16, -28, 5 + f, 1});
        }
        set.addAnimation(name, {1, 1}, std::move(frames));
    }
}

void BM_CharactersAgainstPlainSprites(benchmark::State& state)
{
    makeSheet();
    SubmitOnlySprites queue;
    SubmitOnlyRenderer renderer(queue);
    const Current<GameRenderer>::Scope installed(renderer);
    std::vector<std::unique_ptr<ThreeLayers>> characters;
    characters.reserve(kCharacters);
    for (int i = 0; i < kCharacters; ++i)
        characters.push_back(std::make_unique<ThreeLayers>(i % 40, i / 40, i));
    // The plain sprites: the first frame of each character's layers at its cell.
    struct Plain
    {
        float x, y;
        SpriteFrame frame;
    };
    std::vector<Plain> plain;
    const uint32_t texture = NameHash(kSheet).value;
    for (const auto& c : characters)
        for (const NpcSpritePart* part : {&c->mainPart, &c->hat, &c->tool})
            plain.push_back({float(c->col * 32), float(c->row * 32), part->sprite.getFrame()});

    RatioTimer timer {"characters", "plain"};
    // The machine is shared: this thread's CPU time keeps other processes out of both figures.
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            for (const auto& c : characters)
                c->drawBack(0.5f, kFrameMicros);
            queue.swapBuffers();
        },
        [&] {
            for (const Plain& p : plain)
                queue.addComplex(p.x, p.y, 0.0f, texture, &p.frame, 0xFFFFFFFF);
            queue.swapBuffers();
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters * kLayers);
}

} // namespace

BENCHMARK(BM_CharactersAgainstPlainSprites)->UseManualTime()->Unit(benchmark::kMicrosecond);
