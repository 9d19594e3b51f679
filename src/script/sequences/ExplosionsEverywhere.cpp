// "explosions": explosions around the camera that come faster and faster, then in bursts of up to
// three a frame, with the landmine sound on two frames of every six. Its frames are steps of 1/60 s
// run by the logic ticks (each tick runs the steps its time holds), so where and when the
// explosions come does not depend on how many frames are drawn. It never ends by itself and is
// dropped at the first return to a checkpoint.

#include "core/GameRandom.h"
#include "input/sound/SoundPlayer.h"
#include "objects/FrontEffect.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/World.h"

#include <cstdint>

namespace {

// The wait between explosions starts at 15 frames and shrinks by one every 5 frames.
constexpr float kFirstWait = 15.0f;
constexpr float kWaitShrink = 5.0f;
// Bursts: one more explosion for every 15 frames past 75.
constexpr float kBurstStart = 75.0f;
constexpr float kBurstStep = 15.0f;
constexpr int kMaxBurst = 3;
constexpr int kSpreadCols = 20;
constexpr int kSpreadRows = 14;

class ExplosionsEverywhere final : public ScriptedSequence
{
public:
    void update() override
    {
        unspentMicros += float(World::kTickMicros);
        bool sounded = false;
        while (unspentMicros >= kFrameMicros) {
            unspentMicros -= kFrameMicros;
            step(sounded);
        }
    }
    bool isFinished() override { return false; }
    bool endsOnReset() override { return true; }

private:
    // One frame of 1/60 s; the landmine sounds at most once a tick.
    void step(bool& sounded)
    {
        countdown -= 1.0f;
        elapsed += 1.0f;
        if (countdown >= 0.0f)
            return;
        const int32_t frames = int32_t(elapsed);
        if (frames % 6 <= 1 && !sounded) {
            (void)soundPlayer().playSound("landmine", 1.0f, 0.0f);
            sounded = true;
        }
        const int32_t e = int32_t(kFirstWait - elapsed / kWaitShrink);
        if (e >= 1) {
            countdown = float(e + gameRand() % e);
            explode();
            return;
        }
        countdown = 1.0f;
        for (int n = 0; n < kMaxBurst && (elapsed - kBurstStart) / kBurstStep > float(n); ++n)
            explode();
    }

    void explode()
    {
        World* stage = world();
        if (!stage)
            return;
        const IntPoint camera = stage->camera().targetCell();
        const int row = camera.y + gameRand() % kSpreadRows - kSpreadRows / 2;
        const int col = camera.x + gameRand() % kSpreadCols - kSpreadCols / 2;
        (void)spawnFrontEffect(*stage, col, row, {"explosion", false, 0, 0});
    }

    float countdown = 0.0f;
    float elapsed = 0.0f;
    float unspentMicros = 0.0f; // of the ticks run, not yet stepped
};

ScriptedSequence* makeExplosionsEverywhere(World&) { return new ExplosionsEverywhere(); }

const void* const kExplosionsEverywhereRegistered
    = registerScriptedSequence("explosions", &kExplosionsEverywhereRegistered, makeExplosionsEverywhere);

} // namespace
