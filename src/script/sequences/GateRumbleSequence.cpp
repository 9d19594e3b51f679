// "demo_gate_rumble", the demo stage's gate: once the player stands in the area of the marker
// "gate_lever", the ground rumbles for a second (a screen shake every tick) and then the stage's
// blue phase switch flips, so the blue blocks placed as a wall (solid while the switch is 0) open
// the passage beyond. While the rumble lasts the area of the marker "gate" flashes. Finishes once
// the switch is set; a stage without the markers leaves the sequence waiting, harmlessly.

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "objects/ScriptedSequenceMarker.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "script/NamedFlags.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/World.h"

#include <memory>

namespace {

constexpr const char* kLeverMarker = "gate_lever";
constexpr const char* kGateMarker = "gate";
constexpr const char* kGateFlag = "%phase_blue";
// Six logic ticks: one second of rumble.
constexpr int32_t kRumbleTicks = 6;
constexpr float kShakeX = 5.0f;
constexpr float kShakeMinY = 4.0f;
constexpr float kShakeMaxY = 9.0f;
constexpr float kShakeStiffness = 0.45f;
constexpr float kShakeDamping = 0.7f;
// The flash over the gate: the plain box of the "objects" sheet, white at this alpha on every other
// tick.
constexpr SpriteGrid kObjectsGrid(1024.0f, 1024.0f, 32.0f);
constexpr int kBoxCell = 1;
constexpr uint32_t kFlashColour = 0x80FFFFFFu;
constexpr float kCellPixels = 32.0f;

class GateRumbleSequence final : public ScriptedSequence
{
public:
    void update() override
    {
        World* playing = world();
        if (!playing)
            return;
        World& stage = *playing;
        if (rumble == 0) {
            std::shared_ptr<ScriptedSequenceMarker> lever;
            if (!ScriptHelp::findMarker(stage, kLeverMarker, lever))
                return;
            const Miner& player = stage.player();
            if (!lever->occupies(player.col(), player.row()))
                return;
        }
        ++rumble;
        stage.camera().shake().randomImpulse(-kShakeX, kShakeX, kShakeMinY, kShakeMaxY, kShakeStiffness, kShakeDamping);
        if (rumble >= kRumbleTicks) {
            setNamedFlag(&stage, kGateFlag, 1);
            done = true;
        }
    }

    void drawFront(float, int32_t) override
    {
        if (rumble == 0 || rumble % 2 == 0)
            return;
        std::shared_ptr<ScriptedSequenceMarker> gate;
        SpriteRender* sprites = currentSpriteRender();
        const World* stage = world();
        if (!sprites || !stage || !ScriptHelp::findMarker(*stage, kGateMarker, gate))
            return;
        SpriteFrame box = kObjectsGrid.cellFrame(kBoxCell);
        box.width = float(gate->areaWidth) * kCellPixels;
        box.height = float(gate->areaHeight) * kCellPixels;
        sprites->addComplex(float(gate->col) * kCellPixels, float(gate->row) * kCellPixels, 0.0f,
            NameHash("objects").value, &box, kFlashColour);
    }

    bool isFinished() override { return done; }

private:
    int32_t rumble = 0;
    bool done = false;
};

ScriptedSequence* makeGateRumbleSequence(World&) { return new GateRumbleSequence(); }

const void* const kGateRumbleSequenceRegistered
    = registerScriptedSequence("demo_gate_rumble", &kGateRumbleSequenceRegistered, makeGateRumbleSequence);

} // namespace
