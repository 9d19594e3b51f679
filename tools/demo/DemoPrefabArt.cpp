/*
 * Draws the prefab pieces, the parts of pillars, posts, hedges, beams, signboards and a clock,
 * from one table that pairs a file name and size with the function that paints it.
 * demoPrefabImages turns the table into a list of pictures for a sheet, paintDemoPrefabPiece looks
 * a picture up in it and paints it at its place, and clearDemoPrefabGlow blacks out the pieces'
 * areas in a second image. Since all three read the same table, a new piece needs just one entry
 * there.
 */
#include "DemoPrefabArt.h"

#include <functional>
#include <string>

namespace {

constexpr DemoColour kStone {170, 168, 158, 255};
constexpr DemoColour kStoneLight {212, 208, 196, 255};
constexpr DemoColour kStoneDark {92, 90, 86, 255};
constexpr DemoColour kWood {150, 98, 52, 255};
constexpr DemoColour kWoodDark {86, 52, 26, 255};
constexpr DemoColour kWoodLight {196, 140, 84, 255};
constexpr DemoColour kLeaf {58, 140, 54, 255};
constexpr DemoColour kLeafDark {30, 86, 34, 255};
constexpr DemoColour kLeafLight {120, 196, 90, 255};
constexpr DemoColour kFlower {236, 90, 150, 255};
constexpr DemoColour kBolt {60, 60, 70, 255};
constexpr DemoColour kBoard {214, 186, 128, 255};
constexpr DemoColour kInk {70, 50, 30, 255};

constexpr DemoColour kPearl {200, 230, 255, 255};
constexpr DemoColour kCrack {150, 30, 40, 255};
constexpr DemoColour kFace {40, 36, 52, 255};
constexpr DemoColour kGold {200, 160, 60, 255};

using Painter = std::function<void(DemoSpriteImage&, int, int, int, int)>;

// The clock's face: a dark plate with a gold rim and a dark socket where each of the twelve pearls
// sits (their offsets from the middle are the clock's own).
void clockFace(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x, y, w, h, kGold);
    img.fillRect(x + 2, y + 2, w - 4, h - 4, kFace);
    // The offsets run clockwise from the top: entry 0 is straight up, 3 far right, 6 straight
    // down, 9 far left. In the 112 by 72 picture the middle is (56, 36), so the right socket is
    // centred on 104 and its radius of 5 ends at 109, just inside the 2 pixel rim.
    constexpr int kDx[] = {0, 16, 32, 48, 32, 16, 0, -16, -32, -48, -32, -16};
    constexpr int kDy[] = {-25, -17, -9, 0, 9, 17, 25, 17, 9, 0, -9, -17};
    for (int i = 0; i < 12; ++i)
        img.fillDisc(x + w / 2 + kDx[i], y + h / 2 + kDy[i], 5, kBolt);
    img.fillDisc(x + w / 2, y + h / 2, 3, kGold);
}

// One row of the table. The name is a bare pointer, which works because the rows use string
// literals, and those live as long as the program. The size is both what the sheet is told and
// what the painter receives.
struct Piece
{
    const char* name;
    int width, height;
    Painter paint;
};

// A shaft of stone with flutes; `crack` adds a dark crack across it.
void shaft(DemoSpriteImage& img, int x, int y, int w, int h, bool crack)
{
    img.fillRect(x, y, w, h, kStone);
    // On the 24 pixel shaft the flutes fall at 4, 9, 14 and 19; stopping 2 short of the side keeps
    // them off the dark edge.
    for (int fx = x + 4; fx < x + w - 2; fx += 5)
        img.fillRect(fx, y, 1, h, kStoneDark);
    img.fillRect(x + 1, y, 2, h, kStoneLight);
    img.fillRect(x, y, 1, h, kStoneDark);
    img.fillRect(x + w - 1, y, 1, h, kStoneDark);
    // The crack goes down a row at a time and right every second row, over half the height: on a
    // 32 row shaft it runs from (6, 6) to (13, 21).
    if (crack)
        for (int i = 0; i < h / 2; ++i)
            img.set(x + 6 + i / 2, y + 6 + i, kStoneDark);
}

void slab(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x, y, w, h, kStoneLight);
    img.outlineRect(x, y, w, h, kStoneDark);
    img.fillRect(x + 1, y + h / 2, w - 2, 1, kStoneDark);
}

// The grain lines stay 2 pixels or more from the ends and sides, clear of the outline: a beam 10
// high gets them on rows 3 and 6. A square piece counts as lying flat.
void timber(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x, y, w, h, kWood);
    img.outlineRect(x, y, w, h, kWoodDark);
    // Grain along the longer side.
    if (w >= h)
        for (int gy = y + 3; gy < y + h - 2; gy += 3)
            img.fillRect(x + 2, gy, w - 4, 1, kWoodLight);
    else
        for (int gx = x + 3; gx < x + w - 2; gx += 3)
            img.fillRect(gx, y + 2, 1, h - 4, kWoodLight);
}

// A bush filling the picture's lower part; the ends are rounded on the side they face.
void bush(DemoSpriteImage& img, int x, int y, int w, int h, bool roundLeft, bool roundRight, bool flowers)
{
    const int left = roundLeft ? x + 6 : x;
    const int right = roundRight ? x + w - 6 : x + w;
    img.fillRect(left, y + 6, right - left, h - 6, kLeaf);
    // The tufts are 8 apart and start 4 in, so on a middle piece they sit at 4, 12, 20 and 28, and
    // the first tuft of a middle piece set beside it, at 36, carries on the same spacing.
    for (int cx = left + 4; cx <= right - 4; cx += 8)
        img.fillDisc(cx, y + 8, 6, kLeaf);
    if (roundLeft)
        img.fillDisc(x + 7, y + h - 8, 7, kLeaf);
    if (roundRight)
        img.fillDisc(x + w - 8, y + h - 8, 7, kLeaf);
    // The highlights need a pass of their own, because the leaf discs overlap one another and
    // could cover highlights drawn along with them.
    for (int cx = left + 4; cx <= right - 4; cx += 8)
        img.fillDisc(cx, y + 7, 2, kLeafLight);
    img.fillRect(left, y + h - 2, right - left, 2, kLeafDark);
    if (flowers)
        for (int i = 0; i < 3; ++i)
            img.fillRect(x + 6 + i * 9, y + 10 + (i % 2) * 5, 3, 3, kFlower);
}

// A signboard's frame piece: wood with a dark outer edge on the sides `edges` names (l, t, r, b).
void frame(DemoSpriteImage& img, int x, int y, int w, int h, const char* edges)
{
    img.fillRect(x, y, w, h, kWood);
    const std::string e = edges;
    if (e.find('l') != std::string::npos)
        img.fillRect(x, y, 2, h, kWoodDark);
    if (e.find('r') != std::string::npos)
        img.fillRect(x + w - 2, y, 2, h, kWoodDark);
    if (e.find('t') != std::string::npos)
        img.fillRect(x, y, w, 2, kWoodDark);
    if (e.find('b') != std::string::npos)
        img.fillRect(x, y + h - 2, w, 2, kWoodDark);
    // A nail in each corner piece, a light stripe along each edge piece.
    if (w == h)
        img.fillRect(x + w / 2 - 1, y + h / 2 - 1, 2, 2, kBolt);
    else if (w > h)
        img.fillRect(x, y + h / 2, w, 1, kWoodLight);
    else
        img.fillRect(x + w / 2, y, 1, h, kWoodLight);
}

// The board's inside: planks, and on the written one lines of "text".
void board(DemoSpriteImage& img, int x, int y, int w, int h, bool written)
{
    img.fillRect(x, y, w, h, kBoard);
    img.fillRect(x, y + h / 2, w, 1, kWoodLight);
    // Each line of text is inset 2 more pixels on both sides than the one above: in a 32 pixel
    // board they are 24, 20 and 16 wide, starting at 3, 5 and 7.
    if (written)
        for (int line = 0; line < 3; ++line)
            img.fillRect(x + 3 + line * 2, y + 6 + line * 9, w - 8 - line * 4, 3, kInk);
}

// The table is built on the first call and shared by const reference from then on. Its order is
// the order demoPrefabImages reports, and names must be unique, because the lookup in
// paintDemoPrefabPiece stops at the first match.
const std::vector<Piece>& pieces()
{
    static const std::vector<Piece> all = {
        // The stone pillar: a capital above the cell's bottom, flutes, a plinth, a broken stump.
        {"pillar_cap.png", 40, 14, [](auto& img, int x, int y, int w, int h) { slab(img, x, y, w, h); }},
        {"pillar_shaft.png", 24, 32, [](auto& img, int x, int y, int w, int h) { shaft(img, x, y, w, h, false); }},
        {"pillar_shaft_cracked.png", 24, 32,
            [](auto& img, int x, int y, int w, int h) { shaft(img, x, y, w, h, true); }},
        {"pillar_base.png", 36, 32,
            [](auto& img, int x, int y, int w, int h) {
                // The shaft is 24 wide, like pillar_shaft.png, and the 6 pixel offset centres it
                // in 36, so its flutes match those of a shaft centred above it. It takes 22 rows
                // and the plinth the last 10.
                shaft(img, x + 6, y, 24, h - 10, false);
                slab(img, x, y + h - 10, w, 10);
            }},
        {"pillar_stump.png", 24, 32,
            [](auto& img, int x, int y, int w, int h) {
                shaft(img, x, y + 8, w, h - 8, true);
                // The broken top: blocks 6 wide whose upper edge alternates between rows 4 and 7
                // (i % 12 is 0 or 6, halved to 0 or 3), which makes a jagged line where the shaft
                // starts at row 8.
                for (int i = 0; i < w; i += 6)
                    img.fillRect(x + i, y + 4 + (i % 12) / 2, 6, 4, kStone);
            }},
        // The timber post: a crossbeam on top of a square post.
        {"post_top.png", 32, 10, [](auto& img, int x, int y, int w, int h) { timber(img, x, y, w, h); }},
        {"post_mid.png", 12, 32, [](auto& img, int x, int y, int w, int h) { timber(img, x, y, w, h); }},
        {"post_foot.png", 16, 32,
            [](auto& img, int x, int y, int w, int h) {
                timber(img, x + 2, y, 12, h - 6);
                img.fillRect(x, y + h - 6, w, 6, kStoneDark);
            }},
        {"post_solo.png", 12, 32, [](auto& img, int x, int y, int w, int h) { timber(img, x, y, w, h); }},
        // The hedge: rounded ends, plain and flowering middles, a round bush alone.
        {"hedge_left.png", 32, 24,
            [](auto& img, int x, int y, int w, int h) { bush(img, x, y, w, h, true, false, false); }},
        {"hedge_mid.png", 32, 24,
            [](auto& img, int x, int y, int w, int h) { bush(img, x, y, w, h, false, false, false); }},
        {"hedge_mid_flowers.png", 32, 24,
            [](auto& img, int x, int y, int w, int h) { bush(img, x, y, w, h, false, false, true); }},
        {"hedge_right.png", 32, 24,
            [](auto& img, int x, int y, int w, int h) { bush(img, x, y, w, h, false, true, false); }},
        {"hedge_solo.png", 32, 24,
            [](auto& img, int x, int y, int w, int h) { bush(img, x, y, w, h, true, true, true); }},
        // The beam: bolted at the ends.
        {"beam_left.png", 32, 10,
            [](auto& img, int x, int y, int w, int h) {
                timber(img, x, y, w, h);
                img.fillRect(x + 3, y + 3, 4, 4, kBolt);
            }},
        {"beam_mid.png", 32, 10, [](auto& img, int x, int y, int w, int h) { timber(img, x, y, w, h); }},
        {"beam_right.png", 32, 10,
            [](auto& img, int x, int y, int w, int h) {
                timber(img, x, y, w, h);
                img.fillRect(x + w - 7, y + 3, 4, 4, kBolt);
            }},
        {"beam_solo.png", 32, 10,
            [](auto& img, int x, int y, int w, int h) {
                timber(img, x, y, w, h);
                img.fillRect(x + 3, y + 3, 4, 4, kBolt);
                img.fillRect(x + w - 7, y + 3, 4, 4, kBolt);
            }},
        // The signboard: narrow corners and edges around planked insides, one of them written on.
        {"sign_tl.png", 10, 10, [](auto& img, int x, int y, int w, int h) { frame(img, x, y, w, h, "lt"); }},
        {"sign_l.png", 10, 32, [](auto& img, int x, int y, int w, int h) { frame(img, x, y, w, h, "l"); }},
        {"sign_bl.png", 10, 10, [](auto& img, int x, int y, int w, int h) { frame(img, x, y, w, h, "lb"); }},
        {"sign_t.png", 32, 10, [](auto& img, int x, int y, int w, int h) { frame(img, x, y, w, h, "t"); }},
        {"sign_c.png", 32, 32, [](auto& img, int x, int y, int w, int h) { board(img, x, y, w, h, false); }},
        {"sign_c_written.png", 32, 32, [](auto& img, int x, int y, int w, int h) { board(img, x, y, w, h, true); }},
        {"sign_b.png", 32, 10, [](auto& img, int x, int y, int w, int h) { frame(img, x, y, w, h, "b"); }},
        {"sign_tr.png", 10, 10, [](auto& img, int x, int y, int w, int h) { frame(img, x, y, w, h, "rt"); }},
        {"sign_r.png", 10, 32, [](auto& img, int x, int y, int w, int h) { frame(img, x, y, w, h, "r"); }},
        {"sign_br.png", 10, 10, [](auto& img, int x, int y, int w, int h) { frame(img, x, y, w, h, "rb"); }},
        // The doomsday clock: a face with twelve sockets around its middle, a pearl for a socket,
        // and the cracked middle of a save that lost a pearl.
        {"doom_back.png", 112, 72, [](auto& img, int x, int y, int w, int h) { clockFace(img, x, y, w, h); }},
        {"doom_pearl.png", 10, 10,
            [](auto& img, int x, int y, int, int) {
                // Painted from fixed offsets, so the size in the table doesn't stretch it; change
                // both together. The radius of 4 leaves a dark ring in the clock's socket, which
                // has 5.
                img.fillDisc(x + 5, y + 5, 4, kPearl);
                img.fillRect(x + 3, y + 3, 2, 2, kStoneLight);
            }},
        {"doom_mpearl.png", 20, 20,
            [](auto& img, int x, int y, int, int) {
                img.fillDisc(x + 10, y + 10, 9, kCrack);
                for (int i = 3; i < 17; ++i)
                    img.set(x + i, y + i, kBolt);
            }},
    };
    return all;
}

} // namespace

std::vector<DemoSheetImage> demoPrefabImages()
{
    std::vector<DemoSheetImage> images;
    for (const Piece& piece : pieces())
        images.push_back({piece.name, piece.width, piece.height});
    return images;
}

// The name is compared by content, and the size comes from the table, not from the image
// description passed in. False means that no piece has that name and the picture is untouched, so
// a caller can try another painter.
bool paintDemoPrefabPiece(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image)
{
    for (const Piece& piece : pieces()) {
        if (image.name == piece.name) {
            piece.paint(img, x, y, piece.width, piece.height);
            return true;
        }
    }
    return false;
}

// The glow image must share the sheet's layout, as the placed positions are used in it directly.
// Only the rectangles of pieces from this table are overwritten with opaque black; the rest of the
// glow stays as it was.
void clearDemoPrefabGlow(DemoSpriteImage& glow, const DemoSheetLayout& layout)
{
    for (const auto& placed : layout.placed)
        for (const Piece& piece : pieces())
            if (placed.image.name == piece.name)
                glow.fillRect(placed.x, placed.y, piece.width, piece.height, {0, 0, 0, 255});
}
