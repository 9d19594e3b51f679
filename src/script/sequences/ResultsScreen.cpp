// "result_screen": a panel in the stage, over the area of the marker "result_screen", that lists
// the save's progress: gems, areas visited and pearls, each against the world map's total, then two
// lines of thanks. A stage without the marker shows an empty panel at (0, 0). Once part of the
// panel is in view it is kept wholly in view and off the HUD's badges.
// Minimal form: the totals are those of the world map the world-map screen would show for the stage
// (the map whose description lists it, else the first map), loaded and counted when the sequence is
// made; the screen's own current map takes their place once that screen is built.

#include "core/IntPoint.h"
#include "core/IntRect.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "objects/ScriptedSequenceMarker.h"
#include "render/BasicCamera.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "script/sequences/WorldTotals.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr float kResultsScreenCell = 32.0f;
// The panel's rim lies this far outside its inner area.
constexpr int32_t kRim = 8;
constexpr uint32_t kResultsScreenPanelColour = 0xA0807020u;
constexpr float kTextInset = 16.0f;
constexpr float kLineStep = 21.0f;
constexpr float kThanksY1 = 84.0f;
constexpr float kThanksY2 = 105.0f;

class ResultsScreen final : public ScriptedSequence
{
public:
    explicit ResultsScreen(World& stage)
    {
        std::shared_ptr<ScriptedSequenceMarker> marker;
        if (ScriptHelp::findMarker(stage, "result_screen", marker)) {
            col = marker->col;
            row = marker->row;
            width = marker->width();
            height = marker->height();
        }
        totals = worldTotalsFor(stage.stageHash());
    }

    void update() override { }

    void drawFront(float, int32_t) override
    {
        // The panel and its text lie over the lit picture.
        const HudLayerScope hud(currentSpriteRender());
        const IntPoint at = panelPlace();
        const float left = float(at.x), top = float(at.y);
        hudServices().drawPanel(1, left, top, width * 4, height * 4, kResultsScreenPanelColour);
        TextStyle style = gTextStyleCentred;
        style.colour = 0xFFFFFFFFu;
        style.outlineColour = 0x80000000u;
        style.shadow = 1;
        const float cx = left + float(width) * kResultsScreenCell * 0.5f;
        const float y0 = top + kTextInset;
        TextBounds bounds;
        textTable().drawByKey(&bounds, cx, y0, "rslt title", &style);
        style.align = kAlignLeft;
        const struct
        {
            const char* key;
            int32_t value;
            int32_t total;
        } lines[] = {
            {"rslt gems", saveGame().gemCount(), totals.gems},
            {"rslt stages", saveGame().completedStageCount(), totals.areas},
            {"rslt myst", saveGame().pearlCount(), totals.mysteries},
        };
        for (int k = 1; k <= 3; ++k) {
            const float y = y0 + kLineStep * float(k);
            const auto& line = lines[k - 1];
            textTable().drawByKey(&bounds, left + kTextInset, y, line.key, &style);
            char value[24];
            std::snprintf(value, sizeof value, "%d/%d", line.value, line.total);
            fontRenderer().drawString(&bounds, cx, y, value, &style);
        }
        style.align = kAlignCentred;
        textTable().drawByKey(&bounds, cx, y0 + kThanksY1, "rslt thanks1", &style);
        textTable().drawByKey(&bounds, cx, y0 + kThanksY2, "rslt thanks2", &style);
    }

private:
    // The panel's inner top-left in stage pixels: the marker's cell while the whole panel (its rim
    // included) is in view. Once part of it shows, it is moved the least that keeps it wholly in
    // the view and off the HUD's badges, so no line of it is cut or covered.
    IntPoint panelPlace() const
    {
        const IntPoint marker {col * int32_t(kResultsScreenCell), row * int32_t(kResultsScreenCell)};
        const BasicCamera* camera = gameRenderer().getCamera();
        if (!camera)
            return marker;
        IntRect view;
        camera->getTopLeft(view.x0, view.y0);
        camera->getBottomRight(view.x1, view.y1);
        const int32_t w = width * int32_t(kResultsScreenCell) + 2 * kRim,
                      h = height * int32_t(kResultsScreenCell) + 2 * kRim;
        IntRect box(marker.x - kRim, marker.y - kRim, marker.x - kRim + w, marker.y - kRim + h);
        if (!box.overlaps(view) || w > view.width() || h > view.height())
            return marker;
        const auto moveBy
            = [&box](int32_t dx, int32_t dy) { box = IntRect(box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy); };
        moveBy(std::max(0, view.x0 - box.x0) - std::max(0, box.x1 - view.x1),
            std::max(0, view.y0 - box.y0) - std::max(0, box.y1 - view.y1));
        const World* stage = world();
        const IntRect badgesOnView = stage ? stage->hudBadgeArea() : IntRect {};
        const IntRect badges(
            badgesOnView.x0 + view.x0, badgesOnView.y0 + view.y0, badgesOnView.x1 + view.x0, badgesOnView.y1 + view.y0);
        if (badgesOnView.hasArea() && box.overlaps(badges)) {
            // Down below the badges or left of them, whichever is the shorter move that stays in view.
            const int32_t down = badges.y1 - box.y0, leftward = box.x1 - badges.x0;
            const bool downFits = box.y1 + down <= view.y1, leftFits = box.x0 - leftward >= view.x0;
            if (downFits && (!leftFits || down <= leftward))
                moveBy(0, down);
            else if (leftFits)
                moveBy(-leftward, 0);
        }
        return {box.x0 + kRim, box.y0 + kRim};
    }

    int32_t col = 0, row = 0, width = 0, height = 0;
    WorldTotals totals;
};

ScriptedSequence* makeResultsScreen(World& stage) { return new ResultsScreen(stage); }

const void* const kResultsScreenRegistered
    = registerScriptedSequence("result_screen", &kResultsScreenRegistered, makeResultsScreen);

} // namespace
