// "demo_credits", the hall of shrines at the end of the demo's route: while the player stands in
// the area of the marker "credits" the credits fade in over the stage, as the pause menu lists
// them, and they fade out again once the player walks on. A stage without the marker shows
// nothing. Never finishes: it runs until the stage is left.

#include "characters/Miner.h"
#include "core/Current.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kMarker = "credits";
// Half a second to fade in or out, counted in 60-Hz frames (ScriptedSequence::kFrameMicros).
constexpr float kFadeFrames = 30.0f;
// The credits' title on the 640 x 360 view.
constexpr float kTitleY = 74.0f;

class CreditsRoll final : public ScriptedSequence
{
public:
    void update() override
    {
        const World* stage = world();
        if (!stage)
            return;
        const ScriptHelp::MarkerArea area = ScriptHelp::findMarkerArea(*stage, kMarker, {});
        const Miner& player = stage->player();
        inArea = area.width > 0 && area.height > 0 && player.col() >= area.col && player.col() < area.col + area.width
            && player.row() >= area.row && player.row() < area.row + area.height;
    }

    void drawOverlay(float, int32_t elapsed) override
    {
        const float step = float(uint32_t(elapsed)) / kFrameMicros / kFadeFrames;
        shown = std::clamp(shown + (inArea ? step : -step), 0.0f, 1.0f);
        if (shown > 0.0f)
            hudServices().drawCredits(kTitleY, uint8_t(std::lround(shown * 255.0f)));
    }

    bool isShowing() const { return shown > 0.0f; }

private:
    bool inArea = false;
    float shown = 0.0f;
};

ScriptedSequence* makeCreditsRoll(World&) { return new CreditsRoll(); }

const void* const kCreditsRollRegistered
    = registerScriptedSequence("demo_credits", &kCreditsRollRegistered, makeCreditsRoll);

} // namespace
