/*
 * Ends a stage when the player reaches the item: it plays a short scene, records the completion,
 * slides in a results panel and travels on at a button press. reset first notes whether the stage
 * was finished before and how many gems were held, and both decide later what is drawn and
 * reported. update then walks phase from Waiting through Scene and PanelSliding to PanelShown,
 * advancing only while the player is at the item, with countdown reused by each phase. The draw
 * methods only read this state, and drawOverlay shows resultLines as collectResults filled them on
 * arrival.
 */
#include "objects/EndStageItem.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "effects/ScreenFadeManger.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "input/sound/SoundPlayer.h"
#include "objects/BaseDoor.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "world/StageHud.h"
#include "world/World.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t kGemBits = 0xFFFFu;
constexpr int32_t kPanelSideColumn = 10;
constexpr float kPanelLeftX = 296.0f;
constexpr float kPanelRightX = 24.0f;
constexpr float kPanelTop = 72.0f;
constexpr uint32_t kTabColour = 0xD0FFFFFFu;
constexpr float kRowsTop = 95.0f;
constexpr float kRowStep = 48.0f;
constexpr float kKeyX = 34.0f;
constexpr float kValueX = 172.0f;
// The "hud" sheet's results panel and its tab.
constexpr SheetSize kHudSheet {512.0f, 512.0f};
constexpr SheetSize kEndStageItemObjectsSheet {1024.0f, 1024.0f};
constexpr int32_t kBagTicks = 6;
// The panel's texts: dark ink on the light sheet.
constexpr uint32_t kInk = 0xFF2A1E14u;

// Counts only the low 16 bits, so other flags in the same number do not matter: 0x1000B is masked
// to 0xB, which has three bits set and gives 3.
uint32_t gemsTaken(int32_t collectedBits) { return unsigned(std::popcount(uint32_t(collectedBits) & kGemBits)); }

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only bend the curve at its ends.
float catmullRom(float p0, float p1, float p2, float p3, float t)
{
    return 0.5f
        * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t
            + (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
}

} // namespace

EndStageItem::EndStageItem(int32_t col, int32_t row)
    : DecoObject(col, row, AttachBelow)
{
    imageId = 2;
    willFall = true;
    canTouch = true;
    willStick = true;
    drawInBG = false;
    breakWhenDug = false;
    // Moves the picture three quarters of a cell to the right, so it reaches into the next column,
    // which playerArrived also accepts in an unfinished stage.
    xOffset = 24;
}

SerialFieldList EndStageItem::fields()
{
    SerialFieldList list = DecoObject::fields();
    list.push_back(makeStringField(destination));
    list.push_back(makeInt32Field(goalStyle));
    list.push_back(makeInt32Field(relicNumber));
    // Stored so that a later reset finds the count already set and does not take it again.
    list.push_back(makeInt32Field(gemsAtStart));
    return list;
}

std::vector<PropertyDescriptor> EndStageItem::editorProperties()
{
    return {textProperty("Destination", kMaxDestinationLength, &destination, "w1"),
        numberProperty(PropInt32, "Style", 0, 1, &goalStyle, 0),
        numberProperty(PropInt32, "RelicID", 0, kMaxRelic, &relicNumber, 0)};
}

void EndStageItem::reset()
{
    // Both are set again here because the base class stores them, and stored values may differ.
    xOffset = 24;
    drawInBG = false;
    // The stage's record and what stands on the item are the played stage's.
    World* stage = world();
    if (!stage)
        return;
    const SaveGame::LevelSaveData& record = saveGame().levelRecord(stage->stageHash());
    // Latched once for the whole visit. update sets the completed flag in the record later, but
    // the scene, the reach and the pictures must go on treating this visit as the first.
    finishedBefore = record.isCompleted();
    // Taken only while negative. Replacing a stored count would make gems collected since then
    // look as if they had been held from the start.
    if (gemsAtStart < 0)
        gemsAtStart = int32_t(gemsTaken(record.collectedBits));
    if (!finishedBefore && stage->isCellOccupied(col, row, 1, 0, false))
        remove();
}

bool EndStageItem::playerArrived() const
{
    const World* stage = world();
    if (!stage)
        return false;
    const Miner& player = stage->player();
    // In an unfinished stage the item covers two columns, its own and the one to the right; in a
    // finished one only its own column counts.
    return player.row() == row && (player.col() == col || (!finishedBefore && player.col() == col + 1));
}

// Fills the panel's lines in drawing order. A time attack reports times only and returns before
// the relic and gem lines. Otherwise gems are reported as the gain since the start: 2 held at
// first and 5 now gives "3".
void EndStageItem::collectResults(World& stage)
{
    const SaveGame::LevelSaveData& record = saveGame().levelRecord(stage.stageHash());
    resultLines.clear();
    if (stage.stageSettings().stageMode == StageTimeAttack) {
        const uint32_t time = stage.finishTimeAttack();
        resultLines.push_back({"ed ta 1", "", true});
        resultLines.push_back({"ed ta 2", formatTime(time), true});
        // record is a reference, so the best time is read after finishTimeAttack has run.
        resultLines.push_back({"ed ta 3", formatTime(uint32_t(record.bestTime)), true});
        resultKind = TimeAttack;
        return;
    }
    if (!record.isCompleted()) {
        resultLines.push_back({"ed relic get", "relic " + std::to_string(unsigned(relicNumber)), false});
        resultKind = RelicWon;
    }
    const int32_t taken = int32_t(gemsTaken(record.collectedBits));
    if (taken > gemsAtStart)
        resultLines.push_back({"ed gem get", std::to_string(unsigned(taken - gemsAtStart)), true});
    // Compares the total, not the gain, so a replay with every gem already held still reports a
    // full clear. With 5 taken of 8 and 2 at the start, only the gain line appears and the kind is
    // SomeGems.
    if (taken == stage.hud().gemHolderCount()) {
        resultLines.push_back({"ed gem clear", "", true});
        resultKind = AllGems;
    } else if (taken > gemsAtStart) {
        resultKind = SomeGems;
    } else {
        resultLines.push_back({"ed no gem get", "", true});
        resultKind = NoGems;
    }
}

void EndStageItem::update()
{
    // The base tick runs first and may drop the item a row or remove it, so removal and arrival
    // are tested afterwards.
    DecoObject::update();
    World* stage = world();
    if (!stage || isRemoved() || !playerArrived())
        return;
    Miner& player = stage->player();
    player.forceButton(0);
    switch (phase) {
    case Waiting: {
        soundPlayer().playMusic("fanafare");
        const uint32_t caption = NameHash("ed continue").value;
        // Column 10 and above counts as the right side, the same split drawOverlay uses to place
        // the panel.
        const bool right = player.col() > kPanelSideColumn - 1;
        screenFades().pushLetterBox(right ? 0 : caption, right ? caption : 0);
        // The player bags the relic, then stands while the item goes (the scene lasts the
        // countdown's ten ticks).
        commander.playAnimation(NameHash("bag_relic").value, kBagTicks);
        commander.wait(kSceneTicks - kBagTicks);
        countdown = kSceneTicks;
        // Must run before the completed flag is set below, since the relic line is added only
        // while the record is not yet completed.
        collectResults(*stage);
        saveGame().levelRecord(stage->stageHash()).flags |= SaveGame::LevelSaveData::kCompletedBit;
        (void)saveGame().save();
        phase = Scene;
        break;
    }
    case Scene:
        --countdown;
        // In a finished stage the player fades out over the last ticks: countdown 2, 1 and 0 give
        // alpha 128, 64 and 0. The clamp keeps a countdown below zero from wrapping to a large
        // alpha. On a first finish the item disappears instead.
        if (finishedBefore) {
            if (countdown < 3)
                player.alpha = uint8_t(std::max(countdown, 0) * 64);
        } else if (countdown == 1) {
            hidden = true;
        }
        // The end of the commander's script, not the countdown, closes the scene.
        if (!commander.update(*stage)) {
            countdown = kSlideTicks;
            phase = PanelSliding;
        }
        break;
    case PanelSliding:
        if (countdown > 0) {
            --countdown;
        } else {
            countdown = kShownTicks;
            phase = PanelShown;
        }
        break;
    case PanelShown: {
        const GameControllerInterface* device = gameplayInput().activeDevice();
        // There may be no active device, in which case the panel simply stays up.
        if (device && device->wasPressed(kUseButton)) {
            screenFades().releaseFade(4);
            // Left as through a door: the passage is recorded and the save resumes in the next
            // stage, so quitting there does not send the player back here.
            const char* here = stage->levelName();
            (void)Objects::BaseDoor::travelTo(
                *stage, destination, "", std::string(here ? here : "") + ":" + destination);
        }
        break;
    }
    default:
        break;
    }
}

// Splits a count of sixtieths of a second into minutes, seconds and milliseconds. 3725 gives 1
// minute, 62 % 60 = 2 seconds and 5 * 1000 / 60 = 83 milliseconds, printed as 01'02.083''.
std::string EndStageItem::formatTime(uint32_t sixtieths)
{
    char text[32];
    std::snprintf(
        text, sizeof text, "%02u'%02u.%03u''", sixtieths / 3600u, sixtieths / 60u % 60u, sixtieths % 60u * 1000u / 60u);
    return text;
}

// Turns the falling countdown into a rising curve position. Countdown 4 at alpha 0 gives t = 0 and
// a top of 360; countdown 0 gives t = 0.8 and about 79, close to the resting 72 that drawOverlay
// uses once the panel is shown.
float EndStageItem::slideTop(int32_t countdown, float alpha)
{
    const float t = std::trunc(float(40 - countdown * 10) + alpha) / 50.0f;
    return catmullRom(1512.0f, 360.0f, kPanelTop, 360.0f, t);
}

void EndStageItem::drawBackest(float, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!finishedBefore || !sprites)
        return;
    const SpriteFrame frame
        = kEndStageItemObjectsSheet.makeFrame(goalStyle == 1 ? 224.0f : 96.0f, 64.0f, 0.0f, 0.0f, 64.0f, 64.0f);
    // Centres the 64-pixel picture on the 32-pixel cell, 16 pixels over on either side. Its bottom
    // is at row * 32 + 28, four pixels above the cell's lower edge.
    sprites->addComplex(
        float(col * 32 - 16), float(row * 32 - 36), 0.0f, NameHash("objects").value, &frame, 0xFFFFFFFFu);
}

void EndStageItem::drawFront(float alpha, int32_t)
{
    // A finished stage has its picture from drawBackest instead, and hidden ends this one during
    // the scene.
    if (finishedBefore || hidden || drawInBG)
        return;
    float x = 0;
    float y = 0;
    drawImage(alpha, &x, &y);
}

void EndStageItem::drawOverlay(float alpha, int32_t)
{
    const World* stage = world();
    if ((phase != PanelSliding && phase != PanelShown) || !stage)
        return;
    // The panel goes to the side away from the player: column 4 puts it at 296, column 12 at 24.
    const float x = stage->player().col() < kPanelSideColumn ? kPanelLeftX : kPanelRightX;
    const float y = phase == PanelShown ? kPanelTop : slideTop(countdown, alpha);
    if (SpriteRender* sprites = currentSpriteRender()) {
        const uint32_t hud = NameHash("hud").value;
        const SpriteFrame panel = kHudSheet.makeScaledFrame(
            kPanelSheetX, kPanelSheetY, 0.0f, 0.0f, kPanelSheetSide, kPanelSheetSide, kPanelSide / kPanelSheetSide);
        const SpriteFrame tab = kHudSheet.makeFrame(kTabSheetX, kTabSheetY, 0.0f, 0.0f, kTabWidth, kTabHeight);
        sprites->addComplex(x, y, 0.0f, hud, &panel, 0xFFFFFFFFu);
        sprites->addComplex(x + 216.0f, y + 192.0f, 0.0f, hud, &tab, kTabColour);
    }
    TextStyle ink = gTextStyleLeft;
    ink.colour = kInk;
    TextBounds bounds;
    textTable().drawByKey(&bounds, x + 12.0f, y + 38.0f, "ed header", &ink);
    const char* level = stage->levelName();
    const std::string stageName = std::string(level ? level : "") + " name";
    textTable().drawByKey(&bounds, x + 12.0f, y + 58.0f, stageName.c_str(), &ink);
    textTable().drawByKey(&bounds, x + 12.0f, y + 74.0f, "ed company name", &ink);
    // With the panel at rest at 72, the rows start at 167 and follow at 215 and 263.
    float rowY = y + kRowsTop;
    for (const ResultLine& line : resultLines) {
        textTable().drawByKey(&bounds, x + kKeyX, rowY, line.key.c_str(), &ink);
        if (!line.value.empty()) {
            // Literal values such as counts and times are drawn as they are; the others, such as
            // "relic 3", are keys looked up in the text table.
            if (line.literal) {
                fontRenderer().drawString(&bounds, x + kValueX, rowY, line.value, &ink);
            } else {
                textTable().drawByKey(&bounds, x + kValueX, rowY, line.value.c_str(), &ink);
            }
        }
        rowY += kRowStep;
    }
}

void EndStageItem::drawEditorLabel(float, int32_t)
{
    // The label is the destination's display name, so "w2" looks up the key "w2 name".
    const std::string key = destination + " name";
    TextBounds bounds;
    textTable().drawByKey(&bounds, float(col * 32 + 16), float(row * 32), key.c_str(), &gTextStyleLeft);
}
