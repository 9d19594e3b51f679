// "opening_01", the first scene of the story: a title card that waits for the use button, a panel
// on which the player picks one of the two heroes (each swap behind a short black fade), the hero
// waking up, a strip of landmines that go off one column after the other from the hero's side, and
// the move to "op_falling_free" once the stage reports that the hero falls ("%fell"). The stage's
// own flag triggers set "%curious", "%ignite" and "%fell". Never finishes: the stage change ends it.
// The mines' state is one byte a column of the strip, whose width comes from the stage's marker
// and is clamped to the map before anything is allocated.

#include "characters/Miner.h"
#include "core/GameControl.h"
#include "core/GameRandom.h"
#include "core/IntPoint.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/EmitterManager.h"
#include "effects/ScreenFadeManger.h"
#include "input/ControlButton.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "input/WXKeyboard.h"
#include "input/sound/SoundPlayer.h"
#include "objects/FrontEffect.h"
#include "objects/ScriptedSequenceMarker.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "script/NamedFlags.h"
#include "script/ScriptHelp.h"
#include "script/ScriptedSequence.h"
#include "script/ScriptedSequenceRegistry.h"
#include "tiles/Block.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/HudServices.h"
#include "world/World.h"
#include "world/WorldCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr const char* kCharacterFlag = "$character";
constexpr const char* kNextStage = "op_falling_free";
constexpr int32_t kSecondHero = 1;
constexpr float kCell = 32.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
// Black at alpha 0x60, that is 96 of 255, so the picture behind the title stays visible but
// darkened.
constexpr uint32_t kVeil = 0x60000000u;
constexpr int kFadeLayer = ScreenFadeManger::kFullViewLayer;
constexpr int kLetterBoxLayer = ScreenFadeManger::kLetterBoxLayer;
constexpr SheetSize kHudSheet(512.0f, 512.0f);
constexpr SpriteGrid kObjectsGrid(1024.0f, 1024.0f, 32.0f);
constexpr int kMineLeftCell = 227, kMineMiddleCell = 228, kMineRightCell = 229;
constexpr int kMineCoverTile = 5;
constexpr uint32_t kPanelColour = 0xFFE7D9AFu;
// The character panel's rim, drawn outside its box.
constexpr int kPanelRim = 8;
constexpr uint16_t kWalkIcon = 381;
constexpr int kPadSlot = 2;
constexpr int32_t kArmTick = 40;
constexpr int32_t kFallFadeFrames = 30;
// The move starts when the fall count exceeds this, so on the eighth counted tick, which leaves
// the black fade pushed on the first one time to close.
constexpr int32_t kFallTicks = 7;

using CellRect = ScriptHelp::MarkerArea;

// False when no input device is active, so callers need no null check of their own. The same holds
// for down().
bool pressed(int button)
{
    const GameControllerInterface* device = gameplayInput().activeDevice();
    return device && device->wasPressed(button);
}

bool down(int button)
{
    const GameControllerInterface* device = gameplayInput().activeDevice();
    return device && device->isDown(button);
}

class OpeningScript1 final : public ScriptedSequence
{
public:
    // The order matters: drawFront() shows the character panel for the whole range from Choice to
    // Chosen, so a state put between them would show it too.
    enum State : int32_t
    {
        Title = 0,
        TitleLeaving = 1,
        Choice = 2,
        SwapFade = 3,
        Swap = 4,
        Chosen = 5,
        Wake = 6,
        Sitting = 7,
        Walking = 8,
        Curious = 9,
        WaitIgnite = 10,
        Music = 11,
        Mines = 12,
        Falling = 15,
    };

    explicit OpeningScript1(World& stage)
    {
        // The bottom strip of the sheet: 276 + 236 = 512 rows. Drawn at x 64 it ends at 576, which
        // leaves 64 pixels on either side of a 640 pixel view.
        titleFrame = kHudSheet.makeFrame(0, 276, 0, 0, 512, 236);
        mineFrames[0] = kObjectsGrid.cellFrame(kMineLeftCell);
        mineFrames[1] = kObjectsGrid.cellFrame(kMineMiddleCell);
        mineFrames[2] = kObjectsGrid.cellFrame(kMineRightCell);
        // Made by the stage's container while the stage loads: the scene is set up before the load
        // shows the stage's banner and starts its music.
        prepare(stage);
    }

    void update() override
    {
        World* playing = world();
        if (!playing)
            return;
        World& stage = *playing;
        // Sets the scene up again only if the world that plays it is not the one the constructor
        // was given. The state and the tick counters are not touched by that.
        if (preparedFor != &stage)
            prepare(stage);
        // Counted before the switch, so a state sees t = 1 on its first update. enter() puts the
        // counter back to 0, but t keeps its old value for the rest of that update.
        ++tickInState;
        const int32_t t = tickInState;
        switch (state) {
        case Title:
            holdStill("sleep");
            // The first ten ticks ignore the button. They are the ticks drawOverlay() takes to
            // bring the title to full strength.
            if (pressed(BTN_FCDOWN) && t > 10) {
                enter(TitleLeaving);
                screenFades().releaseFade(kFadeLayer);
            }
            break;
        case TitleLeaving:
            holdStill("sleep");
            // The title's alpha reaches 0 at tick 10, so the panel state starts only after the
            // picture is gone.
            if (t >= 11)
                enter(Choice);
            break;
        case Choice:
            holdStill("sleep");
            // Input is ignored for four ticks, both after the title and after each swap, because
            // Swap comes back here through enter().
            if (t <= 4)
                break;
            if (pressed(BTN_DPLEFT) || pressed(BTN_DPRIGHT) || down(BTN_RSLEFT) || down(BTN_RSRIGHT)) {
                WorldCamera& camera = stage.camera();
                camera.setFollowPlayer(false);
                const Miner& player = stage.player();
                // hero() is still the old hero here. The camera is sent ten columns towards the
                // side where the other one is expected: right of the first hero, left of the
                // second.
                const int32_t side = hero() == kSecondHero ? -10 : 10;
                camera.setCellUnclamped(player.col() + side, player.row() - 2);
                screenFades().pushFade(kFadeLayer, kBlack, 20, 20);
                enter(SwapFade);
            }
            if (pressed(BTN_FCDOWN)) {
                enter(Chosen);
                // The blasts start at the end of the strip on the chosen hero's side. With a strip
                // at column 20 and 6 wide, the second hero starts at 25 and counts down, the first
                // starts at 20 and counts up. This must wait for the choice, since each swap
                // changes the side.
                sweepCol = hero() == kSecondHero ? landmines.col + landmines.width - 1 : landmines.col;
                // The texts that name the hero are loaded again for the one chosen, in the
                // language the player reads.
                textTable().reloadLanguage();
            }
            break;
        // Gives the black fade one more tick before Swap exchanges the heroes behind it.
        case SwapFade:
            holdStill("sleep");
            enter(Swap);
            break;
        case Swap:
            // True only on the state's first tick, so the flag flips once per swap. The second
            // tick lifts the fade and returns to Choice.
            if (t <= 1) {
                ++swapCount;
                // Must come before placeHero(), which reads this flag through hero() to pick the
                // marker and the facing. From here on hero() means the new hero.
                setNamedFlag(&stage, kCharacterFlag, hero() == kSecondHero ? 0 : kSecondHero);
                placeHero(stage);
                const Miner& player = stage.player();
                // The camera restarts twelve columns short of the new hero, on the side of the one
                // just left, so the movement begun in Choice goes on in the same direction.
                stage.camera().setCell(player.col() + (hero() == kSecondHero ? -12 : 12), player.row() - 2);
                stage.camera().setFollowPlayer(true);
            }
            if (t >= 2) {
                screenFades().releaseFade(kFadeLayer);
                enter(Choice);
            }
            break;
        // Lasts four ticks, during which drawPanel() slides the panel out at the top. The
        // letterbox is released at the end of them.
        case Chosen:
            stage.player().forceButton(1);
            if (t > 3) {
                enter(Wake);
                screenFades().releaseFade(kLetterBoxLayer);
            }
            break;
        case Wake:
            holdStill("sleep");
            if (pressed(BTN_DPLEFT) || pressed(BTN_DPRIGHT) || pressed(BTN_FCDOWN)) {
                enter(Sitting);
                stage.player().playAnimation(false, NameHash("sit").value);
                // The second enter() overrides the first, so the sitting state is skipped. The
                // arrow preset is applied only while the keyboard has its default bindings, which
                // keeps a player's own key layout from being overwritten.
                if ((down(BTN_RSLEFT) || down(BTN_RSRIGHT)) && gameplayInput().keyboard().hasDefaultBindings()) {
                    enter(Walking);
                    gameplayInput().keyboard().applyArrowPreset();
                }
            }
            break;
        case Sitting:
            // Tests held buttons rather than new presses, so a direction still held from Wake
            // makes the hero walk on the next tick.
            if (down(BTN_DPLEFT) || down(BTN_DPRIGHT) || down(BTN_FCDOWN))
                enter(Walking);
            break;
        case Walking:
            if (getNamedFlag(&stage, "%curious") > 0) {
                screenFades().pushLetterBox(0, 0);
                enter(Curious);
            }
            break;
        // The first tick forces a button state, ticks 2 to 13 freeze the hero in the curious pose,
        // and the thirteenth also releases the letterbox and moves on.
        case Curious: {
            Miner& player = stage.player();
            if (t < 2) {
                player.forceButton(0);
            } else {
                MinerControls controls {};
                controls.freeze = 1;
                player.forceControls(controls);
                player.playAnimation(false, NameHash("curious").value);
            }
            if (t > 12) {
                screenFades().releaseFade(kLetterBoxLayer);
                enter(WaitIgnite);
            }
            break;
        }
        case WaitIgnite:
            if (getNamedFlag(&stage, "%ignite") != 0) {
                stage.player().calm = 1;
                enter(Music);
            }
            break;
        case Music:
            soundPlayer().playMusic("cheerful");
            enter(Mines);
            break;
        case Mines:
            sweepMines(stage, t);
            // Also tested while the mines still go off, because the hero can fall before the sweep
            // reaches its end. When sweepMines() has just switched to Falling, this call still
            // counts the tick.
            fallTest(stage);
            break;
        case Falling:
            fallTest(stage);
            break;
        default:
            break;
        }
    }

    void drawOverlay(float alpha, int32_t) override
    {
        if (state != Title && state != TitleLeaving)
            return;
        SpriteRender* sprites = currentSpriteRender();
        if (!sprites)
            return;
        // 25.5 a tick covers 0 to 255 in ten ticks, with alpha filling in the frames between. Tick
        // 4 at alpha 0.5 gives 114.75, drawn as 114.
        const float progress = (float(tickInState) + alpha) * 25.5f;
        // Stays at full strength for a title that has finished fading in. The clamps below come
        // before the casts because a negative float must not be converted to unsigned: leaving at
        // tick 10 and alpha 0.5 gives 255 - 267.75 = -12.75, held to 0.
        uint32_t titleAlpha = 255;
        if (state == Title && tickInState < 10)
            titleAlpha = uint32_t(std::clamp(std::trunc(progress), 0.0f, 255.0f));
        else if (state == TitleLeaving)
            titleAlpha = uint32_t(std::clamp(std::trunc(255.0f - progress), 0.0f, 255.0f));
        sprites->addComplexAlpha(64.0f, 56.0f, 0.0f, NameHash("hud").value, &titleFrame, titleAlpha);
        if (state != Title)
            return;
        TextStyle style = TextStyle();
        style.colour = kWhite;
        style.outlineColour = 0x80000000u;
        style.outline = 1;
        HudServices& hud = hudServices();
        TextBounds text;
        // Measured first, since the button picture and the text are centred together around x 330.
        // A text of 200 and a picture of 40 make 240, so the picture starts at 210 and the text at
        // 250.
        textTable().measureByHash(&text, 0, 0, NameHash("op press start").value, &style);
        const IntPoint prompt = hud.measureButtonPrompt(4, BTN_FCDOWN);
        const int width = int(text.right - text.left) + prompt.x;
        const int x0 = 330 - width / 2;
        (void)hud.drawButtonPrompt(BTN_FCDOWN, x0, 290, kBlack, kWhite, 4, 0);
        TextBounds drawn;
        textTable().drawByKey(&drawn, float(x0 + prompt.x), 300.0f, "op press start", &style);
        const GameControllerInterface* pad = gameplayInput().device(kPadSlot);
        // The gamepad hint is for players who have a pad connected but are using another device.
        if (gameplayInput().activeSlot() != kPadSlot && pad && pad->isConnected()) {
            TextStyle centred = style;
            centred.align = gTextStyleCentred.align;
            textTable().drawByKey(&drawn, 320.0f, 322.0f, "op use gamepad", &centred);
        }
    }

    void drawFront(float, int32_t elapsed) override
    {
        SpriteRender* sprites = currentSpriteRender();
        if (!sprites)
            return;
        const uint32_t tilesSheet = NameHash("tiles").value;
        // Each column keeps its cover tile until sweepMines() arms it. The index is in range
        // because prepare() sizes the bytes from this same width.
        for (int32_t k = 0; k < landmines.width; ++k) {
            if (armed[size_t(k)] == 0)
                sprites->addTileIndexed(
                    float(landmines.col + k) * kCell, float(landmines.row) * kCell, kMineCoverTile, tilesSheet, kWhite);
        }
        if (state >= Choice && state <= Chosen) {
            // The character panel and its text lie over the lit picture and the letterbox.
            const HudLayerScope hud(sprites);
            // Drawing also advances the slide by the elapsed time, so this must run once a frame.
            drawPanel(elapsed);
        }
        // The walking hint comes only after twelve ticks without progress. Going from Wake to
        // Sitting restarts the wait.
        if ((state == Wake || state == Sitting) && tickInState > 12)
            hudServices().drawPromptBubble(BTN_DPLEFT, kWalkIcon, BTN_DPRIGHT, false);
        if (state == Mines && tickInState >= 13)
            drawMineLights(*sprites);
    }

    int32_t currentState() const { return state; }

private:
    // Read from the flag at each call rather than cached, so a swap takes effect at once in
    // placement, camera, panel and sweep direction.
    int32_t hero() const { return getNamedFlag(world(), kCharacterFlag) != 0 ? kSecondHero : 0; }

    void enter(State next)
    {
        state = next;
        tickInState = 0;
    }

    void holdStill(const char* animation)
    {
        World* stage = world();
        if (!stage)
            return;
        Miner& player = stage->player();
        player.forceButton(1);
        if (animation)
            player.playAnimation(false, NameHash(animation).value);
    }

    // The hero of "$character" at its start marker, asleep; a stage without the marker keeps the
    // player where it stands.
    void placeHero(World& stage)
    {
        std::shared_ptr<ScriptedSequenceMarker> start;
        if (!ScriptHelp::findMarker(stage, hero() == kSecondHero ? "hildi_start" : "fred_start", start))
            return;
        // The reference to the player is taken after this call, since the stage's player may be
        // another object from here on.
        stage.miners().replacePlayer(start->col, start->row);
        Miner& player = stage.player();
        player.active = 1;
        player.forceButton(1);
        player.playAnimation(false, NameHash("sleep").value);
        if (hero() == kSecondHero)
            player.setFacing(2);
    }

    // The set-up of the scene in the world that plays it.
    void prepare(World& stage)
    {
        preparedFor = &stage;
        stage.disableCheckpoints();
        // Remainders 501 to 999 pick the second hero, the others the first, so the odds are close
        // to even. It must precede placeHero(), which reads the flag.
        setNamedFlag(&stage, kCharacterFlag, gameRand() % 1000 > 500 ? kSecondHero : 0);
        placeHero(stage);
        const Miner& player = stage.player();
        stage.camera().setCell(player.col(), player.row());
        stage.camera().setFollowPlayer(true);
        fredBox = ScriptHelp::findMarkerArea(stage, "fred_box", {});
        hildiBox = ScriptHelp::findMarkerArea(stage, "hildi_box", {});
        landmines = ScriptHelp::findMarkerArea(stage, "landmines", {0, 0, 100, 100});
        // The strip's width is a level's word: it is held to the map before the mines are made.
        const int32_t mapWidth = stage.tiles().width();
        // The column is clamped first because the width's limit depends on it: on a map 64 wide,
        // column 60 with width 100 becomes width 4. The max with 0 keeps the upper limit from
        // falling below the lower one, which std::clamp does not allow.
        landmines.col = std::clamp(landmines.col, 0, std::max(0, mapWidth - 1));
        landmines.width = std::clamp(landmines.width, 0, std::max(0, mapWidth - landmines.col));
        armed.assign(size_t(landmines.width), 0);
        sweepCol = landmines.col;
        panelSlide = -200;
        stage.hud().suppressBanner();
        screenFades().pushFade(kFadeLayer, kVeil, 1, 120);
        screenFades().pushLetterBoxQuick(0, 0);
        GameControl& control = gameControl();
        if (control.isHudVisible())
            control.hideHudUntilStageChange();
    }

    void sweepMines(World& stage, int32_t t)
    {
        // All columns are armed on the same tick, so their cover tiles disappear together before
        // the first blast.
        if (t == kArmTick) {
            const int dirt = tileTypeByName("dirt");
            for (int32_t k = 0; k < landmines.width; ++k) {
                stage.emitters().spawnTileCrumbleEx(dirt, landmines.col + k, landmines.row, 0, false);
                armed[size_t(k)] = 1;
            }
        }
        // The ticks between blasts shrink from 3 to 1: columns go off at ticks 42, 45 and 48, then
        // at 52, 54 and so on to 60, and from 61 on every tick. The max with 1 avoids a modulo by
        // zero from tick 71.
        const int32_t step = std::max(1, (80 - t) / 10);
        if (t <= kArmTick || t % step != 0)
            return;
        const bool second = hero() == kSecondHero;
        // Also false at once for a strip of width 0, whichever hero was chosen, so the state moves
        // on without a blast.
        const bool inRange = second ? sweepCol >= landmines.col : sweepCol < landmines.col + landmines.width;
        if (!inRange) {
            enter(Falling);
            return;
        }
        const int32_t k = sweepCol;
        sweepCol += second ? -1 : 1;
        // y1 is inclusive and one row past the strip's lower edge: row 10 with height 1 covers
        // rows 10, 11 and 12. The clamp below keeps these rows on the map before tiles are
        // touched.
        int32_t x0 = k, x1 = k, y0 = landmines.row, y1 = landmines.row + landmines.height + 1;
        stage.tiles().clampRect(x0, x1, y0, y1);
        (void)soundPlayer().playSound("landmine", 1.0f, 0.0f);
        for (int32_t r = y0; r <= y1; ++r) {
            BlockReactionArgs args;
            args.amount = 65535;
            args.direction = 4;
            (void)tileReact(stage.tiles(), k, r, TileTrigger::Impact, args);
            stage.emitters().spawnFlame(k, r);
        }
        (void)spawnFrontEffect(stage, k, y0, {"explosion", false, 0, 0});
    }

    void fallTest(World& stage)
    {
        if (getNamedFlag(&stage, "%fell") <= 0)
            return;
        // Kept apart from tickInState, so the change from Mines to Falling does not restart the
        // count.
        ++fellCount;
        if (fellCount == 1)
            screenFades().pushFade(kFadeLayer, kBlack, kFallFadeFrames, kFallFadeFrames);
        // Updates go on until the stage really changes, so the flag makes the request a single
        // one. The stage's name may be null, and an empty string is passed then.
        if (fellCount > kFallTicks && !left) {
            left = true;
            saveGame().setResumePoint(kNextStage, stage.levelName() ? stage.levelName() : "", nullptr);
            (void)gameControl().goToStage(nullptr, kNextStage, false);
        }
    }

    void drawPanel(int32_t elapsed)
    {
        // Elapsed time in frames, so the slide's speed does not hang on the drawing rate.
        const double f = double(uint32_t(elapsed)) / double(kFrameMicros);
        if (state == Chosen) {
            if (panelSlide > -400) {
                // Whole steps of the offset: the higher the panel, the faster it leaves.
                const int32_t speed = 1 - panelSlide / 5;
                panelSlide = std::max(-400, int32_t(double(panelSlide) - 2.0 * double(speed) * f));
            }
        } else if (panelSlide < 0) {
            // Slows down as it nears 0: at -200 the speed is 1 + 25 = 26, so one frame leads to
            // -174, while at -7 it is 1. The added 1 keeps the last pixels moving.
            const int32_t speed = 1 - panelSlide / 8;
            panelSlide = std::min(0, int32_t(double(speed) * f + double(panelSlide)));
        }
        const bool second = hero() == kSecondHero;
        const CellRect& box = second ? hildiBox : fredBox;
        const char* nameKey = second ? "op name hildi" : "op name fred";
        // The remark depends on how often the player has swapped: one for no swap, one for the
        // first, and a shared last one from the second on.
        const char* commentKey = swapCount == 0 ? (second ? "op com hildi1" : "op com fred1")
            : swapCount == 1                    ? (second ? "op com hildi2" : "op com fred2")
                                                : "op com last";
        HudServices& hud = hudServices();
        const IntPoint rest = panelRest(box);
        const int left = rest.x;
        const int y = rest.y + panelSlide;
        // The panel's size counts steps of 8 pixels, so a cell of 32 is 4 of them.
        hud.drawPanel(1, float(left), float(y), box.width * 4, box.height * 4, kPanelColour);
        TextStyle style = gTextStyleCentred;
        const float cx = float(left + box.width * 16);
        TextBounds bounds;
        textTable().drawByKey(&bounds, cx, float(y + 16), "op char", &style);
        // Each line is placed by the height of the one just drawn, and bounds is overwritten by
        // each draw, so the order of these calls matters. With y 100 and a heading 20 high, the
        // name goes to 116 + 20 + 14 = 150.
        const float y2 = float(y + 16) + (bounds.bottom - bounds.top) + 14.0f;
        TextStyle name = style;
        name.scale = style.scale * 1.5f;
        textTable().drawByKey(&bounds, cx, y2, nameKey, &name);
        const float y3 = y2 + (bounds.bottom - bounds.top) / 3.0f;
        TextStyle comment = style;
        comment.scale = style.scale * 0.5f;
        textTable().drawByKey(&bounds, cx, y3, commentKey, &comment);
        const int y4 = int(y3 + (bounds.bottom - bounds.top) + 4.0f);
        const bool keyboard = gameplayInput().activeSlot() != kPadSlot;
        const int m = keyboard ? 8 : 4;
        const int right = left + box.width * 32;
        const auto prompt
            = [&](int button, int x, int atY) { (void)hud.drawButtonPrompt(button, x, atY, kBlack, kWhite, 4, 0); };
        prompt(BTN_FCDOWN, int(cx) + m - hud.measureButtonPrompt(4, BTN_FCDOWN).x / 2, y4);
        // The keyboard gets a second pair of prompts above the first, as Choice accepts these
        // buttons as well.
        if (keyboard) {
            prompt(BTN_RSLEFT, left + m, y + 12);
            prompt(BTN_RSRIGHT, right + m - hud.measureButtonPrompt(4, BTN_RSRIGHT).x, y + 12);
        }
        prompt(BTN_DPLEFT, left + m, y + 44);
        prompt(BTN_DPRIGHT, right + m - hud.measureButtonPrompt(4, BTN_DPRIGHT).x, y + 44);
    }

    // Where the panel of the box comes to rest: at the box, moved the least that keeps the panel
    // and its rim wholly in the view (the camera stops at the map's edges, so a box near the top
    // of a low stage lies above the view).
    IntPoint panelRest(const CellRect& box) const
    {
        const World* stage = world();
        if (!stage)
            return {box.col * 32, box.row * 32};
        const IntPoint centre = stage->camera().viewCentre();
        const auto inView = [](int at, int size, int viewCentre, int viewSize) {
            // With centre 320, view 640 and a panel of 160, the range is 8 to 472: a box at -40
            // moves to 8, one at 500 to 472, one at 100 stays. If the panel is larger than the
            // view, the outer max lets the left or top edge win.
            const int first = viewCentre - viewSize / 2 + kPanelRim;
            const int last = viewCentre + viewSize / 2 - kPanelRim - size;
            return std::max(first, std::min(at, last));
        };
        return {inView(box.col * 32, box.width * 32, centre.x, WorldCamera::kViewWidth),
            inView(box.row * 32, box.height * 32, centre.y, WorldCamera::kViewHeight)};
    }

    // The armed mines blink, the nearer the hero the faster. The right end blinks by its own
    // column's distance like its neighbours, so the strip reads as one.
    void drawMineLights(SpriteRender& sprites)
    {
        const World* stage = world();
        if (!stage)
            return;
        const uint32_t sheet = NameHash("objects").value;
        const int32_t heroCol = stage->player().col();
        const auto lit = [&](int32_t k) {
            const int32_t distance = heroCol - k;
            // The squared distance sets the blink's length and makes both sides alike. One column
            // away the divisor is 2, so a light is on for 2 ticks in 6; three away it is 10, so 10
            // in 30. The added 1 avoids dividing by zero in the hero's own column.
            return (tickInState / (distance * distance + 1)) % 3 == 1 && sweepCol < k;
        };
        const float y = float(landmines.row) * kCell;
        // The outermost column at each end gets no light: a strip at 20 and 6 wide lights 21 to
        // 24, with the end pictures at 21 and 24. A strip narrower than 3 draws none.
        const int32_t first = landmines.col + 1;
        const int32_t last = landmines.col + landmines.width - 2;
        for (int32_t k = first; k <= last; ++k) {
            if (!lit(k))
                continue;
            const SpriteFrame& frame = k == first ? mineFrames[0] : (k == last ? mineFrames[2] : mineFrames[1]);
            sprites.addComplex(float(k) * kCell, y, 0.0f, sheet, &frame, kWhite);
        }
    }

    SpriteFrame titleFrame;
    SpriteFrame mineFrames[3];
    CellRect fredBox, hildiBox, landmines {0, 0, 100, 100};
    std::vector<uint8_t> armed;
    int32_t state = Title;
    int32_t tickInState = 0;
    int32_t swapCount = 0;
    // The next column to go off. It ends one step outside the strip, possibly at -1, so it must
    // stay signed.
    int32_t sweepCol = 0;
    int32_t fellCount = 0;
    // Pixels from the panel's resting place: 0 is at rest, negative is above, and -400 is where
    // the slide out stops.
    int32_t panelSlide = -200;
    // The world the scene was set up in: the world being loaded when the stage's container made
    // the sequence, else the one that holds it at its first update.
    const World* preparedFor = nullptr;
    bool left = false;
};

ScriptedSequence* make(World& stage) { return new OpeningScript1(stage); }

// Its initialiser does the registering during static initialisation, with the constant's own
// address as an argument, so the scene can be found by name without being called from here.
const void* const kOpeningScript1Registered = registerScriptedSequence("opening_01", &kOpeningScript1Registered, make);

} // namespace
