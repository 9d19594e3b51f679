#include "DemoHudArt.h"

#include "DemoArtCanvas.h"

#include "objects/EndStageItem.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr DemoColour kClear {0, 0, 0, 0};
constexpr DemoColour kWhite {255, 255, 255, 255};
constexpr DemoColour kInk {40, 30, 20, 255};
constexpr DemoColour kShade {150, 150, 150, 255};
constexpr DemoColour kLight {230, 230, 230, 255};

// 3x5 glyphs, one row per 3-bit value, top row first.
struct Glyph
{
    char ch;
    uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}},
    {'B', {6, 5, 6, 5, 6}},
    {'C', {7, 4, 4, 4, 7}},
    {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}},
    {'F', {7, 4, 6, 4, 4}},
    {'G', {7, 4, 5, 5, 7}},
    {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}},
    {'J', {1, 1, 1, 5, 7}},
    {'K', {5, 5, 6, 5, 5}},
    {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}},
    {'N', {6, 5, 5, 5, 5}},
    {'O', {7, 5, 5, 5, 7}},
    {'P', {7, 5, 7, 4, 4}},
    {'Q', {7, 5, 5, 7, 1}},
    {'R', {6, 5, 6, 5, 5}},
    {'S', {7, 4, 7, 1, 7}},
    {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}},
    {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}},
    {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}},
    {'Z', {7, 1, 2, 4, 7}},
    {'0', {7, 5, 5, 5, 7}},
    {'1', {2, 6, 2, 2, 7}},
    {'2', {7, 1, 7, 4, 7}},
    {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}},
    {'5', {7, 4, 7, 1, 7}},
    {'6', {7, 4, 7, 5, 7}},
    {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}},
    {'9', {7, 5, 7, 1, 7}},
    {'!', {2, 2, 2, 0, 2}},
    {'*', {5, 2, 7, 2, 5}},
    {'+', {0, 2, 7, 2, 0}},
    {'-', {0, 0, 7, 0, 0}},
};

const Glyph* glyphOf(char ch)
{
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch)
            return &g;
    return nullptr;
}

// A 16 x 16 arrow pointing along (dx, dy) with its shaft.
void drawArrow(DemoSpriteImage& img, int x, int y, int dx, int dy, DemoColour c)
{
    const int cx = x + 8, cy = y + 8;
    // Head: tip 6 px from the centre, base 1 px behind it.
    const int tipX = cx + 6 * dx, tipY = cy + 6 * dy;
    const int baseX = cx + dx, baseY = cy + dy;
    img.fillTriangle(tipX, tipY, baseX - 5 * dy, baseY - 5 * dx, baseX + 5 * dy, baseY + 5 * dx, c);
    // Shaft: 3 px wide, from 6 px behind the centre to the head.
    for (int t = -6; t <= 1; ++t)
        for (int w = -1; w <= 1; ++w)
            img.set(cx + t * dx + w * dy, cy + t * dy + w * dx, c);
}

// One 8 x 8 panel piece: corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) or edge
// (0 top, 1 right, 2 bottom, 3 left), with an outline `line` px thick and a rounded corner.
void drawPanelPiece(DemoSpriteImage& img, int x, int y, bool corner, int which, int line, DemoColour outline,
    DemoColour inside, bool rounded)
{
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            // Distances from the outer sides of this piece.
            const bool left = corner ? (which == 0 || which == 3) : which == 3;
            const bool right = corner ? (which == 1 || which == 2) : which == 1;
            const bool top = corner ? (which == 0 || which == 1) : which == 0;
            const bool bottom = corner ? (which == 2 || which == 3) : which == 2;
            const int dx = left ? i : (right ? 7 - i : 8);
            const int dy = top ? j : (bottom ? 7 - j : 8);
            DemoColour c = inside;
            if (corner && rounded && dx + dy < 3)
                c = kClear;
            else if (dx < line || dy < line || (corner && rounded && dx + dy < 3 + line))
                c = outline;
            img.set(x + i, y + j, c);
        }
}

struct PanelStyle
{
    int cornerX, topY;
    int line;
    DemoColour outline, inside;
    bool rounded;
};

void drawPanelStyle(DemoSpriteImage& img, const PanelStyle& s)
{
    for (int k = 0; k < 4; ++k) {
        drawPanelPiece(img, s.cornerX, s.topY + 8 * k, true, k, s.line, s.outline, s.inside, s.rounded);
        drawPanelPiece(img, s.cornerX + 8, s.topY + 8 * k, false, k, s.line, s.outline, s.inside, s.rounded);
    }
}

// The bubble tail: 16 x 32, its tip at the bottom-left corner, open at the top where it meets the
// panel's bottom edge.
void drawTail(DemoSpriteImage& img, int x, int y)
{
    img.fillRect(x, y, 16, 32, kClear);
    img.fillTriangle(x, y + 31, x + 2, y, x + 14, y, kInk);
    img.fillTriangle(x + 2, y + 26, x + 4, y, x + 12, y, kWhite);
}

// A pad glyph: a round button with its label, a direction or a shoulder tab.
void drawPadGlyph(DemoSpriteImage& img, int x, int y, int button)
{
    img.fillRect(x, y, 16, 16, kClear);
    static constexpr DemoColour kFace[4]
        = {{230, 200, 40, 255}, {60, 180, 70, 255}, {50, 110, 220, 255}, {210, 50, 50, 255}}; // Y A X B
    static constexpr const char* kFaceLabel[4] = {"Y", "A", "X", "B"};
    static constexpr int kDir[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}; // up down left right
    if (button < 4) {
        // The pad's cross with the pressed arm lit.
        img.fillRect(x + 5, y + 1, 6, 14, kShade);
        img.fillRect(x + 1, y + 5, 14, 6, kShade);
        drawArrow(img, x, y, kDir[button][0], kDir[button][1], kInk);
    } else if (button < 8) {
        // The right stick: a ring with the direction.
        img.fillDisc(x + 8, y + 8, 7, kShade);
        img.fillDisc(x + 8, y + 8, 5, kLight);
        drawArrow(img, x, y, kDir[button - 4][0], kDir[button - 4][1], kInk);
    } else if (button < 12) {
        img.fillDisc(x + 8, y + 8, 7, kInk);
        img.fillDisc(x + 8, y + 8, 6, kFace[button - 8]);
        drawDemoLabel(img, x + 7, y + 6, kFaceLabel[button - 8], 1, kWhite);
    } else if (button < 16) {
        static constexpr const char* kShoulder[4] = {"LB", "LT", "RB", "RT"};
        img.fillRect(x, y + 3, 16, 10, kInk);
        img.fillRect(x + 1, y + 4, 14, 8, kShade);
        drawDemoLabel(img, x + 1, y + 5, kShoulder[button - 12], 1, kWhite);
    } else {
        img.fillRect(x, y + 4, 16, 8, kInk);
        img.fillRect(x + 1, y + 5, 14, 6, kLight);
        drawDemoLabel(img, x + 4, y + 6, button == 16 ? "BK" : "ST", 1, kInk);
    }
}

void drawIcon(DemoSpriteImage& img, const DemoHudIcon& icon)
{
    const int x = (icon.cell % 32) * 32, y = (icon.cell / 32) * 32;
    img.fillRect(x, y, 32, 32, kClear);
    // White silhouettes: the hint box and the prompt bubble tint them.
    switch (icon.cell) {
    case kDemoTalkIcon.cell:
        img.fillRect(x + 4, y + 3, 24, 14, kWhite);
        img.fillTriangle(x + 8, y + 16, x + 14, y + 16, x + 8, y + 22, kWhite);
        img.fillRect(x + 8, y + 9, 3, 3, kClear);
        img.fillRect(x + 14, y + 9, 3, 3, kClear);
        img.fillRect(x + 20, y + 9, 3, 3, kClear);
        break;
    case kDemoDigIcon.cell:
        img.fillTriangle(x + 6, y + 4, x + 26, y + 4, x + 16, y + 14, kWhite);
        img.fillRect(x + 14, y + 12, 4, 10, kWhite);
        break;
    case kDemoJumpIcon.cell:
        drawArrow(img, x + 8, y + 2, 0, -1, kWhite);
        img.fillRect(x + 6, y + 20, 20, 3, kWhite);
        break;
    case kDemoMapIcon.cell:
        img.fillRect(x + 4, y + 4, 24, 18, kWhite);
        img.fillRect(x + 12, y + 4, 1, 18, kClear);
        img.fillRect(x + 20, y + 4, 1, 18, kClear);
        break;
    default:
        img.fillRect(x + 6, y + 8, 20, 14, kWhite);
        img.fillRect(x + 11, y + 4, 10, 5, kWhite);
        img.fillRect(x + 13, y + 6, 6, 3, kClear);
        break;
    }
    drawDemoLabel(img, x + 16 - demoLabelWidth(icon.label, 1) / 2, y + 25, icon.label, 1, kWhite);
}

void drawMusicNote(DemoSpriteImage& img)
{
    const int x = (kDemoMusicNoteCell % 32) * 32, y = (kDemoMusicNoteCell / 32) * 32;
    img.fillRect(x, y, 32, 32, kClear);
    img.fillDisc(x + 10, y + 24, 5, kWhite);
    img.fillRect(x + 13, y + 4, 3, 20, kWhite);
    img.fillRect(x + 13, y + 4, 12, 4, kWhite);
    img.fillRect(x + 22, y + 4, 3, 10, kWhite);
}

} // namespace

void drawDemoLabel(DemoSpriteImage& img, int x, int y, const std::string& text, int scale, DemoColour c)
{
    for (char ch : text) {
        if (const Glyph* g = glyphOf(ch)) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g->rows[row] & (4 >> col))
                        img.fillRect(x + col * scale, y + row * scale, scale, scale, c);
        }
        x += 4 * scale;
    }
}

int demoLabelWidth(const std::string& text, int scale)
{
    return text.empty() ? 0 : int(text.size()) * 4 * scale - scale;
}

void paintDemoHudArt(DemoSpriteImage& objects)
{
    // Cell 0 stays empty: an overlay taken there adds nothing.
    objects.fillRect(0, 0, 32, 32, kClear);
    // The plain cell every fade and letterbox bar stretches.
    objects.fillRect(32, 0, 32, 32, kWhite);
    // The world-map editor's pointer in cell 32: an arrow with its tip at the cell's top-left
    // corner, white inside a dark outline.
    objects.fillRect(0, 32, 32, 32, kClear);
    objects.fillTriangle(0, 32, 0, 32 + 20, 14, 32 + 14, kInk);
    objects.fillTriangle(2, 32 + 4, 2, 32 + 16, 10, 32 + 12, kWhite);
    objects.drawLine(6, 32 + 14, 10, 32 + 22, 3, kInk);
    drawMusicNote(objects);

    // Panel styles 1-6 in the row at y 320 and style 7 at y 288: white insides for the callers'
    // tints, outlines of different weight so the styles tell apart. Style 4 is the key cap.
    objects.fillRect(576, 288, 160, 64, kClear);
    const PanelStyle styles[] = {
        {576, 320, 2, kInk, kWhite, true}, // 1: speech and hint boxes
        {608, 320, 1, kInk, kWhite, true}, // 2
        {640, 320, 2, {90, 70, 50, 255}, kWhite, true}, // 3: prompt bubbles
        {672, 320, 2, kShade, kWhite, false}, // 4: key caps
        {704, 320, 1, kShade, kLight, false}, // 5
        {720, 320, 3, kInk, kWhite, false}, // 6
        {576, 288, 2, kShade, kWhite, true}, // 7
    };
    for (const PanelStyle& s : styles)
        drawPanelStyle(objects, s);
    // The key cap's bottom and right edges are darker: it stands out of the panel.
    for (int k = 1; k < 3; ++k)
        objects.fillRect(672 + 8, 320 + 8 * k + (k == 2 ? 5 : 0), k == 2 ? 8 : 0, 3, kInk);
    objects.fillRect(672 + 8 + 5, 328, 3, 8, kInk);
    for (int i = 0; i < 3; ++i)
        drawTail(objects, 592 + 32 * i, 320);

    // Bordered-box cells: a white line 3 px thick along the inner side of each border cell (an L at
    // the inner corner of the corner cells), the centre cell solid.
    objects.fillRect(320, 320, 24, 24, kClear);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int x = 320 + 8 * i, y = 320 + 8 * j;
            if (i == 1 && j == 1) {
                objects.fillRect(x, y, 8, 8, kWhite);
                continue;
            }
            // The part of the cell next to the box: columns from 5 (left cells) or 0, rows likewise.
            const int x0 = i == 0 ? 5 : 0, x1 = i == 2 ? 3 : 8;
            const int y0 = j == 0 ? 5 : 0, y1 = j == 2 ? 3 : 8;
            if (j != 1)
                objects.fillRect(x + x0, y + (j == 0 ? 5 : 0), x1 - x0, 3, kWhite);
            if (i != 1)
                objects.fillRect(x + (i == 0 ? 5 : 0), y + y0, 3, y1 - y0, kWhite);
        }

    // Small glyphs: digits 0-9, then a cross, a star and a mark (cell 12); white on clear.
    objects.fillRect(176, 320, 112, 32, kClear);
    const char* glyphs = "0123456789X*";
    for (int i = 0; i < 12; ++i)
        drawDemoLabel(objects, 192 + 8 * (i % 6) + 2, 320 + 16 * (i / 6) + 5, std::string(1, glyphs[i]), 1, kWhite);
    objects.fillRect(178, 338, 4, 12, kWhite);
    objects.fillRect(178, 338, 4, 8, {220, 60, 60, 255});
    // The small glyphs' base: a dark rounded tag. The counter's backing, glow and digit mask.
    objects.fillRect(272, 322, 8, 16, {30, 30, 40, 230});
    objects.fillRect(240, 320, 16, 32, kClear);
    objects.fillRect(241, 322, 14, 28, kInk);
    objects.outlineRect(240, 321, 16, 30, kShade);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 32; ++y)
            objects.set(
                264 + x, 320 + y, {255, 240, 160, uint8_t(std::abs(16 - y) < 12 ? 160 - 12 * std::abs(16 - y) : 0)});
    objects.fillRect(256, 324, 8, 16, {20, 20, 30, 255});

    // Arrow key glyphs (right, left, down, up) and their keypad variants with a corner dot.
    static constexpr int kArrow[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    objects.fillRect(960, 384, 64, 32, kClear);
    for (int k = 0; k < 2; ++k)
        for (int a = 0; a < 4; ++a) {
            const int x = 960 + 32 * k + 16 * (a % 2), y = 384 + 16 * (a / 2);
            drawArrow(objects, x, y, kArrow[a][0], kArrow[a][1], kWhite);
            if (k == 1)
                objects.fillRect(x + 12, y + 12, 3, 3, kWhite);
        }
    // Pad glyphs of the 18 physical buttons.
    for (int i = 0; i < 18; ++i)
        drawPadGlyph(objects, 736 + 16 * i, 416, i);

    for (const DemoHudIcon& icon : {kDemoTalkIcon, kDemoDigIcon, kDemoJumpIcon, kDemoMapIcon, kDemoBagIcon})
        drawIcon(objects, icon);
}

void paintDemoMenuBackdrop(DemoSpriteImage& hud)
{
    // A wall of pale sandstone: courses of bricks, each with a lighter top edge. The menus write
    // in black with a grey shadow, the value not chosen in a dark rose and the names of the credits
    // in white with a black outline, so the wall is light: black reads strongest on it.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int course = y / 16, offset = course % 2 ? 16 : 0;
            const bool mortar = y % 16 == 15 || (x + offset) % 32 == 31;
            const uint8_t tone = uint8_t(196 + 9 * ((x + offset) / 32 + course) % 4 * 4);
            DemoColour c = mortar ? DemoColour {168, 156, 140, 255}
                                  : DemoColour {tone, uint8_t(tone - 8), uint8_t(tone - 20), 255};
            if (!mortar && y % 16 == 0)
                c = {uint8_t(tone + 20), uint8_t(tone + 16), uint8_t(tone + 8), 255};
            hud.set(384 + x, y, c);
        }
}

void paintDemoMenuLogo(DemoSpriteImage& hud)
{
    // The game's name on a stone plate with a gold rim, a pick under it: the pause menu shows it
    // over its main page.
    constexpr int kWidth = 268, kHeight = 128;
    constexpr DemoColour kPlate {58, 46, 40, 255};
    constexpr DemoColour kRim {214, 170, 64, 255};
    constexpr DemoColour kName {250, 226, 150, 255};
    hud.fillRect(0, 0, kWidth, kHeight, kClear);
    hud.fillRect(6, 14, kWidth - 12, kHeight - 28, kRim);
    hud.fillRect(10, 18, kWidth - 20, kHeight - 36, kPlate);
    const std::string name = "KESTRUNE";
    constexpr int kScale = 6;
    drawDemoLabel(hud, (kWidth - demoLabelWidth(name, kScale)) / 2 + 3, 37, name, kScale, kInk);
    drawDemoLabel(hud, (kWidth - demoLabelWidth(name, kScale)) / 2, 34, name, kScale, kName);
    // The pick: a handle and a curved head.
    hud.fillRect(96, 84, 76, 4, kShade);
    for (int i = 0; i < 18; ++i)
        hud.fillRect(164 + i / 3, 76 + i, 4, 2, kLight);
}

void clearDemoHudGlow(DemoSpriteImage& objectsLum)
{
    constexpr DemoColour kDark {0, 0, 0, 255};
    objectsLum.fillRect(0, 0, 64, 32, kDark); // the empty and the plain cell
    // Every row of HUD pieces: music note, panels, glyphs, counter, boxes, icons, arrows, pad glyphs.
    objectsLum.fillRect(0, 288, 1024, 160, kDark);
}

void paintDemoResultsPanel(DemoSpriteImage& hud)
{
    // A parchment sheet with a dark rim and a rule under its heading, painted at half the size the
    // panel is drawn (under the logo, clear of the title card at the sheet's foot); the tab is a
    // plain white card that the panel tints.
    constexpr int kLeft = int(EndStageItem::kPanelSheetX), kTop = int(EndStageItem::kPanelSheetY);
    constexpr int kSide = int(EndStageItem::kPanelSheetSide);
    constexpr DemoColour kRim {70, 48, 30, 255};
    constexpr DemoColour kPaper {236, 222, 186, 255};
    hud.fillRect(kLeft, kTop, kSide, kSide, kRim);
    hud.fillRect(kLeft + 3, kTop + 3, kSide - 6, kSide - 6, kPaper);
    hud.fillRect(kLeft + 6, kTop + 42, kSide - 12, 1, kRim);
    const int tabX = int(EndStageItem::kTabSheetX), tabY = int(EndStageItem::kTabSheetY);
    const int tabW = int(EndStageItem::kTabWidth), tabH = int(EndStageItem::kTabHeight);
    hud.fillRect(tabX, tabY, tabW, tabH, kRim);
    hud.fillRect(tabX + 4, tabY + 4, tabW - 8, tabH - 8, kWhite);
    // A faint watermark low on the sheet, under the results' text: a pick crossed with a shovel.
    constexpr DemoColour kMark {222, 204, 160, 255};
    const DemoPic sheet {hud, kLeft, kTop, kSide, kSide};
    sheet.line(50, 86, 94, 130, 3, kMark);
    sheet.triangle(40, 91, 60, 81, 56, 95, kMark);
    sheet.triangle(60, 81, 69, 74, 64, 86, kMark);
    sheet.line(94, 86, 50, 130, 3, kMark);
    sheet.ellipse(98, 82, 8, 6, kMark);
}
