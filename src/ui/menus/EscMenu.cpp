/*
 * Runs the pause menu one frame at a time: the active device's buttons are read, the current
 * page's input method acts on them, and then the page named by the state after that is drawn. The
 * pages share the state s, above all the page and the selected row, and a row's number means the
 * same thing to the drawing and to the input. Drawing also lists the rows for the pointer, so the
 * mouse in the input step is judged by rows listed in an earlier frame. Closing writes the
 * settings before the mode goes back to play.
 */
#include "ui/menus/EscMenu.h"

#include "core/GameControl.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "input/InputManager.h"
#include "input/WXMouse.h"
#include "input/sound/SoundPlayer.h"
#include "render/BasicCamera.h"
#include "render/FilledRect.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "ui/HudDrawing.h"
#include "ui/MenuRegistry.h"
#include "ui/MenuText.h"
#include "ui/menus/ControlsPage.h"

#include <algorithm>
#include <array>

namespace {

// The value itself is of no interest: initialising it at program start is what ties this menu to
// its game mode.
const bool kEscMenuRegistered = registerMenu<EscMenu>(GameMode::EscMenu);

// The menus draw on the 640 x 360 view: the 1280 x 720 screen magnified twice.
constexpr int kMenuScale = 2;

// In the order of MainRow: drawMain uses the index as the row number, and mainInput switches on
// that same number. A new row also needs kMainLastRow raised, or the selection cannot reach it.
constexpr std::array<const char*, 5> kMainRows
    = {"menu resume", "menu options", "menu credits", "menu return title", "menu exit"};
enum MainRow : uint32_t
{
    kResume = 0,
    kOptions = 1,
    kCredits = 2,
    kReturnTitle = 3,
    kExit = 4,
};
// Row numbers of the options page, in the order of the keys in drawOptions. Subpages hand their
// own row back to openPage on return, so the player lands on the row they left from.
enum OptionsRow : uint32_t
{
    kControls = 0,
    kVolume = 1,
    kVideo = 2,
    kFeedback = 3,
    kOptionsReturn = 4,
};

// Volume bars: a panel of 25 tiles with a bar of two pixels per percent, the pointer's areas for
// them numbered past the rows.
constexpr int kBarX = 272;
// Two pixels for each percent, so 100 percent fills the bar. volumeInput divides by the same width
// to turn the pointer's x back into a volume.
constexpr int kBarWidth = 200;
constexpr int kBarHeight = 8;
// Area 100 is the sound bar and 101 the music bar. The offset must stay above the highest row
// number, since followPointer takes anything below it for a row.
constexpr int kBarArea = 100;
// How far above the video page's first row its note on the screen mode stands.
constexpr float kVideoNoteAbove = 44.0f;

// Screen y grows downwards, so the bottom is the larger value.
float height(const TextBounds& b) { return b.bottom - b.top; }

// A page title centred at (320, y); its height places the rows below it.
float drawTitle(const char* key, float y)
{
    return height(drawMenuText(kMenuCentreX, y, key, menuNormalStyle(kAlignCentred)));
}

// Cuts the fraction off: one volume step of 0.0125 is 1.25 percent and shows as 1, two steps show
// as 2.
int volumePercent(float scale) { return int(scale * 100.0f); }

} // namespace

// The D-pad and the right stick's directions count alike. Presses move the selection one row at a
// time, while the separate held flags let a volume keep changing as long as the direction is down.
MenuButtons EscMenu::readButtons(const GameControllerInterface& device)
{
    MenuButtons in;
    in.up = device.wasPressed(BTN_DPUP) || device.wasPressed(BTN_RSUP);
    in.down = device.wasPressed(BTN_DPDOWN) || device.wasPressed(BTN_RSDOWN);
    in.left = device.wasPressed(BTN_DPLEFT) || device.wasPressed(BTN_RSLEFT);
    in.right = device.wasPressed(BTN_DPRIGHT) || device.wasPressed(BTN_RSRIGHT);
    in.leftHeld = device.isDown(BTN_DPLEFT) || device.isDown(BTN_RSLEFT);
    in.rightHeld = device.isDown(BTN_DPRIGHT) || device.isDown(BTN_RSRIGHT);
    in.use = device.wasPressed(BTN_FCDOWN);
    in.menu = device.wasPressed(BTN_START);
    return in;
}

// The news is copied here and nowhere else, so the notice neither appears nor vanishes while the
// menu is open. The close flag needs no reset, because tick assigns it anew.
void EscMenu::enter()
{
    s.page = EscMenuState::kMainPage;
    s.selection = 0;
    s.frameCount = 0;
    s.optionsEntered = 0;
    news = feedbackUploads().status();
    pointer.reset();
}

void EscMenu::tick()
{
    GameRenderer& renderer = gameRenderer();
    // (320, 180) is the middle of the 640 x 360 view, which puts that view's origin at the
    // screen's top left corner.
    if (BasicCamera* camera = renderer.getCamera()) {
        camera->setZoom(BasicCamera::kZoomIn, kMenuScale);
        camera->setCentre(320, 180);
        camera->apply();
    }
    // Without an active device the buttons are all false, but the page still runs, so the mouse
    // goes on working.
    const GameControllerInterface* device = menuInput().activeDevice();
    MenuButtons in = device ? readButtons(*device) : MenuButtons {};
    // Set before the page's input, which may still raise it: the resume row does. Assigning it
    // here also drops a request from the last frame that was held back by a rebinding.
    s.closeRequested = in.menu;

    drawMenuBackdrop(kMenuScale);
    ++s.frameCount;
    pointer.beginFrame(s.page);
    // The page reads this frame's buttons; the page shown after them is drawn at once, so a page
    // change never leaves a frame with the backdrop alone.
    switch (s.page) {
    case EscMenuState::kMainPage:
        mainInput(in);
        break;
    case EscMenuState::kOptionsPage:
        optionsInput(in);
        break;
    case EscMenuState::kControlsPage:
        ControlsPage::input(s, in, pointer);
        break;
    case EscMenuState::kVolumePage:
        volumeInput(in);
        break;
    case EscMenuState::kVideoPage:
        videoInput(in);
        break;
    case EscMenuState::kCreditsPage:
        creditsInput(in);
        break;
    default:
        break; // pages 1 and 2: backdrop and border only
    }
    // The input may have changed the page, so the pointer is told before the drawing lists the new
    // page's rows.
    pointer.setPage(s.page);
    switch (s.page) {
    case EscMenuState::kMainPage:
        drawMain();
        break;
    case EscMenuState::kOptionsPage:
        drawOptions();
        break;
    case EscMenuState::kControlsPage:
        ControlsPage::draw(s, pointer);
        break;
    case EscMenuState::kVolumePage:
        drawVolume();
        break;
    case EscMenuState::kVideoPage:
        drawVideo();
        break;
    case EscMenuState::kCreditsPage:
        drawCredits();
        break;
    default:
        break;
    }
    // From here on the order is the layering: the border over the page, the notice over the
    // border, the pointer on top of them all.
    drawMenuBorder(kMenuScale);
    if (news.newDemo)
        drawNotice();
    pointer.draw();
    // Recorded after the page has run, so during the next frame's input it still holds the
    // previous slot and a change of device can be noticed.
    s.lastDevice = gameplayInput().activeSlot();

    // While a key or pad button is being chosen the menu stays open, and the request is not
    // remembered for later. A failed write does not keep the menu open either, as the result is
    // dropped.
    if (s.closeRequested && !s.rebinding) {
        (void)saveSettings();
        gameControl().setMode(GameMode::Play);
    }
}

// Both writes are tried whatever the first one gives; the second can lower the result but not
// raise it.
bool EscMenu::saveSettings()
{
    bool ok = gameplayInput().saveConfigs();
    if (saveGame().saveConfig() == SaveGame::WriteResult::Failed) {
        logWarning("pause menu: the settings could not be saved");
        ok = false;
    }
    return ok;
}

void EscMenu::openPage(uint32_t page, uint32_t selection)
{
    s.page = page;
    s.selection = selection;
}

bool EscMenu::moveSelection(const MenuButtons& in, uint32_t lastRow)
{
    return moveMenuSelection(s.selection, in, lastRow);
}

// The pages take their buttons by value, so the use flag set here changes the page's own copy and
// a click runs through the same code as the button. The pages call moveSelection next: if up or
// down is pressed in the frame of a click, the move wins and the click is dropped.
void EscMenu::followPointer(MenuButtons& in)
{
    if (const int row = pointer.hoveredRow(); row >= 0 && row < kBarArea)
        s.selection = uint32_t(row);
    if (const int row = pointer.clickedRow(); row >= 0 && row < kBarArea) {
        s.selection = uint32_t(row);
        in.use = true;
    }
}

// The bounds of the drawn text are the area the pointer can hit, so a longer label gives a wider
// target.
TextBounds EscMenu::drawRow(int row, float x, float y, const char* key, int32_t align)
{
    const TextBounds bounds = drawMenuText(x, y, key, menuRowStyle(s.selection == uint32_t(row), align));
    pointer.addRow(row, bounds);
    return bounds;
}

// The current value takes the row's style and so lights up with the row, while the other stays dim
// in both cases. The labels are not listed for the pointer; the row's own text is the target.
void EscMenu::drawValues(float y, const char* first, const char* second, bool firstIsCurrent, bool highlighted)
{
    const TextStyle current = menuRowStyle(highlighted, kAlignCentred);
    const TextStyle other = menuDimStyle(kAlignCentred);
    drawMenuText(360.0f, y, first, firstIsCurrent ? current : other);
    drawMenuText(440.0f, y, second, firstIsCurrent ? other : current);
}

void EscMenu::mainInput(MenuButtons in)
{
    followPointer(in);
    if (moveSelection(in, kMainLastRow) || !in.use)
        return;
    switch (s.selection) {
    case kResume:
        s.closeRequested = true;
        break;
    case kOptions:
        openPage(EscMenuState::kOptionsPage, 0);
        s.optionsEntered = 1;
        break;
    case kCredits:
        s.page = EscMenuState::kCreditsPage;
        break;
    case kReturnTitle:
        gameControl().setMode(GameMode::Title);
        break;
    case kExit:
        // What the player changed in the menu is kept: quitting writes it as closing does.
        (void)saveSettings();
        gameControl().requestQuit();
        break;
    default:
        break;
    }
}

void EscMenu::drawMain()
{
    drawPanel(7, 188.0f, 40.0f, 33, 15, 0x80000000u);
    if (SpriteRender* sprites = gameRenderer().getSpriteRender()) {
        static const uint32_t hud = NameHash("hud").value;
        const SpriteFrame logo = SheetSize(512, 512).makeFrame(0, 0, 0, 0, 268, 128);
        sprites->addComplex(186.0f, 40.0f, 0.0f, hud, &logo, 0xEFFFFFFFu);
    }
    for (size_t row = 0; row < kMainRows.size(); ++row)
        drawRow(int(row), kMenuCentreX, 190.0f + 20.0f * float(row), kMainRows[row], kAlignCentred);
    TextStyle small = menuNormalStyle(kAlignCentred);
    small.shadow = 0;
    drawMenuText(kMenuCentreX, 294.0f, "test notice", small);
    drawMenuText(kMenuCentreX, 312.0f, "copyright", small);
}

// The feedback row is handled first because left and right flip it as well as use. The other rows
// answer to use alone.
void EscMenu::optionsInput(MenuButtons in)
{
    followPointer(in);
    if (moveSelection(in, kOptionsLastRow))
        return;
    if (s.selection == kFeedback) {
        if (in.use || in.left || in.right)
            // The uploader reads the consent again before every upload: a withdrawal here stops
            // whatever it has not yet sent.
            saveGame().config().setUploadConsent(!saveGame().config().uploadsAllowed());
        return;
    }
    if (!in.use)
        return;
    switch (s.selection) {
    case kControls:
        openPage(EscMenuState::kControlsPage, 0);
        break;
    case kVolume:
        openPage(EscMenuState::kVolumePage, 0);
        break;
    case kVideo:
        openPage(EscMenuState::kVideoPage, 0);
        break;
    case kOptionsReturn:
        openPage(EscMenuState::kMainPage, kOptions);
        break;
    default:
        break;
    }
}

void EscMenu::drawOptions()
{
    // The rows follow the title's height: a title 12 high puts the first row at 12 + 96 = 108 and
    // the last at 108 + 4 * 22 = 196.
    const float y0 = drawTitle("menu options", 80.0f) + 96.0f;
    const char* keys[] = {"menu controls", "menu volume", "menu video", "menu feedback", "menu return"};
    for (uint32_t row = 0; row <= kOptionsLastRow; ++row) {
        const float y = y0 + 22.0f * float(row);
        if (row == kFeedback) {
            drawRow(int(row), kMenuLeftX, y, keys[row], kAlignLeft);
            drawValues(y, "menu yes", "menu no", saveGame().config().uploadsAllowed(), s.selection == row);
        } else {
            drawRow(int(row), kMenuCentreX, y, keys[row], kAlignCentred);
        }
    }
}

// The first thing that applies ends the frame's input: a row move, then the pointer on a bar, then
// use, then a held direction.
void EscMenu::volumeInput(MenuButtons in)
{
    followPointer(in);
    if (moveSelection(in, kVolumeLastRow))
        return;
    SoundPlayer& sound = soundPlayer();
    // The pointer held on a bar sets that volume where it points.
    if (const int bar = pointer.rowUnder() - kBarArea; pointer.held() && (bar == 0 || bar == 1)) {
        // followPointer ignores the bars' areas, so the bar has to select its row itself.
        s.selection = uint32_t(bar);
        // At x = 372 this gives 100 / 200 = 0.5. The area is one pixel wider than the bar, which
        // puts x = 472, exactly 1.0, inside it; the clamp takes care of anything beyond either
        // end.
        const float scale = std::clamp(float(pointer.position().x - kBarX) / float(kBarWidth), 0.0f, 1.0f);
        bar == 0 ? sound.setSoundVolume(scale) : sound.setMusicVolume(scale);
        return;
    }
    // Use goes back from whichever row is selected, not just from the return row.
    if (in.use) {
        openPage(EscMenuState::kOptionsPage, kVolume);
        return;
    }
    // The return row has no volume, and equal flags mean that neither direction is held or that
    // both are and cancel out.
    if (s.selection > 1 || in.leftHeld == in.rightHeld)
        return;
    const float now = s.selection == 0 ? sound.soundVolume() : sound.musicVolume();
    // A whole sweep from 0 to 1 takes 1 / 0.0125 = 80 frames. The limits catch a last step that
    // would overshoot, such as 0.005 going down.
    const float next = in.leftHeld ? std::max(now - kVolumeStep, 0.0f) : std::min(now + kVolumeStep, 1.0f);
    s.selection == 0 ? sound.setSoundVolume(next) : sound.setMusicVolume(next);
}

void EscMenu::drawVolume()
{
    const SoundPlayer& sound = soundPlayer();
    const float y0 = drawTitle("menu volume", 80.0f) + 96.0f;
    const char* keys[] = {"menu sound", "menu music", "menu return"};
    for (uint32_t row = 0; row <= kVolumeLastRow; ++row) {
        const float y = y0 + 24.0f * float(row);
        drawRow(int(row), kMenuLeftX, y, keys[row], kAlignLeft);
        if (row > 1)
            continue;
        const bool highlighted = s.selection == row;
        const int top = int(y) - 6;
        drawPanel(1, float(kBarX), float(top), 25, 1, highlighted ? 0xFFFFFFFFu : 0xFFA0A0A0u);
        const int percent = volumePercent(row == 0 ? sound.soundVolume() : sound.musicVolume());
        drawFilledRect(kBarX, top, 2 * percent, kBarHeight, highlighted ? 0xFFE21D27u : 0xFF821116u);
        // Four pixels above and below the bar make the area 16 high, easier to hit than the bar's
        // 8, and still less than the 24 between rows, so the two areas do not overlap.
        pointer.addRow(kBarArea + int(row), float(kBarX), float(top - 4), float(kBarX + kBarWidth + 1),
            float(top + kBarHeight + 4));
    }
}

void EscMenu::videoInput(MenuButtons in)
{
    followPointer(in);
    if (moveSelection(in, kVideoLastRow))
        return;
    // The renderer holds the vsync state and drawVideo reads it from there too, so the label shows
    // a change in the same frame.
    GameRenderer& renderer = gameRenderer();
    if (s.selection == 0 && (in.use || in.left || in.right))
        renderer.setVSync(!renderer.isVSync());
    else if (s.selection == 1 && in.use)
        openPage(EscMenuState::kOptionsPage, kVideo);
}

void EscMenu::drawVideo()
{
    GameRenderer& renderer = gameRenderer();
    const float y0 = drawTitle("menu video", 80.0f) + 156.0f;
    // The note on the screen mode stands two rows above the first row: at a fixed line it met the
    // rows, which follow the title's height.
    drawMenuText(kMenuCentreX, y0 - kVideoNoteAbove, "menu fullscreen", menuNormalStyle(kAlignCentred));
    drawRow(0, kMenuLeftX, y0, "menu vsync", kAlignLeft);
    drawValues(y0, "menu on", "menu off", renderer.isVSync(), s.selection == 0);
    drawRow(1, kMenuCentreX, y0 + 22.0f, "menu return", kAlignCentred);
}

void EscMenu::creditsInput(const MenuButtons& in)
{
    // The credits have no rows: the selection stays on the main page's credits row.
    const GameControllerInterface* gameplay = gameplayInput().activeDevice();
    // These buttons come from the gameplay input, whereas in.use comes from the menu input; the
    // two may have different active devices, and the gameplay one may have none.
    const bool gameplayBack = gameplay
        && (gameplay->wasPressed(BTN_FCRIGHT) || gameplay->wasPressed(BTN_FCUP) || gameplay->wasPressed(BTN_FCLEFT));
    if (in.use || gameplayBack || pointer.clicked())
        s.page = EscMenuState::kMainPage;
}

void EscMenu::drawCredits() { drawCreditLines(kCreditsTitleY); }

// Drawn on whatever page is open. The notice is ready text, not a key, so it goes straight to the
// font renderer.
void EscMenu::drawNotice() const
{
    drawFilledRect(0, 312, 640, 32, 0xF0A02020u);
    TextStyle style = menuCentredLightStyle();
    style.shadow = 1;
    TextBounds bounds;
    fontRenderer().drawString(&bounds, 320.0f, 336.0f, news.notice, &style);
}
