// The HUD drawing helpers: what each piece submits (order, places, frames), the button prompt
// following the device used last through the gameplay input's own update, bubble placement, the
// hint box, the digit counter's roll and the item notices; and, drawn for real, a panel, a key-cap
// prompt and a dialogue box with its text, against the objects atlas's own texels.
#include "ui/HudDrawing.h"

#include "characters/Miner.h"
#include "core/IntRect.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "input/InputManager.h"
#include "input/PadSource.h"
#include "input/WXKeyboard.h"
#include "render/FreetypeRenderer.h"
#include "render/SpriteRender.h"
#include "render/TextTable.h"
#include "support/PlayViewScene.h"
#include "support/RecordingRenderer.h"
#include "support/ScriptedController.h"
#include "support/WorkingFolder.h"
#include "ui/HudHelperServices.h"
#include "ui/ItemNotices.h"
#include "world/CurrentWorld.h"
#include "world/DigitCounter.h"
#include "world/StageHud.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Call = RecordedSprite::Call;

float texU(int px) { return float(px) / 1024.0f; }

// The view is the 640 x 360 play view with its top-left at (0, 0).
class HudDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer.getCamera()->setZoom(BasicCamera::kZoomIn, 2);
        renderer.getCamera()->setCentre(320, 180);
    }
    std::vector<RecordedSprite> sprites() const { return renderer.sprites.sprites(); }

    RecordingRenderer renderer;
};

// The boxes the services draw whole (speech, hints, prompts, icons, notices) go to the HUD layer,
// over the lit picture, wherever they are drawn from, and give the caller's layer back; a bare
// panel, whose text the caller draws after it, stays on the caller's layer.
TEST_F(HudDrawing, WholeBoxesOfTheServicesLieOnTheHudLayer)
{
    HudHelperServices services;
    const auto layersSince = [&](size_t first) {
        std::vector<int> layers;
        const auto s = sprites();
        for (size_t i = first; i < s.size(); ++i)
            layers.push_back(s[i].layer);
        std::sort(layers.begin(), layers.end());
        layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
        return layers;
    };
    const std::vector<int> hudOnly {kSpriteHudLayer};
    services.drawDialogueBox(1, 320, 300, 0, 0, 0xFF000000u, 0xFFFFFFFFu, -1, true);
    EXPECT_EQ(layersSince(0), hudOnly);
    EXPECT_EQ(renderer.sprites.getLayer(), kSpriteSceneLayer);
    size_t before = sprites().size();
    services.drawHintBox(320, 286, kHudNoButton, kHudNoButton, 380, 0, "", 255, 0);
    services.drawHudIcon(3, 40, 40, 0xFFFFFFFFu);
    EXPECT_EQ(layersSince(before), hudOnly);

    before = sprites().size();
    services.drawPanel(1, 100, 50, 3, 2, 0xFFFFFFFFu);
    EXPECT_EQ(layersSince(before), std::vector<int> {kSpriteSceneLayer});

    // Drawn from the HUD pass, the HUD layer stays current after the box.
    renderer.sprites.setLayer(kSpriteHudLayer);
    services.drawHudIcon(3, 40, 40, 0xFFFFFFFFu);
    EXPECT_EQ(renderer.sprites.getLayer(), kSpriteHudLayer);
}

TEST_F(HudDrawing, PanelSubmitsCornersEdgesThenTheStretchedCentre)
{
    drawPanel(1, 100, 50, 3, 2, 0xFFFFF0D0u);
    auto s = sprites();
    ASSERT_EQ(s.size(), 4u + 3 + 2 + 3 + 2 + 1);
    const float expected[][2] = {{92, 42}, {124, 42}, {124, 66}, {92, 66}, // corners
        {100, 42}, {108, 42}, {116, 42}, {124, 50}, {124, 58}, // top, right
        {100, 66}, {108, 66}, {116, 66}, {92, 50}, {92, 58}, {100, 50}}; // bottom, left, centre
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].x, expected[i][0]) << i;
        EXPECT_EQ(s[i].y, expected[i][1]) << i;
        EXPECT_EQ(s[i].colour, 0xFFFFF0D0u);
    }
    EXPECT_FLOAT_EQ(s[0].frame.u, texU(576)); // style 1's top-left corner
    EXPECT_FLOAT_EQ(s[1].frame.v, texU(328)); // its top-right corner row
    EXPECT_FLOAT_EQ(s[4].frame.u, texU(584)); // the edge column
    EXPECT_EQ(s.back().frame.width, 24.0f);
    EXPECT_EQ(s.back().frame.height, 16.0f);
    EXPECT_FLOAT_EQ(s.back().frame.u, texU(960)); // the solid cell

    // Doubled: 16-px pieces around an inner area twice as large; style 7 from its own row.
    renderer.sprites.reset();
    drawPanel(7 | kHudDouble, 100, 50, 1, 1, 0xFFFFFFFFu);
    s = sprites();
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[0].x, 84.0f);
    EXPECT_EQ(s[0].frame.width, 16.0f);
    EXPECT_FLOAT_EQ(s[0].frame.v, texU(288));
    EXPECT_EQ(s[2].x, 116.0f);
    // Style 0 has no border: only the centre.
    renderer.sprites.reset();
    drawPanel(0, 10, 10, 2, 2, 0xFFFFFFFFu);
    ASSERT_EQ(sprites().size(), 1u);
    EXPECT_EQ(sprites()[0].frame.width, 16.0f);
}

TEST_F(HudDrawing, BorderedBoxFillsOnlyWithAColourAndGrowsLeftForNegativeWidths)
{
    drawBorderedBox(100, 40, 4, 2, 0, 0xFFFFFFFFu);
    const auto border = sprites();
    ASSERT_EQ(border.size(), 4u + 4 + 2 + 2 + 4);
    EXPECT_EQ(border[1].x, 132.0f); // top-right corner at x + 8w
    EXPECT_FLOAT_EQ(border[1].frame.u, texU(336));
    renderer.sprites.reset();
    drawBorderedBox(132, 40, -4, 2, 0x80404040u, 0xFFFFFFFFu);
    const auto grown = sprites();
    ASSERT_EQ(grown.size(), border.size() + 8);
    for (size_t i = 0; i < border.size(); ++i) {
        EXPECT_EQ(grown[i].x, border[i].x) << i;
        EXPECT_EQ(grown[i].y, border[i].y) << i;
    }
    EXPECT_EQ(grown.back().colour, 0x80404040u);
    EXPECT_FLOAT_EQ(grown.back().frame.u, texU(328)); // the centre cell
}

TEST_F(HudDrawing, SmallGlyphsLayTheirCellOverTheBase)
{
    drawHudIcon(7, 30, 40, 0xFFD04040u);
    drawHudIcon(12, 30, 40, 0xFFFFFFFFu);
    drawHudIcon(13, 30, 40, 0xFFFFFFFFu); // no such glyph
    const auto s = sprites();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].call, Call::ComplexOvr);
    EXPECT_FLOAT_EQ(s[0].frame.u, texU(272));
    EXPECT_FLOAT_EQ(s[0].values[0], texU(200)); // glyph 7: second row, column 1
    EXPECT_FLOAT_EQ(s[0].values[1], texU(336));
    EXPECT_FLOAT_EQ(s[1].values[0], texU(176));
}

TEST_F(HudDrawing, MenuBorderAndBackdropCoverTheView)
{
    // Border at scale 2: W 640, H 360, b 20, f 40.
    drawMenuBorder(2);
    struct Rect
    {
        float x, y, w, h;
        uint32_t colour;
    };
    const Rect expected[] = {{0, 0, 640, 20, 0xFF182010u}, {0, 20, 20, 360, 0xFF182010u},
        {620, 20, 20, 360, 0xFF182010u}, {0, 320, 640, 40, 0xFF182000u}, {20, 20, 600, 10, 0x60405030u},
        {20, 30, 10, 290, 0x60405030u}, {610, 30, 10, 290, 0x60405030u}};
    auto s = sprites();
    ASSERT_EQ(s.size(), std::size(expected));
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].x, expected[i].x) << i;
        EXPECT_EQ(s[i].y, expected[i].y) << i;
        EXPECT_EQ(s[i].frame.width, expected[i].w) << i;
        EXPECT_EQ(s[i].frame.height, expected[i].h) << i;
        EXPECT_EQ(s[i].colour, expected[i].colour) << i;
    }
    // Backdrop: 10 x 6 tiles of the hud sheet's (384, 0) frame at half size, one grey light.
    renderer.sprites.reset();
    drawMenuBackdrop(2);
    s = sprites();
    ASSERT_EQ(s.size(), 60u);
    EXPECT_EQ(s[0].texture, NameHash("hud").value);
    EXPECT_FLOAT_EQ(s[0].frame.u, 384.0f / 512.0f);
    EXPECT_EQ(s[0].frame.width, 64.0f);
    EXPECT_EQ(s.back().x, 576.0f);
    EXPECT_EQ(s.back().y, 320.0f);
    ASSERT_EQ(renderer.lights.size(), 1u);
    EXPECT_EQ(renderer.lights[0].radius, 1800);
    EXPECT_EQ(renderer.lights[0].red, 192);
    EXPECT_EQ(renderer.getCamera()->centreX(), 320);
}

TEST_F(HudDrawing, KeyCapsTakeTheArrowOrTheKeysName)
{
    // The keypad's arrows use the second set of glyphs.
    drawKeyCap(4, 3, 10, 20, true, 0xFF000000u, 0xFFFFFFFFu, true);
    auto s = sprites();
    ASSERT_FALSE(s.empty());
    EXPECT_FLOAT_EQ(s.back().frame.u, texU(992));
    EXPECT_FLOAT_EQ(s.back().frame.v, texU(400));
    EXPECT_FLOAT_EQ(s[0].frame.u, texU(672)); // the cap is style 4
    // Sizes only, nothing drawn; a null label is 0 x 0; doubled caps are twice the size.
    renderer.sprites.reset();
    EXPECT_EQ(drawKeyCap(kHudDouble, 1, 0, 0, false, 0, 0, false).x, 64);
    EXPECT_EQ(drawWideKeyCap(nullptr, 0, 0, 0, 0, true, 4).x, 0);
    EXPECT_TRUE(sprites().empty());
    // A short label keeps the smallest square cap: 2 x 2 cells and the border, 32 px.
    const IntPoint small = drawWideKeyCap("W", 0, 0, 0, 0, false, 4);
    EXPECT_EQ(small.x, 32);
    EXPECT_EQ(small.y, 32);
}

TEST_F(HudDrawing, DialogueBoxContinuePromptBobsEveryHundredTwentyEightFrames)
{
    (void)gameplayInput().setActiveSlot(1);
    std::vector<float> ys;
    for (int f = 0; f < 130; ++f) {
        renderer.sprites.reset();
        drawDialogueBox(1, 320, 300, 0, 0, 0xFF000000u, kBubbleColour, -1, true);
        ys.push_back(sprites().back().y);
    }
    // The prompt is one pixel lower while the frame counter (wrapping at 128) is below 8: eight
    // frames in a row out of every 128, whatever frame the counter stood at before.
    const float lower = *std::max_element(ys.begin(), ys.end());
    int low = 0, runs = 0;
    for (size_t f = 0; f < 128; ++f) {
        const bool isLow = ys[f] == lower;
        EXPECT_TRUE(isLow || ys[f] == lower - 1) << f;
        low += isLow;
        runs += isLow && ys[(f + 127) % 128] != lower;
    }
    EXPECT_EQ(low, 8);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ys[128], ys[0]) << "the counter wraps at 128";
}

// Keeps the gameplay input's devices as the process had them: the keyboard in slot 1, a scripted
// pad in slot 2 for the test's presses, the real pad back afterwards.
class PromptDevices : public HudDrawing
{
protected:
    void SetUp() override
    {
        HudDrawing::SetUp();
        previousActive = gameplayInput().activeSlot();
        gameplayInput().setSlot(2, std::shared_ptr<GameControllerInterface>(&pad, [](GameControllerInterface*) {}));
    }
    void TearDown() override
    {
        gameplayInput().setSlot(
            2, std::shared_ptr<GameControllerInterface>(gPadSource, [](GameControllerInterface*) {}));
        (void)gameplayInput().setActiveSlot(previousActive);
    }
    void useKeyboard()
    {
        const int key = gameplayInput().keyboard().binding(BTN_FCLEFT);
        keyboardsKeyDown(key);
        gameplayInput().update(++tick);
        keyboardsKeyUp(key);
        gameplayInput().update(++tick);
    }
    void usePad()
    {
        pad.nextMask = controlButtonBit(BTN_FCLEFT);
        gameplayInput().update(++tick);
        pad.nextMask = 0;
    }

    ScriptedController pad;
    int previousActive = 0;
    int tick = 0;
};

TEST_F(PromptDevices, ButtonPromptFollowsTheDeviceUsedLast)
{
    // BTN_RSUP is bound to the up arrow by default: a key cap with the up-arrow glyph.
    ASSERT_EQ(gameplayInput().keyboard().binding(BTN_RSUP), 315);
    const int padGlyph = gPadSource->physicalButtonsFor(BTN_RSUP).at(0);
    const auto promptFrame = [&] {
        renderer.sprites.reset();
        const IntPoint size = drawButtonPrompt(BTN_RSUP, 50, 60, 0xFF000000u, 0xFFFFFFFFu, 4, 0);
        const auto s = sprites();
        EXPECT_FALSE(s.empty());
        return std::pair {size, s.empty() ? RecordedSprite {} : s.back()};
    };

    useKeyboard();
    ASSERT_EQ(gameplayInput().activeSlot(), 1);
    auto [size, glyph] = promptFrame();
    EXPECT_EQ(size.x, 32);
    EXPECT_FLOAT_EQ(glyph.frame.u, texU(976)); // the up arrow
    EXPECT_FLOAT_EQ(glyph.frame.v, texU(400));
    EXPECT_EQ(glyph.y, 58.0f);

    usePad();
    ASSERT_EQ(gameplayInput().activeSlot(), 2);
    std::tie(size, glyph) = promptFrame();
    EXPECT_EQ(size.x, 28);
    EXPECT_FLOAT_EQ(glyph.frame.u, texU(736 + 16 * padGlyph));
    EXPECT_FLOAT_EQ(glyph.frame.v, texU(416));
    EXPECT_EQ(glyph.x, 52.0f);
    EXPECT_EQ(glyph.y, 58.0f);
    EXPECT_EQ(measureButtonPrompt(kHudDouble, BTN_RSUP).x, 56);

    // A variant past the end of the pad's list takes its last button; a button no pad button
    // reaches draws nothing and measures 0 x 0.
    const std::vector<int> up = gPadSource->physicalButtonsFor(BTN_DPUP);
    ASSERT_GE(up.size(), 2u);
    renderer.sprites.reset();
    drawButtonPrompt(BTN_DPUP, 0, 0, 0, 0xFFFFFFFFu, 4, 99);
    EXPECT_FLOAT_EQ(sprites().back().frame.u, texU(736 + 16 * up.back()));
    if (gPadSource->physicalButtonsFor(BTN_LTRIG2).empty()) {
        renderer.sprites.reset();
        const IntPoint none = drawButtonPrompt(BTN_LTRIG2, 0, 0, 0, 0xFFFFFFFFu, 4, 0);
        EXPECT_TRUE(sprites().empty());
        EXPECT_EQ(none.x, 0);
        EXPECT_EQ(none.y, 0);
    }

    useKeyboard();
    ASSERT_EQ(gameplayInput().activeSlot(), 1);
    std::tie(size, glyph) = promptFrame();
    EXPECT_FLOAT_EQ(glyph.frame.u, texU(976));
}

TEST_F(HudDrawing, BubbleTakesTheFirstSideThatFitsElseSitsAboveClampedToTheView)
{
    // Room everywhere: the default order takes above, the right-first flag the right side.
    IntPoint at = drawBubblePanel(1, 320, 200, 40, 16);
    auto s = sprites();
    EXPECT_EQ(at.y + 16, 200 - 32 - 3); // content bottom 3 px above the region's bottom
    EXPECT_EQ(at.x, 320 - (2 * 40 + 16) / 3);
    EXPECT_EQ(s.back().rotation, 0.0f); // the tail, upright at the anchor
    EXPECT_EQ(s.back().x, 320.0f);
    renderer.sprites.reset();
    at = drawBubblePanel(1 | kHudRightFirst, 320, 200, 40, 16);
    EXPECT_EQ(at.x, 320 + 32 + 4);
    EXPECT_LT(sprites().back().rotation, 0.0f);
    // Too large for every side: above the anchor, its right end kept 32 px inside the view as far
    // as the tail allows.
    renderer.sprites.reset();
    at = drawBubblePanel(1, 600, 200, 400, 300);
    const int offset = (2 * 400 + 16) / 3;
    EXPECT_EQ(at.x, 600 - offset - std::min(400 - offset - 16, 600 - offset + 400 - 640 + 32));
    EXPECT_EQ(at.y + 304, 200 - 32 - 3); // 300 rounds up to 38 tiles of 8
}

// A speech box never lies over the HUD's badges while the HUD draws them: one that the placement
// rules put there (its name tab or its top edge) moves down until it clears them; with the HUD
// hidden the rules place it as they say.
TEST_F(HudDrawing, SpeechBoxesKeepOffTheHudBadges)
{
    WorkingFolder inData(std::getenv("KESTRUNE_DATA_DIR"));
    ASSERT_TRUE(textTable().load(1));
    const uint32_t speech = NameHash("hud test speech").value, name = NameHash("dean name").value;
    ASSERT_TRUE(textTable().hasKey(speech) && textTable().hasKey(name));
    World* const previousShown = currentWorld();
    BaseWorld* const previousActive = activeWorldOrEditor();
    World world;
    setCurrentWorlds(&world, &world);
    // Everything the box drew but its tail (turned at the anchor), as one rectangle of the view.
    const auto boxAt = [&](int anchorY) {
        renderer.sprites.reset();
        drawDialogueBox(1, 580, anchorY, speech, name, 0xFF000000u, kBubbleColour, -1, true);
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (const RecordedSprite& r : sprites())
            if (r.rotation == 0.0f && r.frame.width > 0) {
                x0 = std::min(x0, int(r.x)), y0 = std::min(y0, int(r.y));
                x1 = std::max(x1, int(r.x + r.frame.width)), y1 = std::max(y1, int(r.y + r.frame.height));
            }
        return x1 < x0 ? IntRect {} : IntRect(x0, y0, x1, y1);
    };
    world.hud().setShown(false);
    int anchorY = 0;
    for (int y = 100; y <= 260 && anchorY == 0; y += 4)
        if (boxAt(y).overlaps(StageHud::kBadgeArea))
            anchorY = y;
    ASSERT_NE(anchorY, 0) << "some anchor puts the box over the badges' corner";
    world.hud().setShown(true);
    const IntRect kept = boxAt(anchorY);
    EXPECT_FALSE(kept.overlaps(StageHud::kBadgeArea))
        << kept.x0 << "," << kept.y0 << " - " << kept.x1 << "," << kept.y1;
    EXPECT_EQ(kept.y0, StageHud::kBadgeArea.y1) << "moved down just far enough";
    setCurrentWorlds(previousShown, previousActive);
}

TEST_F(HudDrawing, PromptBubbleSitsBesideThePlayerWithItsIconAndPrompts)
{
    World* const previousShown = currentWorld();
    BaseWorld* const previousActive = activeWorldOrEditor();
    World world;
    setCurrentWorlds(&world, &world);
    (void)gameplayInput().setActiveSlot(1);
    float px = 0, py = 0;
    world.player().drawnPosition(&px, &py);
    // The camera shows the player in the middle of the view, so the right side has room.
    renderer.getCamera()->setCentre(int(px) + 100, int(py));
    drawPromptBubble(BTN_FCDOWN, 380, BTN_FCLEFT, false);
    const auto s = sprites();
    const auto icon
        = std::find_if(s.begin(), s.end(), [](const RecordedSprite& r) { return r.call == Call::TileIndexed; });
    ASSERT_NE(icon, s.end());
    EXPECT_EQ(icon->ints[0], 380);
    EXPECT_EQ(icon->colour, 0xFF000000u);
    const auto tail = std::find_if(s.begin(), s.end(), [](const RecordedSprite& r) { return r.rotation != 0.0f; });
    ASSERT_NE(tail, s.end());
    EXPECT_EQ(tail->x, float(int(px) + 16)) << "the tail points at the player, 16 px right of its corner";
    EXPECT_LT(tail->rotation, 0.0f) << "the right side comes first without leftFirst";
    // Two prompts after the icon: caps of style 4 on the row 40 px below the content's top.
    int caps = 0;
    for (auto it = icon; it != s.end(); ++it)
        caps += it->frame.u == texU(672) && it->frame.v == texU(320);
    EXPECT_EQ(caps, 2);
    // No buttons: only the bubble and its icon.
    renderer.sprites.reset();
    drawPromptBubble(kHudNoButton, 380, kHudNoButton, true);
    int capsAlone = 0;
    for (const RecordedSprite& r : sprites())
        capsAlone += r.frame.u == texU(672) && r.frame.v == texU(320);
    EXPECT_EQ(capsAlone, 0);
    setCurrentWorlds(previousShown, previousActive);
}

TEST_F(HudDrawing, HintBoxShowsNoPromptForButtonEighteen)
{
    drawHintBox(320, 286, kHudNoButton, kHudNoButton, 380, 0, "", 255, 0);
    const auto s = sprites();
    // The panel (4 rows, 32 px wide) and one icon; nothing else.
    ASSERT_EQ(s.size(), 4u + 4 + 4 + 4 + 4 + 1 + 1);
    EXPECT_EQ(s[0].x, 320.0f - 16 - 8);
    EXPECT_EQ(s[20].frame.height, 32.0f); // the centre: 4 rows of 8
    EXPECT_EQ(s.back().call, Call::TileIndexed);
    EXPECT_EQ(s.back().x, 304.0f);
    EXPECT_EQ(s.back().colour, 0xFF000000u);
}

TEST_F(HudDrawing, DigitCounterRollsEveryColumnAndGlowsOnlyWhileRising)
{
    DigitCounter counter(600, 2);
    const auto settle = [&] {
        for (int f = 0; f < 400; ++f)
            counter.draw();
    };
    counter.setValue(9);
    settle();
    EXPECT_EQ(counter.shownValue(0), 9.0f);
    counter.setValue(10);
    renderer.sprites.reset();
    counter.draw();
    int glows = 0;
    for (const RecordedSprite& s : sprites())
        glows += s.call == Call::Complex && s.frame.width == 8.0f;
    EXPECT_EQ(glows, 2) << "both columns rise by 1/30 of a step, above 1/32, and glow";
    EXPECT_GT(counter.shownValue(0), 9.0f);
    EXPECT_GT(counter.shownValue(1), 0.0f);
    settle();
    EXPECT_EQ(counter.shownValue(0), 10.0f);
    EXPECT_EQ(counter.shownValue(1), 1.0f);
    counter.setValue(9);
    renderer.sprites.reset();
    for (int f = 0; f < 100; ++f)
        counter.draw();
    for (const RecordedSprite& s : sprites())
        EXPECT_FALSE(s.call == Call::Complex) << "a falling value shows no glow";
    // Between two digits both are drawn, moved apart; settled, one digit with its glyph overlay.
    renderer.sprites.reset();
    counter.drawDigit(0, 3.5f);
    auto s = sprites();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].y, 28.0f + 10.0f);
    EXPECT_EQ(s[0].frame.height, 16.0f - 6.0f);
    EXPECT_FLOAT_EQ(s[0].values[0], texU(192 + 8 * 3));
    EXPECT_FLOAT_EQ(s[1].values[0], texU(192 + 8 * 4));
    renderer.sprites.reset();
    counter.drawDigit(1, 7.0f);
    s = sprites();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].x, 600.0f + 3 - 12);
    EXPECT_FLOAT_EQ(s[0].values[1], texU(336));
}

TEST_F(HudDrawing, ItemNoticesShowOneAfterTheOtherForSixtyOneFramesEach)
{
    ItemNotices notices;
    addItemNotice(notices, 11);
    addItemNotice(notices, 22);
    addItemNotice(notices, 11);
    EXPECT_EQ(notices.counts[11], 2);
    int frames = 0;
    while (!notices.queue.empty() && frames < 1000) {
        const uint32_t shown = notices.queue.front().abilityHash;
        drawItemNotices(notices);
        ++frames;
        if (frames == 61) {
            EXPECT_EQ(shown, 11u);
        } else if (frames == 62) {
            EXPECT_EQ(shown, 22u);
        }
    }
    EXPECT_EQ(frames, 3 * 61);
    renderer.sprites.reset();
    drawItemNotices(notices);
    EXPECT_TRUE(sprites().empty());
}

// Drawn for real on the play view. Oracle: the objects atlas's texels times the tint, or the clear
// target where a texel is transparent.
class HudPixels : public ::testing::Test, protected PlayViewScene
{
protected:
    void SetUp() override { ASSERT_TRUE(startPlayView()); }

    static Pixel tinted(Pixel t, uint32_t argb)
    {
        if (t.a == 0)
            return {0, 0, 0, 0};
        const auto c = [&](int v, int shift) { return int(std::lround(v * double((argb >> shift) & 0xFF) / 255.0)); };
        return {c(t.r, 16), c(t.g, 8), c(t.b, 0), 255};
    }
    void expectBlock(int x, int y, int w, int h, int texX, int texY, uint32_t argb, const char* what)
    {
        int bad = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const Pixel want = tinted(texel(objectsImage, texX + i, texY + j), argb);
                const Pixel got = viewPixel(x + i, y + j);
                if (std::abs(got.r - want.r) > 1 || std::abs(got.g - want.g) > 1 || std::abs(got.b - want.b) > 1
                    || std::abs(got.a - want.a) > 1) {
                    if (++bad <= 3)
                        ADD_FAILURE() << what << " at " << i << "," << j << ": got " << got.r << "," << got.g << ","
                                      << got.b << "," << got.a << " want " << want.r << "," << want.g << "," << want.b
                                      << "," << want.a;
                }
            }
        EXPECT_EQ(bad, 0) << what;
    }
};

TEST_F(HudPixels, PanelShowsItsCornersEdgesAndCentreTinted)
{
    constexpr uint32_t kTint = 0xFFFFF0D0u;
    drawPanel(3, 100, 100, 4, 2, kTint);
    drawPlayView();
    expectBlock(92, 92, 8, 8, 640, 320, kTint, "top-left corner");
    expectBlock(132, 92, 8, 8, 640, 328, kTint, "top-right corner");
    expectBlock(132, 116, 8, 8, 640, 336, kTint, "bottom-right corner");
    expectBlock(92, 116, 8, 8, 640, 344, kTint, "bottom-left corner");
    expectBlock(108, 92, 8, 8, 648, 320, kTint, "top edge");
    expectBlock(92, 108, 8, 8, 648, 344, kTint, "left edge");
    for (const auto& [x, y] : {std::pair {100, 100}, {131, 115}, {117, 107}})
        expectBlock(x, y, 1, 1, 960, 352, kTint, "centre");
    EXPECT_EQ(viewPixel(91, 91).a, 0) << "nothing outside the panel";
    EXPECT_EQ(viewPixel(140, 124).a, 0);
}

TEST_F(HudPixels, KeyCapPromptDrawsTheCapWithTheBoundArrowOnIt)
{
    ASSERT_EQ(gameplayInput().keyboard().binding(BTN_RSLEFT), 314); // the left arrow
    (void)gameplayInput().setActiveSlot(1);
    constexpr uint32_t kCap = 0xFFFFFFFFu, kGlyph = 0xFF000000u;
    const IntPoint size = drawButtonPrompt(BTN_RSLEFT, 200, 100, kGlyph, kCap, 4, 0);
    EXPECT_EQ(size.x, 32);
    drawPlayView();
    // The cap: style 4's corners and its white centre; the glyph over the centre, 2 px up.
    expectBlock(192, 92, 8, 8, 672, 320, kCap, "cap corner");
    expectBlock(216, 116, 8, 8, 672, 336, kCap, "cap corner");
    int ink = 0, bare = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const Pixel glyph = texel(objectsImage, 976 + i, 384 + j);
            const Pixel got = viewPixel(200 + i, 98 + j);
            if (glyph.a == 255) {
                ++ink;
                EXPECT_LE(got.r + got.g + got.b, 3) << "glyph ink at " << i << "," << j;
            } else if (j >= 2 && glyph.a == 0) {
                ++bare;
                EXPECT_GE(got.r, 250) << "cap face at " << i << "," << j;
            }
        }
    EXPECT_GT(ink, 20);
    EXPECT_GT(bare, 20);
}

// A wide key cap's label sits in the middle of the cap's face, at both sizes. Oracle: the cap drawn
// again with its label in the face's own colour; where the two pictures differ is the label's ink.
TEST_F(HudPixels, WideKeyCapCentresItsLabelOnTheFace)
{
    WorkingFolder inData(std::getenv("KESTRUNE_DATA_DIR"));
    fontRenderer().setFont(2);
    fontRenderer().setFont(1);
    constexpr uint32_t kFace = 0xFFFFFFFFu, kInk = 0xFF000000u;
    for (const uint32_t flags : {4u, 4u | kHudDouble}) {
        const int s = flags & kHudDouble ? 2 : 1;
        const IntPoint size = drawWideKeyCap("Enter", 100, 60, kInk, kFace, false, flags);
        const int faceW = size.x - 16 * s, faceH = size.y - 16 * s;
        (void)drawWideKeyCap("Enter", 100, 60, kInk, kFace, true, flags);
        drawPlayView();
        const std::vector<uint8_t> inked = targets[0];
        (void)drawWideKeyCap("Enter", 100, 60, kFace, kFace, true, flags);
        drawPlayView();
        // Target pixels: the view is shown twice its size.
        int top = INT32_MAX, bottom = -1, left = INT32_MAX, right = -1;
        for (int y = 2 * (60 - 8 * s); y < 2 * (60 + faceH + 8 * s); ++y)
            for (int x = 2 * (100 - 8 * s); x < 2 * (100 + faceW + 8 * s); ++x) {
                const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
                if (std::equal(&inked[i], &inked[i] + 4, &targets[0][i]))
                    continue;
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        ASSERT_GE(bottom, top) << "the label is drawn, flags " << flags;
        EXPECT_GE(top, 2 * 60) << "the label stays on the face, flags " << flags;
        EXPECT_LE(bottom, 2 * (60 + faceH)) << "flags " << flags;
        EXPECT_NEAR((top + bottom + 1) / 2.0, 2 * (60 + faceH / 2.0), 2.0 * s) << "flags " << flags;
        EXPECT_NEAR((left + right + 1) / 2.0, 2 * (100 + faceW / 2.0), 2.0 * s) << "flags " << flags;
    }
}

TEST_F(HudPixels, DialogueBoxTypesItsTextInsideThePanel)
{
    WorkingFolder inData(std::getenv("KESTRUNE_DATA_DIR"));
    // The font renderer is the process's: glyphs it cached for an earlier context are not in this
    // scene's glyph texture, so its cache starts empty (a change of font empties it).
    fontRenderer().setFont(2);
    fontRenderer().setFont(1);
    ASSERT_TRUE(textTable().load(1));
    const uint32_t speech = NameHash("hud test speech").value;
    ASSERT_TRUE(textTable().hasKey(speech));
    constexpr uint32_t kPanel = 0xFFFFF0D0u;
    const auto draw = [&](int maxChars) {
        drawDialogueBox(1, 320, 300, speech, 0, 0xFF000000u, kPanel, maxChars, false);
        drawPlayView();
        return targets[0];
    };
    const std::vector<uint8_t> none = draw(0), four = draw(4), all = draw(-1);
    // Where the text changed the picture, the empty box showed its cream inside (white x tint).
    const auto changed = [&](const std::vector<uint8_t>& with) {
        int count = 0, outside = 0;
        for (size_t i = 0; i < with.size(); i += 4) {
            if (std::equal(&with[i], &with[i] + 4, &none[i]))
                continue;
            ++count;
            outside += !(none[i] == 255 && none[i + 1] == 240 && none[i + 2] == 208 && none[i + 3] == 255);
        }
        EXPECT_EQ(outside, 0) << "text drawn outside the panel's inside";
        return count;
    };
    const int fourChars = changed(four), wholeText = changed(all);
    EXPECT_GT(fourChars, 50) << "the first four characters are typed";
    EXPECT_GT(wholeText, fourChars + 50) << "the whole text shows more";
    // The box sits above its anchor (the default side): its panel ends 8 px under the content,
    // which ends 3 px above the region's bottom (300 - 32); only the tail reaches lower.
    int creamRows = 0;
    for (int y = 0; y < 360; ++y) {
        const Pixel p = viewPixel(320, y);
        creamRows += p.r == 255 && p.g == 240 && p.b == 208;
    }
    EXPECT_GT(creamRows, 4);
    for (int y = 274; y < 360; ++y)
        EXPECT_NE(viewPixel(400, y).g, 240) << "no panel below the region's bottom, row " << y;
}

} // namespace
