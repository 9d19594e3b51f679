// "opening_04", the rocket's landing in the vault stage. While the story flag "$story_rocket_crash"
// is 0 the hero is hidden by the marker "rocket" and, 18 ticks in, the rocket crashes down: the
// hero appears beside it, the ground of the "destroy" and "vault" markers' areas breaks, the vault
// decorations open, the flag is set and the game saved, and 12 ticks later a checkpoint is taken
// and the happy theme plays. On later visits it only enables the camera colliders named "vault"
// and draws the rocket where it came down. Never finishes.

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/EmitterManager.h"
#include "effects/ScreenFadeManger.h"
#include "input/sound/SoundPlayer.h"
#include "objects/AnimeDeco.h"
#include "objects/PropertyDescriptor.h"
#include "objects/ScriptedSequenceMarker.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "script/NamedFlags.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "tiles/Block.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr const char* kCrashFlag = "$story_rocket_crash";
constexpr SheetSize kOpeningScript4OpeningSheet(512.0f, 512.0f);
constexpr float kOpeningScript4Cell = 32.0f;
constexpr uint32_t kOpeningScript4White = 0xFFFFFFFFu;
constexpr int32_t kCrashTick = 18;
constexpr int32_t kCheckpointTick = 12;
constexpr int32_t kFlashFrames = 30;
constexpr int32_t kDisturbAll = 65535;
// The animated decorations of the back, backest and front passes, in the order they open.
constexpr ObjectType kVaultDecoKinds[] = {35, 34, 36};

using CellRect = ScriptHelp::MarkerArea;
// What a stage without one of the crash's markers breaks.
constexpr CellRect kMissingArea {0, 0, 10, 10};

class OpeningScript4 final : public ScriptedSequence
{
public:
    enum State : int32_t
    {
        CrashToCome = 2,
        Crashed = 3,
        Done = 4
    };

    explicit OpeningScript4(World& stage)
    {
        rocket = kOpeningScript4OpeningSheet.makeFrame(32, 0, 0, 0, 64, 256);
        // Made by the stage's container while the stage loads: the crash is set up before the load
        // starts the stage's music.
        prepare(stage);
    }

    void update() override
    {
        World* playing = world();
        if (!playing)
            return;
        World& stage = *playing;
        if (preparedFor != &stage)
            prepare(stage);
        Miner& player = stage.player();
        ++tickInState;
        if (state == CrashToCome) {
            player.visible = 0;
            player.forceButton(0);
            if (tickInState == kCrashTick)
                crash(stage, player);
        } else if (state == Crashed) {
            player.forceButton(0);
            if (tickInState == kCheckpointTick) {
                (void)stage.saveCheckpoint();
                soundPlayer().playMusic("happy_theme");
                state = Done;
            }
        }
    }

    void drawBack(float, int32_t) override
    {
        SpriteRender* sprites = currentSpriteRender();
        if (sprites && !(state == CrashToCome && tickInState <= kCrashTick))
            sprites->addComplex(float(rocketCol) * kOpeningScript4Cell, float(rocketRow) * kOpeningScript4Cell, 0.0f,
                NameHash("opening").value, &rocket, kOpeningScript4White);
        if (flashTimer <= 0)
            return;
        // The flash counts drawn frames, so it fades at the screen's pace.
        const float f = float(flashTimer) / float(kFlashFrames);
        const int32_t level = int32_t(std::trunc(f * 1000.0f));
        RenderLight light;
        light.x = float(rocketCol) * kOpeningScript4Cell + 48.0f;
        light.y = float(rocketRow) * kOpeningScript4Cell + 64.0f;
        light.height = std::trunc(f * 150.0f + 10.0f);
        light.red = 3 * level;
        light.green = 2 * level;
        light.blue = level;
        light.radius = int32_t(std::trunc(f * 200.0f + 1800.0f));
        gameRenderer().addLight(light);
        --flashTimer;
    }

private:
    // The set-up of the stage: its markers, and the crash to come or the aftermath.
    void prepare(World& stage)
    {
        preparedFor = &stage;
        std::shared_ptr<ScriptedSequenceMarker> marker;
        if (ScriptHelp::findMarker(stage, "rocket", marker)) {
            rocketCol = marker->col;
            rocketRow = marker->row;
        }
        vault = ScriptHelp::findMarkerArea(stage, "vault", kMissingArea);
        destroy = ScriptHelp::findMarkerArea(stage, "destroy", kMissingArea);
        flashTimer = 0;
        tickInState = 0;
        if (getNamedFlag(&stage, kCrashFlag) == 0) {
            state = CrashToCome;
            Miner& player = stage.player();
            player.setCol(rocketCol + 1);
            player.setRow(rocketRow + 2);
            stage.camera().setCell(rocketCol + 1, rocketRow + 2);
            player.visible = 0;
            // No stage music: the crash brings its own sound.
            stage.setMusic(World::kNoMusic);
            return;
        }
        state = Done;
        for (const auto& collider : stage.objects().ofType(kObjectCameraCollide)) {
            std::vector<PropertyDescriptor> rows = collider->editorProperties();
            const PropertyDescriptor* name = findProperty(rows, "Name");
            PropertyDescriptor* enabled = findProperty(rows, "Start Enabled");
            if (name && enabled && name->kind == PropString && name->target
                && *static_cast<const std::string*>(name->target) == "vault") {
                PropertyValue on;
                on.number = 1;
                applyPropertyValue(*enabled, on);
            }
        }
    }

    void crash(World& stage, Miner& player)
    {
        player.setCol(rocketCol + 1);
        player.setRow(rocketRow + 2);
        player.visible = 1;
        state = Crashed;
        screenFades().releaseFade(ScreenFadeManger::kLetterBoxLayer);

        const int strongDirt = tileTypeByName("strong_dirt");
        const int dirt = tileTypeByName("dirt");
        constexpr int kUp = 4;
        stage.emitters().spawnTileCrumbleEx(strongDirt, rocketCol, rocketRow + 3, kUp, true);
        stage.emitters().spawnTileCrumbleEx(strongDirt, rocketCol + 1, rocketRow + 3, kUp, true);
        stage.emitters().spawnTileCrumbleEx(strongDirt, rocketCol, rocketRow + 2, kUp, true);
        stage.emitters().spawnTileCrumbleEx(strongDirt, rocketCol + 1, rocketRow + 2, kUp, true);
        stage.emitters().spawnTileCrumbleEx(dirt, rocketCol, rocketRow + 2, kUp, true);
        stage.emitters().spawnTileCrumbleEx(dirt, rocketCol + 1, rocketRow + 2, kUp, true);

        SoundPlayer& sounds = soundPlayer();
        sounds.stopMusic();
        (void)sounds.playSound("crash", 1.0f, 0.0f);
        stage.camera().shake().impulse(2.0f, 0.0f, 0.2f, 0.95f);
        stage.camera().shake().impulse(0.0f, 9.0f, 0.2f, 0.89f);

        for (ObjectType kind : kVaultDecoKinds) {
            for (const auto& object : stage.objects().ofType(kind)) {
                auto deco = std::dynamic_pointer_cast<AnimeDeco>(object);
                if (deco && deco->animationName == "vault_closed") {
                    deco->animationName = "vault_open";
                    deco->startTick = 0;
                    deco->buildVisuals();
                }
            }
        }

        for (const CellRect& area : {destroy, vault})
            breakArea(stage, area);
        for (const CellRect& area : {destroy, vault}) {
            const auto touched
                = stage.objects().inRect(area.col, area.col + area.width - 1, area.row, area.row + area.height - 1);
            for (const auto& object : touched)
                (void)object->onDisturbed(kDisturbAll);
        }

        tickInState = 0;
        setNamedFlag(&stage, kCrashFlag, 1);
        (void)saveGame().save();
        flashTimer = kFlashFrames;
    }

    // Column by column; cells outside the map get the empty tile's answer.
    static void breakArea(World& stage, const CellRect& area)
    {
        for (int32_t col = area.col; col < area.col + area.width; ++col) {
            for (int32_t row = area.row; row < area.row + area.height; ++row) {
                BlockReactionArgs args;
                args.amount = kDisturbAll;
                args.direction = 4;
                (void)tileReact(stage.tiles(), col, row, TileTrigger::BreakTile, args);
            }
        }
    }

    SpriteFrame rocket;
    CellRect vault {0, 0, 10, 10};
    CellRect destroy {0, 0, 10, 10};
    int32_t flashTimer = 0;
    int32_t state = CrashToCome;
    int32_t tickInState = 0;
    int32_t rocketCol = 0;
    int32_t rocketRow = 0;
    // The world the scene was set up in: the world being loaded when the stage's container made
    // the sequence, else the one that holds it at its first update.
    const World* preparedFor = nullptr;
};

ScriptedSequence* makeOpeningScript4(World& stage) { return new OpeningScript4(stage); }

const void* const kOpeningScript4Registered
    = registerScriptedSequence("opening_04", &kOpeningScript4Registered, makeOpeningScript4);

} // namespace
