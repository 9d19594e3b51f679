/*
 * Draws the pictures of a sheet of lamps, mushrooms and flames, and a second image that is white
 * where those pictures give off light. A table pairs each fixture's name and size with one painter
 * for the picture and one for its light, and the public functions look images up in it by name.
 * Numbered flame frames stand outside the table: one routine computes their shape from the number
 * and the frame's size. A fixture's two painters work out their geometry separately from the same
 * box, so moving a bulb or lens means changing both.
 */
#include "DemoLightArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr DemoColour kMetal {110, 112, 120, 255};
constexpr DemoColour kMetalDark {52, 54, 62, 255};
constexpr DemoColour kCord {30, 30, 34, 255};
constexpr DemoColour kBulb {255, 236, 150, 255};
constexpr DemoColour kBulbCore {255, 252, 224, 255};
constexpr DemoColour kLens {220, 236, 255, 255};
constexpr DemoColour kSignGreen {40, 190, 90, 255};
constexpr DemoColour kSignWhite {236, 255, 240, 255};
constexpr DemoColour kStem {214, 206, 184, 255};
constexpr DemoColour kCap {80, 220, 220, 255};
constexpr DemoColour kCapSpot {200, 255, 250, 255};
constexpr DemoColour kWood {130, 84, 44, 255};
constexpr DemoColour kFlameOuter {240, 110, 30, 255};
constexpr DemoColour kFlameMiddle {255, 180, 50, 255};
constexpr DemoColour kFlameCore {255, 244, 170, 255};
constexpr DemoColour kShine {255, 255, 255, 255};

using Painter = std::function<void(DemoSpriteImage&, int, int, int, int)>;

// The name is the lookup key and must equal the sheet image's name exactly. Width and height serve
// both as the size reported for the sheet and as the box handed to the painters, which have to
// stay inside it or they could draw over a neighbouring picture.
struct Piece
{
    const char* name;
    int width, height;
    Painter paint;
    Painter shine; // the same area of the luminance map
};

// A bulb hanging on its cord from the top edge: cord, socket, glass.
void hungBulb(DemoSpriteImage& img, int x, int y, int w, int h)
{
    const int cx = x + w / 2;
    img.fillRect(cx - 1, y, 2, h / 3, kCord);
    img.fillRect(cx - 3, y + h / 3, 6, 3, kMetalDark);
    // The centre sits w / 2 above the bottom edge: in a 10 x 20 box that is (5, 15) with radius 4.
    // hungBulbShine repeats the same centre and radius.
    img.fillDisc(cx, y + h - w / 2, w / 2 - 1, kBulb);
    img.fillDisc(cx, y + h - w / 2, w / 4, kBulbCore);
}
void hungBulbShine(DemoSpriteImage& glow, int x, int y, int w, int h)
{
    glow.fillDisc(x + w / 2, y + h - w / 2, w / 2 - 1, kShine);
}

void hoodedBulb(DemoSpriteImage& img, int x, int y, int w, int h)
{
    const int cx = x + w / 2;
    img.fillRect(cx - 1, y, 2, 4, kCord);
    img.fillRect(x + 2, y + 4, w - 4, 3, kMetal);
    img.fillRect(x, y + 7, w, 3, kMetalDark);
    img.fillDisc(cx, y + h - 6, 5, kBulb);
}
void hoodedBulbShine(DemoSpriteImage& glow, int x, int y, int w, int h)
{
    glow.fillDisc(x + w / 2, y + h - 6, 5, kShine);
}

// A flood lamp's head: a box with a lens facing down.
void floodHead(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x, y, w, h, kMetal);
    img.outlineRect(x, y, w, h, kMetalDark);
    img.fillRect(x + 2, y + h - 4, w - 4, 3, kLens);
}
void floodHeadShine(DemoSpriteImage& glow, int x, int y, int w, int h)
{
    glow.fillRect(x + 2, y + h - 4, w - 4, 3, kShine);
}

void floodPole(DemoSpriteImage& img, int x, int y, int w, int h)
{
    floodHead(img, x, y, w, 10);
    // In a 32-pixel-high box the pole takes rows 10 to 29, between the 10-row head and the 2-row
    // foot.
    img.fillRect(x + w / 2 - 1, y + 10, 3, h - 12, kMetalDark);
    img.fillRect(x + 1, y + h - 2, w - 2, 2, kMetal);
}
// The head is 10 rows high whatever the pole's height, so the last parameter is not needed; the
// lens falls on rows 6 to 8 in both images.
void floodPoleShine(DemoSpriteImage& glow, int x, int y, int w, int) { floodHeadShine(glow, x, y, w, 10); }

// A light bar in its frame.
void lightBar(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x, y, w, h, kMetalDark);
    img.fillRect(x + 1, y + 1, w - 2, h - 2, kLens);
}
void lightBarShine(DemoSpriteImage& glow, int x, int y, int w, int h)
{
    glow.fillRect(x + 1, y + 1, w - 2, h - 2, kShine);
}

void exitSign(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x, y, w, h, kSignGreen);
    img.outlineRect(x, y, w, h, kMetalDark);
    // A running figure's door and an arrow.
    img.fillRect(x + 3, y + 3, 5, h - 6, kSignWhite);
    img.fillRect(x + 11, y + h / 2 - 1, w - 16, 2, kSignWhite);
    // The head narrows by a row at top and bottom per column: at 28 x 14, column 22 covers rows 4
    // to 9, column 23 rows 5 to 8 and column 24 rows 6 to 7. The shaft ends in column 22, so the
    // two join.
    for (int i = 0; i < 3; ++i)
        img.fillRect(x + w - 6 + i, y + h / 2 - 3 + i, 1, 6 - 2 * i, kSignWhite);
}
void exitSignShine(DemoSpriteImage& glow, int x, int y, int w, int h)
{
    glow.fillRect(x + 1, y + 1, w - 2, h - 2, kShine);
}

// A glowing mushroom: a stem under a round cap with pale spots.
void mushroom(DemoSpriteImage& img, int x, int y, int w, int h)
{
    const int cx = x + w / 2;
    img.fillRect(cx - std::max(1, w / 8), y + h / 2, std::max(2, w / 4), h / 2, kStem);
    // Only the upper half of the ellipse that fills the box is tested, plus one row, which covers
    // the top of the stem painted before it.
    for (int py = 0; py < h / 2 + 1; ++py)
        for (int px = 0; px < w; ++px) {
            const double dx = (px + 0.5 - w / 2.0) / (w / 2.0);
            const double dy = (py + 0.5 - h / 2.0) / (h / 2.0);
            if (dx * dx + dy * dy <= 1.0)
                img.set(x + px, y + py, kCap);
        }
    img.fillRect(cx - w / 4, y + h / 5, std::max(1, w / 8), std::max(1, h / 8), kCapSpot);
    img.fillRect(cx + w / 6, y + h / 4, std::max(1, w / 8), std::max(1, h / 8), kCapSpot);
}
// Lights the cap's whole bounding box, corners included, over the same h / 2 + 1 rows as the cap's
// loop.
void mushroomShine(DemoSpriteImage& glow, int x, int y, int w, int h) { glow.fillRect(x, y, w, h / 2 + 1, kShine); }

// A flashlight lying on its side, lens to the right.
void flashlight(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x, y + 2, w - 5, h - 4, kMetalDark);
    img.fillRect(x + w - 5, y, 5, h, kMetal);
    img.fillRect(x + w - 2, y + 1, 2, h - 2, kLens);
}
void flashlightShine(DemoSpriteImage& glow, int x, int y, int w, int h)
{
    glow.fillRect(x + w - 2, y + 1, 2, h - 2, kShine);
}

// The bracket a wall torch's flame burns over: a stick with a metal cup at its top.
void torchBracket(DemoSpriteImage& img, int x, int y, int w, int h)
{
    img.fillRect(x + w / 2 - 1, y + 4, 3, h - 4, kWood);
    img.fillRect(x, y, w, 4, kMetal);
    img.fillRect(x + 1, y + 4, w - 2, 1, kMetalDark);
}
// The glow pass calls every matching entry's shine without testing it, and an empty std::function
// would throw, so an unlit fixture needs this.
void noShine(DemoSpriteImage&, int, int, int, int) { }

// The soft round glow laid additively over a lit lamp: white, fading to clear at its edge.
void softGlow(DemoSpriteImage& img, int x, int y, int w, int h)
{
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const double dx = (px + 0.5 - w / 2.0) / (w / 2.0);
            const double dy = (py + 0.5 - h / 2.0) / (h / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            // Corners lie further than 1 from the middle, so the clamp makes them fully clear.
            // Squaring softens the falloff: halfway out, 0.5 becomes 0.25 and the alpha 64.
            const double a = std::clamp(1.0 - d, 0.0, 1.0);
            img.set(x + px, y + py, {255, 255, 255, uint8_t(std::lround(255.0 * a * a))});
        }
}
// Lights the full square, leaving the round fade to the alpha of the picture itself.
void fullShine(DemoSpriteImage& glow, int x, int y, int w, int h) { glow.fillRect(x, y, w, h, kShine); }

const std::vector<Piece>& pieces()
{
    static const std::vector<Piece> list = {
        {"bulb_small.png", 10, 20, hungBulb, hungBulbShine},
        {"bulb_large.png", 16, 28, hungBulb, hungBulbShine},
        {"bulb_hooded.png", 20, 20, hoodedBulb, hoodedBulbShine},
        {"flood_head.png", 20, 12, floodHead, floodHeadShine},
        {"flood_pole.png", 16, 32, floodPole, floodPoleShine},
        {"bar_wide.png", 32, 6, lightBar, lightBarShine},
        {"bar_tall.png", 6, 28, lightBar, lightBarShine},
        {"exit_sign.png", 28, 14, exitSign, exitSignShine},
        {"mushroom_large.png", 24, 24, mushroom, mushroomShine},
        {"mushroom_medium.png", 16, 16, mushroom, mushroomShine},
        {"mushroom_small.png", 10, 10, mushroom, mushroomShine},
        {"flashlight.png", 16, 8, flashlight, flashlightShine},
        {"torch_bracket.png", 8, 16, torchBracket, noShine},
        {"glow.png", 32, 32, softGlow, fullShine},
    };
    return list;
}

// A numbered flame frame ("sc3.png", "torch1.png"), or 0.
int flameNumber(const std::string& name, const std::string& prefix)
{
    // Requires at least one character between the prefix and a four-character ending, which keeps
    // the subtraction below from wrapping around.
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5)
        return 0;
    // "sc12.png" gives "12". "torch_bracket.png" also starts with a flame prefix, but its
    // "_bracket" fails the digit test.
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(digits);
}

// A flame standing on the bottom centre of its frame, its tip swaying with the frame's number:
// an orange body, a yellow heart, a pale core.
void flame(DemoSpriteImage& img, int x, int y, int w, int h, int number, bool shine)
{
    // The tip moves sideways by at most 18% of the width; the same number always gives the same
    // pose.
    const double sway = std::sin(number * 1.7) * w * 0.18;
    const auto layer = [&](double scale, DemoColour colour) {
        for (int py = 0; py < h; ++py) {
            const double up = double(h - py) / h; // 0 at the foot, 1 at the top
            // Widest near up = 0.43, where the sine peaks: about 12.9 pixels either side for the
            // outer layer of a 32-pixel frame. From about 0.87 the min holds the sine at
            // practically zero, which closes the tip.
            const double half = w * 0.5 * scale * std::sin(std::min(1.0, up * 1.15) * 3.14159) * (1.0 - up * 0.35);
            // Squaring keeps the foot almost still while the top takes the full sway.
            const double centre = w / 2.0 + sway * up * up;
            for (int px = 0; px < w; ++px)
                if (std::fabs(px + 0.5 - centre) <= half && up <= scale)
                    img.set(x + px, y + py, shine ? kShine : colour);
        }
    };
    // Largest first, since each smaller layer lies within the one before and would be hidden by
    // it. With shine set, the three merge into one white silhouette.
    layer(0.95, kFlameOuter);
    layer(0.7, kFlameMiddle);
    layer(0.45, kFlameCore);
}

} // namespace

std::vector<DemoSheetImage> demoLightImages()
{
    std::vector<DemoSheetImage> images;
    for (const Piece& piece : pieces())
        images.push_back({piece.name, piece.width, piece.height});
    return images;
}

bool paintDemoLightPiece(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image)
{
    for (const Piece& piece : pieces())
        if (image.name == piece.name) {
            // Fixtures are painted at the table's size, flames below at the size the image
            // carries.
            piece.paint(img, x, y, piece.width, piece.height);
            return true;
        }
    for (const char* prefix : {"sc", "torch"})
        if (const int n = flameNumber(image.name, prefix); n > 0) {
            flame(img, x, y, image.width, image.height, n, false);
            return true;
        }
    return false;
}

void paintDemoLightGlow(DemoSpriteImage& glow, const DemoSheetLayout& layout)
{
    // Has to come first: it wipes the whole image to opaque black, and pictures matching nothing
    // below stay that way.
    glow.fillRect(0, 0, glow.width(), glow.height(), {0, 0, 0, 255});
    for (const auto& placed : layout.placed) {
        for (const Piece& piece : pieces())
            if (placed.image.name == piece.name)
                piece.shine(glow, placed.x, placed.y, piece.width, piece.height);
        // Runs even for names found in the table, so flameNumber's digit test is what keeps the
        // torch bracket dark.
        for (const char* prefix : {"sc", "torch"})
            if (const int n = flameNumber(placed.image.name, prefix); n > 0)
                flame(glow, placed.x, placed.y, placed.image.width, placed.image.height, n, true);
    }
}
