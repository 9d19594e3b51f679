#pragma once
// The controls page of the pause menu: the player binds keys of the gameplay keyboard to the
// logical buttons, or, while the pad is the gameplay input's active device, picks the action each
// physical pad button performs. The layout follows the gameplay input's active slot (2 the pad,
// anything else the keyboard) and switches as soon as the other device is touched, cancelling a
// choice in progress. Works on the pause menu's state; the bindings are written when the menu
// closes. GUI thread only.

#include "input/ControlButton.h"
#include "input/PadSource.h"
#include "ui/menus/EscMenu.h"

#include <array>
#include <cstdint>

class MenuPointer;

class ControlsPage
{
public:
    // Rows 28 px apart, six to a column; the columns' x.
    static constexpr std::array<int, 3> kColumnX = {80, 280, 440};
    static constexpr int kRowSpacing = 28;
    static constexpr int kRowsPerColumn = 6;

    // The keyboard layout: 13 buttons, then the two presets and return.
    static constexpr std::array<int, 13> kKeyboardRows = {BTN_DPUP, BTN_DPDOWN, BTN_DPLEFT, BTN_DPRIGHT, BTN_FCDOWN,
        BTN_FCUP, BTN_FCRIGHT, BTN_FCLEFT, BTN_RSUP, BTN_RSDOWN, BTN_RSLEFT, BTN_RSRIGHT, BTN_SELECT};
    static constexpr uint32_t kWasdPresetRow = 13;
    static constexpr uint32_t kArrowPresetRow = 14;
    static constexpr uint32_t kKeyboardReturnRow = 15;

    // The pad layout: 9 physical buttons, then the default remap and return.
    static constexpr std::array<int, 9> kPadRows = {PAD_A, PAD_Y, PAD_B, PAD_X, PAD_LEFT_SHOULDER, PAD_RIGHT_SHOULDER,
        PAD_LEFT_TRIGGER, PAD_RIGHT_TRIGGER, PAD_BACK};
    static constexpr uint32_t kPadDefaultRow = 9;
    static constexpr uint32_t kPadReturnRow = 10;

    // The actions a pad button can be given; the first seven are essential.
    static constexpr std::array<int, 8> kPadChoices
        = {BTN_DPUP, BTN_DPDOWN, BTN_FCDOWN, BTN_FCUP, BTN_FCRIGHT, BTN_FCLEFT, BTN_SELECT, BTN_RTRIG1};
    static constexpr int kEssentialChoices = 7;

    // The gameplay input's slot of the pad.
    static constexpr int kPadSlot = 2;

    // Where left and right move the selection in each layout.
    static uint32_t keyboardRight(uint32_t row);
    static uint32_t keyboardLeft(uint32_t row);
    static uint32_t padRight(uint32_t row);
    static uint32_t padLeft(uint32_t row);

    // Some essential action has no physical button.
    static bool padMappingIncomplete(const PadSource& pad);

    // This frame's input of the page, then its drawing.
    static void input(EscMenuState& state, const MenuButtons& in, const MenuPointer& pointer);
    static void draw(const EscMenuState& state, MenuPointer& pointer);

private:
    static void padInput(EscMenuState& state, MenuButtons in, const MenuPointer& pointer);
    static void keyboardInput(EscMenuState& state, MenuButtons in, const MenuPointer& pointer);
    static void drawPad(const EscMenuState& state, MenuPointer& pointer, float y0);
    static void drawKeyboard(const EscMenuState& state, MenuPointer& pointer, float y0);
};
