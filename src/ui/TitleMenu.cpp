/*
 * Runs the title screen as a world with the menu drawn over its backdrop stage. On entry it loads
 * each save slot for a summary, picks the backdrop from the best one and opens on the consent
 * question or the slot list. Each tick then runs the backdrop, gathers buttons and mouse into one
 * cursor and one confirm, lets the current page's handler act, and draws the page that results.
 * The handlers share the cursor, whose meaning depends on the page. A chosen slot is loaded at
 * once, but its game starts only when the overlay has faded to black.
 */
#include "ui/TitleMenu.h"

#include "characters/Miner.h"
#include "core/GameControl.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "effects/ScreenFadeManger.h"
#include "feedback/FeedbackUploader.h"
#include "input/ControlButton.h"
#include "input/InputManager.h"
#include "render/BasicCamera.h"
#include "render/FilledRect.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextTable.h"
#include "ui/HudDrawing.h"
#include "ui/SaveCompletion.h"

#include <cstdio>

namespace {

constexpr int32_t kViewCentreX = 320;
constexpr int32_t kViewCentreY = 180;
constexpr float kCentreX = 320.0f;
constexpr float kPageTitleY = 182.0f;
constexpr float kEraseGameY = 270.0f;
constexpr float kExitY = 290.0f;
constexpr float kNoticeY = 324.0f;
constexpr float kCopyrightY = 342.0f;
// The completion sits this far right of its slot's label; the erase note starts at this x.
constexpr float kCompletionGap = 10.0f;
constexpr float kEraseNoteX = 456.0f;
// The confirm page: the chosen slot on the first row, the answers two rows further down.
constexpr float kConfirmHighlightY = 228.0f;
constexpr float kEraseYesY = 240.0f;
constexpr float kEraseNoY = 260.0f;
constexpr float kImpossibleY = 198.0f;
constexpr int kHighlightRows = 2;
// 32 highlight tiles of 8 span 256, exactly from kRowLeft 192 to kRowRight 448, and two tile rows
// make a row's mouse area 16 high.
constexpr float kHighlightTileWidth = 8.0f;
// These are the last valid cursor rows of each page, inclusive, so a page that gains a row needs
// its number raised here.
constexpr int32_t kLastFeedbackRow = 1;
constexpr int32_t kLastPickRow = 4;
constexpr int32_t kLastEraseRow = 3;
constexpr int32_t kLastConfirmRow = 1;
// The logo: the top-left 268 x 128 of the "hud" sheet, a black copy two pixels under the white.
constexpr float kLogoX = 186.0f;
constexpr float kLogoY = 40.0f;
constexpr float kLogoShadowDrop = 2.0f;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlack = 0xff000000u;

constexpr const char* kSlotLabels[SaveGame::kSlotCount] = {"menu save 1", "menu save 2", "menu save 3"};

TextStyle titleStyle(int32_t align, uint32_t colour = kWhite)
{
    TextStyle style = gTextStyleLeft;
    style.align = align;
    style.outline = 1;
    style.colour = colour;
    style.outlineColour = kBlack;
    return style;
}

void centreCamera()
{
    if (BasicCamera* camera = gameRenderer().getCamera()) {
        camera->setCentre(kViewCentreX, kViewCentreY);
        camera->apply();
    }
}

void drawLogo()
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    static const uint32_t hud = NameHash("hud").value;
    const SpriteFrame logo = SheetSize(512, 512).makeFrame(0, 0, 0, 0, 268, 128);
    sprites->addComplex(kLogoX, kLogoY + kLogoShadowDrop, 0.0f, hud, &logo, kBlack);
    sprites->addComplex(kLogoX, kLogoY, 0.0f, hud, &logo, kWhite);
}

TextBounds drawKey(float x, float y, const char* key, const TextStyle& style)
{
    TextBounds bounds;
    textTable().drawByKey(&bounds, x, y, key, &style);
    return bounds;
}

float rowY(int32_t row) { return TitleMenu::kFirstRowY + TitleMenu::kRowStep * float(row); }
float highlightY(int32_t row) { return TitleMenu::kHighlightY + TitleMenu::kRowStep * float(row); }

// A confirmed consent answer: "yes" allows uploads, either answer marks the question answered.
void answerFeedbackQuestion(bool allowed)
{
    saveGame().config().setUploadConsent(allowed);
    // Read back after the consent is set, so the restarted uploader follows the new answer even if
    // the write below fails.
    feedbackUploads().restart(saveGame().config().uploadsAllowed());
    if (saveGame().saveConfig() == SaveGame::WriteResult::Failed)
        logWarning("title: the feedback answer could not be saved");
}

} // namespace

TitleMenu::TitleMenu() { hud().setShown(false); }

const char* TitleMenu::backdropStageFor(uint32_t worldMapHash)
{
    // Zero is ruled out first because it stands for no map and must never match a name.
    return worldMapHash != 0 && worldMapHash == NameHash(kDeepWorldMap).value ? kBackdropDeep : kBackdropMine;
}

std::string TitleMenu::completionText(int32_t completion)
{
    char text[24];
    // The remainder is padded to two digits: 50 gives 0 and 50, shown as "0.50%", and 1000 gives
    // "10.00%".
    std::snprintf(text, sizeof text, "%d.%02d%%", completion / 100, completion % 100);
    return text;
}

uint32_t TitleMenu::mostAdvancedWorldMap() const { return bestWorldMap; }

void TitleMenu::readSaveSummaries()
{
    // One object serves all the slots: it reports on the save held at the moment, so it must be
    // asked after each load.
    SaveCompletion progress;
    for (int32_t slot = 0; slot < SaveGame::kSlotCount; ++slot) {
        saveGame().setSlot(slot);
        // A missing or damaged slot leaves the reset data (or what could be read), warned.
        (void)saveGame().load();
        const std::string& stage = saveGame().header().resumeStage;
        SaveSummary& summary = summaries[size_t(slot)];
        // Cleared before filling, so that a second reading after an erase keeps no name or stage
        // of the old game.
        summary = {};
        summary.empty = stage.empty();
        if (!summary.empty) {
            summary.nameKey = NameHash(stage + " name").value;
            summary.stage = NameHash(stage).value;
        }
        summary.completion = progress.completion();
    }
    // The loop ends with the last slot selected and its data held. Both are undone here, so
    // whoever loads or saves later must select a slot first.
    saveGame().setSlot(0);
    saveGame().reset();

    // The stage of the most advanced slot picks the backdrop.
    int32_t best = 0;
    uint32_t bestStage = 0;
    for (const SaveSummary& summary : summaries) {
        // The strict comparison keeps the earlier slot on a tie: 500, 900 and 900 choose the
        // second. A game at 0 chooses nothing, which leaves the mine as the backdrop.
        if (!summary.empty && summary.completion > best) {
            best = summary.completion;
            bestStage = summary.stage;
        }
    }
    bestWorldMap = bestStage != 0 ? SaveCompletion::mapOfStage(bestStage) : 0;
}

void TitleMenu::enter()
{
    World::enter();
    firstTickDone = false;
    cursor = 0;
    const SaveGame::ConfigData& config = saveGame().config();
    if (config.consentPending()) {
        page = kFeedbackPage;
        // An uploader that already exists is kept as it is; a new one starts with uploads off
        // until the question is answered.
        if (!feedbackUploads().uploader())
            feedbackUploads().start(false);
    } else {
        page = kPickSavePage;
        if (!feedbackUploads().uploader())
            feedbackUploads().start(config.uploadsAllowed());
    }
    // Must come before loadLevel below: it finds the map that decides the backdrop, and it empties
    // the save data that loading the slots has filled.
    readSaveSummaries();

    // Stays -1 when every slot is empty. The loop stops at the first game, so with the second and
    // third slots in use it gives 1.
    int32_t firstGame = -1;
    for (int32_t slot = 0; slot < SaveGame::kSlotCount && firstGame < 0; ++slot)
        if (!summaries[size_t(slot)].empty)
            firstGame = slot;
    noSaves = firstGame < 0;
    if (!noSaves)
        cursor = firstGame;

    loadLevel(nullptr, backdropStageFor(mostAdvancedWorldMap()), nullptr);
    // With starting false the overlay reads 1 as full black, so the first frame drawn is still
    // black and the backdrop then clears out of it.
    fade = 1.0f;
    hud().setShown(false);
    starting = false;
    // A script lock makes the backdrop's player ignore the menu's input.
    player().adjustScriptLock(false);
    pointer.reset();

    centreCamera();
    drawFilledRect(0, 0, kViewWidth, kViewHeight, kBlack);
}

void TitleMenu::handleMenuButtons() { }

void TitleMenu::moveCursor(bool up, bool down, int32_t lastRow)
{
    // With both pressed up wins, except on row 0, where it cannot move and down is taken instead.
    if (up && cursor > 0)
        --cursor;
    else if (down && cursor < lastRow)
        ++cursor;
}

void TitleMenu::tick()
{
    World::tick();
    if (!firstTickDone) {
        // A fade the previous screen left on layer 3 now fades out over the backdrop.
        firstTickDone = true;
        screenFades().releaseFade(kTitleFadeLayer);
    }
    centreCamera();
    // The logo and the menu lie over the lit backdrop, untouched by its lights.
    const HudLayerScope hudLayer(currentSpriteRender());

    // Without a game there is nothing to pick, so the list is skipped. While the consent question
    // is open this does not apply, and it gets its answer first.
    if (page == kPickSavePage && noSaves) {
        newGameAtOnce();
        return;
    }
    drawLogo();

    // The gameplay device as the player bound it, and the menus' fixed keys (Return, the arrows,
    // W and S) beside it: a player who bound "use" to another key still picks a slot with Return.
    const auto pressed = [](int button) {
        // Either input may have no active device, which counts as nothing pressed.
        for (const InputManager* input : {&gameplayInput(), &menuInput()})
            if (const GameControllerInterface* device = input->activeDevice(); device && device->wasPressed(button))
                return true;
        return false;
    };
    const bool up = pressed(BTN_DPUP) || pressed(BTN_RSUP);
    const bool down = pressed(BTN_DPDOWN) || pressed(BTN_RSDOWN);
    bool confirm = pressed(BTN_FCDOWN);
    // The mouse: the row under a pointer that moved is highlighted, a click on a row confirms it.
    pointer.beginFrame(uint32_t(page));
    // Once a slot is chosen the mouse is ignored too, so the highlight stays on that slot while
    // the screen fades.
    if (page != kStartingPage) {
        if (const int row = pointer.hoveredRow(); row >= 0)
            cursor = row;
        // The row comes from the areas drawn last frame, which are what the player saw when
        // clicking. The cursor is set before the handlers below, since they read it to learn what
        // was confirmed.
        if (const int row = pointer.clickedRow(); row >= 0) {
            cursor = row;
            confirm = true;
        }
    }

    // Input runs before drawing: a handler may change the page and the cursor, and the new page
    // then shows in this same frame.
    switch (page) {
    case kFeedbackPage:
        moveCursor(up, down, kLastFeedbackRow);
        feedbackInput(confirm);
        break;
    case kPickSavePage:
        moveCursor(up, down, kLastPickRow);
        pickSaveInput(confirm);
        break;
    case kEraseSavePage:
        moveCursor(up, down, kLastEraseRow);
        eraseSaveInput(confirm);
        break;
    case kConfirmErasePage:
        moveCursor(up, down, kLastConfirmRow);
        confirmEraseInput(confirm);
        break;
    default:
        break; // starting: no input
    }
    if (gameControl().mode() != GameMode::Title)
        return; // a new game started at once
    draw();
}

void TitleMenu::feedbackInput(bool confirm)
{
    if (!confirm)
        return;
    answerFeedbackQuestion(cursor == 0);
    // Starting here spares a frame of the slot list, which would otherwise be drawn before the
    // next tick started the game.
    if (noSaves) {
        newGameAtOnce();
        return;
    }
    page = kPickSavePage;
    cursor = 0;
}

void TitleMenu::pickSaveInput(bool confirm)
{
    if (!confirm)
        return;
    if (cursor == kEraseRow) {
        page = kEraseSavePage;
        cursor = 0;
        return;
    }
    if (cursor == kExitRow) {
        gameControl().requestQuit();
        return;
    }
    // The erase and exit rows have returned above, so the cursor is now 0 to 2 and serves as the
    // slot number. The starting page takes no input, so the choice cannot be made twice.
    page = kStartingPage;
    saveGame().setSlot(cursor);
    (void)saveGame().load();
    // With starting set, the overlay runs the other way, from clear to black.
    fade = 1.0f;
    starting = true;
    // Set after the load, so that the flag goes into the data of the chosen slot.
    saveGame().setFlag(kIgnoreKeepMusicFlag, 1);
    screenFades().pushFade(kTitleFadeLayer, kBlack, kStartFadeFrames, kStartFadeFrames);
}

void TitleMenu::eraseSaveInput(bool confirm)
{
    if (!confirm)
        return;
    if (cursor == kCancelEraseRow) {
        page = kPickSavePage;
        cursor = 0;
        return;
    }
    // Remembered because the cursor becomes the answer row on the next page. That page opens on
    // "no", so pressing confirm twice by accident erases nothing.
    eraseSlot = cursor;
    cursor = kEraseNoRow;
    page = kConfirmErasePage;
}

void TitleMenu::confirmEraseInput(bool confirm)
{
    if (!confirm)
        return;
    // For an empty slot the page offers only a way back, so any confirm returns to the list
    // whatever row the cursor holds.
    if (summaries[size_t(eraseSlot)].empty || cursor == kEraseNoRow) {
        page = kEraseSavePage;
        cursor = eraseSlot;
        return;
    }
    // Erasing means saving emptied data over the slot, so the slot has to be selected before the
    // save.
    saveGame().setSlot(eraseSlot);
    saveGame().reset();
    if (saveGame().save() == SaveGame::WriteResult::Failed)
        logWarning("title: save slot " + std::to_string(eraseSlot + 1) + " could not be erased");
    // Refreshes the rows, but noSaves keeps its value from enter(): after the last game is erased
    // the list stays open instead of starting a new game.
    readSaveSummaries();
    page = kPickSavePage;
    cursor = eraseSlot;
}

// Starts within the calling tick and without a fade, so callers return at once and tick() draws no
// menu after it.
void TitleMenu::newGameAtOnce()
{
    saveGame().setSlot(0);
    saveGame().reset();
    textTable().reloadLanguage();
    gameControl().startGame();
}

void TitleMenu::drawHighlight(float y, int tiles, uint32_t colour) const
{
    drawPanel(kHighlightStyle, kRowLeft, y, tiles, kHighlightRows, colour);
}

void TitleMenu::drawCentredRow(int32_t row, float y, const char* key)
{
    const TextBounds bounds = drawKey(kCentreX, y, key, titleStyle(kAlignCentred));
    (void)bounds;
    // Text sits 12 below the top of its highlight: the erase row at 270 is listed from 258 to 274,
    // and 258 is also highlightY(3). The 4 units left between rows belong to none.
    const float top = y - (kFirstRowY - kHighlightY);
    pointer.addRow(row, kRowLeft, top, kRowRight, top + kHighlightRows * kHighlightTileWidth);
}

void TitleMenu::drawSlotRow(int32_t slot, float y, uint32_t colour)
{
    const SaveSummary& summary = summaries[size_t(slot)];
    const TextStyle left = titleStyle(kAlignLeft, colour);
    if (summary.empty) {
        drawKey(kRowLeft, y, "menu new game", left);
        return;
    }
    const TextBounds label = drawKey(kRowLeft, y, kSlotLabels[slot], left);
    TextBounds completion;
    // Placed from the measured end of the label, whose width changes with the language.
    fontRenderer().drawString(&completion, label.right + kCompletionGap, y, completionText(summary.completion), &left);
    const TextStyle right = titleStyle(kAlignRight, colour);
    TextBounds bounds;
    // A stage without a title text gets a general label instead of its missing key.
    if (textTable().hasKey(summary.nameKey))
        textTable().drawByHash(&bounds, kRowRight, y, summary.nameKey, &right);
    else
        drawKey(kRowRight, y, "nonamelevel", right);
}

void TitleMenu::draw()
{
    centreCamera();
    // The right edge is passed in because the erase page widens the selected row to take in its
    // note.
    const auto listSlotRow = [this](int32_t slot, float right) {
        const float top = highlightY(slot);
        pointer.addRow(slot, kRowLeft, top, right, top + kHighlightRows * kHighlightTileWidth);
    };
    switch (page) {
    case kFeedbackPage:
        // The question above its two answers.
        drawKey(kCentreX, kPageTitleY, "menu feedback question", titleStyle(kAlignCentred));
        drawHighlight(highlightY(cursor), kHighlightTiles, kHighlightColour);
        drawCentredRow(0, rowY(0), "menu send feedback");
        drawCentredRow(1, rowY(1), "menu no feedback");
        break;
    // The starting page draws the same list, so the menu stays in view under the fade.
    case kPickSavePage:
    case kStartingPage:
        drawKey(kCentreX, kPageTitleY, "menu pick save", titleStyle(kAlignCentred));
        drawHighlight(highlightY(cursor), kHighlightTiles, kHighlightColour);
        for (int32_t slot = 0; slot < SaveGame::kSlotCount; ++slot) {
            drawSlotRow(slot, rowY(slot), kWhite);
            listSlotRow(slot, kRowRight);
        }
        drawCentredRow(kEraseRow, kEraseGameY, "menu erase game");
        drawCentredRow(kExitRow, kExitY, "menu exit");
        break;
    case kEraseSavePage: {
        drawKey(kCentreX, kPageTitleY, "menu pick save erase", titleStyle(kAlignCentred));
        float noteRight = kRowRight;
        if (cursor < SaveGame::kSlotCount) {
            const float y = rowY(cursor);
            const TextStyle note = titleStyle(kAlignLeft);
            TextBounds measured;
            textTable().measureByHash(&measured, kEraseNoteX, y, NameHash("menu erase note").value, &note);
            const float width = measured.right - measured.left;
            // The bar covers the row, the 8 units before the note, the note and 8 more, cut to
            // whole tiles: a note 100 wide gives 372 / 8, so 46 tiles.
            drawHighlight(highlightY(cursor), int((kRowRight - kRowLeft + width + 16.0f) / kHighlightTileWidth),
                kEraseHighlightColour);
            drawKey(kEraseNoteX, y, "menu erase note", note);
            noteRight = kEraseNoteX + width;
        } else {
            drawHighlight(highlightY(kCancelEraseRow), kHighlightTiles, kHighlightColour);
        }
        for (int32_t slot = 0; slot < SaveGame::kSlotCount; ++slot) {
            drawSlotRow(slot, rowY(slot), kWhite);
            listSlotRow(slot, slot == cursor ? noteRight : kRowRight);
        }
        drawCentredRow(kCancelEraseRow, kEraseGameY, "menu cancel erase");
        break;
    }
    case kConfirmErasePage:
        if (!summaries[size_t(eraseSlot)].empty) {
            drawKey(kCentreX, kPageTitleY, "menu confirm save erase", titleStyle(kAlignCentred));
            // The chosen slot is shown on the first row whichever slot it is, with the answers
            // below it.
            drawSlotRow(eraseSlot, rowY(0), kEraseChosenColour);
            drawHighlight(kConfirmHighlightY + kRowStep * float(cursor), kHighlightTiles, kHighlightColour);
            drawCentredRow(kEraseYesRow, kEraseYesY, "menu erase yes");
            drawCentredRow(kEraseNoRow, kEraseNoY, "menu erase no");
        } else {
            drawKey(kCentreX, kImpossibleY, "menu erase impossible", titleStyle(kAlignCentred));
            drawHighlight(kConfirmHighlightY, kHighlightTiles, kHighlightColour);
            // The only row here, so the highlight above is fixed and does not follow the cursor.
            drawCentredRow(0, kEraseYesY, "menu confirm can't erase");
        }
        break;
    default:
        break;
    }
    drawKey(kCentreX, kNoticeY, "test notice", titleStyle(kAlignCentred));
    drawKey(kCentreX, kCopyrightY, "copyright", titleStyle(kAlignCentred));
    // The handler may have changed the page since beginFrame. Without the new page's number the
    // next beginFrame would discard the areas just listed, and the mouse would miss a frame.
    pointer.setPage(uint32_t(page));
    pointer.draw();
    // Last, so that the black also covers the pointer.
    drawOverlay();
}

void TitleMenu::drawOverlay()
{
    if (fade > 0.0f) {
        // While starting, a fade of 0.75 gives level 0.25 and alpha 63; when the title opens, the
        // same fade gives 0.75 and alpha 191.
        const float level = starting ? 1.0f - fade : fade;
        const uint32_t alpha = uint32_t(level * 255.0f);
        drawFilledRect(0, 0, kViewWidth, kViewHeight, alpha << 24);
        // Scaled by the frame's time: a frame of 16,666.6 microseconds takes off 1/60, one twice
        // as long 1/30.
        fade -= float(frameMicros()) / kFadeFrameMicros / kFadeFrames;
    }
    // Checked after the step, so the frame that ends the fade also starts the game. The starting
    // test keeps the opening fade from doing so.
    if (fade <= 0.0f && starting) {
        textTable().reloadLanguage();
        gameControl().startGame();
    }
}
