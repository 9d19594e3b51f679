// 300 light fixtures drawn and lit for one frame (their flicker advanced, their bulbs, brackets,
// flames and glows submitted to the sprite render and their lights, flicker-scaled and attached to
// their flames, to the renderer), against plain submissions of the same 300 lights (records made
// once, handed over as they stand). Both submit to the same renderer, whose sprite render queues
// without a GPU and whose light list is the frame's, in every iteration of one benchmark; "ratio"
// is the fixtures' time over the plain lights', both in this thread's CPU time.
#include "RatioTimer.h"
#include "SubmitOnlySprites.h"

#include "core/NameHash.h"
#include "effects/LightDefs.h"
#include "effects/LightFixtureBase.h"
#include "render/SpriteRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFixtures = 300;
constexpr int kFrameMicros = 16667;

// The sprite queue and the frame's light list.
class BenchRenderer : public SubmitOnlyRenderer
{
public:
    explicit BenchRenderer(SpriteRender& sprites)
        : SubmitOnlyRenderer(sprites)
    {
        lights.reserve(kFixtures);
    }
    void addLight(RenderLight light) override { lights.push_back(light); }

    std::vector<RenderLight> lights;
};

// Three styles as the demo's: a flickering wall torch (bracket, flame, light and glow on the flame),
// a hung bulb with its glow, and a glowing mushroom.
void defineStyles()
{
    SpriteSheet& sheet = getSpriteRegistry().getOrCreateSheet(kLightSheet);
    sheet.setSize(256, 256);
    sheet.addEntry(NameHash("bench_bulb.png").value, {0, 0, 10, 20});
    sheet.addEntry(NameHash("bench_bracket.png").value, {16, 0, 8, 16});
    sheet.addEntry(NameHash("bench_mushroom.png").value, {32, 0, 24, 24});
    sheet.addEntry(NameHash("bench_glow.png").value, {64, 0, 32, 32});
    for (int n = 1; n <= 4; ++n)
        sheet.addEntry(NameHash("torch" + std::to_string(n) + ".png").value, {uint32_t(n) * 16, 64, 16, 32});
    loadLightDefsFrom("/nonexistent-bench-lights");
    addLightDefsFromText(R"({
        "Torch": {"on": {"flicker": "flame", "sprites": [{"name": "bench_bracket.png", "offset": {"x": 0, "y": 6}},
            {"type": "flame", "name": "torch", "offset": {"x": 0, "y": -2}}],
            "lights": [{"height": 30, "radius": 300, "color": {"r": 150, "g": 80, "b": 25}, "offset": {"x": 0, "y": -10},
                "attached to": 1}],
            "glows": [{"name": "bench_glow.png", "radius": 40, "color": {"r": 120, "g": 60, "b": 10}, "attached to": 1}]}},
        "Bulb": {"mounted": "top", "on": {"sprites": [{"name": "bench_bulb.png", "offset": {"x": 0, "y": -6}}],
            "lights": [{"height": 24, "radius": 260, "color": {"r": 120, "g": 100, "b": 60}}],
            "glows": [{"name": "bench_glow.png", "radius": 28, "color": {"r": 90, "g": 70, "b": 30}}]}},
        "Mushroom": {"mounted": "bottom", "on": {"sprites": [{"name": "bench_mushroom.png", "offset": {"x": 0, "y": 4}}],
            "lights": [{"height": 20, "radius": 220, "color": {"r": 40, "g": 110, "b": 110}}]}}})",
        "bench.json");
}

void BM_FixturesAgainstPlainLights(benchmark::State& state)
{
    defineStyles();
    SubmitOnlySprites queue;
    BenchRenderer renderer(queue);
    const Current<GameRenderer>::Scope installed(renderer);
    const char* const styles[] = {"Torch", "Bulb", "Mushroom"};
    std::vector<std::unique_ptr<LightFixtureBase>> fixtures;
    fixtures.reserve(kFixtures);
    for (int i = 0; i < kFixtures; ++i) {
        auto fixture = std::make_unique<LightFixtureBase>();
        fixture->styleHash = NameHash(styles[i % 3]).value;
        fixture->applyStyle();
        fixtures.push_back(std::move(fixture));
    }
    // Thirty to a row of cells, each on its cell's centre.
    const auto anchor = [](int i) {
        const int col = i % 30;
        const int row = i / 30;
        return std::pair {float(col * 32 + 16), float(row * 32 + 16)};
    };
    // The plain side: the lights one frame of the fixtures submitted.
    for (int i = 0; i < kFixtures; ++i) {
        const auto [x, y] = anchor(i);
        fixtures[size_t(i)]->draw(x, y, 0.5f, kFrameMicros);
        fixtures[size_t(i)]->submitLights(x, y);
    }
    const std::vector<RenderLight> plain = renderer.lights;
    queue.swapBuffers();

    RatioTimer timer {"fixtures", "plain"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            renderer.lights.clear();
            for (int i = 0; i < kFixtures; ++i) {
                const auto [x, y] = anchor(i);
                LightFixtureBase& fixture = *fixtures[size_t(i)];
                fixture.draw(x, y, 0.5f, kFrameMicros);
                fixture.submitLights(x, y);
            }
            queue.swapBuffers();
        },
        [&] {
            renderer.lights.clear();
            for (const RenderLight& light : plain)
                renderer.addLight(light);
            queue.swapBuffers();
        });
    state.counters["lights"] = double(plain.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kFixtures);
}

} // namespace

BENCHMARK(BM_FixturesAgainstPlainLights)->UseManualTime()->Unit(benchmark::kMicrosecond);
