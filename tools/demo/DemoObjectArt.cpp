#include "DemoObjectArt.h"

#include "DemoArtCanvas.h"
#include "DemoHudArt.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr DemoColour kClear {0, 0, 0, 0};
constexpr DemoColour kInk {30, 24, 20, 255};
constexpr DemoColour kWhite {255, 255, 255, 255};
constexpr DemoColour kGold {240, 195, 60, 255};
constexpr DemoColour kIron {95, 100, 112, 255};
constexpr DemoColour kStone {130, 120, 110, 255};
constexpr DemoColour kWood {130, 80, 40, 255};
constexpr DemoColour kRope {200, 170, 110, 255};
constexpr DemoColour kSpark {255, 220, 90, 255};
constexpr DemoColour kLeaf {70, 160, 60, 255};
constexpr DemoColour kRed {210, 50, 45, 255};

// The 32-pixel cell `cell` of a 1024-pixel texture, cleared first.
DemoPic cellOf(DemoSpriteImage& img, int cell)
{
    const DemoPic p {img, (cell % 32) * 32, (cell / 32) * 32, 32, 32};
    img.fillRect(p.x, p.y, 32, 32, kClear);
    return p;
}

// A rectangle of the texture, cleared first.
DemoPic areaOf(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x, y, w, h, kClear);
    return {img, x, y, w, h};
}

// A cut gem: a crown over a point, facets lighter on the left, a glint.
void gem(const DemoPic& p, double cx, double cy, double s, DemoColour c)
{
    const int x = int(cx), y = int(cy);
    const int half = int(s), crown = int(s * 0.6), point = int(s * 1.1);
    p.triangle(x - half, y, x + half, y, x, y + point, demoShade(c, 0.75));
    p.triangle(x - half, y, x, y, x, y + point, c);
    p.rect(x - half + crown / 2, y - crown, 2 * half - crown, crown, demoShade(c, 1.25));
    p.triangle(x - half, y, x - half + crown / 2, y - crown, x - half + crown / 2, y, demoShade(c, 1.1));
    p.triangle(x + half, y, x + half - crown / 2, y - crown, x + half - crown / 2, y, demoShade(c, 0.9));
    p.rect(x - half / 2, y - crown + 1, 2, 2, kWhite);
}

void paintGems(DemoSpriteImage& img)
{
    gem(cellOf(img, 45), 16, 14, 9, {220, 40, 60, 255});
    gem(cellOf(img, 46), 16, 14, 9, {40, 190, 90, 255});
    // The ghost of a gem already taken: its outline, pale.
    const DemoPic ghost = cellOf(img, 47);
    gem(ghost, 16, 14, 9, {200, 220, 255, 90});
}

// A pearl: a shaded ball with a highlight.
void pearl(const DemoPic& p, DemoColour c)
{
    p.disc(16, 17, 9, demoShade(c, 0.7));
    p.disc(15, 16, 8, c);
    p.disc(12, 13, 3, demoShade(c, 1.25));
    p.rect(11, 12, 2, 2, kWhite);
}

void paintPearls(DemoSpriteImage& img)
{
    pearl(cellOf(img, 77), {235, 230, 220, 255});
    pearl(cellOf(img, 78), {240, 190, 210, 255});
    pearl(cellOf(img, 79), {220, 230, 255, 90});
    // The evil pearl, and the same taken: dark, then dimmed with a crack.
    const DemoPic evil = cellOf(img, 108);
    pearl(evil, {110, 50, 140, 255});
    evil.rect(18, 14, 2, 2, kRed);
    const DemoPic spent = cellOf(img, 109);
    pearl(spent, {60, 40, 70, 255});
    spent.line(12, 10, 18, 22, 1, kInk);
    // The sparkles a taken pearl leaves: the evil one's are violet.
    const DemoPic sparkle = cellOf(img, 144);
    sparkle.burst(16, 16, 2, 12, 4, 0, 2, {190, 110, 255, 255});
    sparkle.burst(16, 16, 2, 7, 4, std::numbers::pi / 4, 1, kWhite);
}

// A round bomb with its fuse and spark; `band` marks the rolling kind.
void bomb(const DemoPic& p, double cx, double cy, bool band)
{
    p.disc(cx, cy, 10, kInk);
    p.disc(cx - 3, cy - 3, 3, {90, 90, 100, 255});
    if (band)
        p.rect(int(cx) - 10, int(cy) - 1, 21, 3, kRed);
    p.rect(int(cx) + 3, int(cy) - 13, 4, 4, kIron);
    p.line(cx + 5, cy - 13, cx + 9, cy - 18, 1, kRope);
    p.burst(cx + 10, cy - 19, 0, 3, 6, 0.2, 1, kSpark);
}

void paintBombs(DemoSpriteImage& img)
{
    bomb(cellOf(img, 41), 15, 19, false);
    bomb(cellOf(img, 40), 15, 19, true);
    // The shell in flight to the right: its head, and its smoke trail in the cell behind.
    const DemoPic head = cellOf(img, 31);
    head.rect(0, 11, 18, 10, kIron);
    head.rect(0, 11, 18, 3, demoShade(kIron, 1.4));
    head.ellipse(18, 16, 10, 5, kIron);
    head.rect(2, 10, 3, 12, kRed);
    const DemoPic trail = cellOf(img, 30);
    for (int i = 0; i < 4; ++i)
        trail.disc(6 + 8 * i, 16 + (i % 2 ? 2 : -2), 2 + i, demoWithAlpha({200, 195, 190, 255}, 80 + 40 * i));
    trail.triangle(24, 12, 32, 14, 32, 18, {255, 170, 60, 255});
}

void paintChest(DemoSpriteImage& img)
{
    const DemoColour wood {150, 90, 40, 255};
    const DemoPic shut = cellOf(img, 42);
    shut.rect(4, 10, 24, 18, wood);
    shut.ellipse(16, 11, 12, 5, demoShade(wood, 1.15));
    shut.rect(4, 15, 24, 2, kGold);
    shut.rect(14, 14, 4, 6, kGold);
    shut.rect(15, 16, 2, 2, kInk);
    shut.outline(4, 10, 24, 18, demoShade(wood, 0.5));
    const DemoPic open = cellOf(img, 43);
    open.rect(4, 3, 24, 8, demoShade(wood, 0.8)); // the lid, thrown back
    open.rect(4, 14, 24, 14, wood);
    open.rect(5, 12, 22, 4, kGold);
    open.disc(11, 12, 2, {250, 235, 140, 255});
    open.disc(20, 11, 2, {250, 235, 140, 255});
    open.outline(4, 14, 24, 14, demoShade(wood, 0.5));
}

void paintHealth(DemoSpriteImage& img)
{
    const DemoPic heart = cellOf(img, 39);
    heart.disc(11, 12, 6, kRed);
    heart.disc(21, 12, 6, kRed);
    heart.triangle(5, 14, 27, 14, 16, 27, kRed);
    heart.rect(14, 9, 4, 10, kWhite);
    heart.rect(11, 12, 10, 4, kWhite);
}

void paintTimeBonus(DemoSpriteImage& img)
{
    const DemoPic clock = cellOf(img, 51);
    clock.disc(16, 17, 11, kInk);
    clock.disc(16, 17, 9, {235, 235, 220, 255});
    clock.line(16, 17, 16, 10, 2, kInk);
    clock.line(16, 17, 21, 17, 2, kInk);
    drawDemoLabel(img, clock.x + 21, clock.y + 2, "+", 2, {40, 160, 60, 255});
}

// Decorations a stage hangs on its tiles: what grows on the ground, hangs from the ceiling, clings
// to the walls or lies behind.
void paintDecorations(DemoSpriteImage& img)
{
    const DemoPic rocks = cellOf(img, 44);
    rocks.ellipse(10, 27, 7, 5, kStone);
    rocks.ellipse(21, 28, 8, 4, demoShade(kStone, 0.8));
    rocks.ellipse(16, 23, 5, 4, demoShade(kStone, 1.2));
    const DemoPic grass = cellOf(img, 52);
    for (int i = 0; i < 7; ++i)
        grass.line(5 + 4 * i, 31, 3 + 4 * i + (i % 3), 20 + (i * 5) % 8, 2, demoShade(kLeaf, 0.8 + 0.06 * i));
    const DemoPic flowers = cellOf(img, 53);
    for (int i = 0; i < 3; ++i) {
        flowers.line(8 + 8 * i, 31, 8 + 8 * i, 20 - 2 * (i % 2), 1, kLeaf);
        flowers.disc(8 + 8 * i, 19 - 2 * (i % 2), 3, i == 1 ? kGold : DemoColour {230, 110, 170, 255});
        flowers.rect(8 + 8 * i, 19 - 2 * (i % 2), 1, 1, kWhite);
    }
    const DemoPic sign = cellOf(img, 54);
    sign.rect(14, 14, 4, 18, kWood);
    sign.rect(3, 4, 26, 12, demoShade(kWood, 1.3));
    sign.outline(3, 4, 26, 12, demoShade(kWood, 0.5));
    sign.label("DIG", 8, kInk);
    const DemoPic lamp = cellOf(img, 55); // on a wall to its left
    lamp.rect(0, 14, 10, 3, kIron);
    lamp.rect(8, 8, 10, 14, kIron);
    lamp.rect(10, 10, 6, 10, kSpark);
    lamp.disc(13, 15, 2, kWhite);
    const DemoPic vine = cellOf(img, 56); // on a wall to its right
    for (int y = 0; y < 32; y += 2)
        vine.rect(26 + int(std::lround(2 * std::sin(y / 4.0))), y, 2, 2, demoShade(kLeaf, 0.7));
    for (int y = 3; y < 32; y += 7)
        vine.ellipse(22 + (y % 2) * 2, y, 4, 2.5, kLeaf);
    const DemoPic stalactite = cellOf(img, 57); // under a ceiling
    stalactite.triangle(6, 0, 16, 0, 11, 22, demoShade(kStone, 0.9));
    stalactite.triangle(16, 0, 26, 0, 22, 14, kStone);
    stalactite.rect(10, 22, 2, 3, {150, 190, 230, 200});
    const DemoPic boulder = cellOf(img, 58);
    boulder.ellipse(16, 20, 12, 11, kStone);
    boulder.ellipse(13, 16, 6, 5, demoShade(kStone, 1.2));
    boulder.line(18, 12, 22, 24, 1, demoShade(kStone, 0.6));
    const DemoPic pipe = cellOf(img, 59); // behind the tiles
    pipe.rect(0, 10, 32, 10, {110, 120, 90, 255});
    pipe.rect(0, 11, 32, 2, {150, 160, 120, 255});
    pipe.rect(12, 8, 6, 14, demoShade({110, 120, 90, 255}, 0.7));
    const DemoPic roots = cellOf(img, 60); // behind the tiles, in shade
    for (int i = 0; i < 4; ++i)
        roots.line(4 + 8 * i, 0, 8 + 6 * i - 4 * (i % 2), 30, 2, {70, 50, 35, 255});
}

// The lore terminal: a screen with lines of text over a console.
void paintLoreTerminal(DemoSpriteImage& img)
{
    const DemoPic top = cellOf(img, 67);
    top.rect(3, 6, 26, 26, kIron);
    top.rect(6, 9, 20, 18, {20, 50, 40, 255});
    for (int i = 0; i < 3; ++i)
        top.rect(8, 12 + 5 * i, 14 - 4 * (i % 2), 2, {110, 230, 150, 255});
    const DemoPic bottom = cellOf(img, 99);
    bottom.rect(3, 0, 26, 8, kIron);
    bottom.rect(10, 8, 12, 20, demoShade(kIron, 0.7));
    bottom.rect(5, 27, 22, 5, demoShade(kIron, 0.8));
    bottom.label("LORE", 2, kWhite);
}

// The stage's goal as seen again once taken: a gold cup on a plinth (64 x 64, style 1), and the
// plain style's banner beside the column where the lore terminal is.
void paintGoal(DemoSpriteImage& img)
{
    const DemoPic cup = areaOf(img, 224, 64, 64, 64);
    cup.rect(14, 50, 36, 14, kStone);
    cup.rect(10, 46, 44, 5, demoShade(kStone, 1.2));
    cup.rect(26, 34, 12, 12, kGold);
    cup.ellipse(32, 18, 16, 16, kGold);
    cup.rect(16, 2, 32, 16, kClear);
    cup.ellipse(32, 4, 16, 3, demoShade(kGold, 0.7));
    cup.ring(13, 18, 6, 2, kGold);
    cup.ring(51, 18, 6, 2, kGold);
    cup.rect(24, 12, 4, 12, demoShade(kGold, 1.3));
    cup.label("GOAL", 55, kInk);
    const DemoPic banner = areaOf(img, 128, 64, 32, 64);
    banner.rect(2, 0, 3, 64, kWood);
    banner.triangle(5, 4, 30, 14, 5, 24, kRed);
    banner.rect(0, 60, 8, 4, kStone);
}

// The cage lift: the landing at the shaft's foot, the winch's spindle, the rope and the cage.
void paintCageLift(DemoSpriteImage& img)
{
    const DemoPic landing = cellOf(img, 25);
    landing.rect(0, 24, 32, 8, kWood);
    landing.rect(0, 24, 32, 2, demoShade(kWood, 1.3));
    for (int i = 2; i < 32; i += 10)
        landing.rect(i, 26, 2, 6, demoShade(kWood, 0.6));
    const DemoPic spindle = cellOf(img, 26);
    spindle.rect(2, 12, 28, 4, kIron);
    spindle.ellipse(16, 16, 9, 12, kWood);
    for (int y = 6; y < 28; y += 3)
        spindle.rect(8, y, 16, 1, kRope);
    spindle.rect(15, 16, 2, 16, kRope);
    const DemoPic rope = cellOf(img, 27);
    for (int y = 0; y < 32; y += 4) {
        rope.rect(15, y, 2, 2, kRope);
        rope.rect(16, y + 2, 2, 2, demoShade(kRope, 0.8));
    }
    const DemoPic cage = cellOf(img, 28);
    cage.rect(15, 0, 2, 4, kRope);
    cage.rect(3, 4, 26, 3, kIron);
    cage.rect(3, 28, 26, 4, kIron);
    for (int x = 3; x < 30; x += 6)
        cage.rect(x, 7, 2, 21, kIron);
    cage.label("LIFT", 14, kGold);
}

// Pieces that fly apart: the checkpoint's glass shards, water spray and dug chunks.
void paintPieces(DemoSpriteImage& img)
{
    const DemoPic shards = cellOf(img, 29);
    const DemoColour glass {170, 220, 255, 220};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int x = 16 * i, y = 16 * j;
            shards.triangle(x + 2, y + 2, x + 14, y + 5 + 3 * i, x + 5 + 4 * j, y + 14, glass);
            shards.line(x + 4, y + 4, x + 9, y + 8, 1, kWhite);
        }
    const DemoPic spray = cellOf(img, 111);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            spray.disc(8 * i + 4, 8 * j + 4, 1.5 + ((i + j) % 2), {150, 200, 250, 220});
    const DemoPic chunks = cellOf(img, 358);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const DemoColour dirt = demoShade({120, 85, 55, 255}, 0.8 + 0.1 * ((i * 3 + j) % 4));
            chunks.rect(8 * i + 1, 8 * j + 1, 6, 6, dirt);
            chunks.rect(8 * i + 1, 8 * j + 1, 3, 2, demoShade(dirt, 1.3));
        }
}

// Cracks laid over a damaged tile: cell 480 for a scratch, up to 489 for a tile about to break.
void paintDamage(DemoSpriteImage& img)
{
    const DemoColour crack {20, 15, 10, 200};
    for (int step = 0; step <= 9; ++step) {
        const DemoPic p = cellOf(img, 480 + step);
        const int lines = 1 + step;
        for (int k = 0; k < lines; ++k) {
            const double a = 2 * std::numbers::pi * k / lines + 0.4;
            const double length = 4 + step * 1.3;
            p.line(16, 16, 16 + length * std::cos(a), 16 + length * std::sin(a), 1, crack);
        }
    }
}

// The butterfly's wings, open and closed, seen from above and the side.
void paintButterflyWings(DemoSpriteImage& img)
{
    const DemoPic p = areaOf(img, 0, 256, 32, 32);
    const DemoColour wing {240, 150, 60, 255};
    const DemoColour edge = demoShade(wing, 0.5);
    // (0, 256) 16 x 16 resting open; (16, 256) and (24, 256) 8 x 16 folded; (0, 272) and (16, 272)
    // 16 x 16 in flight.
    p.ellipse(8, 8, 7, 6, wing);
    p.rect(7, 2, 2, 12, edge);
    p.ellipse(20, 8, 3, 7, wing);
    p.rect(20, 4, 1, 10, edge);
    p.ellipse(28, 8, 3, 6, demoShade(wing, 0.8));
    p.rect(27, 4, 1, 10, edge);
    p.ellipse(8, 24, 7, 4, wing);
    p.rect(7, 20, 2, 9, edge);
    p.ellipse(24, 22, 7, 3, demoShade(wing, 1.1));
    p.rect(23, 19, 2, 9, edge);
}

// The HUD's counters: the round badges behind the counters and the small icons on them.
void paintHudCounters(DemoSpriteImage& img)
{
    const DemoPic badge = areaOf(img, 352, 320, 32, 32);
    badge.disc(16, 16, 15, kInk);
    badge.disc(16, 16, 13, {70, 60, 55, 255});
    badge.ring(16, 16, 15, 2, kGold);
    // The arcade goal's badge is drawn at x 570, between the gem counter (its last digit frame ends
    // at 573) and the goal counter (its first frame starts at 588): an upright oval in columns
    // 4..16 of its cell keeps a clear column either side; the HUD's red sign is drawn on its face.
    const DemoPic goal = areaOf(img, 384, 320, 32, 32);
    goal.ellipse(10.5, 16, 6.5, 13, kGold);
    goal.ellipse(10.5, 16, 4.5, 11, {70, 60, 55, 255});
    (void)areaOf(img, 416, 320, 32, 32);
    gem({img, 416, 320, 16, 16}, 8, 7, 5, {220, 40, 60, 255}); // the gems of the stage
    gem({img, 416, 336, 16, 16}, 8, 7, 5, {200, 200, 210, 255}); // a gem outline
    for (int k = 0; k < 2; ++k) {
        // The time-attack clock, gold while the run beats the best time.
        const DemoPic clock {img, 432, 320 + 16 * k, 16, 16};
        clock.disc(8, 8, 7, kInk);
        clock.disc(8, 8, 6, k == 0 ? kGold : DemoColour {200, 200, 210, 255});
        clock.line(8, 8, 8, 4, 1, kInk);
        clock.line(8, 8, 11, 8, 1, kInk);
    }
    // The relics found in an arcade stage.
    const DemoPic found = areaOf(img, 128, 352, 16, 16);
    found.rect(2, 2, 12, 12, {70, 50, 90, 255});
    found.outline(2, 2, 12, 12, kGold);
    found.disc(8, 8, 3, kGold);
}

// The icons of hints and prompts: reading something, and the abilities' item icon.
void paintIcons(DemoSpriteImage& img)
{
    const DemoPic look = cellOf(img, 412);
    look.ellipse(16, 12, 12, 7, kWhite);
    look.disc(16, 12, 4, kClear);
    look.disc(16, 12, 2, kWhite);
    look.label("LOOK", 25, kWhite);
    const DemoPic item = cellOf(img, 2);
    bomb({img, item.x, item.y, 32, 32}, 15, 19, false);
    // The icon of an ability nobody knows.
    const DemoPic unknown = cellOf(img, 1023);
    unknown.disc(16, 16, 13, {90, 90, 100, 255});
    drawDemoLabel(img, unknown.x + 10, unknown.y + 8, "?", 3, kWhite);
}

// The rival's waypoint icons in the editor: its actions, the flag branch and the link arrow's ends.
void paintWaypointIcons(DemoSpriteImage& img)
{
    const DemoPic p = areaOf(img, 896, 992, 64, 32);
    const DemoColour face {235, 235, 235, 255};
    // (928, 992) nothing: an empty ring.
    p.ring(40, 8, 6, 2, face);
    // (944, 992) dig once: a pick.
    p.line(50, 14, 60, 4, 2, kWood);
    p.line(53, 2, 62, 8, 2, face);
    // (944, 1008) dig through: a pick and an arrow on through.
    p.line(50, 30, 56, 22, 2, kWood);
    p.line(52, 20, 58, 25, 2, face);
    p.triangle(58, 26, 63, 29, 58, 31, face);
    // (928, 1008) stomp: a hoof coming down.
    p.rect(35, 17, 10, 6, face);
    p.triangle(33, 24, 47, 24, 40, 31, face);
    // (912, 1008) wait for a flag: an hourglass.
    p.triangle(18, 17, 30, 17, 24, 24, face);
    p.triangle(18, 31, 30, 31, 24, 24, face);
    // (912, 992) the flag branch: a flag.
    p.rect(18, 2, 2, 13, face);
    p.triangle(20, 2, 30, 5, 20, 9, kRed);
    // (896, 992) the arrow's target end and (896, 1008) its source end.
    p.triangle(2, 2, 14, 8, 2, 14, face);
    p.disc(8, 24, 5, face);
}

// The saving icon: a disc with its label, turned about its middle while the game saves.
void paintSavingIcon(DemoSpriteImage& img)
{
    const DemoPic p = cellOf(img, 1022);
    p.rect(4, 4, 24, 24, {50, 80, 160, 255});
    p.rect(9, 4, 14, 9, {220, 220, 225, 255});
    p.rect(18, 6, 3, 5, {50, 80, 160, 255});
    p.rect(8, 17, 16, 11, kWhite);
    p.label("SAVE", 20, kInk);
}

// The opening's armed mines: a red lamp on a wire that runs along the strip.
void paintMineLights(DemoSpriteImage& img)
{
    for (int k = 0; k < 3; ++k) {
        const DemoPic p = cellOf(img, 227 + k);
        p.rect(k == 0 ? 16 : 0, 28, k == 1 ? 32 : 16, 2, kInk);
        p.rect(11, 24, 10, 5, kIron);
        p.disc(16, 22, 5, kRed);
        p.disc(15, 20, 2, {255, 170, 160, 255});
    }
}

} // namespace

const std::vector<DemoCellPainter>& demoObjectCellPainters()
{
    static const std::vector<DemoCellPainter> painters = {
        {"gems", paintGems},
        {"pearls", paintPearls},
        {"bombs and shells", paintBombs},
        {"chest", paintChest},
        {"health", paintHealth},
        {"time bonus", paintTimeBonus},
        {"decorations", paintDecorations},
        {"lore terminal", paintLoreTerminal},
        {"goal", paintGoal},
        {"cage lift", paintCageLift},
        {"pieces", paintPieces},
        {"damage cracks", paintDamage},
        {"butterfly wings", paintButterflyWings},
        {"hud counters", paintHudCounters},
        {"icons", paintIcons},
        {"waypoint icons", paintWaypointIcons},
        {"saving icon", paintSavingIcon},
        {"mine lights", paintMineLights},
    };
    return painters;
}

void paintDemoTitleCard(DemoSpriteImage& hud)
{
    // A page of the story book: parchment with a dark rim, a framed picture on the left of a pick
    // and a shovel crossed over the dug ground, the rocket rising through a night sky in a framed
    // picture on the right, and the game's name across the foot.
    constexpr DemoColour kRim {70, 48, 30, 255};
    constexpr DemoColour kPaper {236, 222, 186, 255};
    const DemoPic card = areaOf(hud, 0, 276, 512, 236);
    card.rect(0, 0, 512, 236, kRim);
    card.rect(6, 6, 500, 224, kPaper);
    const DemoPic dig {hud, 12, 282, 276, 124};
    dig.rect(0, 0, 276, 124, {34, 28, 40, 255});
    dig.rect(0, 78, 276, 46, {120, 80, 45, 255});
    for (int i = 0; i < 30; ++i)
        dig.rect((i * 53) % 270, 84 + (i * 29) % 36, 3, 2, {160, 120, 80, 255});
    dig.ellipse(138, 100, 60, 12, {52, 36, 24, 255});
    dig.line(92, 18, 184, 92, 4, {150, 100, 55, 255});
    dig.triangle(70, 30, 104, 8, 112, 22, {190, 192, 200, 255});
    dig.line(184, 18, 92, 92, 4, {150, 100, 55, 255});
    dig.ellipse(196, 14, 12, 10, {190, 192, 200, 255});
    dig.outline(0, 0, 276, 124, kRim);
    const DemoPic sky {hud, 300, 282, 200, 124};
    for (int y = 0; y < 124; ++y)
        sky.rect(0, y, 200, 1, {uint8_t(20 + y / 6), uint8_t(24 + y / 5), uint8_t(60 + y / 3), 255});
    for (int i = 0; i < 24; ++i)
        sky.rect((i * 67) % 196, (i * 41) % 80, 2, 2, {255, 250, 220, 255});
    for (int x = 0; x < 200; ++x) {
        const int hill = 104 + int(std::lround(8 * std::sin(x / 23.0)));
        sky.rect(x, hill, 1, 124 - hill, {40, 60, 40, 255});
    }
    sky.line(40, 100, 120, 40, 3, {255, 200, 120, 160});
    sky.triangle(126, 26, 136, 36, 118, 44, {225, 225, 232, 255});
    sky.triangle(133, 22, 142, 20, 138, 30, {200, 60, 50, 255});
    sky.outline(0, 0, 200, 124, kRim);
    const std::string name = "KESTRUNE";
    constexpr int kScale = 12;
    const int left = (512 - demoLabelWidth(name, kScale)) / 2;
    drawDemoLabel(hud, card.x + left + 4, card.y + 158, name, kScale, kGold);
    drawDemoLabel(hud, card.x + left, card.y + 154, name, kScale, kRim);
}

void paintDemoMapSymbols(DemoSpriteImage& hud)
{
    const DemoPic p = areaOf(hud, 352, 0, 32, 33);
    // Gems (352, 0, 9 x 9): a small gem.
    gem({hud, 352, 0, 9, 9}, 4, 3, 4, {220, 40, 60, 255});
    // Exits (362, 0, 12 x 9): a door.
    p.rect(12, 0, 10, 9, kWood);
    p.rect(14, 2, 6, 7, kInk);
    // Mystery (374, 0, 10 x 10): a question mark on a disc.
    p.disc(27, 5, 5, {120, 90, 200, 255});
    drawDemoLabel(hud, 377, 2, "?", 1, kWhite);
    // The player's pin (352, 361, 370; y 10, 9 x 10): a map pin whose head catches the light.
    for (int k = 0; k < 3; ++k) {
        const DemoPic pin {hud, 352 + 9 * k, 10, 9, 10};
        pin.triangle(2, 4, 7, 4, 4, 9, kRed);
        pin.disc(4.5, 4, 4, kRed);
        pin.rect(2 + k, 2, 2, 2, kWhite);
    }
    // Lore (353, 21, 12 x 12): a scroll; the fast-travel shrine (371, 21, 12 x 12): a pillar.
    const DemoPic lore {hud, 353, 21, 12, 12};
    lore.rect(1, 2, 10, 8, {230, 215, 170, 255});
    lore.rect(0, 1, 12, 2, kWood);
    lore.rect(0, 9, 12, 2, kWood);
    const DemoPic shrine {hud, 371, 21, 12, 12};
    shrine.rect(3, 1, 6, 10, kStone);
    shrine.rect(1, 10, 10, 2, demoShade(kStone, 0.7));
    shrine.disc(6, 3, 2, {120, 220, 230, 255});
}

void paintDemoRocket(DemoSpriteImage& opening)
{
    const DemoColour hull {225, 225, 232, 255};
    const DemoColour trim {200, 60, 50, 255};
    const DemoColour window {120, 200, 240, 255};
    // The standing rocket (32, 0, 64 x 256): nose, hull, windows, fins, nozzle, and its name.
    const DemoPic standing = areaOf(opening, 32, 0, 64, 256);
    standing.triangle(32, 4, 14, 60, 50, 60, trim);
    standing.rect(14, 60, 36, 150, hull);
    standing.rect(14, 60, 8, 150, demoShade(hull, 0.85));
    for (int i = 0; i < 3; ++i) {
        standing.disc(32, 84 + 34 * i, 7, kIron);
        standing.disc(32, 84 + 34 * i, 5, window);
    }
    standing.triangle(14, 170, 0, 230, 14, 214, trim);
    standing.triangle(50, 170, 63, 230, 50, 214, trim);
    standing.rect(20, 210, 24, 14, kIron);
    standing.rect(24, 224, 16, 8, demoShade(kIron, 0.7));
    for (size_t i = 0; i < 6; ++i)
        drawDemoLabel(opening, 32 + 31, 163 + 8 * int(i), std::string(1, "ROCKET"[i]), 1, trim);
    // The rising rocket (0, 0, 32 x 256): the rocket in the top half, the flame cell (0, 256) drawn
    // under it, and its smoke trail below.
    const DemoPic body = areaOf(opening, 0, 0, 32, 256);
    body.triangle(16, 0, 6, 30, 26, 30, trim);
    body.rect(6, 30, 20, 90, hull);
    body.rect(6, 30, 5, 90, demoShade(hull, 0.85));
    body.disc(16, 50, 4, window);
    body.disc(16, 72, 4, window);
    body.triangle(6, 92, 0, 126, 6, 120, trim);
    body.triangle(26, 92, 31, 126, 26, 120, trim);
    body.rect(10, 118, 12, 10, kIron);
    for (int y = 160; y < 256; y += 12)
        body.disc(16 + ((y / 12) % 2 ? 3 : -3), y, 5.0 + (y - 160) / 24.0,
            demoWithAlpha({200, 200, 200, 255}, 200 - (y - 160)));
    const DemoPic lower = areaOf(opening, 0, 256, 32, 32);
    lower.triangle(8, 0, 24, 0, 16, 30, {255, 160, 50, 255});
    lower.triangle(11, 0, 21, 0, 16, 18, {255, 240, 150, 255});
    // The launch glow behind it (0, 288).
    const DemoPic glow = areaOf(opening, 0, 288, 32, 32);
    for (int r = 15; r > 0; r -= 3)
        glow.disc(16, 16, r, {255, uint8_t(200 - 8 * r), 80, uint8_t(250 - 14 * r)});
}
