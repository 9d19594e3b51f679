/*
 * Runs the controls page of a menu, with one layout for the pad and another for the keyboard,
 * chosen by the active input slot. input moves the selection or, while state.rebinding is set,
 * hands everything to the pad's pick list or the keyboard's wait for a key. draw lays out the same
 * rows and registers their pointer areas under the row numbers that input compares. The page keeps
 * its progress in EscMenuState, while the bindings themselves live in the pad source and the
 * keyboard.
 */
#include "ui/menus/ControlsPage.h"

#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "input/WXKeyboard.h"
#include "render/FilledRect.h"
#include "ui/HudDrawing.h"
#include "ui/MenuPointer.h"
#include "ui/MenuText.h"

#include <algorithm>

namespace {

// Return is the highest row in either layout, so these serve as the upper limit for the selection
// and for pointer hits.
constexpr uint32_t kKeyboardLastRow = ControlsPage::kKeyboardReturnRow;
constexpr uint32_t kPadLastRow = ControlsPage::kPadReturnRow;
// The pointer's areas of the pick list's choices, numbered past the rows.
constexpr int kChoiceArea = 200;
constexpr uint32_t kPadPromptFlags = 1;
constexpr uint32_t kKeyPromptFlags = 4;

// Rows are numbered down one column and then the next: the quotient picks the column and the
// remainder the place in it. A row past the last column would index outside kColumnX.
float rowX(uint32_t row) { return float(ControlsPage::kColumnX[row / ControlsPage::kRowsPerColumn]); }
float rowY(float y0, uint32_t row)
{
    return y0 + float(ControlsPage::kRowSpacing) * float(row % ControlsPage::kRowsPerColumn);
}

const char* actionLabel(int button)
{
    // The range is tested before the table is indexed, so a button of -1, or one past the end,
    // gets the fallback label.
    return button >= 0 && button < kControlButtonCount ? controlActionLabels[size_t(button)] : "menu ctrl nope";
}

// The row of a physical pad button in the pad layout.
uint32_t padRowOf(int physical)
{
    const auto& rows = ControlsPage::kPadRows;
    const auto it = std::find(rows.begin(), rows.end(), physical);
    // A button missing from the layout gives row 0, which keeps the selection on a real row.
    return it == rows.end() ? 0 : uint32_t(it - rows.begin());
}

// The row under a pointer that moved becomes the selection, and a click on a row uses it; then up
// and down move the selection. True when up or down was pressed (the frame does nothing else).
bool navigateRows(EscMenuState& state, MenuButtons& in, const MenuPointer& pointer, uint32_t lastRow)
{
    // The upper limit also turns away the pick list's areas, which start at 200. The sign is
    // tested before the cast, as a negative row would become a huge unsigned one.
    if (const int row = pointer.hoveredRow(); row >= 0 && uint32_t(row) <= lastRow)
        state.selection = uint32_t(row);
    if (const int row = pointer.clickedRow(); row >= 0 && uint32_t(row) <= lastRow) {
        state.selection = uint32_t(row);
        in.use = true;
    }
    return moveMenuSelection(state.selection, in, lastRow);
}

// An extra row at (440, y): the presets, the default remap and return.
void drawExtraRow(const EscMenuState& state, MenuPointer& pointer, uint32_t row, float y, const char* key)
{
    // The highlight goes out during a rebind, when these rows cannot be used. The area registered
    // is the drawn text's own bounds.
    const TextBounds bounds = drawMenuText(
        float(ControlsPage::kColumnX[2]), y, key, menuRowStyle(!state.rebinding && state.selection == row, kAlignLeft));
    pointer.addRow(int(row), bounds);
}

} // namespace

uint32_t ControlsPage::keyboardRight(uint32_t row)
{
    // Steps a column of six to the right, and past the end returns to the first column one row
    // further down: before the limit is applied, 0 goes to 6, 6 to 12 and 12 to 1, while 11 goes
    // to 0.
    if (row >= 11)
        return (row + 1) % 6;
    return std::min(row + 6, kKeyboardLastRow);
}

uint32_t ControlsPage::keyboardLeft(uint32_t row)
{
    // Undoes keyboardRight wherever the limit does not cut in: 12 goes to 6, 6 to 0, and 1 back to
    // 12. From the first column the result is held to the last row.
    if (row >= 6)
        return row - 6;
    return std::min(row % 6 + 11, kKeyboardLastRow);
}

uint32_t ControlsPage::padRight(uint32_t row)
{
    // The columns differ in length, so the targets are chosen by range: 0 and 1 go to 6 and 7, 2
    // to 5 all go to 8, and 6 to 8 move on by 3 as far as the last row. Later rows stay put, as
    // this layout does not wrap.
    if (row <= 1)
        return row + 6;
    if (row <= 5)
        return 8;
    if (row <= 8)
        return std::min(row + 3, kPadLastRow);
    return row;
}

uint32_t ControlsPage::padLeft(uint32_t row)
{
    // Return is handled by itself, going back 3. Rows 6 to 9 go to 0 to 3, so a move right from 5
    // to 8 comes back to 2, not 5.
    if (row == kPadReturnRow)
        return row - 3;
    if (row >= 6 && row <= 9)
        return row - 6;
    return row;
}

bool ControlsPage::padMappingIncomplete(const PadSource& pad)
{
    // The essential actions must be the first kEssentialChoices entries of kPadChoices. One of
    // them without a physical button is enough for the warning that drawPad shows.
    for (int i = 0; i < kEssentialChoices; ++i)
        if (pad.physicalButtonsFor(kPadChoices[size_t(i)]).empty())
            return true;
    return false;
}

void ControlsPage::input(EscMenuState& state, const MenuButtons& in, const MenuPointer& pointer)
{
    const int active = gameplayInput().activeSlot();
    // A rebind cannot carry over, because the selection and the rebinding flag mean different
    // things in the two layouts.
    if (active != state.lastDevice) {
        // The player touched the other device: the layout changes, and the touch does nothing else.
        state.rebinding = false;
        return;
    }
    if (active == kPadSlot)
        padInput(state, in, pointer);
    else
        keyboardInput(state, in, pointer);
}

// The buttons are taken by value, so a pointer click can be turned into use here without changing
// the caller's copy.
void ControlsPage::padInput(EscMenuState& state, MenuButtons in, const MenuPointer& pointer)
{
    if (state.rebinding) {
        // Clearing closeRequested makes this press cancel the pick list without also leaving a
        // request to close the menu.
        if (in.menu) {
            state.rebinding = false;
            state.closeRequested = false;
            return;
        }
        // Taking off 200 makes ordinary rows and a negative row fail the lower test, while area
        // 203 becomes choice 3. The page's rows must therefore stay numbered below 200.
        if (const int hovered = pointer.hoveredRow() - kChoiceArea; hovered >= 0 && hovered < int(kPadChoices.size()))
            state.pickChoice = hovered;
        if (const int clicked = pointer.clickedRow() - kChoiceArea; clicked >= 0 && clicked < int(kPadChoices.size())) {
            state.pickChoice = clicked;
            in.use = true;
        }
        const int count = int(kPadChoices.size());
        // Adding count - 1 steps back without going negative: with a count of 10, up from 0 gives
        // 9 and down from 9 gives 0. Up and down come before use, so a click in the same frame as
        // either is not carried out.
        if (in.up)
            state.pickChoice = (state.pickChoice + count - 1) % count;
        else if (in.down)
            state.pickChoice = (state.pickChoice + 1) % count;
        else if (in.use) {
            (void)gPadSource->setRemap(state.rebindTarget, kPadChoices[size_t(state.pickChoice)]);
            // The cursor returns to the button being remapped, and the list closes whatever
            // setRemap returned.
            state.selection = padRowOf(state.rebindTarget);
            state.rebinding = false;
        }
        return;
    }

    // The selection is shared with the keyboard layout and may lie past this layout's end after a
    // change of device.
    state.selection = std::min(state.selection, kPadLastRow);
    if (navigateRows(state, in, pointer, kPadLastRow))
        return;
    if (in.right)
        state.selection = padRight(state.selection);
    else if (in.left)
        state.selection = padLeft(state.selection);
    else if (in.use) {
        if (state.selection < kPadRows.size()) {
            state.rebinding = true;
            // The physical button is stored because the pick list has its own cursor, and both the
            // remap and the drawn glyph need the target.
            state.rebindTarget = kPadRows[state.selection];
            state.pickChoice = 0;
        } else if (state.selection == kPadDefaultRow) {
            gPadSource->resetRemap();
        } else {
            state.page = EscMenuState::kOptionsPage;
            state.selection = 0;
        }
    }
}

void ControlsPage::keyboardInput(EscMenuState& state, MenuButtons in, const MenuPointer& pointer)
{
    if (state.rebinding) {
        if (in.menu) {
            state.rebinding = false;
            state.closeRequested = false;
            return;
        }
        const int key = rawInput().takeLastKey();
        // Zero means no key has arrived, so the wait goes on. Escape is not bindable, and the row
        // test guards the table lookup. The selection cannot move meanwhile, as navigateRows is
        // not reached during a rebind.
        if (key != 0 && key != kEscapeKeyCode && state.selection < kKeyboardRows.size()) {
            (void)gameplayInput().keyboard().bindKey(kKeyboardRows[state.selection], key);
            state.rebinding = false;
        }
        return;
    }

    if (state.selection > kKeyboardLastRow)
        state.selection = kWasdPresetRow;
    if (navigateRows(state, in, pointer, kKeyboardLastRow))
        return;
    if (in.right)
        state.selection = keyboardRight(state.selection);
    else if (in.left)
        state.selection = keyboardLeft(state.selection);
    else if (in.use) {
        if (state.selection < kKeyboardRows.size()) {
            state.rebinding = true;
            // Drops the key that opened the prompt; otherwise the next frame could take it as the
            // new binding.
            rawInput().clearLastKey();
        } else if (state.selection == kWasdPresetRow) {
            gameplayInput().keyboard().applyWasdPreset();
        } else if (state.selection == kArrowPresetRow) {
            gameplayInput().keyboard().applyArrowPreset();
        } else {
            state.page = EscMenuState::kOptionsPage;
            state.selection = 0;
        }
    }
}

void ControlsPage::draw(const EscMenuState& state, MenuPointer& pointer)
{
    const TextBounds title = drawMenuText(kMenuCentreX, 80.0f, "menu controls", menuNormalStyle(kAlignCentred));
    // The rows start 96 below the title's height, so a title 16 high puts them at 112. Both
    // layouts and their pointer areas are measured from here.
    const float y0 = title.bottom - title.top + 96.0f;
    if (gameplayInput().activeSlot() == kPadSlot)
        drawPad(state, pointer, y0);
    else
        drawKeyboard(state, pointer, y0);
}

void ControlsPage::drawPad(const EscMenuState& state, MenuPointer& pointer, float y0)
{
    for (uint32_t row = 0; row < kPadRows.size(); ++row) {
        const bool highlighted = !state.rebinding && state.selection == row;
        const float x = rowX(row), y = rowY(y0, row);
        const int physical = kPadRows[row];
        // A row stands for a physical button, and its label is the action that button is mapped to
        // now. In drawKeyboard the row is the action itself.
        const IntPoint glyph
            = drawPadButton(physical, int(x), int(y), highlighted ? 0xFFFFFFFFu : 0xFFC0C0C0u, kPadPromptFlags);
        const TextBounds label = drawMenuText(x + float(glyph.x), y + 10.0f,
            actionLabel(gPadSource->remapTarget(physical)), menuRowStyle(highlighted, kAlignLeft));
        // The area is as wide as the further of label and glyph and one row spacing high, so
        // neighbouring rows in a column meet without a gap.
        pointer.addRow(int(row), x, y, std::max(label.right, x + float(glyph.x)), y + float(kRowSpacing));
    }
    drawExtraRow(state, pointer, kPadDefaultRow, y0 + 10.0f, "menu ctrl def");
    drawExtraRow(state, pointer, kPadReturnRow, y0 + 38.0f, "menu return");

    if (padMappingIncomplete(*gPadSource)) {
        drawFilledRect(170, 98, 300, 32, 0xFFFF0000u);
        drawMenuText(kMenuCentreX, 110.0f, "menu ctrl incomplete", menuCentredLightStyle());
    }
    if (!state.rebinding)
        return;
    // Drawn after the rows so that it covers them. Their areas remain registered, but padInput
    // accepts just the choice areas while the list is open.
    drawPanel(1, 213.0f, 120.0f, 26, 22, 0xFFFFFFFFu);
    drawMenuText(kMenuCentreX, 130.0f, "menu ctrl pickaction", gTextStyleCentred);
    for (int i = 0; i < int(kPadChoices.size()); ++i) {
        const float y = 150.0f + 20.0f * float(i);
        const bool current = state.pickChoice == i;
        const TextBounds label = drawMenuText(
            274.0f, y, actionLabel(kPadChoices[size_t(i)]), current ? menuHighlightStyle(kAlignLeft) : TextStyle {});
        if (current)
            drawPadButton(state.rebindTarget, 242, int(140.0f + 20.0f * float(i)), 0xFFFFFFFFu, kPadPromptFlags);
        // Each area runs from 12 above the label to 8 below, 20 in all, matching the line step:
        // choice 3 has its label at 210 and its area from 198 to 218.
        pointer.addRow(kChoiceArea + i, 242.0f, y - 12.0f, std::max(label.right, 274.0f), y + 8.0f);
    }
}

void ControlsPage::drawKeyboard(const EscMenuState& state, MenuPointer& pointer, float y0)
{
    for (uint32_t row = 0; row < kKeyboardRows.size(); ++row) {
        // Stays lit during a rebind, unlike the pad's rows, because the selection is what names
        // the action being bound.
        const bool highlighted = state.selection == row;
        const float x = rowX(row), y = rowY(y0, row);
        const int button = kKeyboardRows[row];
        const IntPoint prompt = drawButtonPrompt(button, int(x), int(y), highlighted ? 0xFF000000u : 0xFF404040u,
            highlighted ? 0xFFFFFFFFu : 0xFFC0C0C0u, kKeyPromptFlags, 0);
        const TextBounds label
            = drawMenuText(x + float(prompt.x), y + 10.0f, actionLabel(button), menuRowStyle(highlighted, kAlignLeft));
        pointer.addRow(int(row), x, y, std::max(label.right, x + float(prompt.x)), y + float(kRowSpacing));
    }
    drawExtraRow(state, pointer, kWasdPresetRow, y0 + 38.0f, "menu ctrl def w");
    drawExtraRow(state, pointer, kArrowPresetRow, y0 + 66.0f, "menu ctrl def a");
    drawExtraRow(state, pointer, kKeyboardReturnRow, y0 + 94.0f, "menu return");

    // The row test keeps the table lookup below in range and limits the prompt to rows that hold a
    // key.
    if (!state.rebinding || state.selection >= kKeyboardRows.size())
        return;
    drawPanel(1, 213.0f, 120.0f, 26, 15, 0xFFFFFFFFu);
    drawMenuText(kMenuCentreX, 150.0f, "menu ctrl pressbutton", gTextStyleCentred);
    TextStyle rebound = menuHighlightStyle(kAlignCentred);
    rebound.outline = 0;
    rebound.shadow = 1;
    drawMenuText(kMenuCentreX, 180.0f, actionLabel(kKeyboardRows[state.selection]), rebound);
    drawMenuText(kMenuCentreX, 210.0f, "menu ctrl quit", gTextStyleCentred);
}
