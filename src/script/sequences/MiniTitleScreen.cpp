// "minititle": the game's logo on a dark panel over the screen for two seconds, fading out over the
// third; ends when 180 frames of 1/60 s have passed, counted by logic ticks.

#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <cstdint>

namespace {

constexpr float kFadeStart = 120.0f;
constexpr float kMiniTitleScreenEndFrames = 180.0f;
constexpr float kPanelX = 156.0f;
constexpr float kPanelY = 100.0f;
constexpr int kPanelWidth = 41;
constexpr int kPanelHeight = 23;
constexpr float kPanelAlpha = 196.0f;
constexpr float kLogoX = 320.0f;
constexpr float kLogoY = 132.0f;

class MiniTitleScreen final : public ScriptedSequence
{
public:
    void update() override { ticksRun += 1; }
    bool isFinished() override { return framesAt(ticksRun, 0.0f) >= kMiniTitleScreenEndFrames; }

    void drawOverlay(float alpha, int32_t) override
    {
        // The drawn frame lies `alpha` of the way to the next tick.
        const float timer = framesAt(ticksRun, alpha);
        float a = 1.0f;
        if (timer > kMiniTitleScreenEndFrames)
            a = 0.0f;
        else if (timer > kFadeStart)
            a = 1.0f - (timer - kFadeStart) / (kMiniTitleScreenEndFrames - kFadeStart);
        hudServices().drawPanel(1, kPanelX, kPanelY, kPanelWidth, kPanelHeight, uint32_t(a * kPanelAlpha) << 24);
        if (SpriteRender* sprites = currentSpriteRender())
            sprites->addComplex(
                kLogoX, kLogoY, 0.0f, NameHash("hud").value, &logoFrame, uint32_t(a * 255.0f) << 24 | 0xFFFFFFu);
    }

private:
    // Frames of 1/60 s after `ticks` logic ticks and `alpha` of the next.
    static float framesAt(int32_t ticks, float alpha)
    {
        return (float(ticks) + alpha) * float(World::kTickMicros) / kFrameMicros;
    }

    int32_t ticksRun = 0;
    // The logo, 268 x 128 at the top left of the 512 x 512 "hud" sheet, centred horizontally.
    SpriteFrame logoFrame = SheetSize(512, 512).makeFrame(0, 0, 134, 0, 268, 128);
};

ScriptedSequence* makeMiniTitleScreen(World&) { return new MiniTitleScreen(); }

const void* const kMiniTitleScreenRegistered
    = registerScriptedSequence("minititle", &kMiniTitleScreenRegistered, makeMiniTitleScreen);

} // namespace
