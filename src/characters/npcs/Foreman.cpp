/*
 * Runs a seated character as a small state machine that update() advances once a tick. While idle
 * it blinks and hands the talk zone test to the shared talk and touch handling; doAction()
 * switches it to a drop, which ends with the body's animation, or to a punt, which stepPunt()
 * plays out on the player by tick count. Both fall back to idle by themselves. The remaining
 * methods give the dialogue its voice, colours, box position and meeting place.
 */
#include "characters/npcs/Foreman.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <algorithm>

namespace {

constexpr const char* kVoice = "talk_dean";
constexpr const char* kThud = "boar_thud";
uint32_t hashOf(const char* name) { return NameHash(name).value; }

// The punt's stages by the count at the start of a tick: the player sits, is knocked one column
// right on each of the next two, drops diagonally once and then straight down.
constexpr int32_t kKnockFrom = 2;
constexpr int32_t kDiagonalAt = 4;
// The player is knocked from this many columns right of the foreman.
constexpr int32_t kPuntReach = 2;
// The speech box sits over the foreman's head, ahead of him.
constexpr float kSpeechRight = 32.0f;
constexpr float kSpeechLeft = -10.0f;
constexpr float kSpeechY = -8.0f;

// Initialising this constant performs the registration, so no function has to call it; the lambda
// returns a value only to have something to initialise.
const bool registeredForeman = [] {
    ObjectKindRegistration("foreman", objectFactory<Foreman>());
    return true;
}();

} // namespace

Foreman::Foreman(int32_t col, int32_t row)
    : ScriptedCharacter(col, row, kSheet)
    , blinkLayer(kSheet)
{
    offsetY = kOffsetY;
    facing = kFacingRight;
    mainPart.shadowFrame = getSpriteRegistry().getSheet(kSheet).getFrame(hashOf("shadow.png"));
    mainPart.setIdle(hashOf("sitting"));
    blinkLayer.setIdle(hashOf("default"));
    blinkLayer.play(hashOf("sit_blink"), false);
    addLayers({&blinkLayer});
}

SerialFieldList Foreman::fields()
{
    return {
        makeInt32Field(state), makeInt32Field(puntCounter), makeStringField(touchScript), makeStringField(talkScript)};
}

void Foreman::reset() { BaseNPC::reset(); }

bool Foreman::occupies(int32_t atCol, int32_t atRow)
{
    // Widened to 64 bits before subtracting, so columns at opposite ends of the int32_t range
    // cannot overflow.
    const int64_t dx = int64_t(atCol) - int64_t(col);
    return atRow == row && dx >= -kZoneReach && dx <= kZoneReach;
}

void Foreman::update()
{
    World* stage = world();
    if (!stage)
        return;
    Miner& player = stage->player();
    switch (state) {
    case StateIdle:
        blinkLayer.play(hashOf("sit_blink"), false);
        updateTalkAndTouch(occupies(player.col(), player.row()), kActorName, talkScript, touchScript, touched);
        return;
    case StateDropping:
        // The drop has no counter: it lasts until the body's animation clock reports a loop.
        if (mainPart.clock.looped)
            state = StateIdle;
        break;
    case StatePunting:
        stepPunt(player);
        break;
    default:
        break;
    }
    hint.updateHint(world());
}

void Foreman::stepPunt(Miner& player)
{
    // The knocks and the drop go through whatever lies there, but never off the map: a move past
    // its last column or row is not made. Only update() punts, and only on a stage.
    const TileMap& map = world()->tiles();
    const int32_t lastCol = map.width() - 1, lastRow = map.height() - 1;
    const auto moveTo = [&player, lastCol, lastRow](int32_t toCol, int32_t toRow) {
        // The inner max keeps the upper bound at 0 or more, because std::clamp is undefined when
        // its upper bound is below its lower one, as a map of width 0 would make it (-1).
        player.setCol(std::clamp(toCol, 0, std::max(0, lastCol)));
        player.setRow(std::clamp(toRow, 0, std::max(0, lastRow)));
    };
    const int32_t n = puntCounter;
    hint.wanted = 0;
    blinkLayer.play(hashOf("default"), true);
    if (n < kKnockFrom) {
        player.forceButton(1);
        player.playAnimation(false, hashOf("sit"));
    } else if (n < kDiagonalAt) {
        player.forceButton(1);
        // The position decides only the first hit. That knock moves the player off the tested
        // cell, so puntLanded carries the later ticks. A player who is elsewhere on both knock
        // ticks is never moved.
        if ((player.col() == col + kPuntReach && player.row() == row) || puntLanded) {
            if (n == kKnockFrom)
                (void)soundPlayer().playSound(kThud, 1.0f, 0.0f);
            player.playAnimation(false, hashOf("bunted"));
            moveTo(player.col() + 1, player.row());
            puntLanded = true;
        }
    } else if (puntLanded) {
        player.forceButton(1);
        player.playAnimation(true, hashOf("fall_loop"));
        // For a foreman at column 10, row 5, a player hit at column 12 is at 14 after the knocks
        // of counts 2 and 3. Count 4 takes it to column 15, row 6, and counts 5 to 9 take it down
        // to row 11, unless the map's edge stops it earlier.
        moveTo(player.col() + (n == kDiagonalAt ? 1 : 0), player.row() + 1);
    }
    if (++puntCounter >= kPuntTicks)
        state = StateIdle;
}

void Foreman::doAction(const std::string& action)
{
    if (action == "punt") {
        // Cleared together with the count, so a hit from an earlier punt cannot drag along a
        // player who is out of reach this time.
        puntLanded = false;
        puntCounter = 0;
        state = StatePunting;
        playAnimation(hashOf("punt"), false);
        blinkLayer.play(hashOf("default"), true);
    } else if (action == "drop") {
        playAnimation(hashOf("drop_fred"), false);
        const bool fred = getNamedFlag(world(), "$character") == 0;
        blinkLayer.play(hashOf(fred ? "drop_fred_plop" : "drop_hildi_plop"), true);
        state = StateDropping;
    }
}

void Foreman::getSpeechAnchor(int32_t& x, int32_t& y)
{
    // At column 10 the box is anchored at x = 352 when he faces right and at 310 when he faces
    // left.
    x = int32_t(float(col) * 32.0f + (facing == kFacingRight ? kSpeechRight : kSpeechLeft));
    y = int32_t(float(row) * 32.0f + kSpeechY);
}

void Foreman::getSpeechColours(uint32_t& box, uint32_t& text)
{
    box = kBoxColour;
    text = kTextColour;
}

void Foreman::getNameKey(std::string& key) { key = "dean name"; }

void Foreman::getTalkSound(std::string& soundEvent) { soundEvent = kVoice; }

void Foreman::talk(uint32_t code)
{
    static const char* const kVariants[3] = {"sit_talk", "sit_talk_1", "sit_talk_2"};
    if (talkToggle) {
        talkToggle = false;
    } else {
        // The low byte modulo 3 keeps the index within the table: code 65 gives 2, "sit_talk_2".
        playAnimation(hashOf(kVariants[(code & 0xFFu) % 3u]), false);
        talkToggle = true;
    }
    (void)soundPlayer().playSound(kVoice, 1.0f, 0.0f);
}

void Foreman::getMeetingSpot(int32_t& atCol, int32_t& atRow, int32_t& newFacing)
{
    atRow = row;
    if (facing == kFacingRight) {
        // Facing right, this is the very cell from which a punt can hit, so a player brought here
        // stands ready for it.
        atCol = col + kPuntReach;
        newFacing = kFacingLeft;
    } else {
        atCol = col - kPuntReach;
        newFacing = kFacingRight;
    }
}
