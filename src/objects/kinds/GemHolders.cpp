/*
 * Runs the gems and pearls of a stage and remembers in the save which were taken. Each holder's
 * number maps to one bit of the stage record's collected word, which reset() reads to restore the
 * taken look and a taking sets. Holders in a tile's cell are taken through breakApart(), which
 * picks between a time bonus, the first-taking show and a plain break-up, while the free-standing
 * pearl checks the player's position in its own update(). Sounds, particles, lights and the
 * editor's number come from helpers that the kinds share.
 */
#include "objects/kinds/GemHolders.h"

#include "characters/Miner.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/EmitterManager.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/PointLight.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "world/World.h"

#include <cstdlib>
#include <string>

namespace {

const ObjectKindRegistration kGem("gem_holder", objectFactory<GemHolder>());
const ObjectKindRegistration kPearl("pearl_holder", objectFactory<PearlHolder>());
const ObjectKindRegistration kEvilPearl("pearl_holder_evil", objectFactory<EvilPearlHolder>());

using Collectibles::kRecordedIds;

const uint32_t kTilesSheet = NameHash("tiles").value;
const uint32_t kObjectsSheet = NameHash("objects").value;
constexpr float kCell = 32.0f;
constexpr float kLightHeight = 15.0f;
constexpr int32_t kLightRadius = 500;
constexpr float kLightYOffset = 17.0f;
// The pearls' effect cells, and the three rings of a taking: spread and particle count.
constexpr int32_t kPearlEffectImage = 78;
constexpr int32_t kEvilPearlEffectImage = 144;
struct Ring
{
    float spread;
    int32_t count;
};
constexpr Ring kRings[] = {{4.0f, 120}, {2.0f, 90}, {1.0f, 60}};

// Images 45 to 46 can be picked in the editor for gems and 77 to 78 for pearls; 47 and 79 lie
// outside those ranges because only reset() assigns the ghost pictures. Gems start at bit 0 and
// pearls at kPearlBit.
const Collectibles::Looks kGemLooks {"gem_holder", "Render ID", 45, 46, 47, 0};
const Collectibles::Looks kPearlLooks {"pearl_holder", "Style", 77, 78, 79, Collectibles::kPearlBit};

// Must hold before a number is turned into a bit: the highest pearl, 15, lands on bit 16 + 15 =
// 31, the last one in the word, and a larger number would shift past its end.
bool isRecorded(int32_t id) { return id >= 0 && id < kRecordedIds; }

// The collected word of the record of the stage the object's world plays; null for an object of a
// stage that is not played (the editor's).
int32_t* collectedWord(const Objects::GameObject& object)
{
    const World* stage = object.world();
    return stage ? &saveGame().levelRecord(stage->stageHash()).collectedBits : nullptr;
}

void setCollectedBit(const Objects::GameObject& object, int32_t bit)
{
    // The word is signed in the save, so the bit is set on an unsigned copy, which keeps bit 31
    // well defined. Gem 3 sets 1 << 3 = 8 and pearl 3 sets 1 << 19. An object without a world
    // records nothing.
    if (int32_t* word = collectedWord(object))
        *word = int32_t(uint32_t(*word) | (1u << bit));
}

bool hasCollectedBit(const Objects::GameObject& object, int32_t bit)
{
    const int32_t* word = collectedWord(object);
    // The shift binds tighter than the mask, so the wanted bit is first moved down to bit 0 and
    // then isolated. Without a record the answer is false, which leaves the holder untaken.
    return word && (uint32_t(*word) >> bit & 1u) != 0;
}

// The number refused at load: a collectible the record cannot remember could be taken again on
// every visit and would count toward no door.
bool acceptsId(int32_t id, const char* kindName, int32_t col, int32_t row)
{
    if (isRecorded(id))
        return true;
    logWarning(std::string(kindName) + " at (" + std::to_string(col) + ", " + std::to_string(row) + "): number "
        + std::to_string(id) + " is outside 0 to " + std::to_string(kRecordedIds - 1)
        + ", which the stage record keeps; it is left out");
    return false;
}

PropertyDescriptor idRow(int32_t& id) { return numberProperty(PropInt32, "Gem ID", 0, kRecordedIds - 1, &id, 0); }

// The number as two digits over the cell, for the editor.
void drawNumber(int32_t col, int32_t row, int32_t id)
{
    // The remainder is taken before abs, so even the smallest int32_t cannot overflow. Only the
    // last two digits show: 7 gives "07", 123 gives "23" and -7 gives "07".
    const uint32_t number = uint32_t(std::abs(id % 100));
    const char16_t digits[] = {char16_t(u'0' + number / 10), char16_t(u'0' + number % 10), 0};
    TextBounds bounds;
    fontRenderer().drawWide(
        &bounds, float(col) * kCell + 18.0f, float(row) * kCell + 24.0f, digits, 2, &gTextStyleLeft);
}

// The collectibles' lights: a fixed height and radius.
RenderLight holderLight(float x, float y, int32_t red, int32_t green, int32_t blue)
{
    return pointLight(x, y, kLightHeight, red, green, blue, kLightRadius);
}

void addGreenLight(const Objects::GameObject& object)
{
    gameRenderer().addLight(
        holderLight(float(object.col) * kCell + 16.0f, float(object.row) * kCell + kLightYOffset, 255, 512, 255));
}

// Rising bubbles of image 2 from the object's cell, on the object's play world: `rounds` updates
// of minimum..maximum bubbles.
void bubbles(World& stage, const Objects::GameObject& object, int32_t rounds, int32_t minimum, int32_t maximum)
{
    stage.emitters().spawn("floaty",
        {.sheet = kTilesSheet,
            .x = float(object.col) * kCell,
            .y = float(object.row) * kCell,
            .direction = 4,
            .image = 2,
            .rounds = rounds,
            .minimum = minimum,
            .maximum = maximum});
}

// The pearls' sparkle every tick, and the burst of a taking.
void sparkle(World& stage, const Objects::GameObject& object) { bubbles(stage, object, 10, 1, 2); }

void pearlTaken(World& stage, const Objects::GameObject& object, int32_t effectImage)
{
    soundPlayer().playSound("pearl_get", 1.0f, 0.0f);
    for (const Ring& ring : kRings)
        stage.emitters().spawnEffect(effectImage, object.col, object.row, ring.spread, ring.spread, ring.count);
    bubbles(stage, object, 120, 0, 1);
}

} // namespace

// --- gems and pearls in a tile's cell --------------------------------------------------------

CollectibleHolder::CollectibleHolder(int32_t col, int32_t row, const Collectibles::Looks& looks)
    : DecoObject(col, row, AttachNone)
    , looks(looks)
{
    imageId = kDefaultImage;
    willFall = false;
    canTouch = true;
    willStick = true;
    drawInBG = false;
    breakWhenDug = false;
}

SerialFieldList CollectibleHolder::fields()
{
    // The number goes after the decoration's own fields; putting it elsewhere would shift the
    // stored values that follow it.
    SerialFieldList list = DecoObject::fields();
    list.push_back(makeInt32Field(gemId));
    return list;
}

std::vector<PropertyDescriptor> CollectibleHolder::editorProperties()
{
    return {idRow(gemId),
        numberProperty(PropImage, looks.pictureLabel, looks.firstImage, looks.lastImage, &imageId, looks.firstImage)};
}

// The number is checked first, so a holder refused for it never reaches the support test and logs
// the warning about its number.
bool CollectibleHolder::isValidOnLoad() { return acceptsId(gemId, looks.kindName, col, row) && isValid(); }

void CollectibleHolder::reset()
{
    const World* stage = world();
    // Time attack is settled before the record is looked at, so a collectible taken in an earlier
    // visit still comes back as a full time bonus there and not as a ghost.
    if (stage && stage->stageSettings().stageMode == StageTimeAttack) {
        imageId = Collectibles::kTimeBonusImage;
        ghost = false;
        timeBonus = true;
        return;
    }
    // The range test guards the shift, since gemId is a plain public member. A clear bit changes
    // nothing: the holder keeps its chosen picture.
    if (isRecorded(gemId) && hasCollectedBit(*this, looks.firstBit + gemId)) {
        imageId = looks.ghostImage;
        ghost = true;
    }
}

void CollectibleHolder::breakApart()
{
    World* stage = world();
    if (!stage)
        return;
    // The members are still read after remove(), so this relies on the object staying alive until
    // the call ends.
    remove();
    // The bit is set for time bonuses and ghosts too; for a ghost it is already set, so setting it
    // again changes nothing. It has to come before the counter refresh below, which shows the new
    // total.
    if (isRecorded(gemId))
        setCollectedBit(*this, looks.firstBit + gemId);
    if (timeBonus) {
        stage->hud().delayTimerStart(Collectibles::kTimeBonusTicks);
        DecoObject::breakApart();
    } else if (!ghost) {
        // Only a first taking outside time attack gets here, so a ghost pearl does not start the
        // "doomclock" sequence again.
        showTaken();
    } else {
        DecoObject::breakApart();
    }
    // A story stage's counter shows the save's gem total, which has just grown.
    stage->refreshGemCounter();
}

void CollectibleHolder::drawEditorLabel(float, int32_t) { drawNumber(col, row, gemId); }

GemHolder::GemHolder(int32_t col, int32_t row)
    : CollectibleHolder(col, row, kGemLooks)
{
}

void GemHolder::showTaken()
{
    soundPlayer().playSound("gem_get", 1.0f, 0.0f);
    if (World* stage = world())
        stage->emitters().spawnCashPiece(col, row);
}

void GemHolder::drawLight(float alpha, int32_t)
{
    if (ghost)
        return;
    float x = 0.0f;
    float y = 0.0f;
    // The position is worked out before the drawInBG test because the light needs it even when the
    // gem is not drawn here. The light sits 16 right of and 17 below that position, near the
    // middle of a 32-pixel cell.
    picturePosition(*this, xOffset, yOffset, alpha, &x, &y);
    if (!drawInBG)
        drawImage(alpha, &x, &y);
    gameRenderer().addLight(holderLight(x + 16.0f, y + kLightYOffset, 255, 384, 512));
}

PearlHolder::PearlHolder(int32_t col, int32_t row)
    : CollectibleHolder(col, row, kPearlLooks)
{
}

void PearlHolder::update()
{
    World* stage = world();
    if (!stage)
        return;
    if (!ghost)
        sparkle(*stage, *this);
    DecoObject::update();
}

void PearlHolder::showTaken()
{
    World* stage = world();
    if (!stage)
        return;
    pearlTaken(*stage, *this, kPearlEffectImage);
    stage->startScriptedSequence("doomclock");
}

void PearlHolder::drawLight(float alpha, int32_t)
{
    if (!drawInBG) {
        float x = 0.0f;
        float y = 0.0f;
        // x and y only receive the drawn position and are then dropped; the green light is placed
        // from the cell instead.
        drawImage(alpha, &x, &y);
    }
    if (!ghost)
        addGreenLight(*this);
}

// --- the free-standing pearl -----------------------------------------------------------------

std::vector<PropertyDescriptor> EvilPearlHolder::editorProperties() { return {idRow(gemId)}; }

bool EvilPearlHolder::isValidOnLoad() { return acceptsId(gemId, "pearl_holder_evil", col, row); }

void EvilPearlHolder::update()
{
    World* stage = world();
    if (!stage)
        return;
    // The sparkle comes before the reach test, so the tick of the taking still sparkles and later
    // ones do not.
    if (!taken)
        sparkle(*stage, *this);
    const Miner& player = stage->player();
    // A pearl in column 10 is taken from columns 9, 10 and 11 of its own row. Widening to 64 bits
    // keeps the subtraction from overflowing.
    if (taken || player.row() != row || std::abs(int64_t(player.col()) - col) > 1)
        return;
    if (isRecorded(gemId))
        setCollectedBit(*this, Collectibles::kPearlBit + gemId);
    pearlTaken(*stage, *this, kEvilPearlEffectImage);
    // The object is not removed: it stays in place with the taken picture, and the taken flag
    // stops its sparkle, its light and a second taking.
    cell = kTakenCell;
    taken = true;
}

void EvilPearlHolder::reset()
{
    // The bit is the one a "pearl_holder" of the same number uses, so taking either makes this one
    // start as taken on a reset.
    if (isRecorded(gemId) && hasCollectedBit(*this, Collectibles::kPearlBit + gemId)) {
        cell = kTakenCell;
        taken = true;
    }
}

void EvilPearlHolder::drawBack(float alpha, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    float x = 0.0f;
    float y = 0.0f;
    DecoObject::picturePosition(*this, 0, -3, alpha, &x, &y);
    const SpriteFrame frame
        = SpriteGrid(DecoObject::kSheetPixels, DecoObject::kSheetPixels, DecoObject::kCellPixels).cellFrame(cell);
    sprites->addComplex(x, y, 0.0f, kObjectsSheet, &frame, 0xFFFFFFFFu);
}

void EvilPearlHolder::drawLight(float, int32_t)
{
    if (!taken)
        addGreenLight(*this);
}

void EvilPearlHolder::drawEditorLabel(float, int32_t) { drawNumber(col, row, gemId); }
