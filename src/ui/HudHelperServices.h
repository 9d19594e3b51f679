#pragma once
// The HUD helpers offered to the game band below: every call goes to the free functions of
// ui/HudDrawing.h and the item notices of gItemNotices. The app owns one and installs it as the
// current HudServices for the program's life. GUI thread only.

#include "world/HudServices.h"

class HudHelperServices final : public HudServices
{
public:
    void drawHudIcon(int index, int x, int y, uint32_t argb) override;
    void drawPanel(uint32_t flags, float x, float y, int wTiles, int hTiles, uint32_t argb) override;
    void drawBorderedBox(int x, int y, int wCells, int hCells, uint32_t fillArgb, uint32_t borderArgb) override;
    IntPoint measureButtonPrompt(uint32_t flags, int button) override;
    IntPoint drawButtonPrompt(
        int button, int x, int y, uint32_t glyphArgb, uint32_t argb, uint32_t flags, int variant) override;
    IntPoint drawBubblePanel(uint32_t flags, int anchorX, int anchorY, int contentW, int contentH) override;
    void drawPromptBubble(int first, uint16_t icon, int second, bool leftFirst) override;
    void drawHintBox(float x, float y, int leftButton, int rightButton, uint16_t leftIcon, uint16_t rightIcon,
        const std::string& textKey, uint8_t alpha, int variant) override;
    void drawDialogueBox(uint32_t flags, int anchorX, int anchorY, uint32_t textKey, uint32_t nameKey,
        uint32_t textArgb, uint32_t panelArgb, int maxChars, bool showContinue) override;
    void drawCredits(float titleY, uint8_t alpha) override;
    void addItemNotice(uint32_t abilityHash) override;
    void drawItemNotices() override;
};
