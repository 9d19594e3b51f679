#pragma once
// The HUD drawing helpers: every screen-space piece of the game's HUD and menus (panels, bordered
// boxes, small glyphs, the menu backdrop and border, button prompts that show a pad glyph or a key
// cap for the device used last, bubbles placed beside a point, the hint box and the dialogue box).
// Free functions over one atlas, the 1024 x 1024 "objects" texture, submitting sprites to the
// current renderer's sprite render in the caller's view; they keep no state but their frame
// tables and the dialogue box's frame counter. GUI thread only.

#include "core/IntPoint.h"

#include <cstdint>
#include <string>

// Flags of the panel family: the low 16 bits select the style row (1-7).
constexpr uint32_t kHudStyleMask = 0xFFFFu;
// A bubble placed above or below its anchor keeps a smaller horizontal offset.
constexpr uint32_t kHudNarrowOffset = 0x10000u;
// The side order a bubble tries: right, left, above, below (0x20000) or left first (0x80000).
constexpr uint32_t kHudRightFirst = 0x20000u;
constexpr uint32_t kHudLeftFirst = 0x80000u;
// Every piece doubled (16-px tiles).
constexpr uint32_t kHudDouble = 0x40000u;
// A bubble sits 4 px closer to its anchor.
constexpr uint32_t kHudCloser = 2u;
// A ControlButton value of 18 or more names no button.
constexpr int kHudNoButton = 18;

// The colour of bubble panels and their tails.
constexpr uint32_t kBubbleColour = 0xFFFFF0D0u;

void drawPanel(uint32_t flags, float x, float y, int wTiles, int hTiles, uint32_t argb);
void drawBorderedBox(int x, int y, int wCells, int hCells, uint32_t fillArgb, uint32_t borderArgb);
// Small glyph `index` 0-12 on its dark base (an index outside draws nothing).
void drawHudIcon(int index, int x, int y, uint32_t argb);
// The menu screens' tiled backdrop with its light (scale 1: 1280 x 720 view, 2: 640 x 360) and the
// frame around the menu area.
void drawMenuBackdrop(int scale);
void drawMenuBorder(int scale);

// Whether the gameplay input's active device is the pad (slot 2).
bool isPadActive();
// Button prompts: a pad glyph while the pad is active, else the key bound to the button on the
// gameplay keyboard; the drawn size comes back.
IntPoint measureButtonPrompt(uint32_t flags, int button);
IntPoint drawButtonPrompt(int button, int x, int y, uint32_t glyphArgb, uint32_t argb, uint32_t flags, int variant);
IntPoint drawPadButton(int padButton, int x, int y, uint32_t argb, uint32_t flags);
IntPoint measureKeyPrompt(int button, uint32_t flags);
IntPoint drawKeyPrompt(int button, int x, int y, uint32_t glyphArgb, uint32_t capArgb, uint32_t flags);
// An arrow key cap (arrow 1 right, 2 left, 3 down, 4 up); with draw false only the size.
IntPoint drawKeyCap(
    uint32_t flags, int arrow, int x, int y, bool keypad, uint32_t glyphArgb, uint32_t capArgb, bool draw);
// A key cap wide enough for its label; a null label is 0 x 0.
IntPoint drawWideKeyCap(
    const char* label, int x, int y, uint32_t glyphArgb, uint32_t capArgb, bool draw, uint32_t flags);

// A bubble panel of the content size beside an anchor in the view, with its tail pointing at the
// anchor; returns the content's top-left.
IntPoint drawBubblePanel(uint32_t flags, int anchorX, int anchorY, int contentW, int contentH);
// The prompt bubble beside the current world's player.
void drawPromptBubble(int first, uint16_t icon, int second, bool leftFirst);
void drawHintBox(float x, float y, int leftButton, int rightButton, uint16_t leftIcon, uint16_t rightIcon,
    const std::string& textKey, uint8_t alpha, int variant);
void drawDialogueBox(uint32_t flags, int anchorX, int anchorY, uint32_t textKey, uint32_t nameKey, uint32_t textArgb,
    uint32_t panelArgb, int maxChars, bool showContinue);
