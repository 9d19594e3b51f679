// "FadeOut in out [colour] [target]" and "FadeIn [target]": a colour fade over a depth of the
// picture. The target word (any case) picks the fade layer: "bg" over the background, "boar" also
// over the back tiles and the backest objects, "bgtile" also over the front tiles and the back
// objects, anything else over the whole stage. "FadeOut" pushes a fade held until released and
// holds a blocking line one tick for every 10 frames of its fade-in; "FadeIn" releases the newest
// fade of the layer and is done at once, without waiting for it.
#include "effects/ScreenFadeManger.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace {

constexpr int32_t kWholeStageLayer = 3;
// Frames of fade-in a logic tick covers.
constexpr int32_t kFramesPerTick = 10;
// The colour of a "FadeOut" line that gives none.
constexpr uint32_t kDefaultFadeColour = 0xFF000000u;

int32_t fadeLayerOf(std::string target)
{
    std::transform(target.begin(), target.end(), target.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (target == "bg")
        return 0;
    if (target == "boar")
        return 1;
    if (target == "bgtile")
        return 2;
    return kWholeStageLayer;
}

class FadeOutCommand final : public CutCom
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(ticks), makeInt32Field(layer), makeInt32Field(colour), makeInt32Field(fadeInFrames),
            makeInt32Field(fadeOutFrames)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        std::string target = "everything";
        colour = kDefaultFadeColour;
        if (!readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
                args.addInt(fadeInFrames);
                args.addInt(fadeOutFrames);
                args.addColour(colour, true);
                args.addString(target, true);
            }))
            return;
        layer = fadeLayerOf(target);
        ticks = fadeInFrames / kFramesPerTick;
    }

    // The line ends when its count of ticks runs out; a fade-in of fewer than 10 frames (or a
    // negative one) has none to count, and ends in its first tick rather than never.
    CutComStatus update() override
    {
        if (!started) {
            if (layer >= 0 && layer < ScreenFadeManger::kLayerCount)
                screenFades().pushFade(layer, colour, fadeInFrames, fadeOutFrames);
            started = true;
        }
        --ticks;
        return ticks <= 0 ? CutComStatus::Done : CutComStatus::Running;
    }

private:
    int32_t ticks = 0;
    int32_t layer = kWholeStageLayer;
    uint32_t colour = kDefaultFadeColour;
    int32_t fadeInFrames = 0;
    int32_t fadeOutFrames = 0;
    bool started = false;
};

class FadeInCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeInt32Field(layer)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        std::string target = "everything";
        const bool read
            = readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) { args.addString(target, true); });
        layer = read ? fadeLayerOf(target) : kWholeStageLayer;
    }

    CutComStatus update() override
    {
        if (layer >= 0 && layer < ScreenFadeManger::kLayerCount)
            screenFades().releaseFade(layer);
        return CutComStatus::Done;
    }

private:
    int32_t layer = kWholeStageLayer;
};

const bool kFadeOutRegistered = registerCutCom<FadeOutCommand>("FadeOut");
const bool kFadeInRegistered = registerCutCom<FadeInCommand>("FadeIn");

} // namespace
