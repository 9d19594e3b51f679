#pragma once
// What the game band (the world's HUD pass, objects, characters, script commands) needs of the HUD
// drawing helpers, which sit in the ui layer above: panels, boxes, the small glyphs, button
// prompts, bubbles, hint and dialogue boxes, the credits and the item notices. The ui layer implements it
// (HudHelperServices) and the app installs it for the program's life; tests that do not care get
// the base, which draws nothing and measures 0 x 0. GUI thread only.

#include "core/Current.h"
#include "core/IntPoint.h"

#include <cstdint>
#include <string>

class HudServices
{
public:
    virtual ~HudServices() = default;

    // Small glyph `index` (0-12) at (x, y) of the current view, tinted.
    virtual void drawHudIcon(int index, int x, int y, uint32_t argb) { (void)index, (void)x, (void)y, (void)argb; }
    // Nine-slice panel of the style in flags' low 16 bits whose inner area is (x, y) and
    // wTiles x hTiles tiles of 8 px (16 with 0x40000).
    virtual void drawPanel(uint32_t flags, float x, float y, int wTiles, int hTiles, uint32_t argb)
    {
        (void)flags, (void)x, (void)y, (void)wTiles, (void)hTiles, (void)argb;
    }
    // 8-px box of wCells x hCells inner cells; negative counts grow it left or up; fill 0 = none.
    virtual void drawBorderedBox(int x, int y, int wCells, int hCells, uint32_t fillArgb, uint32_t borderArgb)
    {
        (void)x, (void)y, (void)wCells, (void)hCells, (void)fillArgb, (void)borderArgb;
    }
    // The size of the prompt of a ControlButton on the device used last.
    virtual IntPoint measureButtonPrompt(uint32_t flags, int button)
    {
        (void)flags, (void)button;
        return {};
    }
    // The prompt (pad glyph or key cap) of a ControlButton at (x, y); returns its size.
    virtual IntPoint drawButtonPrompt(
        int button, int x, int y, uint32_t glyphArgb, uint32_t argb, uint32_t flags, int variant)
    {
        (void)button, (void)x, (void)y, (void)glyphArgb, (void)argb, (void)flags, (void)variant;
        return {};
    }
    // A bubble panel beside an anchor in the world; returns the content's top-left.
    virtual IntPoint drawBubblePanel(uint32_t flags, int anchorX, int anchorY, int contentW, int contentH)
    {
        (void)flags, (void)contentW, (void)contentH;
        return {anchorX, anchorY};
    }
    // The prompt bubble beside the player: an icon cell over one or two button prompts (18 = none).
    virtual void drawPromptBubble(int first, uint16_t icon, int second, bool leftFirst)
    {
        (void)first, (void)icon, (void)second, (void)leftFirst;
    }
    // The hint box centred on x with its top at y.
    virtual void drawHintBox(float x, float y, int leftButton, int rightButton, uint16_t leftIcon, uint16_t rightIcon,
        const std::string& textKey, uint8_t alpha, int variant)
    {
        (void)x, (void)y, (void)leftButton, (void)rightButton, (void)leftIcon, (void)rightIcon, (void)textKey,
            (void)alpha, (void)variant;
    }
    // The speech box beside an anchor: the first maxChars characters of the text (all when
    // negative), the speaker's name tab, the continue prompt.
    virtual void drawDialogueBox(uint32_t flags, int anchorX, int anchorY, uint32_t textKey, uint32_t nameKey,
        uint32_t textArgb, uint32_t panelArgb, int maxChars, bool showContinue)
    {
        (void)flags, (void)anchorX, (void)anchorY, (void)textKey, (void)nameKey, (void)textArgb, (void)panelArgb,
            (void)maxChars, (void)showContinue;
    }
    // The credits as the pause menu lists them, on a panel of the menus' wall, their title at
    // (320, titleY) of the 640 x 360 view; everything's opacity scaled by alpha (0-255).
    virtual void drawCredits(float titleY, uint8_t alpha) { (void)titleY, (void)alpha; }
    // Queues the "get" banner of a newly gained ability (its name hash).
    virtual void addItemNotice(uint32_t abilityHash) { (void)abilityHash; }
    // The oldest queued item notice, once per drawn frame of the HUD pass.
    virtual void drawItemNotices() { }
};

// The stand-in is a shared base that draws nothing.
template <> HudServices& Current<HudServices>::standIn();

// The installed services (`Current<HudServices>::Scope`), or the base.
inline HudServices& hudServices() { return Current<HudServices>::get(); }
