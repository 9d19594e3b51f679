// One background definition file from arbitrary text, then every set a stage can name drawn by
// the background pass at an ordinary and at extreme camera positions into a recording renderer.
// Layers with any offsets, gaps, scales and speeds must neither hang nor overflow.
#include "effects/BackgroundDefs.h"
#include "render/SpriteRegistry.h"
#include "support/RecordingRenderer.h"
#include "world/BaseWorld.h"

#include <wx/log.h>

#include <climits>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static const bool sheet = [] {
        SpriteSheet& bgs = getSpriteRegistry().getOrCreateSheet("bgs");
        bgs.setSize(64, 64);
        bgs.addEntry(NameHash("a").value, {0, 0, 16, 8});
        bgs.addEntry(NameHash("b").value, {16, 0, 1, 1});
        return true;
    }();
    (void)sheet;
    loadBackgroundDefsFrom("/nonexistent-bgs"); // empties the registry
    addBackgroundDefsFromText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    RecordingRenderer renderer;
    BaseWorld world;
    const int32_t positions[][2] = {{320, 180}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {-5000, 123456}};
    for (int32_t index = 0; index < 10; ++index) {
        for (const auto& p : positions) {
            StageSettings stage = world.stageSettings();
            stage.background = index;
            stage.backgroundOffsetX = p[0]; // doubles the camera: the widest range the pass sees
            stage.backgroundOffsetY = p[1];
            world.setStageSettings(stage);
            world.drawBackground(p[0], p[1]);
            renderer.sprites.reset();
        }
    }
    return 0;
}
