// "result_screen": a panel in the stage, over the area of the marker "result_screen", that lists
// the save's progress: gems, areas visited and pearls, each against the world map's total, then two
// lines of thanks. A stage without the marker shows an empty panel at (0, 0).
// Minimal form: the totals are those of the world map the world-map screen would show for the stage
// (the map whose description lists it, else the first map), loaded and counted when the sequence is
// made; the screen's own current map takes their place once that screen is built.

#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/ScriptedSequenceMarker.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/CurrentWorld.h"
#include "world/HudServices.h"
#include "world/World.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr float kCell = 32.0f;
constexpr uint32_t kPanelColour = 0xA0807020u;
constexpr float kTextInset = 16.0f;
constexpr float kLineStep = 21.0f;
constexpr float kThanksY1 = 84.0f;
constexpr float kThanksY2 = 105.0f;

struct Totals
{
    int32_t gems = 0;
    int32_t areas = 0;
    int32_t mysteries = 0;
};

// The totals of the map that lists the stage, else of the first map in key order; none without
// world maps.
Totals worldMapTotals(uint32_t stageHash)
{
    if (!gWorldMapMeta || gWorldMapMeta->maps().empty())
        return {};
    const WorldMapInfo* info = gWorldMapMeta->infoByKey(gWorldMapMeta->mapKeyOfLevel(stageHash));
    if (!info)
        info = &gWorldMapMeta->maps().begin()->second;
    WorldMap map(info->fileName);
    (void)map.load(); // a damaged map keeps what could be read, warned
    const WorldMapCounters& counters = map.counters();
    return {counters.gemTotal, counters.stageCount, counters.pearlTotal};
}

class ResultsScreen final : public ScriptedSequence
{
public:
    ResultsScreen()
    {
        std::shared_ptr<ScriptedSequenceMarker> marker;
        if (ScriptHelp::findMarker("result_screen", marker)) {
            col = marker->col;
            row = marker->row;
            width = marker->width();
            height = marker->height();
        }
        if (const World* shown = currentWorld())
            totals = worldMapTotals(shown->stageHash());
    }

    void update() override { }

    void drawFront(float, int32_t) override
    {
        // The panel and its text lie over the lit picture.
        const HudLayerScope hud(currentSpriteRender());
        hudServices().drawPanel(1, float(col) * kCell, float(row) * kCell, width * 4, height * 4, kPanelColour);
        TextStyle style = gTextStyleCentred;
        style.colour = 0xFFFFFFFFu;
        style.outlineColour = 0x80000000u;
        style.shadow = 1;
        const float cx = float(col) * kCell + float(width) * kCell * 0.5f;
        const float y0 = float(row) * kCell + kTextInset;
        TextBounds bounds;
        gTextTable.drawByKey(&bounds, cx, y0, "rslt title", &style);
        style.align = kAlignLeft;
        const struct
        {
            const char* key;
            int32_t value;
            int32_t total;
        } lines[] = {
            {"rslt gems", gSaveGame.gemCount(), totals.gems},
            {"rslt stages", gSaveGame.completedStageCount(), totals.areas},
            {"rslt myst", gSaveGame.pearlCount(), totals.mysteries},
        };
        for (int k = 1; k <= 3; ++k) {
            const float y = y0 + kLineStep * float(k);
            const auto& line = lines[k - 1];
            gTextTable.drawByKey(&bounds, float(col) * kCell + kTextInset, y, line.key, &style);
            char value[24];
            std::snprintf(value, sizeof value, "%d/%d", line.value, line.total);
            if (gFontRenderer)
                gFontRenderer->drawString(&bounds, cx, y, value, &style);
        }
        style.align = kAlignCentred;
        gTextTable.drawByKey(&bounds, cx, y0 + kThanksY1, "rslt thanks1", &style);
        gTextTable.drawByKey(&bounds, cx, y0 + kThanksY2, "rslt thanks2", &style);
    }

private:
    int32_t col = 0, row = 0, width = 0, height = 0;
    Totals totals;
};

ScriptedSequence* make() { return new ResultsScreen(); }

const void* const kRegistered = registerScriptedSequence("result_screen", &kRegistered, make);

} // namespace
