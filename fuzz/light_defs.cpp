// One light definition file from arbitrary text, then a fixture of every style it defines, on and
// off, with an offset, drawn and lit for a few frames (one of them a long stall) into a recording
// renderer. Definitions with any counts, indices, periods, radii and colours must neither hang,
// divide by zero nor overflow.
#include "core/NameHash.h"
#include "effects/LightDefs.h"
#include "effects/LightFixtureBase.h"
#include "render/SpriteRegistry.h"
#include "support/RecordingRenderer.h"

#include <wx/log.h>

#include <climits>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static const bool sheet = [] {
        SpriteSheet& lights = getSpriteRegistry().getOrCreateSheet(kLightSheet);
        lights.setSize(64, 64);
        lights.addEntry(NameHash("lamp.png").value, {0, 0, 20, 11});
        lights.addEntry(NameHash("glow.png").value, {0, 16, 32, 1});
        lights.addEntry(NameHash("sc1.png").value, {32, 0, 8, 12});
        lights.addEntry(NameHash("sc2.png").value, {40, 0, 8, 12});
        return true;
    }();
    (void)sheet;
    loadLightDefsFrom("/nonexistent-lights"); // empties the registry, gathers the flame frames
    addLightDefsFromText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    std::vector<uint32_t> styles;
    for (const auto& entry : lightDefRegistry())
        styles.push_back(entry.first);
    RecordingRenderer renderer;
    for (const uint32_t style : styles) {
        for (const bool off : {false, true}) {
            LightFixtureBase fixture;
            fixture.styleHash = style;
            fixture.switchedOff = off;
            fixture.offsetX = off ? 32 : -32;
            fixture.offsetY = INT_MAX;
            fixture.applyStyle();
            for (const int32_t elapsed : {16666, 0, INT_MAX, 16666, 200000})
                fixture.draw(100.5f, -40.0f, 0.5f, elapsed), fixture.submitLights(100.5f, -40.0f);
            (void)fixture.mountedSide();
        }
        renderer.lights.clear();
        renderer.sprites.reset();
    }
    return 0;
}
