// The demo "tiles" sheet, drawn from simple generated shapes. Tile pictures are chosen by the
// definition's name, so a reader of the game screen tells dirt from rock from sand by colour and
// texture, and crates, trusses, ladders, lasers or lava by their outline; nothing shown in play
// carries a number.
#include "DemoTileSheet.h"

#include "DemoBackgrounds.h"

#include "DemoSpriteImage.h"
#include "DemoWaterArt.h"

#include "tiles/BlockRegistry.h"
#include "tiles/CrustTables.h"
#include "tiles/TileDefs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

namespace {

constexpr int kSheet = 1024;
constexpr int kCell = 32;
constexpr int kCrustCell = 16;
constexpr DemoColour kClear {0, 0, 0, 0};
constexpr DemoColour kWhite {255, 255, 255, 255};
constexpr DemoColour kBlack {0, 0, 0, 255};

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

DemoColour shade(DemoColour c, int delta)
{
    auto ch = [&](int v) { return static_cast<uint8_t>(std::clamp(v + delta, 0, 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// A 32 x 32 (or 16 x 16) cell of the sheet, drawn in its own coordinates; paint lays colours over
// what is there by their alpha.
struct Cell
{
    DemoSpriteImage& img;
    int ox, oy, size;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size; }
    void put(int x, int y, DemoColour c)
    {
        if (inside(x, y))
            img.set(ox + x, oy + y, c);
    }
    void paint(int x, int y, DemoColour c)
    {
        if (!inside(x, y))
            return;
        const DemoColour under = img.at(ox + x, oy + y);
        const float a = c.a / 255.0f, b = under.a / 255.0f * (1 - a), out = a + b;
        if (out <= 0)
            return;
        auto mix = [&](uint8_t top, uint8_t bottom) { return static_cast<uint8_t>((top * a + bottom * b) / out); };
        img.set(ox + x, oy + y,
            {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), static_cast<uint8_t>(out * 255 + 0.5f)});
    }
    void rect(int x, int y, int w, int h, DemoColour c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                paint(i, j, c);
    }
    void frame(int x, int y, int w, int h, int thickness, DemoColour c)
    {
        rect(x, y, w, thickness, c);
        rect(x, y + h - thickness, w, thickness, c);
        rect(x, y + thickness, thickness, h - 2 * thickness, c);
        rect(x + w - thickness, y + thickness, thickness, h - 2 * thickness, c);
    }
    void disc(float cx, float cy, float r, DemoColour c)
    {
        for (int j = int(cy - r) - 1; j <= int(cy + r) + 1; ++j)
            for (int i = int(cx - r) - 1; i <= int(cx + r) + 1; ++i)
                if ((i + 0.5f - cx) * (i + 0.5f - cx) + (j + 0.5f - cy) * (j + 0.5f - cy) <= r * r)
                    paint(i, j, c);
    }
    void line(float x0, float y0, float x1, float y1, float width, DemoColour c)
    {
        const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2) + 1;
        for (int s = 0; s <= steps; ++s) {
            const float t = float(s) / float(steps);
            const float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            if (width <= 1)
                put(int(x), int(y), c);
            else
                disc(x, y, width / 2, c);
        }
    }
    // A fill whose every pixel varies a little around `base`, with darker specks.
    void grain(DemoColour base, int jitter, int speckPercent, int speckDelta, uint32_t seed)
    {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint32_t h = hash(x, y, seed);
                DemoColour c = shade(base, int(h % (2 * jitter + 1)) - jitter);
                if (int((h >> 8) % 100) < speckPercent)
                    c = shade(c, speckDelta);
                put(x, y, c);
            }
    }
    // Turns what is drawn a quarter turn clockwise `quarters` times, so a picture drawn facing up
    // can face any way.
    void turnClockwise(int quarters)
    {
        for (int q = 0; q < (quarters % 4 + 4) % 4; ++q) {
            std::vector<DemoColour> was(std::size_t(size * size));
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    was[std::size_t(y * size + x)] = img.at(ox + x, oy + y);
            // The top edge's middle goes to the right edge's middle.
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    img.set(ox + size - 1 - y, oy + x, was[std::size_t(y * size + x)]);
        }
    }
    // Light top and left edges, dark bottom and right ones: a raised block.
    void bevel(int amount)
    {
        for (int i = 0; i < size; ++i) {
            paint(i, 0, {255, 255, 255, uint8_t(amount)});
            paint(0, i, {255, 255, 255, uint8_t(amount)});
            paint(i, size - 1, {0, 0, 0, uint8_t(amount)});
            paint(size - 1, i, {0, 0, 0, uint8_t(amount)});
        }
    }
};

// ---- Tile pictures by name --------------------------------------------------------------------

// Quarter turns clockwise from facing up, for the facings of pistons (image 0 up, 1 down, 2 left,
// 3 right) and of slide tiles and poppers (two images a facing: down, left, up, right).
int pistonTurns(int v)
{
    constexpr int kTurns[] = {0, 2, 3, 1};
    return v >= 0 && v < 4 ? kTurns[v] : 0;
}
int pairedFacingTurns(int v)
{
    constexpr int kTurns[] = {2, 3, 0, 1};
    return kTurns[(v / 2) % 4];
}

void drawDirt(Cell& c, int v)
{
    c.grain({124, 82, 50, 255}, 10, 14, -28, 11 + v);
    for (int i = 0; i < 3; ++i) {
        const uint32_t h = hash(i, v, 91);
        c.disc(4 + h % 24, 4 + (h >> 8) % 24, 1.5f + (h >> 16) % 2, {150, 128, 104, 255});
    }
}

void drawRock(Cell& c, int v)
{
    c.grain({112, 114, 122, 255}, 6, 8, -20, 23 + v);
    for (int i = 0; i < 4; ++i) {
        const uint32_t h = hash(i, v, 57);
        const float x = 6 + h % 20, y = 6 + (h >> 8) % 20, r = 5 + (h >> 16) % 4;
        c.disc(x, y, r + 1, {70, 72, 80, 255});
        c.disc(x, y, r, {132, 134, 142, 255});
        c.disc(x - r / 3, y - r / 3, r / 2, {158, 160, 168, 255});
    }
}

void drawSand(Cell& c, int v)
{
    c.grain({222, 196, 126, 255}, 8, 10, -22, 37 + v);
    for (int row = 6; row < 32; row += 9)
        for (int x = 0; x < 32; ++x)
            c.paint(x, row + int(2 * std::sin((x + v * 5) * 0.4)), {178, 150, 92, 200});
}

void drawBedrock(Cell& c, int v)
{
    c.grain({50, 44, 58, 255}, 5, 10, -12, 41 + v);
    for (int d = -32; d < 32; d += 7)
        c.line(float(d), 32, float(d + 32), 0, 1, {34, 30, 40, 255});
    c.disc(10 + 8 * v, 12, 2.5f, {140, 90, 170, 255});
    c.bevel(40);
}

void drawCrumbleRock(Cell& c, int v)
{
    c.grain({128, 112, 98, 255}, 7, 12, -24, 53 + v);
    float x = 4, y = float(6 + 5 * v);
    for (int i = 0; i < 6; ++i) {
        const uint32_t h = hash(i, v, 77);
        const float nx = x + 4 + h % 3, ny = y + float(int(h >> 8) % 9 - 4);
        c.line(x, y, nx, ny, 1.5f, {62, 52, 46, 255});
        x = nx;
        y = std::clamp(ny, 2.0f, 29.0f);
    }
    c.bevel(50);
}

void drawExplodium(Cell& c, int v)
{
    c.grain({176, 42, 32, 255}, 6, 6, -20, 61 + v);
    for (int d = -32; d < 40; d += 8)
        c.line(float(d), 32, float(d + 10), 22, 3, {240, 200, 40, 255});
    c.disc(16, 13, 7, {30, 26, 26, 255});
    c.line(20, 7, 24, 3, 2, {210, 170, 120, 255});
    c.disc(25, 3, v ? 3.0f : 2.0f, {255, 230, 90, 255});
    c.bevel(60);
}

void drawTruss(Cell& c, int)
{
    const DemoColour steel {150, 156, 168, 255}, dark {70, 74, 84, 255};
    c.frame(0, 0, 32, 32, 3, dark);
    c.frame(1, 1, 30, 30, 1, steel);
    c.line(3, 3, 28, 28, 3, dark);
    c.line(28, 3, 3, 28, 3, dark);
    c.line(3, 3, 28, 28, 1.5f, steel);
    c.line(28, 3, 3, 28, 1.5f, steel);
}

void drawCrate(Cell& c, int v, DemoColour wood)
{
    c.grain(wood, 6, 0, 0, 71 + v);
    for (int y = 8; y < 32; y += 8)
        c.rect(2, y, 28, 1, shade(wood, -50));
    const DemoColour rim = shade(wood, -70);
    c.frame(0, 0, 32, 32, 3, rim);
    c.line(4, 27, 27, 4, 3, rim);
    for (int x : {4, 27})
        for (int y : {4, 27})
            c.disc(float(x) + 0.5f, float(y) + 0.5f, 1.2f, {60, 60, 64, 255});
}

// Images 0 (unsupported) and 2 (supported) are the planks; 1 and 3 are only lent to the edge
// blends of the cells around, which must not show a second bridge, so they stay clear.
void drawBridge(Cell& c, int v)
{
    if (v % 2 == 1)
        return;
    const DemoColour wood {164, 112, 60, 255};
    c.rect(0, 2, 32, 7, wood);
    c.rect(0, 8, 32, 1, shade(wood, -60));
    for (int x = v % 2 ? 4 : 8; x < 32; x += 10)
        c.rect(x, 2, 1, 7, shade(wood, -45));
    c.line(0, 1, 32, 1, 1, {200, 180, 130, 255});
    c.rect(3, 9, 2, 6, shade(wood, -30));
    c.rect(27, 9, 2, 6, shade(wood, -30));
}

// Image 1 is the solid block, image 0 the open one (only a dashed outline where it will appear).
void drawPhase(Cell& c, int v, DemoColour tone)
{
    if (v == 1) {
        c.rect(0, 0, 32, 32, {tone.r, tone.g, tone.b, 210});
        c.frame(0, 0, 32, 32, 2, shade(tone, 80));
        c.line(16, 5, 27, 16, 2, shade(tone, 100));
        c.line(27, 16, 16, 27, 2, shade(tone, 100));
        c.line(16, 27, 5, 16, 2, shade(tone, 100));
        c.line(5, 16, 16, 5, 2, shade(tone, 100));
    } else {
        for (int i = 0; i < 32; i += 6) {
            c.rect(i, 0, 3, 2, tone);
            c.rect(i, 30, 3, 2, tone);
            c.rect(0, i, 2, 3, tone);
            c.rect(30, i, 2, 3, tone);
        }
    }
}

void drawMachine(Cell& c, int v)
{
    c.grain({98, 104, 116, 255}, 3, 0, 0, 83 + v);
    c.frame(0, 0, 32, 32, 2, {58, 62, 72, 255});
    c.bevel(60);
}

void drawLaser(Cell& c, int v)
{
    drawMachine(c, v);
    c.rect(18, 12, 14, 8, {60, 60, 66, 255});
    c.disc(27, 16, 4.5f, v ? DemoColour {255, 90, 80, 255} : DemoColour {170, 30, 30, 255});
}

// The generator's wear by image: 2 fresh (bright), 1 worn, 0 about to break (dim and cracked).
void drawGenerator(Cell& c, int v)
{
    drawMachine(c, v);
    c.disc(16, 16, 9, {60, 60, 66, 255});
    constexpr DemoColour kCore[] = {{150, 110, 40, 255}, {210, 180, 60, 255}, {255, 230, 90, 255}};
    c.disc(16, 16, 7, kCore[std::clamp(v, 0, 2)]);
    if (v == 0)
        c.line(6, 4, 12, 14, 1.5f, {30, 30, 34, 255});
    c.line(18, 10, 14, 16, 2, {70, 50, 10, 255});
    c.line(14, 16, 19, 16, 2, {70, 50, 10, 255});
    c.line(19, 16, 15, 22, 2, {70, 50, 10, 255});
}

// The head shows the facing.
void drawPiston(Cell& c, int v)
{
    drawMachine(c, v);
    const int head = 5;
    c.rect(13, head, 6, 22 - head, {190, 192, 200, 255});
    c.rect(4, head - 2, 24, 4, {214, 170, 60, 255});
    c.rect(4, head + 1, 24, 1, {130, 100, 30, 255});
    c.turnClockwise(pistonTurns(v));
}

void drawBolted(Cell& c, int v)
{
    c.grain({140, 130, 118, 255}, 5, 6, -18, 97 + v);
    for (int x : {5, 26})
        for (int y : {5, 26}) {
            c.disc(float(x) + 0.5f, float(y) + 0.5f, 2.5f, {90, 90, 96, 255});
            c.disc(float(x), float(y), 1, {190, 190, 200, 255});
        }
    c.bevel(60);
}

void drawHoverCrate(Cell& c, int v)
{
    drawCrate(c, v, {176, 120, 66, 255});
    c.rect(3, 27, 26, 4, {90, 190, 255, 255});
    c.rect(5, 31, 22, 1, {150, 220, 255, 160});
}

// A crate that flies along its row: jets glowing on both sides, brighter while it flies (image 1).
void drawOverBlock(Cell& c, int v)
{
    drawCrate(c, v, {150, 128, 96, 255});
    const DemoColour jet = v ? DemoColour {120, 230, 255, 255} : DemoColour {70, 150, 200, 255};
    for (int x : {0, 29}) {
        c.rect(x, 8, 3, 16, jet);
        c.rect(x == 0 ? 3 : 28, 12, 1, 8, {200, 240, 255, 200});
    }
}

// An arrow toward the slide's facing; the two images of a facing differ only in their grain.
void drawSlide(Cell& c, int v)
{
    c.grain({108, 120, 132, 255}, 4, 6, -16, 103 + v);
    const DemoColour arrow {235, 240, 245, 255};
    c.line(16, 26, 16, 8, 3, arrow);
    c.line(16, 7, 9, 14, 3, arrow);
    c.line(16, 7, 23, 14, 3, arrow);
    c.turnClockwise(pairedFacingTurns(v));
    c.bevel(60);
}

// A spring with a red knob toward the facing.
void drawPopper(Cell& c, int v)
{
    drawMachine(c, v);
    const float top = v % 2 ? 6.0f : 8.0f;
    for (int i = 0; i < 4; ++i)
        c.line(10, 28 - i * (28 - top) / 4, 22, 28 - (i + 0.5f) * (28 - top) / 4, 2, {210, 210, 220, 255});
    c.disc(16, top, 4, {210, 50, 50, 255});
    c.turnClockwise(pairedFacingTurns(v));
}

void drawLava(Cell& c, int v)
{
    c.grain({226, 96, 24, 255}, 10, 0, 0, 107 + v);
    for (int i = 0; i < 5; ++i) {
        const uint32_t h = hash(i, v, 113);
        c.disc(float(h % 32), float((h >> 8) % 32), 2.0f + (h >> 16) % 3, {255, 214, 70, 255});
    }
    for (int i = 0; i < 3; ++i) {
        const uint32_t h = hash(i, v, 127);
        c.disc(float(h % 32), float((h >> 8) % 32), 2, {140, 40, 14, 255});
    }
}

void drawGas(Cell& c, int v)
{
    for (int i = 0; i < 5; ++i) {
        const uint32_t h = hash(i, v, 131);
        c.disc(6 + float(h % 20), 6 + float((h >> 8) % 20), 5.0f + (h >> 16) % 3, {130, 210, 90, 90});
    }
}

void drawRoots(Cell& c, int v)
{
    for (int strand = 0; strand < 3; ++strand) {
        float x = 5.0f + strand * 10 + v, y = 0;
        for (int i = 0; i < 8; ++i) {
            const uint32_t h = hash(strand, i, 137 + v);
            const float nx = x + float(int(h % 7) - 3), ny = y + 4;
            c.line(x, y, nx, ny, 2.5f, {96, 116, 44, 255});
            x = std::clamp(nx, 2.0f, 29.0f);
            y = ny;
        }
    }
}

void drawMushboom(Cell& c, int v)
{
    c.rect(13, 16, 6, 16, {232, 222, 192, 255});
    c.disc(16, 15, 12, {60, 20, 20, 255});
    c.disc(16, 15, 11, {200, 40, 40, 255});
    c.rect(3, 16, 26, 10, kClear);
    for (const auto& [x, y] : {std::pair {10, 10}, {20, 8}, {16, 4}, {24, 13}})
        c.disc(float(x + v), float(y), 1.8f, {250, 245, 235, 255});
}

void drawLadder(Cell& c, int)
{
    const DemoColour wood {168, 112, 56, 255};
    c.rect(5, 0, 4, 32, wood);
    c.rect(23, 0, 4, 32, wood);
    c.rect(8, 0, 1, 32, shade(wood, -50));
    c.rect(26, 0, 1, 32, shade(wood, -50));
    for (int y = 4; y < 32; y += 8) {
        c.rect(9, y, 14, 3, shade(wood, 20));
        c.rect(9, y + 3, 14, 1, shade(wood, -50));
    }
}

void drawUnknown(Cell& c, int v, int type)
{
    c.grain(demoPaletteColour(type * 7 + v), 5, 0, 0, 151 + type);
    c.bevel(70);
    c.disc(16, 16, 5, {0, 0, 0, 70});
}

struct TileStyle
{
    std::string_view fragment; // the first style whose fragment the definition's name contains
    std::function<void(Cell&, int variant)> draw;
    bool glows = false;
};

const std::vector<TileStyle>& tileStyles()
{
    static const std::vector<TileStyle> styles = {
        {"ladder", drawLadder},
        {"crumble", drawCrumbleRock},
        {"bedrock", drawBedrock},
        {"dirt", drawDirt},
        {"rock", drawRock},
        {"sand", drawSand},
        {"truss", drawTruss},
        {"hover", drawHoverCrate},
        {"over", drawOverBlock}, // after "hover": "hover_crate" holds "over" too
        {"crate",
            [](Cell& c, int v) {
                drawCrate(c, v, {170, 110, 56, 255});
            }},
        {"bridge", drawBridge},
        {"explod", drawExplodium},
        {"red",
            [](Cell& c, int v) {
                drawPhase(c, v, {200, 50, 60, 255});
            }},
        {"blue",
            [](Cell& c, int v) {
                drawPhase(c, v, {60, 90, 210, 255});
            }},
        {"phase",
            [](Cell& c, int v) {
                drawPhase(c, v, {60, 180, 90, 255});
            }},
        {"laser", drawLaser, true},
        {"generator", drawGenerator, true},
        {"piston_block", drawBolted},
        {"piston", drawPiston},
        {"slide", drawSlide},
        {"pop", drawPopper},
        {"lava", drawLava, true},
        {"gas", drawGas},
        {"root", drawRoots},
        {"mush", drawMushboom},
        {"stone", drawBolted},
    };
    return styles;
}

const TileStyle* styleFor(const std::string& name)
{
    for (const auto& s : tileStyles())
        if (name.find(s.fragment) != std::string::npos)
            return &s;
    return nullptr;
}

// ---- Blend masks ------------------------------------------------------------------------------

// How far (pixels) a lent edge reaches into the cell at position t (0 to 32) along the side, and how
// soft its rim is, for one smoothness.
struct EdgeProfile
{
    float depth(float t, int side) const
    {
        switch (smoothness) {
        case TileSmoothness::Sharp:
            return 6;
        case TileSmoothness::Medium:
            return 7 + 1.5f * std::sin(t * 0.39f + side);
        case TileSmoothness::Lumpy:
            return 7 + 3.0f * std::fabs(std::sin(t * 0.2f + side * 1.3f));
        case TileSmoothness::Drifty:
            return 5 + t * 0.25f;
        case TileSmoothness::Cloudy:
            return 8 + 2.5f * std::sin(t * 0.6f + side * 2.0f);
        default:
            return 9;
        }
    }
    float rim() const
    {
        switch (smoothness) {
        case TileSmoothness::Sharp:
            return 0.5f;
        case TileSmoothness::Soft:
            return 8;
        case TileSmoothness::Cloudy:
            return 4;
        default:
            return 1.5f;
        }
    }
    // Coverage of a point `d` pixels in from the side.
    float coverage(float d, float t, int side) const
    {
        const float edge = depth(t, side), r = rim();
        return std::clamp((edge + r / 2 - d) / r, 0.0f, 1.0f);
    }
    int smoothness;
};

void drawBlendMask(Cell& c, int piece, int smoothness)
{
    const EdgeProfile profile {smoothness};
    // Sides the piece covers: left, right, up, down; and the corners it rounds.
    static constexpr uint8_t kSides[kBlendPieceKinds] = {1, 2, 4, 8, 0, 0, 0, 0, 5, 6, 9, 10, 13, 14, 7, 11, 15};
    static constexpr int8_t kCorner[kBlendPieceKinds]
        = {-1, -1, -1, -1, 2, 0, 1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float cover = 0;
            const uint8_t sides = kSides[piece];
            if (sides & 1)
                cover = std::max(cover, profile.coverage(px, py, 0));
            if (sides & 2)
                cover = std::max(cover, profile.coverage(kCell - px, py, 1));
            if (sides & 4)
                cover = std::max(cover, profile.coverage(py, px, 2));
            if (sides & 8)
                cover = std::max(cover, profile.coverage(kCell - py, px, 3));
            if (kCorner[piece] >= 0) {
                // 0 up-left, 1 up-right, 2 down-left, 3 down-right: a quarter disc at that corner.
                const float cx = (kCorner[piece] & 1) ? kCell : 0, cy = (kCorner[piece] & 2) ? kCell : 0;
                const float d = std::hypot(px - cx, py - cy);
                cover = std::max(cover, profile.coverage(d, float(x + y), kCorner[piece]));
            }
            c.put(x, y, {255, 255, 255, static_cast<uint8_t>(cover * 255 + 0.5f)});
        }
}

// ---- Cracks -----------------------------------------------------------------------------------

struct Segment
{
    float x0, y0, x1, y1;
};

// One crack pattern that grows: each stage shows more of the same segments.
const std::vector<Segment>& crackSegments()
{
    static const std::vector<Segment> segments = [] {
        std::vector<Segment> out;
        const float starts[3][2] = {{16, 15}, {9, 22}, {23, 9}};
        for (int branch = 0; branch < 12; ++branch) {
            float x = starts[branch % 3][0], y = starts[branch % 3][1];
            const float angle = branch * 2.4f;
            for (int step = 0; step < 4; ++step) {
                const uint32_t h = hash(branch, step, 211);
                const float a = angle + float(int(h % 9) - 4) * 0.15f;
                const float len = 3.0f + (h >> 8) % 3;
                const float nx = std::clamp(x + std::cos(a) * len, 1.0f, 30.0f);
                const float ny = std::clamp(y + std::sin(a) * len, 1.0f, 30.0f);
                out.push_back({x, y, nx, ny});
                x = nx;
                y = ny;
            }
        }
        // Breadth first: every branch's first step, then every second step, and so on.
        std::vector<Segment> ordered;
        for (int step = 0; step < 4; ++step)
            for (int branch = 0; branch < 12; ++branch)
                ordered.push_back(out[branch * 4 + step]);
        return ordered;
    }();
    return segments;
}

// Stage 0 is the hairline of cell 480, stages 1 to 9 the cells 481 to 489.
void drawCrackStage(Cell& c, int stage)
{
    c.rect(0, 0, kCell, kCell, kWhite);
    const auto& segments = crackSegments();
    const int shown = stage == 0 ? 2 : std::min<int>(segments.size(), 3 + stage * 5);
    const DemoColour ink = stage == 0 ? DemoColour {150, 140, 135, 255} : DemoColour {64, 54, 50, 255};
    for (int i = 0; i < shown; ++i)
        c.line(segments[i].x0, segments[i].y0, segments[i].x1, segments[i].y1, i < 3 && stage > 4 ? 2.0f : 1.0f, ink);
}

// ---- Crusts -----------------------------------------------------------------------------------

// Crust bands in a 16-pixel piece whose centre is the lattice point: the top crust of the cell below
// lies just under the centre line, the bottom crust of the cell above just over it, and likewise for
// the side crusts.
enum Band
{
    LowerH,
    UpperH,
    LeftV,
    RightV
};
enum Span
{
    Full,
    First, // left or upper half, up to a little past the centre
    Second // right or lower half
};

void drawBand(Cell& c, Band band, Span span, DemoColour colour, int style)
{
    const int from = span == Second ? 5 : 0, to = span == First ? 11 : kCrustCell;
    const int lo = (band == LowerH || band == RightV) ? 7 : 4, hi = lo + 5;
    for (int along = from; along < to; ++along)
        for (int across = lo; across < hi; ++across) {
            DemoColour px = colour;
            if (across == lo || across == hi - 1)
                px = shade(colour, -60);
            else if (across == lo + 1)
                px = shade(colour, 50);
            if ((hash(along, across, style) % 5) == 0)
                px = shade(px, -20);
            const bool horizontal = band == LowerH || band == UpperH;
            c.put(horizontal ? along : across, horizontal ? across : along, px);
        }
}

void drawCrustPiece(Cell& c, int piece, DemoColour colour, int style)
{
    struct Stroke
    {
        Band band;
        Span span;
    };
    static const std::vector<Stroke> kStrokes[kCrustPieces] = {
        {{UpperH, Second}, {LeftV, Second}}, // 0
        {{UpperH, First}, {RightV, Second}}, // 1
        {{LowerH, Second}, {RightV, Second}}, // 2
        {{LowerH, First}, {LeftV, Second}}, // 3
        {{LowerH, Full}}, // 4
        {{LeftV, Full}}, // 5
        {{LowerH, Second}}, // 6
        {{LeftV, Second}}, // 7
        {{LowerH, First}}, // 8
        {{LeftV, First}}, // 9
        {{LowerH, Second}, {LeftV, First}}, // 10
        {{LowerH, First}, {RightV, First}}, // 11
        {{UpperH, Second}, {RightV, First}}, // 12
        {{UpperH, First}, {LeftV, First}}, // 13
        {{RightV, Full}}, // 14
        {{UpperH, Full}}, // 15
        {{RightV, First}}, // 16
        {{UpperH, First}}, // 17
        {{RightV, Second}}, // 18
        {{UpperH, Second}}, // 19
    };
    for (const Stroke& p : kStrokes[piece])
        drawBand(c, p.band, p.span, colour, style);
}

const DemoColour kCrustColours[kCrustStyleCount]
    = {{0, 0, 0, 0}, {86, 170, 60, 255}, {236, 240, 248, 255}, {150, 210, 240, 255}, {46, 110, 50, 255},
        {196, 110, 44, 255}, {232, 196, 60, 255}, {90, 220, 220, 255}, {150, 80, 190, 255}, {220, 90, 110, 255},
        {170, 230, 70, 255}, {130, 130, 130, 255}, {184, 120, 80, 255}, {230, 220, 200, 255}, {240, 150, 200, 255},
        {40, 150, 140, 255}, {110, 80, 50, 255}, {60, 100, 220, 255}, {140, 140, 60, 255}, {250, 250, 170, 255}};

bool saveImage(const DemoSpriteImage& img, const std::string& folder, const std::string& file)
{
    return img.savePng(folder + "/" + file);
}

} // namespace

bool writeDemoTileSheet(const std::string& dataFolder, const std::string& imagesFolder)
{
    DemoSpriteImage sheet(kSheet, kSheet, kClear);
    DemoSpriteImage lum(kSheet, kSheet, kBlack);
    auto cell = [&](DemoSpriteImage& img, int index) {
        return Cell {img, (index % 32) * kCell, (index / 32) * kCell, kCell};
    };

    // Tile pictures: every image id the definitions use, drawn as the definition's kind.
    loadTileDefsFrom(dataFolder + "/tiledefs", BlockRegistry::instance());
    std::vector<bool> drawn(kTileSheetImages, false);
    for (std::size_t type = 1; type < tileDefCount(); ++type) {
        const TileDef& def = tileDef(static_cast<uint16_t>(type));
        const TileStyle* style = styleFor(def.name);
        for (int v = 0; v < def.imageCount; ++v) {
            const uint16_t id = def.ImageIDs[v];
            if (id == kNoTileImage || id == 0 || id >= kTileSheetImages || drawn[id])
                continue;
            drawn[id] = true;
            Cell c = cell(sheet, id);
            if (style)
                style->draw(c, v);
            else
                drawUnknown(c, v, int(type));
            if (style && style->glows) {
                // What glows is the picture's brightest part.
                Cell l = cell(lum, id);
                for (int y = 0; y < kCell; ++y)
                    for (int x = 0; x < kCell; ++x) {
                        const DemoColour p = sheet.at(c.ox + x, c.oy + y);
                        if (p.r + p.g > 420)
                            l.put(x, y, kWhite);
                    }
            }
        }
    }

    // Cell 1: the look of tiles only the editor shows (their first image id is 1).
    {
        Cell c = cell(sheet, 1);
        for (int i = 0; i < kCell; i += 4) {
            c.rect(i, 0, 2, 2, {255, 0, 255, 255});
            c.rect(i, 30, 2, 2, {255, 0, 255, 255});
            c.rect(0, i, 2, 2, {255, 0, 255, 255});
            c.rect(30, i, 2, 2, {255, 0, 255, 255});
        }
        c.disc(16, 16, 5, {255, 0, 255, 160});
    }

    // Blend masks: six rows of pieces 0 to 16.
    const std::pair<int, int> maskRows[]
        = {{TileSmoothness::Medium, 384}, {TileSmoothness::Soft, 416}, {TileSmoothness::Sharp, 448},
            {TileSmoothness::Lumpy, 512}, {TileSmoothness::Drifty, 544}, {TileSmoothness::Cloudy, 576}};
    for (const auto& [smoothness, base] : maskRows)
        for (int piece = 0; piece < kBlendPieceKinds; ++piece) {
            Cell c = cell(sheet, base + piece);
            drawBlendMask(c, piece, smoothness);
        }

    // Crack stages: 479 changes nothing under a multiply, 480 to 489 crack ever more.
    {
        Cell none = cell(sheet, 479);
        none.rect(0, 0, kCell, kCell, kWhite);
        for (int stage = 0; stage <= 9; ++stage) {
            Cell c = cell(sheet, 480 + stage);
            drawCrackStage(c, stage);
        }
    }

    // Crust pieces: 16-pixel cells of each style's block.
    initCrustImageTable();
    for (int style = 1; style < kCrustStyleCount; ++style)
        for (int piece = 0; piece < kCrustPieces; ++piece) {
            const int index = crustImageTable[style][piece];
            Cell c {sheet, (index % 64) * kCrustCell, (index / 64) * kCrustCell, kCrustCell};
            drawCrustPiece(c, piece, kCrustColours[style], style);
        }

    // The editor's highlight.
    {
        Cell c = cell(sheet, 1023);
        c.rect(0, 0, kCell, kCell, {255, 230, 0, 70});
        c.frame(0, 0, kCell, kCell, 2, {255, 230, 0, 255});
    }

    paintDemoWater(sheet);
    paintDemoPool(sheet);
    bool ok = saveImage(sheet, imagesFolder, "tiles.png");
    ok &= saveImage(DemoSpriteImage(kSheet, kSheet, {128, 128, 255, 255}), imagesFolder, "tilesnormal.png");
    ok &= saveImage(lum, imagesFolder, "tileslum.png");
    return ok;
}
