/*
 * Runs a seated character whose look is set by named poses. doAction() turns a pose name into idle
 * animations for the body and its layers, plus the flags that the other methods read: the
 * coin-flip flag widens the talk zone and, with the lean flag, shifts the speech box, while the
 * hint flag goes to the shared talk handling in update(). talk() works from the body's current
 * animation instead, so a pose needs an entry in the talk table to get mouth movement.
 */
#include "characters/npcs/GBursti.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"
#include "world/World.h"

#include <cmath>

namespace {

constexpr const char* kVoice = "talk_gb";
uint32_t hashOf(const char* name) { return NameHash(name).value; }

// The three talking animations of each seated pose, chosen by the letter's low byte.
struct TalkSet
{
    const char* pose;
    const char* variants[3];
};
// The pose names must match the body animations that doAction() sets, since talk() finds its row
// by comparing their hashes. The desk pose has no row, so there only the voice plays.
constexpr TalkSet kTalkSets[] = {
    {"base_nochair", {"base_nochair_talk", "base_nochair_talk_1", "base_nochair_talk_2"}},
    {"base_lean_loop", {"base_lean_talk", "base_lean_talk_1", "base_lean_talk_2"}},
    {"base_chair", {"base_chair_talk", "base_chair_talk_1", "base_chair_talk_2"}},
};

// The speech box sits over the boar's head, which moves with the pose.
constexpr float kSpeechX = 82.0f;
constexpr float kSpeechY = -17.0f;
constexpr float kSpeechLean = -14.0f;
constexpr float kSpeechChair = -48.0f;

const bool registered = [] {
    ObjectKindRegistration("gbursti", objectFactory<GBursti>());
    return true;
}();

} // namespace

GBursti::GBursti(int32_t col, int32_t row)
    : ScriptedCharacter(col, row, kSheet)
    , blinkLayer(kSheet)
    , idleLayer(kSheet)
    , spareLayer(kSheet)
{
    offsetY = kOffsetY;
    facing = kFacingRight;
    mainPart.shadowFrame = getSpriteRegistry().getSheet(kSheet).getFrame(hashOf("shadow_chair.png"));
    mainPart.setIdle(hashOf("base_chair"));
    blinkLayer.setIdle(hashOf("chair_blink"));
    idleLayer.setIdle(hashOf("chair_idle"));
    // The spare layer is left out of this list, which is why it is not drawn although the poses
    // set it.
    addLayers({&blinkLayer, &idleLayer});
}

SerialFieldList GBursti::fields()
{
    // The offset is stored because the coin-flip pose changes it from -4 to -2; the constructor's
    // value alone would misplace a restored boar.
    SerialFieldList list = {makeStringField(touchScript), makeStringField(talkScript), makeBoolField(coinFlipPose),
        makeInt32Field(offsetY)};
    for (NpcSpritePart* part : {&mainPart, &blinkLayer, &idleLayer, &spareLayer}) {
        list.push_back(makeInt32Field(part->idleAnimation));
        list.push_back(makeInt32Field(part->currentAnimation));
        list.push_back(makeInt32Field(part->queuedAnimation));
    }
    return list;
}

bool GBursti::occupies(int32_t atCol, int32_t atRow)
{
    const int64_t dx = int64_t(atCol) - int64_t(col);
    // The coin-flip pose adds the row below and keeps the chair's own row. With the chair at
    // column 10, row 5, the zone is columns 8 to 13 on row 5, and on row 6 as well in that pose.
    const bool rowMatches = atRow == row || (coinFlipPose && int64_t(atRow) == int64_t(row) + 1);
    return rowMatches && dx >= -kZoneLeft && dx <= kZoneRight;
}

void GBursti::update()
{
    const World* stage = world();
    if (!stage)
        return;
    const Miner& player = stage->player();
    updateTalkAndTouch(occupies(player.col(), player.row()), kActorName, talkScript, touchScript, touched, hintEnabled);
}

void GBursti::setLayers(const char* blink, const char* spare, const char* idle)
{
    // The blink and idle names must not be null; only the spare one may be, which leaves that
    // layer as it was.
    blinkLayer.setIdle(hashOf(blink));
    if (spare)
        spareLayer.setIdle(hashOf(spare));
    idleLayer.setIdle(hashOf(idle));
}

void GBursti::doAction(const std::string& action)
{
    // Set before the name is looked at, so any action, even an unknown one, brings the hint back;
    // the desk branch then switches it off again.
    hintEnabled = true;
    if (action == "coinflip") {
        mainPart.shadowFrame = getSpriteRegistry().getSheet(kSheet).getFrame(hashOf("shadow_sit.png"));
        BaseNPC::setIdleAnimation(hashOf("base_nochair"));
        offsetY = kCoinFlipOffsetY;
        setLayers("nochair_blink", "default", "nochair_cflip");
        leaning = false;
        coinFlipPose = true;
    } else if (action == "leanin") {
        BaseNPC::setIdleAnimation(hashOf("base_lean_loop"));
        // The lean loop is made idle first, then the leaning movement is played over it.
        playAnimation(hashOf("base_lean"), true);
        setLayers("default", "default", "default");
        leaning = true;
    } else if (action == "leanout") {
        playAnimation(hashOf("base_lean_return"), false);
        setLayers("default", "default", "default");
        leaning = false;
    } else if (action == "desk") {
        hintEnabled = false;
        BaseNPC::setIdleAnimation(hashOf("desk_and_chair_only"));
        setLayers("default", "default", "default");
    } else if (action == "default" || action == "cigar_down" || action == "cigar_up") {
        // These keep the coin-flip pose's shadow and offset.
        leaning = false;
        BaseNPC::setIdleAnimation(hashOf("base_chair"));
        // One branch serves three names: the body and the blink are the same, and only the gesture
        // layer tells them apart.
        const char* gesture = action == "cigar_down" ? "chair_cig_down"
            : action == "cigar_up"                   ? "chair_cig_up"
                                                     : "chair_idle";
        setLayers("chair_blink", nullptr, gesture);
    }
}

void GBursti::getSpeechAnchor(int32_t& x, int32_t& y)
{
    // The coin-flip flag outranks leaning, and no action clears it, so the unshifted box stays
    // through later poses. At column 10, x is 402 in the coin-flip pose, 388 leaning and 354 on
    // the chair.
    const float shift = coinFlipPose ? 0.0f : leaning ? kSpeechLean : kSpeechChair;
    x = int32_t(float(col) * 32.0f + kSpeechX + shift);
    y = int32_t(float(row) * 32.0f + kSpeechY);
}

void GBursti::getSpeechColours(uint32_t& box, uint32_t& text)
{
    box = kBoxColour;
    text = kTextColour;
}

void GBursti::getNameKey(std::string& key) { key = "gbursti name"; }

void GBursti::getTalkSound(std::string& soundEvent) { soundEvent = kVoice; }

void GBursti::talk(uint32_t code)
{
    if (talkToggle) {
        talkToggle = false;
    } else {
        for (const TalkSet& set : kTalkSets) {
            // While a talking animation is still current no pose matches. The toggle then stays
            // false, so the next letter tries again instead of being skipped.
            if (mainPart.currentAnimation != hashOf(set.pose))
                continue;
            playAnimation(hashOf(set.variants[(code & 0xFFu) % 3u]), false);
            talkToggle = true;
            break;
        }
    }
    (void)soundPlayer().playSound(kVoice, 1.0f, 0.0f);
}

void GBursti::getMeetingSpot(int32_t& atCol, int32_t& atRow, int32_t& newFacing)
{
    // This is the right end of the talk zone, so a player placed here is within reach of the boar.
    // The side does not depend on facing.
    atCol = col + kZoneRight;
    atRow = row;
    newFacing = kFacingLeft;
}
