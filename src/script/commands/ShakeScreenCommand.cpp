// "ShakeScreen minX maxX minY maxY stiffness damping": one random kick to the stage's screen shake
// spring of that stiffness and damping (made at rest when missing): y drawn in [minY, maxY] first,
// then x in [minX, maxX]. Values a spring could never settle with (a negative stiffness, a damping
// from 1 up, huge kicks, no number at all) are brought into the shake's ranges first.
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <bit>
#include <cstdint>

namespace {

class ShakeScreenCommand final : public CutCom
{
public:
    SerialFieldList fields() override
    {
        SerialFieldList list;
        for (uint32_t& bits : values)
            list.push_back(makeInt32Field(bits));
        return list;
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        float read[6] = {};
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            for (float& value : read)
                args.addFloat(value);
        });
        for (int i = 0; i < 6; ++i)
            values[i] = std::bit_cast<uint32_t>(read[i]);
    }

    CutComStatus update() override
    {
        float v[6];
        for (int i = 0; i < 6; ++i)
            v[i] = std::bit_cast<float>(values[i]);
        if (World* stage = stageOf(*this))
            stage->camera().shake().settlingRandomImpulse(v[0], v[1], v[2], v[3], v[4], v[5]);
        return CutComStatus::Done;
    }

private:
    // minX, maxX, minY, maxY, stiffness, damping as their 32-bit patterns.
    uint32_t values[6] = {};
};

const bool kShakeScreenCommandRegistered = registerCutCom<ShakeScreenCommand>("ShakeScreen");

} // namespace
