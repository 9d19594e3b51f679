/*
 * Exposes the free HUD drawing functions as methods of a service object, passing their arguments
 * on unchanged. Methods that draw a finished piece first open a HudLayerScope on the current
 * sprite render, which stays open until the method returns; the panel and measuring methods add
 * none. The credits sheet is the one piece composed here, and the item notices go through one
 * global list.
 */
#include "ui/HudHelperServices.h"

#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "ui/HudDrawing.h"
#include "ui/ItemNotices.h"
#include "ui/MenuText.h"

// The boxes, prompts and icons that are whole in one call lie over the lit picture wherever they
// are drawn from; a bare panel is left where its caller draws it, with the caller's text.
void HudHelperServices::drawHudIcon(int index, int x, int y, uint32_t argb)
{
    // The scope needs a name, since an unnamed temporary would end before the drawing. The leading
    // :: on the call picks the free function; without it the method would call itself.
    const HudLayerScope hud(currentSpriteRender());
    ::drawHudIcon(index, x, y, argb);
}

void HudHelperServices::drawPanel(uint32_t flags, float x, float y, int wTiles, int hTiles, uint32_t argb)
{
    ::drawPanel(flags, x, y, wTiles, hTiles, argb);
}

void HudHelperServices::drawBorderedBox(int x, int y, int wCells, int hCells, uint32_t fillArgb, uint32_t borderArgb)
{
    ::drawBorderedBox(x, y, wCells, hCells, fillArgb, borderArgb);
}

IntPoint HudHelperServices::measureButtonPrompt(uint32_t flags, int button)
{
    return ::measureButtonPrompt(flags, button);
}

IntPoint HudHelperServices::drawButtonPrompt(
    int button, int x, int y, uint32_t glyphArgb, uint32_t argb, uint32_t flags, int variant)
{
    const HudLayerScope hud(currentSpriteRender());
    return ::drawButtonPrompt(button, x, y, glyphArgb, argb, flags, variant);
}

IntPoint HudHelperServices::drawBubblePanel(uint32_t flags, int anchorX, int anchorY, int contentW, int contentH)
{
    // The caller adds its content at the returned point, in whatever layer it is drawing.
    return ::drawBubblePanel(flags, anchorX, anchorY, contentW, contentH);
}

void HudHelperServices::drawPromptBubble(int first, uint16_t icon, int second, bool leftFirst)
{
    const HudLayerScope hud(currentSpriteRender());
    ::drawPromptBubble(first, icon, second, leftFirst);
}

void HudHelperServices::drawHintBox(float x, float y, int leftButton, int rightButton, uint16_t leftIcon,
    uint16_t rightIcon, const std::string& textKey, uint8_t alpha, int variant)
{
    const HudLayerScope hud(currentSpriteRender());
    ::drawHintBox(x, y, leftButton, rightButton, leftIcon, rightIcon, textKey, alpha, variant);
}

void HudHelperServices::drawDialogueBox(uint32_t flags, int anchorX, int anchorY, uint32_t textKey, uint32_t nameKey,
    uint32_t textArgb, uint32_t panelArgb, int maxChars, bool showContinue)
{
    const HudLayerScope hud(currentSpriteRender());
    ::drawDialogueBox(flags, anchorX, anchorY, textKey, nameKey, textArgb, panelArgb, maxChars, showContinue);
}

void HudHelperServices::drawCredits(float titleY, uint8_t alpha)
{
    // A sheet of the menus' pale wall behind the lines, whose styles are made for it.
    constexpr uint32_t kSheet = 0xE8DCC8u, kSheetAlpha = 235;
    // The sheet is 60 tiles, 480 px, wide from x 80, so it ends at 560 and is centred in a 640-px
    // view. It starts 22 px above the title.
    constexpr float kLeft = 80.0f, kAbove = 22.0f;
    constexpr int kWideTiles = 60, kHighTiles = 30;
    const HudLayerScope hud(currentSpriteRender());
    ::drawPanel(7, kLeft, titleY - kAbove, kWideTiles, kHighTiles, (kSheetAlpha * alpha / 255u) << 24 | kSheet);
    // Drawn after the sheet so the lines lie on it. Both fade with alpha: at 128 the sheet's own
    // is 235 * 128 / 255 = 117.
    drawCreditLines(titleY, alpha);
}

// Passes the same global list that drawItemNotices draws from, so callers need not hold it.
void HudHelperServices::addItemNotice(uint32_t abilityHash) { ::addItemNotice(gItemNotices, abilityHash); }

void HudHelperServices::drawItemNotices()
{
    const HudLayerScope hud(currentSpriteRender());
    ::drawItemNotices(gItemNotices);
}
