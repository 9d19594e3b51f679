#pragma once
// The text styles of the menu screens and the one call their rows are drawn with. Every style is a
// copy of the default text style (black on a white outline colour, half scale, no passes) with
// the menu's changes; each row sets the alignment itself. Plain functions; GUI thread only.

#include "render/TextStyle.h"

#include <cstdint>

// Where menu rows sit on the 640 x 360 view: centred rows at x 320, left rows at x 160.
constexpr float kMenuCentreX = 320.0f;
constexpr float kMenuLeftX = 160.0f;

// Rows not highlighted: a grey shadow.
TextStyle menuNormalStyle(int32_t align);
// The highlighted row: a green outline.
TextStyle menuHighlightStyle(int32_t align);
// The value label that is not the current value: dark rose text with a grey shadow.
TextStyle menuDimStyle(int32_t align);
// The highlighted or the normal style.
TextStyle menuRowStyle(bool highlighted, int32_t align);
// The left text style (white, black outline colour), centred and with its outline pass on: the
// notices and the names of the credits, which must read on the pale wall as well as on the stages.
TextStyle menuCentredLightStyle();

// Draws the text of a key in the current language (a missing key shows the key itself) and
// returns where it went, in view pixels.
TextBounds drawMenuText(float x, float y, const char* key, const TextStyle& style);

// The credits page: the title "menu credits" centred at (320, titleY), then the headings (as rows
// not highlighted) and the names (light), three columns at x 160, 320 and 480, every colour's
// opacity scaled by alpha (0-255). The pause menu's credits page draws them at y 74.
constexpr float kCreditsTitleY = 74.0f;
void drawCreditLines(float titleY, uint8_t alpha = 255);
