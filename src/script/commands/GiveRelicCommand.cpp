// "GiveRelic name [on]": hands the player a relic with its ceremony, over 30 logic ticks. The
// player is held still throughout; in the first tick the fanfare plays, the player starts raising
// the relic and the relic's flag is set (2 owned and on, 1 owned); the relic's picture then drops
// into place above the player's head with a glow, stays, and sinks away as the player lowers it.
// The inventory hint slides in from the 8th tick to the 24th when the relic's definition asks for
// it. An argument that does not read keeps its default: the line is never refused.
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "input/sound/SoundPlayer.h"
#include "objects/RelicDefs.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/NamedFlags.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/Hinting.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Ticks each phase lasts: raising, the picture dropping in, holding it up, lowering it.
constexpr int32_t kRaiseTicks = 5;
constexpr int32_t kDropTicks = 7;
constexpr int32_t kHoldTicks = 11;
constexpr int32_t kLowerTicks = 7;
// The tick of the drop phase in which the hint is asked for.
constexpr int32_t kHintTick = 3;
constexpr float kStartOffset = -32.0f;
constexpr float kSinkOffset = 10.0f;
constexpr float kFrameMicros = 16'666.0f;
constexpr uint16_t kInventoryIcon = 410;
constexpr int kNoButton = 18;

class GiveRelicCommand final : public CutCom
{
public:
    GiveRelicCommand() { hint.ignoreBusy = 1; }

    SerialFieldList fields() override { return {makeStringField(relic), makeBoolField(switchedOn)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        switchedOn = false;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addString(relic);
            args.addBool(switchedOn, true);
        });
        syntaxInvalid = 0;
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage)
            return CutComStatus::Done;
        Miner& player = stage->player();
        player.forceButton(1);
        switch (phase) {
        case 0:
            if (ticks == 0) {
                soundPlayer().playSound("fanafare", 1.0f, 0.0f);
                player.playAnimation(false, NameHash("item_get_start").value);
                setNamedFlag(stage, relicFlagName(relic), switchedOn ? kRelicOn : kRelicOwned);
            }
            advance(kRaiseTicks);
            break;
        case 1:
            if (ticks + 1 == kHintTick)
                hint.wanted = relicDef(NameHash(relic).value).showHint;
            advance(kDropTicks);
            break;
        case 2:
            advance(kHoldTicks);
            if (phase == 3)
                player.playAnimation(false, NameHash("item_get_end").value);
            break;
        default:
            hint.wanted = 0;
            if (++ticks >= kLowerTicks)
                return CutComStatus::Done;
            break;
        }
        hint.updateHint(stageOf(*this));
        return CutComStatus::Running;
    }

    void drawFront(float alpha, int32_t elapsed) override
    {
        (void)alpha;
        World* stage = stageOf(*this);
        if (phase == 0 || !stage)
            return;
        const float frames = float(elapsed) / kFrameMicros;
        float strength = 255.0f;
        if (phase == 1) {
            if (offset < 0.0f)
                offset += (offset / -6.0f + 1.0f) * frames;
            offset = std::min(offset, 0.0f);
            strength = std::min((offset + 32.0f) * 8.0f, 255.0f);
        } else if (phase == 3) {
            if (offset < kSinkOffset)
                offset += (offset / 6.0f + 1.0f) * frames;
            offset = std::min(offset, kSinkOffset);
            strength = (kSinkOffset - offset) * 25.5f;
        }
        const auto a = int32_t(strength);
        const uint32_t colour = (uint32_t(a) << 24) | 0xFFFFFFu;

        const Miner& player = stage->player();
        const bool left = player.facing() == 2;
        float x = float(player.col() * 32 + (left ? 24 : 8));
        if (getNamedFlag(stage, "$character") == 1)
            x += left ? -3.0f : 3.0f;
        const float y = float(player.row() * 32 - 8);
        const SpriteFrame& frame = relicDef(NameHash(relic).value).frame;
        RenderLight light;
        light.x = x;
        light.y = y - frame.height / 2.0f;
        light.height = 60.0f;
        light.red = int32_t(1.2f * float(a));
        light.green = int32_t(1.2f * float(a));
        light.blue = int32_t(1.6f * float(a));
        light.radius = a;
        gameRenderer().addLight(light);
        if (SpriteRender* sprites = currentSpriteRender())
            sprites->addComplex(
                x - frame.width / 2.0f, y + offset - frame.height, 0.0f, NameHash("relics").value, &frame, colour);
    }

    void drawOverlay(float alpha, int32_t elapsed) override
    {
        (void)alpha;
        Hinting::drawHint(stageOf(*this), elapsed, hint, kInventoryIcon, 0, BTN_SELECT, kNoButton, "inventory", 0);
    }

private:
    // One tick of the phase; past its last the next phase starts from 0.
    void advance(int32_t phaseTicks)
    {
        if (++ticks >= phaseTicks) {
            ticks = 0;
            ++phase;
        }
    }

    std::string relic;
    bool switchedOn = false;
    Hinting hint;
    int32_t phase = 0;
    int32_t ticks = 0;
    float offset = kStartOffset;
};

const bool kGiveRelicCommandRegistered = registerCutCom<GiveRelicCommand>("GiveRelic");

} // namespace
