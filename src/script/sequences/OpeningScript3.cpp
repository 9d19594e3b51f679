// "opening_03", the rocket lift-off: once the hero stands exactly on the cell of the marker
// "rocket", the letterbox comes in, the hero looks about and sits, the ground shakes, the rocket
// lights up and rises with the hero two rows a tick, the screen goes black and the game moves to
// "office_vault" with the crash there still to come. Never finishes: the stage change ends it.
// A lift that would take the hero above the map's top row stops at row 0.

#include "characters/Miner.h"
#include "core/GameControl.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ScriptedSequenceMarker.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "script/NamedFlags.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr const char* kRocketMarker = "rocket";
constexpr const char* kOpeningScript3NextStage = "office_vault";
constexpr SheetSize kOpeningSheet(512.0f, 512.0f);
constexpr float kOpeningScript3Cell = 32.0f;
constexpr uint32_t kOpeningScript3White = 0xFFFFFFFFu;
constexpr uint32_t kOpeningScript3Black = 0xFF000000u;
// Ticks without input after the stage starts, so a held key does not carry over.
constexpr int32_t kSettleTicks = 6;
constexpr int32_t kPerformanceTicks = 20;
constexpr int32_t kRiseRowsPerTick = 2;
constexpr int32_t kFadeAtTick = 18;
constexpr int32_t kLeaveAtTick = 24;
constexpr int32_t kFadeFrames = 30;
// The engine glow under the rocket: warm, growing while it fires up, wide once it rises.
constexpr float kGlowHeight = 80.0f;
constexpr int32_t kGlowRed = 14000, kGlowGreen = 10000, kGlowBlue = 5000;
constexpr int32_t kGlowStartRadius = 200;
constexpr int32_t kGlowRiseRadius = 600;
constexpr float kGlowBelowRocket = 280.0f;

class OpeningScript3 final : public ScriptedSequence
{
public:
    enum State : int32_t
    {
        Waiting = 0,
        Boarding,
        LookAround,
        Rumble,
        Rise,
        Gone
    };

    OpeningScript3()
    {
        body = kOpeningSheet.makeFrame(0, 0, 0, 0, 32, 256);
        lower = kOpeningSheet.makeFrame(0, 256, 0, 0, 32, 32);
        back = kOpeningSheet.makeFrame(0, 288, 0, 0, 32, 32);
    }

    void update() override
    {
        World* playing = world();
        if (!playing)
            return;
        World& stage = *playing;
        if (!markerRead) {
            // Read once the world holds the sequence: markers belong to its stage.
            std::shared_ptr<ScriptedSequenceMarker> marker;
            if (ScriptHelp::findMarker(stage, kRocketMarker, marker)) {
                rocketCol = marker->col;
                rocketRow = marker->row;
            }
            markerRead = true;
        }
        Miner& player = stage.player();
        WorldCamera& camera = stage.camera();
        switch (state) {
        case Waiting:
            ++tickInState;
            if (tickInState < kSettleTicks)
                player.forceButton(0);
            if (player.col() == rocketCol && player.row() == rocketRow) {
                screenFades().pushLetterBox(0, 0);
                player.forceButton(1);
                enter(Boarding);
                soundPlayer().playMusic("rocket");
            }
            break;
        case Boarding:
            player.forceButton(1);
            camera.setFollowPlayer(false);
            camera.setMaxRow(player.prevRow() - 1);
            camera.setCellUnclamped(player.prevCol(), player.prevRow() - 1);
            enter(LookAround);
            commander.clear();
            commander.wait(1);
            commander.pressButtons(2, 1);
            commander.wait(2);
            commander.pressButtons(1, 1);
            commander.wait(2);
            commander.pressButtons(2, 1);
            commander.wait(3);
            commander.playAnimation(NameHash("curious").value, 4);
            commander.playAnimation(NameHash("sit").value, 20);
            break;
        case LookAround:
            (void)commander.update(stage);
            if (++tickInState >= kPerformanceTicks) {
                enter(Rumble);
                commander.clear();
                commander.playAnimation(NameHash("sit").value, 10);
                commander.playAnimation(NameHash("standing").value, 2);
                commander.playAnimation(NameHash("look_up").value, 4);
                commander.playAnimation(NameHash("stare").value, 10);
                camera.shake().impulse(1.0f, 0.0f, 0.4f, 0.9f);
                camera.shake().impulse(0.0f, 2.0f, 0.2f, 0.99f);
            }
            break;
        case Rumble:
            camera.setCellUnclamped(player.prevCol(), player.prevRow() - 1);
            (void)commander.update(stage);
            if (++tickInState >= kPerformanceTicks) {
                enter(Rise);
                commander.clear();
                commander.playAnimation(NameHash("stare").value, 3);
                commander.playAnimation(NameHash("standing").value, 1);
                commander.playAnimation(NameHash("peer").value, 20);
                camera.shake().impulse(0.0f, 7.0f, 0.15f, 0.89f);
            }
            break;
        case Rise:
            camera.setCellUnclamped(player.prevCol(), player.prevRow() - 8);
            (void)commander.update(stage);
            ++tickInState;
            // The lift stops at the map's top row rather than carrying the hero off the map.
            player.setRow(std::max(0, player.row() - kRiseRowsPerTick));
            if (tickInState == kFadeAtTick)
                screenFades().pushFade(
                    ScreenFadeManger::kFullViewLayer, kOpeningScript3Black, kFadeFrames, kFadeFrames);
            if (tickInState >= kLeaveAtTick)
                leave(stage);
            break;
        default:
            break;
        }
    }

    void drawBack(float alpha, int32_t) override
    {
        float x = 0, y = 0;
        rocketPosition(alpha, x, y);
        if (state == Rumble) {
            if (World* stage = world())
                stage->camera().setLookOffset(int32_t(std::trunc(10.0f * alpha)) % 5 - 2);
            glow(x, y, kGlowStartRadius + 2 * int32_t(std::trunc(10.0f * float(tickInState) + alpha)));
        } else if (state == Rise) {
            glow(x, y, kGlowRiseRadius);
        }
        if (SpriteRender* sprites = currentSpriteRender())
            sprites->addComplex(x, y + 28.0f, 0.0f, NameHash("opening").value, &back, kOpeningScript3White);
    }

    void drawFront(float alpha, int32_t) override
    {
        float x = 0, y = 0;
        rocketPosition(alpha, x, y);
        SpriteRender* sprites = currentSpriteRender();
        if (!sprites)
            return;
        const uint32_t sheet = NameHash("opening").value;
        sprites->addComplex(x, y - 4.0f, 0.0f, sheet, &body, kOpeningScript3White);
        sprites->addComplex(x, y + 124.0f, 0.0f, sheet, &lower, kOpeningScript3White);
    }

    int32_t currentState() const { return state; }

private:
    void enter(State next)
    {
        state = next;
        tickInState = 0;
    }

    // The flags of the vault stage put back to "the crash is still to come", its completion
    // cleared, and the game on its way there.
    void leave(World& stage)
    {
        for (const char* flag : {"visited_ov1", "vault_break", "story_rocket_crash"})
            setNamedFlag(&stage, flag, 0);
        saveGame().levelRecord(NameHash(kOpeningScript3NextStage).value).flags
            &= ~SaveGame::LevelSaveData::kCompletedBit;
        saveGame().setResumePoint(kOpeningScript3NextStage, stage.levelName() ? stage.levelName() : "", nullptr);
        (void)gameControl().goToStage(nullptr, kOpeningScript3NextStage, false);
        enter(Gone);
    }

    // The rocket stands on its marker until the hero boards, then rises with the hero.
    void rocketPosition(float alpha, float& x, float& y) const
    {
        const World* stage = world();
        if (state < LookAround || !stage) {
            x = float(rocketCol) * kOpeningScript3Cell;
            y = float(rocketRow - 1) * kOpeningScript3Cell;
            return;
        }
        const Miner& player = stage->player();
        x = float(player.col()) * kOpeningScript3Cell;
        y = (float(player.prevRow() - 1) + float(player.row() - player.prevRow()) * alpha) * kOpeningScript3Cell;
    }

    static void glow(float x, float y, int32_t radius)
    {
        RenderLight light;
        light.x = x;
        light.y = y + kGlowBelowRocket;
        light.height = kGlowHeight;
        light.red = kGlowRed;
        light.green = kGlowGreen;
        light.blue = kGlowBlue;
        light.radius = radius;
        gameRenderer().addLight(light);
    }

    ScriptHelp::BoarCommander commander;
    SpriteFrame body, lower, back;
    int32_t rocketCol = 0;
    int32_t rocketRow = 0;
    int32_t tickInState = 0;
    int32_t state = Waiting;
    bool markerRead = false;
};

ScriptedSequence* makeOpeningScript3(World&) { return new OpeningScript3(); }

const void* const kOpeningScript3Registered
    = registerScriptedSequence("opening_03", &kOpeningScript3Registered, makeOpeningScript3);

} // namespace
