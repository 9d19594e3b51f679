// "doomclock": a clock face of twelve pearl slots shown over the screen while the player stands
// without input; the save's pearls fill the slots, the newest one blinks in after a moment with a
// tick. It fades in after one second, stays, fades out and ends after 280 frames of 1/60 s, counted
// by logic ticks. A save marked bankrupt shows the stolen pearl and counts one pearl fewer.

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/sound/SoundPlayer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"
#include "render/SpriteSheet.h"
#include "script/NamedFlags.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/World.h"

#include <array>
#include <cstdint>

namespace {

constexpr float kEndFrames = 280.0f;
constexpr float kFadeInStart = 60.0f;
constexpr float kFadeInEnd = 120.0f;
constexpr float kFadeOutStart = 260.0f;
constexpr float kFadeOutFrames = 20.0f;
constexpr float kBlinkStart = 150.0f;
constexpr float kBlinkEnd = 210.0f;
constexpr int32_t kSlots = 12;
constexpr float kCentreX = 320.0f;
constexpr float kCentreY = 180.0f;
constexpr std::array<float, kSlots> kSlotX = {0, 16, 32, 48, 32, 16, 0, -16, -32, -48, -32, -16};
constexpr std::array<float, kSlots> kSlotY = {-25, -17, -9, 0, 9, 17, 25, 17, 9, 0, -9, -17};

SpriteFrame centredFrame(const char* file)
{
    SpriteFrame frame = getSpriteRegistry().getSheet("prefab").getFrame(NameHash(file).value);
    frame.originX = -0.5f;
    frame.originY = -0.5f;
    return frame;
}

class DoomsdayClock final : public ScriptedSequence
{
public:
    explicit DoomsdayClock(World& stage)
        : backFrame(centredFrame("doom_back.png"))
        , pearlFrame(centredFrame("doom_pearl.png"))
        , stolenPearlFrame(centredFrame("doom_mpearl.png"))
    {
        int32_t n = saveGame().pearlCount();
        bankrupt = getNamedFlag(&stage, "$story_bankrupt") > 0 ? 1 : 0;
        if (bankrupt)
            n -= 1;
        if (n < kSlots + 1) {
            pearlsShown = n > 0 ? n - 1 : n;
            allPearls = 0;
        } else {
            pearlsShown = kSlots;
            allPearls = 1;
        }
    }

    void update() override
    {
        if (World* stage = world())
            stage->player().forceButton(0);
        ticksRun += 1;
    }
    bool isFinished() override { return framesAt(ticksRun, 0.0f) > kEndFrames; }
    void drawBack(float, int32_t) override { }

    void drawOverlay(float alpha, int32_t) override
    {
        // The drawn frame lies `alpha` of the way to the next tick.
        const float timer = framesAt(ticksRun, alpha);
        SpriteRender* sprites = currentSpriteRender();
        if (!sprites)
            return;
        // Hidden for the first second and from the end on; faded in over the next second and out
        // over the last 20 frames.
        float a = 0.0f;
        if (timer > kFadeInStart && timer < kFadeInEnd)
            a = (timer - kFadeInStart) / (kFadeInEnd - kFadeInStart);
        else if (timer > kFadeOutStart && timer < kEndFrames)
            a = 1.0f - (timer - kFadeOutStart) / kFadeOutFrames;
        else if (timer >= kFadeInEnd && timer <= kFadeOutStart)
            a = 1.0f;
        const uint32_t colour = uint32_t(a * 255.0f) << 24 | 0xFFFFFFu;
        const uint32_t prefab = NameHash("prefab").value;
        sprites->addComplex(kCentreX, kCentreY, 0.0f, prefab, &backFrame, colour);
        if (bankrupt)
            sprites->addComplex(kCentreX, kCentreY, 0.0f, prefab, &stolenPearlFrame, colour);
        for (int32_t i = 0; i < pearlsShown && i < kSlots; ++i)
            sprites->addComplex(
                kCentreX + kSlotX[size_t(i)], kCentreY + kSlotY[size_t(i)], 0.0f, prefab, &pearlFrame, colour);
        if (allPearls || timer <= kBlinkStart)
            return;
        float b = 1.0f;
        if (timer >= kEndFrames) {
            b = 0.0f;
        } else if (timer > kFadeOutStart) {
            b = 1.0f - (timer - kFadeOutStart) / kFadeOutFrames;
        } else if (timer < kBlinkEnd) {
            b = (timer - kBlinkStart) / (kBlinkEnd - kBlinkStart);
            if (!tickPlayed) {
                (void)soundPlayer().playSound("clock_tick", 1.0f, 0.0f);
                tickPlayed = 1;
            }
        }
        const uint32_t level = uint32_t(b * 255.0f);
        const size_t slot = size_t(pearlsShown < 0 ? 0 : pearlsShown);
        sprites->addComplex(kCentreX + kSlotX[slot], kCentreY + kSlotY[slot], 0.0f, prefab, &pearlFrame,
            level << 24 | level << 16 | level << 8 | level);
    }

private:
    // Frames of 1/60 s after `ticks` logic ticks and `alpha` of the next.
    static float framesAt(int32_t ticks, float alpha)
    {
        return (float(ticks) + alpha) * float(World::kTickMicros) / kFrameMicros;
    }

    int32_t ticksRun = 0;
    int32_t pearlsShown = 0;
    uint8_t bankrupt = 0;
    uint8_t allPearls = 0;
    uint8_t tickPlayed = 0;
    SpriteFrame backFrame;
    SpriteFrame pearlFrame;
    SpriteFrame stolenPearlFrame;
};

ScriptedSequence* make(World& stage) { return new DoomsdayClock(stage); }

const void* const kDoomsdayClockRegistered = registerScriptedSequence("doomclock", &kDoomsdayClockRegistered, make);

} // namespace
