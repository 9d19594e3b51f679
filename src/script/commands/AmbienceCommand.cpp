// "ChangeAmbientLight colour multiplier ticks": the stage's ambient colour and light multiplier
// (32768 = 1.0) move toward the given ones over the ticks, drawn smoothly between ticks: each
// frame's light pass writes the values of the point the line has reached. The line ends in the
// update in which its count runs out, so the target is approached, not set. A count of 0 or less
// sets the target at once in its first tick and ends.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>

namespace {

class AmbienceCommand final : public CutCom
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(ticks), makeInt16Field(multiplier), makeInt16Field(red), makeInt16Field(green),
            makeInt16Field(blue)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        uint32_t colour = 0;
        int32_t light = 0;
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addColour(colour);
            args.addInt(light);
            args.addInt(ticks);
        });
        red = uint16_t((colour >> 16) & 0xFF);
        green = uint16_t((colour >> 8) & 0xFF);
        blue = uint16_t(colour & 0xFF);
        multiplier = uint16_t(std::clamp(light, 0, 65535));
    }

    CutComStatus update() override
    {
        if (ticks <= 0) {
            if (World* stage = stageOf(*this))
                write(*stage, 1.0f);
            return CutComStatus::Done;
        }
        --ticks;
        return ticks == 0 ? CutComStatus::Done : CutComStatus::Running;
    }

    void drawLight(float alpha, int32_t elapsed) override
    {
        (void)elapsed;
        World* stage = stageOf(*this);
        if (!stage)
            return;
        if (!started) {
            const StageSettings& now = stage->stageSettings();
            start[0] = now.ambient[0];
            start[1] = now.ambient[1];
            start[2] = now.ambient[2];
            start[3] = now.lightMultiplier;
            total = ticks;
            started = true;
        }
        if (total <= 0)
            return;
        write(*stage, (float(total) - (float(ticks) - alpha)) / float(total));
    }

private:
    void write(World& stage, float p) const
    {
        const auto at = [p](uint16_t from, uint16_t to) { return uint16_t(int32_t(from + (to - from) * p)); };
        stage.setAmbientLight({at(start[0], red), at(start[1], green), at(start[2], blue)}, at(start[3], multiplier));
    }

    int32_t ticks = 0;
    uint16_t multiplier = 0;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    // Taken at the first light pass; not in the fields.
    bool started = false;
    uint16_t start[4] = {};
    int32_t total = 0;
};

const bool kAmbienceCommandRegistered = registerCutCom<AmbienceCommand>("ChangeAmbientLight");

} // namespace
