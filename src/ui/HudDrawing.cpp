/*
 * Draws HUD and menu pieces by cutting frames from one texture sheet and handing them to the
 * current sprite render. Bubbles and dialogue boxes follow a fixed order: measure the text and
 * prompts, let placeBubble choose a side of the anchor and shift the box, draw the panel and its
 * tail, then lay icons, text and prompts on top. A prompt branches on the active device to a pad
 * glyph or a key cap, and measuring a key runs the same code as drawing it, so the two sizes
 * agree. Key caps and pad glyphs report their rectangles to the shown world's HUD, and placement
 * in turn reads that world's badge area.
 */
#include "ui/HudDrawing.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "input/InputManager.h"
#include "input/PadSource.h"
#include "input/WXKeyboard.h"
#include "render/BasicCamera.h"
#include "render/FilledRect.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"
#include "render/TextTable.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr SheetSize kObjectsSheet {1024.0f, 1024.0f};
constexpr int kStyleCount = 8;
// The input slot that counts as the pad; any other active slot makes the prompts show keyboard
// keys.
constexpr int kPadSlot = 2;
constexpr int kPadGlyphCount = 18;
constexpr int kGlyphCount = 13;
// Toolkit key codes of the arrow keys and the keypad's arrows.
constexpr int kKeyLeft = 314, kKeyUp = 315, kKeyRight = 316, kKeyDown = 317;
constexpr int kPadKeyLeft = 376, kPadKeyUp = 377, kPadKeyRight = 378, kPadKeyDown = 379;
constexpr int kArrowRight = 1, kArrowLeft = 2, kArrowDown = 3, kArrowUp = 4;
constexpr uint32_t kKeyCapStyle = 4;

uint32_t objectsTexture()
{
    // The name is hashed once, on the first call, and the value is reused for each later sprite.
    static const uint32_t hash = NameHash("objects").value;
    return hash;
}

SpriteFrame cut(float x, float y, float w, float h) { return kObjectsSheet.makeFrame(x, y, 0, 0, w, h); }

// Corners (top-left, top-right, bottom-right, bottom-left) and edges (top, right, bottom, left)
// per style, plain and doubled; style 0 keeps zero-sized frames.
struct PanelFrames
{
    // Indexed by style, then by side in the clockwise order above; drawPanel relies on that order.
    std::array<std::array<SpriteFrame, 4>, kStyleCount> corners {};
    std::array<std::array<SpriteFrame, 4>, kStyleCount> edges {};
};

PanelFrames makePanelFrames(float scale)
{
    // The sheet's left column for each style's corners, with the edges 8 px to the right. Style 7
    // shares column 576 with style 1 and is told apart by its row, 288 instead of 320. Style 2's
    // third corner, for example, is cut at (608, 336) and its third edge at (616, 336).
    static constexpr float kColumns[kStyleCount] = {0, 576, 608, 640, 672, 704, 720, 576};
    PanelFrames frames;
    // Starts at 1 so that style 0 keeps its empty frames, which submit skips.
    for (int s = 1; s < kStyleCount; ++s) {
        const float top = s == 7 ? 288.0f : 320.0f;
        for (int k = 0; k < 4; ++k) {
            const float y = top + 8.0f * float(k);
            frames.corners[size_t(s)][size_t(k)] = kObjectsSheet.makeScaledFrame(kColumns[s], y, 0, 0, 8, 8, scale);
            frames.edges[size_t(s)][size_t(k)]
                = kObjectsSheet.makeScaledFrame(kColumns[s] + 8.0f, y, 0, 0, 8, 8, scale);
        }
    }
    return frames;
}

const PanelFrames& panelFrames(bool doubled)
{
    // Both sets are built on the first call and live until the program ends, so the returned
    // reference stays valid.
    static const PanelFrames plain = makePanelFrames(1.0f);
    static const PanelFrames twice = makePanelFrames(2.0f);
    return doubled ? twice : plain;
}

void submit(float x, float y, const SpriteFrame& frame, uint32_t argb, float rotation = 0.0f)
{
    // Without a sprite render nothing is drawn. The size test is what lets style 0 pass through
    // drawPanel's rim code without leaving sprites.
    if (SpriteRender* sprites = currentSpriteRender(); sprites && frame.width != 0 && frame.height != 0)
        sprites->addComplex(x, y, rotation, objectsTexture(), &frame, argb);
}

// The top-left texel of small glyph `index`.
IntPoint glyphCell(int index)
{
    // Glyphs 0-11 lie in two rows of six and the last one stands apart. Index 7 gives column 1 of
    // the second row, (200, 336).
    if (index == 12)
        return {176, 336};
    return {192 + 8 * (index % 6), 320 + (index >= 6 ? 16 : 0)};
}

const TextStyle kDefaultText {};

TextBounds measureText(const std::string& text, const TextStyle& style)
{
    // Bounds are taken at the origin, so they serve as a size by subtraction and also tell how far
    // the text reaches to each side of its baseline.
    TextBounds bounds;
    std::u16string wide;
    fontRenderer().toWide(wide, text);
    fontRenderer().measure(&bounds, 0, 0, wide.c_str(), int(wide.size()), &style);
    return bounds;
}

int scaleOf(uint32_t flags) { return flags & kHudDouble ? 2 : 1; }

// Which arrow a key code shows on a key cap (0: none) and whether it is the keypad's.
int arrowOfKey(int code, bool& keypad)
{
    // Set on every call, also when no arrow matches; the range test needs the four keypad codes to
    // stay consecutive.
    keypad = code >= kPadKeyLeft && code <= kPadKeyDown;
    switch (code) {
    case kKeyRight:
    case kPadKeyRight:
        return kArrowRight;
    case kKeyLeft:
    case kPadKeyLeft:
        return kArrowLeft;
    case kKeyDown:
    case kPadKeyDown:
        return kArrowDown;
    case kKeyUp:
    case kPadKeyUp:
        return kArrowUp;
    default:
        return 0;
    }
}

IntPoint keyPrompt(int button, int x, int y, uint32_t glyphArgb, uint32_t capArgb, uint32_t flags, bool draw)
{
    bool keypad = false;
    // A key bound to an arrow gets the arrow cap; any other key gets a cap as wide as its name.
    // With draw false both paths return the size they would have when drawn.
    const int arrow = arrowOfKey(gameplayInput().keyboard().binding(button), keypad);
    if (arrow)
        return drawKeyCap(flags, arrow, x, y, keypad, glyphArgb, capArgb, draw);
    const std::string name = gameplayInput().keyboard().keyName(button);
    return drawWideKeyCap(name.c_str(), x, y, glyphArgb, capArgb, draw, flags);
}

// Negative values and values from kHudNoButton up both mean that no prompt is wanted.
bool isButton(int button) { return button >= 0 && button < kHudNoButton; }

// Bubble placement shared by the bubble panel and the dialogue box.
enum class Side
{
    Right,
    Left,
    Below,
    Above,
};

struct Region
{
    // Edges of the free space on one side of the anchor. They can be inverted when the anchor is
    // near the view's border, and exists is then false.
    int x0, y0, x1, y1;
    bool exists;
    bool fits(int w, int h) const { return exists && x1 - x0 >= w && y1 - y0 >= h; }
};

struct Placement
{
    // Above is also the fallback when no side has room for the content.
    Side side = Side::Above;
    // The content's top-left before its height is rounded up to whole tiles; the drawn panel may
    // start a few pixels higher.
    int contentLeft = 0;
    int contentTop = 0;
    // The tail's tip. It stays tied to the anchor when the panel is shifted.
    int tailX = 0;
    int tailY = 0;
    float tailRotation = 0.0f;
    bool tailMirrored = false;
};

void viewRect(int& left, int& top, int& right, int& bottom)
{
    // The 640 x 360 view at the origin stands in when the renderer has no camera.
    left = 0, top = 0, right = 640, bottom = 360;
    if (const BasicCamera* camera = gameRenderer().getCamera()) {
        camera->getTopLeft(left, top);
        camera->getBottomRight(right, bottom);
    }
}

// Tells the shown world's HUD where a key cap or pad glyph was drawn (in the current camera's
// pixels), so that what the HUD draws later in the frame keeps off it.
void noteKeyCap(int x0, int y0, int x1, int y1)
{
    World* shown = currentWorld();
    if (!shown)
        return;
    int left = 0, top = 0, right = 0, bottom = 0;
    viewRect(left, top, right, bottom);
    // Subtracting the view's corner makes the rectangle relative to the view: with the view
    // starting at x 100, a cap at x 130 is noted at 30.
    shown->hud().noteKeyCap({x0 - left, y0 - top, x1 - left, y1 - top});
}

// Rounds up to whole 8-px tiles: 8 px need 1 tile, 9 px need 2. Zero also gives 1, so an empty
// bubble still has a panel.
int tilesFor(int pixels) { return (pixels - 1) / 8 + 1; }

// While the HUD draws its badges, a box that would reach over them moves down until it clears
// them: its panel with the rim, and for a dialogue box the name tab above it. (left, top) is the
// view's top-left in the current camera's pixels.
void keepOffHudBadges(Placement& p, int w, int h, bool dialogue, int left, int top)
{
    const World* shown = currentWorld();
    const IntRect badges = shown ? shown->hudBadgeArea() : IntRect {};
    if (!badges.hasArea())
        return;
    constexpr int kRim = 8, kTabRise = 14, kTabLeft = 10;
    // The panel grows upward when its height is rounded. A height of 36 becomes 5 tiles, 40 px, so
    // the panel starts 4 px above the content's top; drawPlacedPanel uses the same sum.
    const int panelTop = p.contentTop + h - tilesFor(h) * 8;
    const IntRect box(p.contentLeft - kRim - (dialogue ? kTabLeft : 0) - left,
        panelTop - kRim - (dialogue ? kTabRise : 0) - top, p.contentLeft + tilesFor(w) * 8 + kRim - left,
        p.contentTop + h + kRim - top);
    // Moves the box's top edge onto the badges' bottom edge: a box top at 25 and badges ending at
    // 40 move it 15 px down. Only the content moves; the tail's tip stays where it was.
    if (box.overlaps(badges))
        p.contentTop += badges.y1 - box.y0;
}

Placement placeBubble(uint32_t flags, int ax, int ay, int w, int h, bool dialogue)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    viewRect(left, top, right, bottom);
    // Indexed by the value of Side, so these rows must keep the enum's order. Each region keeps 32
    // px from the anchor and from the view's sides, and 64 px from its top and bottom.
    const Region regions[4] = {
        {ax + 32, top + 64, right - 32, bottom - 64, ax + 32 < right - 32}, // right
        {left + 32, top + 64, ax - 32, bottom - 64, left + 32 < ax - 32}, // left
        {left + 32, ay + 32, right - 32, bottom - 64, ay + 32 < bottom - 64}, // below
        {left + 32, top + 64, right - 32, ay - 32, top + 64 < ay - 32}, // above
    };
    static constexpr Side kDefaultOrder[4] = {Side::Above, Side::Below, Side::Right, Side::Left};
    static constexpr Side kRightOrder[4] = {Side::Right, Side::Left, Side::Above, Side::Below};
    static constexpr Side kLeftOrder[4] = {Side::Left, Side::Right, Side::Above, Side::Below};
    // Only bubbles honour the side flags. A dialogue box keeps the default order, and right first
    // wins if both flags are set.
    const Side* order = kDefaultOrder;
    if (!dialogue && (flags & kHudRightFirst))
        order = kRightOrder;
    else if (!dialogue && (flags & kHudLeftFirst))
        order = kLeftOrder;
    Placement p;
    // The first side with room wins. If none has, the side stays Above and the box is placed from
    // that region's edges although it doesn't fit.
    for (int i = 0; i < 4; ++i)
        if (regions[int(order[i])].fits(w, h)) {
            p.side = order[i];
            break;
        }
    const Region& r = regions[int(p.side)];
    // This flag is bit 1 of the style number as well, so styles 2, 3, 6 and 7 carry it.
    const bool closer = flags & kHudCloser;
    p.tailX = ax;
    p.tailY = ay;
    switch (p.side) {
    case Side::Right:
        // Beside the anchor, centred on it; a bubble sits 16 px higher than a dialogue box.
        p.contentLeft = r.x0 + 4 - (closer ? 4 : 0);
        p.contentTop = ay - h / 2 - (dialogue ? 0 : 16);
        p.tailRotation = -std::numbers::pi_v<float> / 2;
        // A bubble's tail rises by the same 16 px as its panel and is mirrored; a dialogue box
        // leaves the tip at the anchor's height.
        if (!dialogue) {
            p.tailY -= 16;
            p.tailMirrored = true;
        }
        break;
    case Side::Left:
        p.contentLeft = r.x1 - (closer ? 2 : 6) - w;
        p.contentTop = ay - h / 2 - (dialogue ? 4 : 16);
        p.tailRotation = std::numbers::pi_v<float> / 2;
        break;
    case Side::Below:
    case Side::Above: {
        if (p.side == Side::Below) {
            p.contentTop = r.y0 + 31;
            p.tailY += 24;
            // The tail is drawn pointing down, so below the anchor it is turned by half a circle
            // to point up.
            p.tailRotation = std::numbers::pi_v<float>;
        } else {
            p.contentTop = r.y1 - (dialogue && closer ? 2 : 3) - h;
        }
        // The distance from the content's left edge to the anchor, about two thirds of the width,
        // or one third with the narrow flag. A width of 100 gives 72 or 36.
        int offset = flags & kHudNarrowOffset ? (w + 8) / 3 : (2 * w + 16) / 3;
        p.contentLeft = ax - offset;
        // Kept inside the view, never so far that the tail leaves the panel.
        if (p.contentLeft + w + 32 > right) {
            // The shift stops where the anchor is 16 px from the content's right edge. With right
            // at 640, an anchor at 600 and width 100, the left edge is 528 and 20 px are wanted,
            // but only 100 - 72 - 16 = 12 are allowed, which gives 516.
            const int move = std::max(0, std::min(w - offset - 16, p.contentLeft + w - right + 32));
            p.contentLeft -= move;
            // The left check below needs the tail's current distance, so the offset follows the
            // shift.
            offset += move;
        }
        if (p.contentLeft - 32 < left)
            p.contentLeft += std::max(0, std::min(offset - 16, left - p.contentLeft + 32));
        break;
    }
    }
    // Comes last because it tests the final box, after the side and the horizontal shift are
    // settled.
    keepOffHudBadges(p, w, h, dialogue, left, top);
    return p;
}

// The tail of panel styles 1-3 (16 x 32, its tip at the bottom-left corner); other styles have none.
void drawTail(uint32_t style, const Placement& p, uint32_t argb)
{
    if (style < 1 || style > 3)
        return;
    // Tails are cut from the 16-px gaps between the panel columns on the sheet: style 2's lies at
    // x 624, right after its edges. The origin (0, 32) puts the tip on the given point, and the
    // rotation turns around it.
    SpriteFrame tail = kObjectsSheet.makeFrame(592.0f + 32.0f * float(style - 1), 320, 0, 32, 16, 32);
    if (p.tailMirrored)
        tail.flipX();
    submit(float(p.tailX), float(p.tailY), tail, argb, p.tailRotation);
}

// Draws the panel of a placed bubble; returns its inner top-left.
IntPoint drawPlacedPanel(uint32_t style, const Placement& p, int w, int h, uint32_t argb)
{
    const int hTiles = tilesFor(h);
    const int panelTop = p.contentTop + h - hTiles * 8;
    drawPanel(style, float(p.contentLeft), float(panelTop), tilesFor(w), hTiles, argb);
    // The rounded top comes back rather than contentTop, so callers lay out their content from the
    // panel as drawn.
    return {p.contentLeft, panelTop};
}

} // namespace

// The point (x, y) is the top-left of the inner area and the rim lies one tile outside it, so a
// panel of 2 x 2 tiles covers 32 x 32 px. Only the style bits and the doubling flag are read here;
// placement flags have no effect.
void drawPanel(uint32_t flags, float x, float y, int wTiles, int hTiles, uint32_t argb)
{
    const uint32_t style = flags & kHudStyleMask;
    const float t = flags & kHudDouble ? 16.0f : 8.0f;
    // Guards the frame tables' index. A style of 8 or more gets the plain fill without a rim.
    if (style < uint32_t(kStyleCount)) {
        const PanelFrames& frames = panelFrames(flags & kHudDouble);
        const auto& corner = frames.corners[style];
        const auto& edge = frames.edges[style];
        const float w = float(wTiles) * t, h = float(hTiles) * t;
        submit(x - t, y - t, corner[0], argb);
        submit(x + w, y - t, corner[1], argb);
        submit(x + w, y + h, corner[2], argb);
        submit(x - t, y + h, corner[3], argb);
        for (int i = 0; i < wTiles; ++i)
            submit(x + float(i) * t, y - t, edge[0], argb);
        for (int i = 0; i < hTiles; ++i)
            submit(x + w, y + float(i) * t, edge[1], argb);
        for (int i = 0; i < wTiles; ++i)
            submit(x + float(i) * t, y + h, edge[2], argb);
        for (int i = 0; i < hTiles; ++i)
            submit(x - t, y + float(i) * t, edge[3], argb);
    }
    drawFilledRectF(x, y, float(wTiles) * t, float(hTiles) * t, argb);
}

void drawBorderedBox(int x, int y, int wCells, int hCells, uint32_t fillArgb, uint32_t borderArgb)
{
    // A negative count extends the box to the left of x or above y: x 100 with -3 cells becomes x
    // 76 with 3 cells.
    if (wCells < 0) {
        x += 8 * wCells;
        wCells = -wCells;
    }
    if (hCells < 0) {
        y += 8 * hCells;
        hCells = -hCells;
    }
    static const auto cell
        = [](int column, int row) { return cut(320.0f + 8.0f * float(column), 320.0f + 8.0f * float(row), 8, 8); };
    static const SpriteFrame kTopLeft = cell(0, 0), kTop = cell(1, 0), kTopRight = cell(2, 0), kLeft = cell(0, 1),
                             kCentre = cell(1, 1), kRight = cell(2, 1), kBottomLeft = cell(0, 2), kBottom = cell(1, 2),
                             kBottomRight = cell(2, 2);
    const auto at
        = [](int px, int py, const SpriteFrame& frame, uint32_t argb) { submit(float(px), float(py), frame, argb); };
    const int w = 8 * wCells, h = 8 * hCells;
    at(x - 8, y - 8, kTopLeft, borderArgb);
    at(x + w, y - 8, kTopRight, borderArgb);
    at(x - 8, y + h, kBottomLeft, borderArgb);
    at(x + w, y + h, kBottomRight, borderArgb);
    for (int i = 0; i < wCells; ++i)
        at(x + 8 * i, y - 8, kTop, borderArgb);
    for (int j = 0; j < hCells; ++j)
        at(x - 8, y + 8 * j, kLeft, borderArgb);
    for (int j = 0; j < hCells; ++j)
        at(x + w, y + 8 * j, kRight, borderArgb);
    for (int i = 0; i < wCells; ++i)
        at(x + 8 * i, y + h, kBottom, borderArgb);
    // A zero fill colour leaves only the border, so what lies behind the box stays visible.
    if (fillArgb == 0)
        return;
    for (int j = 0; j < hCells; ++j)
        for (int i = 0; i < wCells; ++i)
            at(x + 8 * i, y + 8 * j, kCentre, fillArgb);
}

void drawHudIcon(int index, int x, int y, uint32_t argb)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites || index < 0 || index >= kGlyphCount)
        return;
    static const SpriteFrame kBase = cut(272, 322, 8, 16);
    const IntPoint glyph = glyphCell(index);
    // The glyph's corner is passed as a fraction of the 1024-px sheet, so texel 192 becomes
    // 0.1875, while the base frame sets the drawn size.
    sprites->addComplexOvr(
        float(x), float(y), 0.0f, objectsTexture(), &kBase, float(glyph.x) / 1024.0f, float(glyph.y) / 1024.0f, argb);
}

void drawMenuBackdrop(int scale)
{
    GameRenderer& renderer = gameRenderer();
    renderer.setAmbientColour(0.5f, 0.5f, 0.5f);
    // Other scales leave the camera alone and add no light, but a positive one still gets its
    // tiles.
    if (scale == 1 || scale == 2) {
        if (BasicCamera* camera = renderer.getCamera()) {
            // The centre of a 1280 x 720 area divided by the scale, so (320, 180) at scale 2.
            camera->setCentre(640 / scale, 360 / scale);
            camera->apply();
        }
        RenderLight light;
        light.x = 320.0f;
        light.y = 180.0f;
        light.height = 400.0f;
        light.red = light.green = light.blue = 192;
        light.radius = 1800;
        renderer.addLight(light);
    }
    SpriteRender* sprites = renderer.getSpriteRender();
    if (!sprites || scale <= 0)
        return;
    static const uint32_t hud = NameHash("hud").value;
    // Only the drawn size is divided by the scale; the piece cut from the sheet remains 128 x 128.
    SpriteFrame tile = SheetSize(512, 512).makeFrame(384, 0, 0, 0, 128, 128);
    tile.width /= float(scale);
    tile.height /= float(scale);
    // Steps in unscaled pixels: 10 columns and 6 rows cover 1280 x 768, and each position is
    // divided afterwards.
    for (int y = 0; y <= 640; y += 128)
        for (int x = 0; x <= 1152; x += 128) {
            const int left = x / scale, top = y / scale;
            sprites->addComplex(float(left), float(top), 0.0f, hud, &tile, 0xFFFFFFFFu);
        }
}

void drawMenuBorder(int scale)
{
    if (scale <= 0)
        return;
    // At scale 1 this gives 1280, 720, 40 and 80; at scale 2 each is halved. The foot is twice as
    // thick as the other sides.
    const int w = 1280 / scale, h = 720 / scale, b = 40 / scale, f = 80 / scale;
    constexpr uint32_t kFrame = 0xFF182010u, kFoot = 0xFF182000u, kShadow = 0x60405030u;
    drawFilledRect(0, 0, w, b, kFrame);
    drawFilledRect(0, b, b, h, kFrame);
    drawFilledRect(w - b, b, b, h, kFrame);
    drawFilledRect(0, h - f, w, f, kFoot);
    drawFilledRect(b, b, w - 2 * b, b / 2, kShadow);
    // The side shadows begin where the top one ends, because overlapping translucent strips would
    // blend twice. At scale 1 they run from y 60 for 580 px and meet the foot at 640.
    drawFilledRect(b, 3 * b / 2, b / 2, h - 3 * b / 2 - f, kShadow);
    drawFilledRect(w - 3 * b / 2, 3 * b / 2, b / 2, h - 3 * b / 2 - f, kShadow);
}

bool isPadActive() { return gameplayInput().activeSlot() == kPadSlot; }

IntPoint measureButtonPrompt(uint32_t flags, int button)
{
    // A pad glyph takes the same 28-px cell for any button, matching what drawPadButton returns.
    if (isPadActive()) {
        const int size = 28 * scaleOf(flags);
        return {size, size};
    }
    return measureKeyPrompt(button, flags);
}

IntPoint drawButtonPrompt(int button, int x, int y, uint32_t glyphArgb, uint32_t argb, uint32_t flags, int variant)
{
    if (!isPadActive())
        return drawKeyPrompt(button, x, y, glyphArgb, argb, flags);
    const std::vector<int> physical = gPadSource->physicalButtonsFor(button);
    // A button with nothing bound on the pad draws nothing and returns 0 x 0. The test must
    // precede the clamp below, where size() - 1 would wrap around on an empty list.
    if (physical.empty())
        return {};
    // Selects among several pad buttons bound to one action. A negative variant takes the first
    // and one past the end takes the last.
    const size_t pick = std::min(size_t(std::max(variant, 0)), physical.size() - 1);
    return drawPadButton(physical[pick], x, y, argb, flags);
}

IntPoint drawPadButton(int padButton, int x, int y, uint32_t argb, uint32_t flags)
{
    const int s = scaleOf(flags);
    if (padButton >= 0 && padButton < kPadGlyphCount) {
        const SpriteFrame glyph
            = kObjectsSheet.makeScaledFrame(736.0f + 16.0f * float(padButton), 416, 0, 0, 16, 16, float(s));
        // The 16-px glyph sits 2 px right of and 2 px above the given point, both doubled at scale
        // 2. The noted rectangle covers the glyph alone, not the 28-px cell.
        submit(float(x + 2 * s), float(y - 2 * s), glyph, argb);
        noteKeyCap(x + 2 * s, y - 2 * s, x + 18 * s, y + 14 * s);
    }
    return {28 * s, 28 * s};
}

IntPoint measureKeyPrompt(int button, uint32_t flags) { return keyPrompt(button, 0, 0, 0, 0, flags, false); }

IntPoint drawKeyPrompt(int button, int x, int y, uint32_t glyphArgb, uint32_t capArgb, uint32_t flags)
{
    return keyPrompt(button, x, y, glyphArgb, capArgb, flags, true);
}

IntPoint drawKeyCap(
    uint32_t flags, int arrow, int x, int y, bool keypad, uint32_t glyphArgb, uint32_t capArgb, bool draw)
{
    const int s = scaleOf(flags);
    if (draw) {
        // The point is the cap's face, 16 px square at scale 1; with the 8-px rim on each side
        // this makes the 32 px returned below.
        drawPanel(flags | kKeyCapStyle, float(x), float(y), 2, 2, capArgb);
        noteKeyCap(x - 8 * s, y - 8 * s, x + 24 * s, y + 24 * s);
        // Right, left, down, up; the keypad's set lies 32 px to the right.
        static constexpr IntPoint kArrows[4] = {{960, 384}, {976, 384}, {960, 400}, {976, 400}};
        // Another arrow value leaves the cap blank but keeps its size.
        if (arrow >= kArrowRight && arrow <= kArrowUp) {
            const IntPoint at = kArrows[arrow - 1];
            const SpriteFrame glyph
                = kObjectsSheet.makeScaledFrame(float(at.x + (keypad ? 32 : 0)), float(at.y), 0, 0, 16, 16, float(s));
            submit(float(x), float(y - 2), glyph, glyphArgb);
        }
    }
    return {32 * s, 32 * s};
}

IntPoint drawWideKeyCap(
    const char* label, int x, int y, uint32_t glyphArgb, uint32_t capArgb, bool draw, uint32_t flags)
{
    if (!label)
        return {};
    const int s = scaleOf(flags);
    const TextBounds text = measureText(label, kDefaultText);
    // The cap is sized from the label in the default style: 30 px wide and 12 px high gives 4 x 2
    // cells, or 48 x 32 px with the rim. Two cells are the minimum.
    int wCells = std::max(2, int((text.right - text.left) / 8 + 1));
    const int hCells = std::max(2, int((text.bottom - text.top) / 8 + 1));
    // Keeps the cap from being taller than it is wide.
    wCells = std::max(wCells, hCells);
    if (draw) {
        drawPanel(flags, float(x), float(y), wCells, hCells, capArgb);
        noteKeyCap(x - 8 * s, y - 8 * s, x + (wCells * 8 + 8) * s, y + (hCells * 8 + 8) * s);
        TextStyle style = kDefaultText;
        style.align = kAlignCentred;
        style.colour = glyphArgb;
        style.scale = 0.5f * float(s);
        // The text is drawn on its baseline; measured at 0 its bounds run from minus the line's
        // descent ("top") to its ascent ("bottom"). The line's middle goes on the face's middle.
        const TextBounds scaled = measureText(label, style);
        const float innerW = float(wCells * 8 * s), innerH = float(hCells * 8 * s);
        TextBounds drawn;
        fontRenderer().drawString(
            &drawn, float(x) + innerW / 2, float(y) + innerH / 2 + (scaled.bottom + scaled.top) / 2, label, &style);
    }
    return {(wCells * 8 + 16) * s, (hCells * 8 + 16) * s};
}

IntPoint drawBubblePanel(uint32_t flags, int anchorX, int anchorY, int contentW, int contentH)
{
    const Placement p = placeBubble(flags, anchorX, anchorY, contentW, contentH, false);
    const uint32_t style = flags & kHudStyleMask;
    const IntPoint inner = drawPlacedPanel(style, p, contentW, contentH, kBubbleColour);
    // Uses the panel's style and colour so that the tail joins it without a seam in colour.
    drawTail(style, p, kBubbleColour);
    return inner;
}

void drawPromptBubble(int first, uint16_t icon, int second, bool leftFirst)
{
    World* world = currentWorld();
    if (!world)
        return;
    float px = 0, py = 0;
    world->player().drawnPosition(&px, &py);
    const bool hasFirst = isButton(first), hasSecond = isButton(second);
    constexpr uint32_t kPromptFlags = 4;
    const IntPoint firstSize = hasFirst ? measureButtonPrompt(kPromptFlags, first) : IntPoint {};
    const IntPoint secondSize = hasSecond ? measureButtonPrompt(kPromptFlags, second) : IntPoint {};
    // Two key caps and the gap make 32 + 32 + 4 = 68 px. Without buttons the width is 0 and the
    // panel is one tile wide.
    const int w = firstSize.x + secondSize.x + (hasFirst && hasSecond ? 4 : 0);
    // The icon takes 32 px and the prompts another 32: a cap's face starts 40 px down, so its rim
    // begins right under the icon.
    const int h = hasFirst || hasSecond ? 64 : 32;
    // The literal 3 selects style 3 and, through its bit 1, the closer placement.
    const uint32_t flags = 3u | (leftFirst ? kHudLeftFirst : kHudRightFirst);
    const IntPoint at = drawBubblePanel(flags, int(px) + 16, int(py), w, h);
    if (SpriteRender* sprites = currentSpriteRender()) {
        const int iconLeft = at.x + (w - 32) / 2;
        sprites->addTileIndexed(float(iconLeft), float(at.y), icon, objectsTexture(), 0xFF000000u);
    }
    // Both kinds of prompt start 8 px in: a cap by its face, a pad glyph through the 2 px that
    // drawPadButton adds.
    int x = at.x + (isPadActive() ? 6 : 8);
    if (hasFirst)
        x += drawButtonPrompt(first, x, at.y + 40, 0xFF000000u, 0xFFFFFFFFu, kPromptFlags, 0).x + 4;
    if (hasSecond)
        drawButtonPrompt(second, x, at.y + 40, 0xFF000000u, 0xFFFFFFFFu, kPromptFlags, 0);
}

void drawHintBox(float x, float y, int leftButton, int rightButton, uint16_t leftIcon, uint16_t rightIcon,
    const std::string& textKey, uint8_t alpha, int variant)
{
    constexpr uint32_t kPromptFlags = 4;
    const uint32_t a = uint32_t(alpha) << 24;
    const bool hasLeft = isButton(leftButton), hasRight = isButton(rightButton);
    const int leftW = hasLeft ? measureButtonPrompt(kPromptFlags, leftButton).x : 0;
    const int rightW = hasRight ? measureButtonPrompt(kPromptFlags, rightButton).x : 0;
    const int promptW = leftW + rightW;
    const bool hasText = !textKey.empty();
    // Rows of 8 px: 32 px for the icons, 32 more for prompts and 16 more for text.
    const int rows = (hasLeft || hasRight ? 8 : 4) + (hasText ? 2 : 0);
    int width = std::max(promptW, 32);
    if (hasText) {
        TextBounds text;
        textTable().measureByHash(&text, x, y + 40, NameHash(textKey).value, &gTextStyleCentred);
        // The box grows upward by the text's height.
        y -= text.bottom - text.top;
        width = std::max(width, int(text.right - text.left));
    }
    const int halfWidth = width / 2;
    // Here x is the box's centre. The alpha argument fades the panel, icons and prompts together.
    drawPanel(0x20001u, x - float(halfWidth), y, width / 8, rows, a | 0xFFF0D0u);
    if (SpriteRender* sprites = currentSpriteRender()) {
        // Icon 0 means none. Two icons stand 2 px to either side of the centre; a single one is
        // centred, whichever argument it came in.
        if (leftIcon && rightIcon) {
            sprites->addTileIndexed(x - 34, y, leftIcon, objectsTexture(), a);
            sprites->addTileIndexed(x + 2, y, rightIcon, objectsTexture(), a);
        } else if (leftIcon || rightIcon) {
            sprites->addTileIndexed(x - 16, y, leftIcon ? leftIcon : rightIcon, objectsTexture(), a);
        }
    }
    const int row = int(y) + 40 + (hasText ? 16 : 0);
    // Centres the row. Two key caps start at x - 24, so with their rims they reach from x - 32 to
    // x + 32; the 4 px for the pad centre its smaller cells likewise.
    int px = int(x) + 8 - leftW / 2 - rightW / 2 - (isPadActive() ? 4 : 0);
    if (hasLeft)
        px += drawButtonPrompt(leftButton, px, row, a, a | 0xFFFFFFu, kPromptFlags, variant).x;
    if (hasRight)
        drawButtonPrompt(rightButton, px, row, a, a | 0xFFFFFFu, kPromptFlags, variant);
    if (hasText) {
        TextBounds drawn;
        TextStyle style = gTextStyleCentred;
        textTable().drawByKey(&drawn, x, y + 40, textKey.c_str(), &style);
    }
}

void drawDialogueBox(uint32_t flags, int anchorX, int anchorY, uint32_t textKey, uint32_t nameKey, uint32_t textArgb,
    uint32_t panelArgb, int maxChars, bool showContinue)
{
    // Shared by all dialogue boxes and advanced once per call that shows the prompt, so its pace
    // follows the number of calls.
    static int continueFrame = 0;
    const char16_t* text = nullptr;
    int length = 0;
    textTable().getText(textKey, &text, &length);
    TextBounds bounds;
    // Measures the whole text and not just the first maxChars characters, so the box keeps its
    // size while the text is revealed.
    fontRenderer().measure(&bounds, 0, 0, text, length, &kDefaultText);
    const bool named = textTable().hasKey(nameKey);
    const bool padded = flags & kHudCloser;
    int w = int(std::ceil(bounds.right - bounds.left));
    int h = int(std::ceil(bounds.bottom - bounds.top));
    // The name tab is 16 tiles wide, so the box must be at least 128 px.
    if (named)
        w = std::max(w, 128);
    if (showContinue)
        h += 32;
    // Adds 4 px on each side; the text's origin is moved by the same 4 px below.
    if (padded) {
        h += 8;
        w += 8;
    }
    const uint32_t style = flags & kHudStyleMask;
    const Placement p = placeBubble(flags, anchorX, anchorY, w, h, true);
    const IntPoint inner = drawPlacedPanel(style, p, w, h, panelArgb);
    drawTail(style, p, panelArgb);
    const int left = inner.x + (padded ? 4 : 0), top = inner.y + (padded ? 4 : 0);
    TextStyle textStyle = kDefaultText;
    textStyle.colour = textArgb;
    TextBounds drawn;
    textTable().drawPrefixByHash(&drawn, float(left), float(top + 12), textKey, maxChars, &textStyle);
    if (named) {
        drawPanel(style, float(left - 10), float(top - 14), 16, 1, panelArgb);
        TextStyle nameStyle = kDefaultText;
        nameStyle.outlineColour = 0x80000000u;
        nameStyle.shadow = 1;
        textTable().drawByHash(&drawn, float(left - 4), float(top - 6), nameKey, &nameStyle);
    }
    if (showContinue) {
        // For 8 of every 128 calls the prompt sits 1 px lower, which makes it nudge.
        continueFrame = (continueFrame + 1) % 128;
        constexpr uint32_t kPromptFlags = 4;
        const IntPoint size = measureButtonPrompt(kPromptFlags, BTN_FCDOWN);
        const int innerBottom = inner.y + tilesFor(h) * 8;
        // Puts the prompt over the panel's bottom-right corner. A key cap 32 px wide has its face
        // at w - 20, so its rim ends 4 px past the content's right edge.
        const int x = p.contentLeft + w + 12 - size.x;
        const int y = innerBottom + 10 - size.y + (continueFrame < 8 ? 1 : 0);
        drawButtonPrompt(BTN_FCDOWN, x, y, 0xFF000000u, 0xFFFFFFFFu, kPromptFlags, 0);
    }
}
