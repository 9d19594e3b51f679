// "demo_the_end", the end of the demo world, started by the hall of shrines' last scene: the stage
// darkens under an end card (the save's gems, areas and mysteries against the world map's totals,
// the play time, and the thanks), then the credits on the menus' wall, each until the use button
// is pressed once it has been shown a moment; then the game goes back to the title. The save is
// written as the card comes up. The player stands still meanwhile. Finishes as it hands over to
// the title.

#include "characters/Miner.h"
#include "core/GameControl.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "render/FreetypeRenderer.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "script/sequences/WorldTotals.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The card and the credits each hold at least a second before the use button moves on.
constexpr int32_t kLeastTicks = 6;
// Half a second to fade in, counted in 60-Hz frames.
constexpr float kFadeFrames = 30.0f;
// The veil over the whole 640 x 360 view, in 8-px panel tiles.
constexpr int kViewTilesWide = 80, kViewTilesHigh = 45;
constexpr uint32_t kVeil = 0x000000u, kVeilAlpha = 224;
// The card: a sheet of the menus' pale wall, 320 x 216 px, with dark ink.
constexpr uint32_t kSheet = 0xE8DCC8u;
constexpr float kCardLeft = 160.0f, kCardTop = 64.0f;
constexpr int kCardTilesWide = 40, kCardTilesHigh = 27;
constexpr uint32_t kInk = 0x2A1E14u;
constexpr float kCentreX = 320.0f, kLabelX = 192.0f, kValueX = 448.0f;
constexpr float kTitleY = 96.0f, kFirstRowY = 130.0f, kRowStep = 24.0f, kThanksY = 226.0f, kPromptY = 266.0f;
// The credits' title, as the pause menu places it.
constexpr float kCreditsTitleY = 74.0f;
constexpr float kCreditsPromptY = 332.0f;

std::string playTimeText(int32_t ticks)
{
    const int64_t seconds = int64_t(std::max(ticks, 0)) * int64_t(World::kTickMicros) / 1'000'000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
        static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

class TheEndSequence final : public ScriptedSequence
{
public:
    explicit TheEndSequence(World& stage)
        : totals(worldTotalsFor(stage.stageHash()))
    {
    }

    void update() override
    {
        World* stage = world();
        if (!stage || done)
            return;
        stage->player().forceButton(1);
        // The world's end is kept: the save holds the stage and the play time the card shows.
        if (phase == Card && ticksInPhase == 0)
            (void)saveGame().save();
        ++ticksInPhase;
        const GameControllerInterface* device = gameplayInput().activeDevice();
        if (ticksInPhase <= kLeastTicks || !device || !device->wasPressed(BTN_FCDOWN))
            return;
        if (phase == Card) {
            phase = Credits;
            ticksInPhase = 0;
            shown = 0.0f;
            return;
        }
        done = true;
        (void)gameControl().setMode(GameMode::Title);
    }

    void drawOverlay(float, int32_t elapsed) override
    {
        shown = std::min(1.0f, shown + float(uint32_t(elapsed)) / kFrameMicros / kFadeFrames);
        const auto alpha = uint32_t(shown * 255.0f);
        HudServices& hud = hudServices();
        hud.drawPanel(1, 0.0f, 0.0f, kViewTilesWide, kViewTilesHigh, (kVeilAlpha * alpha / 255u) << 24 | kVeil);
        if (phase == Card)
            drawCard(alpha);
        else
            hud.drawCredits(kCreditsTitleY, uint8_t(alpha));
        if (ticksInPhase <= kLeastTicks)
            return;
        // On the card in its ink; under the credits' sheet, on the veil, white with an outline.
        TextStyle prompt = gTextStyleLeft;
        if (phase == Card) {
            prompt.colour = 0xFF000000u | kInk;
        } else {
            prompt.outline = 1;
        }
        drawPrompt(phase == Card ? kPromptY : kCreditsPromptY, prompt);
    }

    bool isFinished() override { return done; }

private:
    enum Phase
    {
        Card,
        Credits,
    };

    void drawCard(uint32_t alpha) const
    {
        hudServices().drawPanel(7, kCardLeft, kCardTop, kCardTilesWide, kCardTilesHigh, alpha << 24 | kSheet);
        TextStyle style = gTextStyleCentred;
        style.colour = alpha << 24 | kInk;
        style.outlineColour = alpha << 24 | 0xFFFFFFu;
        TextStyle title = style;
        title.scale = style.scale * 1.5f;
        TextBounds bounds;
        textTable().drawByKey(&bounds, kCentreX, kTitleY, "end title", &title);
        const SaveGame& save = saveGame();
        const struct
        {
            const char* key;
            std::string value;
        } rows[] = {
            {"rslt gems", std::to_string(save.gemCount()) + "/" + std::to_string(totals.gems)},
            {"rslt stages", std::to_string(save.completedStageCount()) + "/" + std::to_string(totals.areas)},
            {"rslt myst", std::to_string(save.pearlCount()) + "/" + std::to_string(totals.mysteries)},
            {"end time", playTimeText(save.playTicks())},
        };
        float y = kFirstRowY;
        for (const auto& row : rows) {
            style.align = kAlignLeft;
            textTable().drawByKey(&bounds, kLabelX, y, row.key, &style);
            style.align = kAlignRight;
            fontRenderer().drawString(&bounds, kValueX, y, row.value, &style);
            y += kRowStep;
        }
        style.align = kAlignCentred;
        textTable().drawByKey(&bounds, kCentreX, kThanksY, "end thanks", &style);
    }

    // The use button's prompt and "go on" in the style, centred on the line whose baseline is y; the
    // key's picture stands beside the text, centred on it.
    static void drawPrompt(float y, const TextStyle& style)
    {
        HudServices& hud = hudServices();
        TextBounds text;
        textTable().measureByKey(&text, 0.0f, y, "ed continue", &style);
        constexpr uint32_t kPromptFlags = 4;
        const IntPoint button = hud.measureButtonPrompt(kPromptFlags, BTN_FCDOWN);
        constexpr float kGap = 8.0f;
        const float width = float(button.x) + kGap + (text.right - text.left);
        const float left = kCentreX - width / 2.0f;
        const float textMiddle = (text.top + text.bottom) / 2.0f;
        (void)hud.drawButtonPrompt(
            BTN_FCDOWN, int(left), int(textMiddle) - button.y / 2, 0xFF000000u, 0xFFFFFFFFu, kPromptFlags, 0);
        textTable().drawByKey(&text, left + float(button.x) + kGap, y, "ed continue", &style);
    }

    WorldTotals totals;
    Phase phase = Card;
    int32_t ticksInPhase = 0;
    float shown = 0.0f;
    bool done = false;
};

ScriptedSequence* makeTheEnd(World& stage) { return new TheEndSequence(stage); }

const void* const kTheEndRegistered = registerScriptedSequence("demo_the_end", &kTheEndRegistered, makeTheEnd);

} // namespace
