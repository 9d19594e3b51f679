// "minititle": the game's logo on a dark panel over the screen for two seconds, fading out over the
// third; ends when 180 drawn frames have passed.

#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/HudServices.h"

#include <cstdint>

namespace {

constexpr float kFrameMicros = 16'666.0f;
constexpr float kFadeStart = 120.0f;
constexpr float kEndFrames = 180.0f;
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
    void update() override { }
    bool isFinished() override { return timer >= kEndFrames; }

    void drawOverlay(float, int32_t elapsed) override
    {
        timer += float(uint32_t(elapsed)) / kFrameMicros;
        float a = 1.0f;
        if (timer > kEndFrames)
            a = 0.0f;
        else if (timer > kFadeStart)
            a = 1.0f - (timer - kFadeStart) / (kEndFrames - kFadeStart);
        hudServices().drawPanel(1, kPanelX, kPanelY, kPanelWidth, kPanelHeight, uint32_t(a * kPanelAlpha) << 24);
        if (SpriteRender* sprites = currentSpriteRender())
            sprites->addComplex(
                kLogoX, kLogoY, 0.0f, NameHash("hud").value, &logoFrame, uint32_t(a * 255.0f) << 24 | 0xFFFFFFu);
    }

private:
    float timer = 0.0f;
    // The logo, 268 x 128 at the top left of the 512 x 512 "hud" sheet, centred horizontally.
    SpriteFrame logoFrame = SheetSize(512, 512).makeFrame(0, 0, 134, 0, 268, 128);
};

ScriptedSequence* make() { return new MiniTitleScreen(); }

const void* const kRegistered = registerScriptedSequence("minititle", &kRegistered, make);

} // namespace
