/*
 * Draws the pictures of the single stage characters and the boss drill straight into their places
 * in an atlas, from filled rectangles, ellipses and wedges. paintDemoStageCharacter picks a
 * painter by sheet name; that painter picks a pose by animation name and frame, or by picture name
 * for the boss, and draws through a Canvas bound to that one picture. Shapes are painted from back
 * to front, so the order of the calls decides what covers what. Layers such as blinks, faces and
 * arms line up with their body only because they use the same pivot and scale. A false result
 * means the name was not recognised and nothing was drawn.
 */
#include "DemoStageCharacterArt.h"

#include "DemoCharacterArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr DemoColour kBlack {0, 0, 0, 255};
constexpr DemoColour kWhite {255, 255, 255, 255};
constexpr DemoColour kShadow {0, 0, 0, 110};

// Halves the colour channels and keeps the alpha, so {240, 200, 40} becomes {120, 100, 20}.
// Applied twice it gives a quarter of the brightness, as in the vents of the boss's top panel.
DemoColour darker(DemoColour c) { return {uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2), c.a}; }

// Drawing inside one picture of the atlas, in coordinates around a pivot (y grows downwards),
// scaled; nothing lands outside the picture.
class Canvas
{
public:
    // The picture's corner and size are in atlas pixels, while the pivot is in pixels from that
    // corner. A local point (x, y) lands on picture pixel (pivotX + x * scale, pivotY + y *
    // scale).
    Canvas(DemoSpriteImage& image, int x, int y, int w, int h, float pivotX, float pivotY, float scale = 1.0f)
        : img(image)
        , left(x)
        , top(y)
        , width(w)
        , height(h)
        , px(pivotX)
        , py(pivotY)
        , s(scale)
    {
    }
    // Rounds outwards, so a pixel that is only partly covered is filled whole and thin parts
    // survive a small scale. With pivot 48 and scale 0.8, x 12 and width 6 span 57.6 to 62.4 and
    // fill columns 57 to 62. A negative width or height draws nothing.
    void rect(float x, float y, float w, float h, DemoColour c) const
    {
        const int x0 = int(std::floor(px + x * s)), y0 = int(std::floor(py + y * s));
        const int x1 = int(std::ceil(px + (x + w) * s)), y1 = int(std::ceil(py + (y + h) * s));
        // The clamp to the picture's own size keeps a shape that reaches too far from painting
        // over the neighbouring pictures of the atlas.
        for (int j = std::max(0, y0); j < std::min(height, y1); ++j)
            for (int i = std::max(0, x0); i < std::min(width, x1); ++i)
                img.set(left + i, top + j, c);
    }
    // Visits each pixel of the picture and maps its centre back into local coordinates, so
    // clipping needs no extra step. Unlike rect, it fills a pixel only when its centre is inside,
    // so a very small ellipse can vanish.
    void ellipse(float cx, float cy, float rx, float ry, DemoColour c) const
    {
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const float dx = ((float(i) + 0.5f - px) / s - cx) / rx;
                const float dy = ((float(j) + 0.5f - py) / s - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f)
                    img.set(left + i, top + j, c);
            }
    }
    void disc(float cx, float cy, float r, DemoColour c) const { ellipse(cx, cy, r, r, c); }
    // A triangle pointing down from the top edge (x0..x1 at y0) to the tip (tipX, tipY).
    void wedge(float x0, float x1, float y0, float tipX, float tipY, DemoColour c) const
    {
        // One strip per output row; a tip at or above the top edge gives no strips.
        const int steps = int(std::ceil((tipY - y0) * s));
        for (int k = 0; k < steps; ++k) {
            // Taken at the middle of the strip, so the first one is slightly narrower than the top
            // edge and the last one still has some width. With 4 strips t runs 0.125, 0.375,
            // 0.625, 0.875.
            const float t = (float(k) + 0.5f) / float(steps);
            const float a = x0 + (tipX - x0) * t, b = x1 + (tipX - x1) * t;
            // A height of 1 / s in local units is one pixel. As rect rounds outwards, a strip can
            // also touch the next row, which closes gaps between strips.
            rect(a, y0 + (tipY - y0) * t, b - a, 1.0f / s, c);
        }
    }

private:
    // Held by reference, which is why the drawing methods can be const; the image must outlive the
    // canvas.
    DemoSpriteImage& img;
    int left, top, width, height;
    // The pivot in picture pixels and the scale; ellipse and wedge divide by s, so it must not be
    // zero.
    float px, py, s;
};

// The radii are half the picture's size, so the shadow touches all four edges whatever size the
// sheet gives it.
void shadowEllipse(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image)
{
    Canvas c(img, x, y, image.width, image.height, float(image.width) / 2.0f, float(image.height) / 2.0f);
    c.ellipse(0.0f, 0.0f, float(image.width) / 2.0f, float(image.height) / 2.0f, kShadow);
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    // The size test must come first: for a string shorter than the suffix the subtraction would
    // wrap around and compare would throw.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The foreman, around the middle of his seat's bottom: a broad man in blue overalls and a yellow
// hard hat with a moustache, on a brown chair.
constexpr DemoColour kSkin {230, 190, 150, 255};
constexpr DemoColour kOveralls {50, 80, 170, 255};
constexpr DemoColour kHat {240, 200, 40, 255};
constexpr DemoColour kWood {120, 70, 35, 255};

// Chooses the foreman's legs in drawForeman; Standing also raises his upper body.
enum class Leg
{
    Down,
    Kick,
    Standing,
};

// Paints the chair first and the arm last, so that he sits in front of the chair and the arm lies
// over his body. The origin is the middle of the seat's bottom, hence the mostly negative y
// values.
void drawForeman(const Canvas& c, Leg leg, bool chair, bool mouthOpen, bool armUp)
{
    if (chair) {
        c.rect(-20, -36, 4, 36, kWood);
        c.rect(-18, -16, 26, 4, kWood);
        c.rect(-18, -12, 3, 12, kWood);
        c.rect(4, -12, 3, 12, kWood);
    }
    // Negative because y grows downwards: standing puts the body, head, hat and arm 10 units
    // higher than sitting.
    const float lift = leg == Leg::Standing ? -10.0f : 0.0f;
    c.ellipse(-4, -24 + lift, 10, 12, kOveralls);
    switch (leg) {
    case Leg::Down:
        c.rect(-4, -18, 18, 6, kOveralls);
        c.rect(12, -14, 6, 14, kOveralls);
        c.rect(12, -3, 10, 3, kBlack);
        break;
    case Leg::Kick:
        c.rect(-4, -18, 18, 6, kOveralls);
        // The shin continues the thigh at the same height, which stretches the leg out level, and
        // the boot becomes an upright block at its end.
        c.rect(12, -18, 20, 6, kOveralls);
        c.rect(30, -21, 4, 10, kBlack);
        break;
    case Leg::Standing:
        c.rect(-8, -16, 5, 16, kOveralls);
        c.rect(0, -16, 5, 16, kOveralls);
        c.rect(-8, -3, 7, 3, kBlack);
        c.rect(0, -3, 8, 3, kBlack);
        break;
    }
    c.disc(-2, -42 + lift, 8, kSkin);
    c.rect(-10, -52 + lift, 16, 6, kHat);
    c.rect(-12, -47 + lift, 22, 2, darker(kHat));
    c.rect(3, -44 + lift, 2, 2, kBlack);
    c.rect(2, -38 + lift, 7, 2, kWood);
    if (mouthOpen)
        c.rect(4, -36 + lift, 4, 2, kBlack);
    // A raised arm runs from the hat down to y -32 with the hand on top; a lowered one starts at
    // -32 and ends with the hand at -20. Both move with lift.
    if (armUp) {
        c.rect(-2, -50 + lift, 4, 18, darker(kOveralls));
        c.disc(0, -51 + lift, 2.5f, kSkin);
    } else {
        c.rect(-4, -32 + lift, 4, 12, darker(kOveralls));
        c.disc(2, -20 + lift, 2.5f, kSkin);
    }
}

// A small boar of the player's kind dropping in front of the foreman.
void drawDroppedBoar(const Canvas& c, int frame, DemoColour body)
{
    // Each frame falls 14 units: frames 0, 1 and 2 put the body's centre at -36, -22 and -8.
    const float y = -36.0f + 14.0f * float(frame);
    c.ellipse(14, y, 6, 4, body);
    c.disc(20, y - 2, 3, body);
    c.rect(22, y - 2, 2, 2, {240, 170, 180, 255});
    c.rect(11, y + 3, 2, 2, darker(body));
    c.rect(16, y + 3, 2, 2, darker(body));
}

bool paintForeman(
    DemoSpriteImage& img, int x, int y, const DemoSheetImage& image, const std::string& animation, int frame)
{
    // Binds the picture and leaves only pivot and scale open. Animations that are shown over each
    // other must pass the same three numbers, or the layers shift apart.
    const auto canvas = [&](float pivotX, float pivotY, float scale) {
        return Canvas(img, x, y, image.width, image.height, pivotX, pivotY, scale);
    };
    // An empty picture still counts as handled; returning false would make the caller draw
    // something there.
    if (animation == "default")
        return true;
    if (animation == "sitting" || animation == "sit") {
        drawForeman(canvas(32, 60, 1.0f), Leg::Down, true, false, false);
    } else if (animation.rfind("sit_talk", 0) == 0) {
        drawForeman(canvas(32, 60, 1.0f), Leg::Down, true, frame % 2 == 0, false);
    } else if (animation == "sit_blink") {
        // Only frame 1 holds anything. Skin colour covers the 2 by 2 eye that drawForeman puts at
        // (3, -44), and a black line makes the closed lid. Moving the eye there means moving this
        // patch too.
        if (frame == 1) {
            const Canvas c = canvas(32, 60, 1.0f);
            c.rect(2, -45, 4, 3, kSkin);
            c.rect(2, -43, 4, 1, kBlack);
        }
    } else if (animation == "punt") {
        // Frame 0 is the wind-up with the leg down and the mouth shut; later frames kick with the
        // mouth open.
        drawForeman(canvas(48, 44, 0.8f), frame == 0 ? Leg::Down : Leg::Kick, true, frame > 0, false);
    } else if (animation == "drop_fred") {
        drawForeman(canvas(24, 44, 0.75f), Leg::Down, true, frame == 1, true);
    } else if (animation == "drop_fred_plop" || animation == "drop_hildi_plop") {
        const DemoColour body
            = animation == "drop_fred_plop" ? DemoColour {150, 105, 70, 255} : DemoColour {235, 120, 170, 255};
        // Only the falling boar is drawn, on the pivot and scale of "drop_fred", so that he
        // appears in front of the foreman's raised arm pose.
        drawDroppedBoar(canvas(24, 44, 0.75f), frame, body);
    } else if (animation == "standing" || animation == "stand") {
        const float pivotX = float(image.width) / 2.0f;
        drawForeman(canvas(pivotX, 28, 0.5f), Leg::Standing, false, frame % 2 == 1, false);
    } else {
        return false;
    }
    return true;
}

// The seated boar, around the middle of his seat's bottom: a big brown boar in a green waistcoat
// with a tusk, on a red chair; without the chair he sits on the ground a little lower.
constexpr DemoColour kBoar {170, 120, 80, 255};
constexpr DemoColour kVest {40, 110, 60, 255};
// Also the red of the abacus beads and the telephone in the office pictures.
constexpr DemoColour kChair {150, 40, 40, 255};
// Shared with the office moles' noses.
constexpr DemoColour kSnout {240, 170, 180, 255};

// The defaults are the upright boar on his chair. A positive drop lowers him, since it is added to
// y.
struct BoarPose
{
    float drop = 0.0f; // lower without the chair
    float lean = 0.0f; // 0 upright .. 1 leaning forward
};

void drawChair(const Canvas& c)
{
    c.rect(-16, -30, 4, 30, kChair);
    c.rect(-16, -12, 24, 4, kChair);
    c.rect(-15, -8, 3, 8, kChair);
    c.rect(5, -8, 3, 8, kChair);
}

void drawDesk(const Canvas& c)
{
    c.rect(8, -22, 16, 4, kWood);
    c.rect(20, -18, 3, 18, kWood);
    c.rect(10, -26, 6, 4, kWhite);
}

void drawSeatedBoar(const Canvas& c, BoarPose pose, bool mouthOpen)
{
    // The head moves further than the body when he leans: at lean 1 it goes from (9, -28) to (14,
    // -22), while the body and waistcoat shift by only 2 each way.
    const float d = pose.drop, hx = 9.0f + 5.0f * pose.lean, hy = -28.0f + d + 6.0f * pose.lean;
    c.rect(2, -10 + d, 8, 4, kBoar);
    // The lower leg shrinks as he sinks: 6 units on the chair, and 1 on the ground, where 6 - 8
    // would be negative and rect would draw nothing.
    c.rect(8, -6 + d, 3, 6 - d > 0 ? 6 - d : 1, darker(kBoar));
    c.ellipse(-2 + 2 * pose.lean, -18 + d + 2 * pose.lean, 11, 9, kBoar);
    c.rect(-8 + 2 * pose.lean, -25 + d + 2 * pose.lean, 10, 12, kVest);
    c.ellipse(hx, hy, 7, 6, kBoar);
    c.rect(hx + 6, hy, 4, 4, kSnout);
    c.rect(hx + 1, hy - 3, 2, 2, kBlack);
    c.rect(hx - 4, hy - 8, 3, 4, darker(kBoar));
    c.rect(hx + 5, hy + 4, 1, 3, kWhite);
    // Painted last, over the upper part of the tusk.
    if (mouthOpen)
        c.rect(hx + 5, hy + 4, 4, 2, kBlack);
}

bool paintSeatedBoar(
    DemoSpriteImage& img, int x, int y, const DemoSheetImage& image, const std::string& animation, int frame)
{
    // One pivot at scale 1 serves the whole sheet, so blinks, hands and the chair fall into place
    // over the base pictures.
    const Canvas c(img, x, y, image.width, image.height, 24, 44);
    const bool talking = animation.find("_talk") != std::string::npos;
    // Talking animations open the mouth on even frames and shut it on odd ones; the others keep it
    // shut.
    const bool mouth = talking && frame % 2 == 0;
    constexpr float kGround = 8.0f;
    if (animation == "default") {
        return true;
    } else if (animation.rfind("base_chair", 0) == 0) {
        drawChair(c);
        drawSeatedBoar(c, {}, mouth);
    } else if (animation.rfind("base_nochair", 0) == 0) {
        // Starts with the drop of kGround, which the "nochair_blink" layer below has to match.
        drawSeatedBoar(c, {kGround, 0.0f}, mouth);
    } else if (animation == "base_lean" || animation == "base_lean_return") {
        // Leaning forward takes frames 0, 1 and 2 through 1/3, 2/3 and 1; the return gives 2/3,
        // 1/3 and 0. These two exact names must be tested before the "base_lean" prefix below,
        // which would otherwise catch them and hold the full lean.
        const float t = float(frame + 1) / 3.0f;
        drawChair(c);
        drawSeatedBoar(c, {0.0f, animation == "base_lean" ? t : 1.0f - t}, false);
    } else if (animation.rfind("base_lean", 0) == 0) {
        drawChair(c);
        drawSeatedBoar(c, {0.0f, 1.0f}, mouth);
    } else if (animation == "desk_and_chair_only") {
        drawChair(c);
        drawDesk(c);
    } else if (animation == "chair_blink" || animation == "nochair_blink") {
        // Empty except for frame 3, which covers the eye of the upright pose and draws a lid.
        // drawSeatedBoar puts that eye at (10, -31) on the chair, and kGround lower without it.
        if (frame == 3) {
            const float d = animation == "nochair_blink" ? kGround : 0.0f;
            c.rect(9, -32 + d, 3, 3, kBoar);
            c.rect(9, -30 + d, 3, 1, kBlack);
        }
    } else if (animation == "chair_idle") {
        // The front hand taps the knee.
        c.disc(10, -13 - 2.0f * float(frame), 2.5f, darker(kBoar));
    } else if (animation == "chair_cig_down" || animation == "chair_cig_up") {
        // Up holds the hand at -24 with the glowing end above the cigarette; down holds it at -14
        // with the glowing end below. The puff of smoke shows on frame 1 only.
        const bool up = animation == "chair_cig_up";
        c.disc(12, up ? -24.0f : -14.0f, 2.5f, darker(kBoar));
        c.rect(13, up ? -29.0f : -14.0f, 2, 6, kWhite);
        c.rect(13, up ? -30.0f : -8.0f, 2, 1, {255, 90, 20, 255});
        if (frame == 1)
            c.disc(15, up ? -34.0f : -5.0f, 1.5f, {200, 200, 200, 200});
    } else if (animation == "nochair_cflip") {
        // The coin's height per frame: up from -14 through -24 to -30 and back to -24, then round
        // again. Odd frames use the smaller radius, so the coin seems to turn in the air.
        static const float heights[4] = {-14.0f, -24.0f, -30.0f, -24.0f};
        c.disc(12, -8, 2.5f, darker(kBoar));
        c.disc(13, heights[frame % 4], frame % 2 == 0 ? 2.5f : 1.2f, {250, 210, 60, 255});
    } else if (animation == "standing") {
        // The seated body is reused without the chair, and two legs are added beneath it.
        drawSeatedBoar(c, {0.0f, 0.0f}, false);
        c.rect(-6, -8, 3, 8, darker(kBoar));
        c.rect(4, -8, 3, 8, darker(kBoar));
    } else {
        return false;
    }
    return true;
}

// An office mole around the middle of its cell's bottom: a grey-brown mole with glasses at a
// desk, its job's tool on the desk; glancing, it turns its face to the player.
constexpr DemoColour kMole {95, 75, 65, 255};

bool paintOfficeMole(
    DemoSpriteImage& img, int x, int y, const DemoSheetImage& image, const std::string& animation, int frame)
{
    if (animation == "default")
        return true;
    if (animation.rfind("mole_", 0) != 0)
        return false;
    const bool glance = endsWith(animation, "_glance");
    // Cuts the job out between "mole_" (5 characters) and "_glance" (7). "mole_type_glance" has 16
    // characters, so 16 - 5 - 7 = 4 leaves "type"; without the glance the rest of the name is
    // taken.
    const std::string job = animation.substr(5, glance ? animation.size() - 5 - 7 : std::string::npos);
    const Canvas c(img, x, y, image.width, image.height, 16, 28);
    c.rect(-12, -9, 5, 9, kWood); // stool
    c.ellipse(-6, -10, 7, 7, kMole);
    c.disc(1, -17, 5, kMole);
    if (glance) {
        // Facing the player: two eyes behind the glasses and a raised eyebrow.
        c.rect(-3, -19, 3, 3, kWhite);
        c.rect(2, -19, 3, 3, kWhite);
        c.rect(-2, -18, 1, 1, kBlack);
        c.rect(3, -18, 1, 1, kBlack);
        // The eyebrow climbs one pixel per frame.
        c.rect(-3, -21 - float(frame), 8, 1, kBlack);
        c.disc(1, -14, 1.5f, kSnout);
    } else {
        c.disc(6, -16, 2, kSnout);
        c.rect(1, -19, 5, 2, {160, 160, 170, 255});
        c.rect(3, -19, 1, 1, kBlack);
    }
    // Alternates between 0 and 1, and moves the paw or the tool in the branches below.
    const float paw = float(frame % 2);
    // Painted after the mole and before the tools, so the desk hides part of his body and the
    // tools stand in front of him.
    c.rect(2, -8, 14, 3, kWood); // desk
    c.rect(13, -5, 2, 5, kWood);
    if (job == "type") {
        c.rect(5, -13, 9, 5, {90, 90, 100, 255});
        c.rect(7, -17, 5, 4, kWhite);
        c.rect(3 + 2 * paw, -10, 2, 2, darker(kMole));
    } else if (job == "ticker") {
        c.disc(9, -12, 3, {200, 160, 60, 255});
        c.rect(10, -10, 6, 1, kWhite);
        c.rect(11 + 2 * paw, -10, 1, 1, kBlack);
        c.rect(4, -11 + paw, 2, 2, darker(kMole));
    } else if (job == "balance") {
        c.rect(9, -16, 1, 8, {200, 160, 60, 255});
        // The two sides move against each other: with paw 0 the left arm is at -16 and the right
        // at -15, with paw 1 they swap. The pans hang one unit below and follow.
        c.rect(5, -16 + paw, 4, 1, {200, 160, 60, 255});
        c.rect(10, -16 - paw + 1, 4, 1, {200, 160, 60, 255});
        c.rect(5, -15 + paw, 3, 2, {200, 160, 60, 255});
        c.rect(11, -15 - paw + 1, 3, 2, {200, 160, 60, 255});
    } else if (job == "abacus") {
        c.rect(5, -15, 10, 7, kWood);
        c.rect(6, -14, 8, 5, {230, 220, 190, 255});
        for (int bead = 0; bead < 3; ++bead)
            c.rect(6 + float(bead * 2) + paw * float(bead % 2) * 2.0f, -13 + float(bead) * 1.5f, 2, 1, kChair);
    } else {
        // The telephone is the fallback, so a "mole_" name with any other job is painted here and
        // reported as handled.
        c.rect(9, -11, 6, 3, kChair);
        c.rect(4, -12, 4, 4, kWhite);
        if (frame % 2 == 1)
            c.rect(2, -19, 2, 5, kChair); // the receiver at the ear
    }
    return true;
}

// The sleeping giant, around the middle of its bottom: a huge mossy boar-like figure sitting with
// its knees up; its face and arms are layers of their own.
constexpr DemoColour kGiant {110, 135, 105, 255};
constexpr DemoColour kGiantLight {160, 180, 140, 255};

bool paintGiant(
    DemoSpriteImage& img, int x, int y, const DemoSheetImage& image, const std::string& animation, int frame)
{
    const Canvas c(img, x, y, image.width, image.height, 48, 92);
    // The common eye line of the face layers; they and vbody's head at (8, -68) have to move
    // together.
    constexpr float eyeY = -74.0f;
    if (animation == "default") {
        return true;
    } else if (animation == "vbody") {
        const float breath = float(frame);
        // Breathing adds a pixel to the vertical radii per frame around a fixed centre, so the
        // body swells both up and down. The feet and head stay still.
        c.ellipse(-2, -34, 38, 32 + breath, kGiant);
        c.ellipse(4, -28, 24, 20 + breath, kGiantLight);
        c.ellipse(-26, -6, 14, 7, darker(kGiant)); // feet
        c.ellipse(22, -6, 14, 7, darker(kGiant));
        c.disc(8, -68, 20, kGiant);
        c.ellipse(26, -62, 9, 7, {200, 160, 160, 255}); // snout
        c.rect(30, -64, 2, 3, kBlack);
        c.rect(-6, -90, 6, 10, darker(kGiant)); // ears
        c.rect(16, -92, 6, 10, darker(kGiant));
        c.rect(24, -56, 2, 6, kWhite); // tusk
    } else if (animation == "vsleep") {
        c.rect(10, eyeY, 6, 1.5f, kBlack);
        c.rect(18, eyeY, 6, 1.5f, kBlack);
        // Letters of sleep rising from the head.
        const float rise = 4.0f * float(frame);
        c.rect(34, -86 - rise, 6, 1.5f, kWhite);
        c.rect(34, -80 - rise, 6, 1.5f, kWhite);
        c.rect(36, -84 - rise, 2, 4, kWhite);
    } else if (animation == "vblink") {
        for (const float ex : {13.0f, 21.0f}) {
            // Frame 3 is the closed eye; the other frames show it open, with the pupil one unit to
            // the right, the way he faces.
            if (frame == 3) {
                c.rect(ex - 3, eyeY, 6, 1.5f, kBlack);
            } else {
                c.disc(ex, eyeY, 3, kWhite);
                c.disc(ex + 1, eyeY, 1.5f, kBlack);
            }
        }
    } else if (animation == "vsuprise") {
        for (const float ex : {13.0f, 21.0f}) {
            c.disc(ex, eyeY - 1, 4.5f, kWhite);
            c.disc(ex, eyeY - 1, 1.5f, kBlack);
        }
        // The mouth opens taller with each frame, from a vertical radius of 3.
        c.ellipse(22, -56, 3, 3 + float(frame), kBlack);
    } else if (animation == "vzorm") {
        // Eyes squeezed shut and the mouth stretched in a great yawn.
        c.rect(10, eyeY - 1 + float(frame % 2), 6, 2, kBlack);
        // The right lid moves against the left one: on odd frames the left is a pixel lower and
        // this one a pixel higher.
        c.rect(18, eyeY - 1 - float(frame % 2), 6, 2, kBlack);
        // The mouth gains 2 units of radius per frame and the pink inside gains 1, so the pink
        // stays within the black: 6 against 3 at frame 2.
        c.ellipse(20, -55, 6, 2 + 2 * float(frame), kBlack);
        c.ellipse(20, -54, 3, 1 + float(frame), {220, 90, 110, 255});
    } else if (animation == "varms_updown" || animation == "varms_inout") {
        const bool updown = animation == "varms_updown";
        // Each of the two animations moves the arms along one axis and leaves the other offset at
        // 0. Frames lift them by 6 units or spread them by 8.
        const float raise = updown ? 6.0f * float(frame) : 0.0f;
        const float reach = updown ? 0.0f : 8.0f * float(frame);
        c.rect(-38 - reach, -52 - raise, 10, 30, darker(kGiant));
        c.disc(-33 - reach, -20 - raise, 6, kGiant);
        c.rect(26 + reach, -52 - raise, 10, 30, darker(kGiant));
        c.disc(31 + reach, -20 - raise, 6, kGiant);
    } else {
        return false;
    }
    return true;
}

// The boss drill: an orange machine with black and yellow caps over a dark steel back, a steel
// drill head cone with bands that turn from picture to picture, and rubber treads with teeth.
constexpr DemoColour kSteel {70, 74, 84, 255};
constexpr DemoColour kOrange {220, 120, 40, 255};
constexpr DemoColour kRivet {200, 200, 210, 255};

// Chooses by the whole picture name instead of an animation and frame. Sizes are taken from the
// picture and the pivot is its top left corner, so the coordinates here are plain pixels.
bool paintBoss(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image)
{
    const std::string& name = image.name;
    const float w = float(image.width), h = float(image.height);
    const Canvas c(img, x, y, image.width, image.height, 0, 0);
    if (name == "drill_bg.png") {
        c.rect(0, 0, w, h, kSteel);
        c.rect(0, 0, 3, h, darker(kSteel));
        for (float ry = 8; ry < h; ry += 24) {
            c.rect(8, ry, 32, 2, darker(kSteel));
            c.disc(6, ry + 8, 1.5f, kRivet);
        }
    } else if (name == "drill_top_cap.png" || name == "drill_bot_cap.png") {
        c.rect(0, 0, w, h, {240, 200, 30, 255});
        // Each row shifts the stripes one pixel right, which slants them. Starting at -h keeps the
        // lower left corner striped: with h 20 the first stripe has reached only x -1 by row 19.
        // Black takes 8 of every 16 pixels.
        for (float sx = -h; sx < w; sx += 16)
            for (float k = 0; k < h; ++k)
                c.rect(sx + k, k, 8, 1, kBlack);
        // The edges come after the stripes so that they cover their ends.
        c.rect(0, 0, w, 2, darker(kSteel));
        c.rect(0, h - 2, w, 2, darker(kSteel));
    } else if (name == "drill_top_panel.png") {
        c.rect(0, 0, w, h, kOrange);
        c.rect(0, 0, w, 2, darker(kOrange));
        for (float gy = 10; gy < h - 6; gy += 7)
            c.rect(14, gy, w - 28, 3, darker(darker(kOrange)));
    } else if (name == "drill_mid_panel.png") {
        c.rect(0, 0, w, h, kOrange);
        c.rect(0, 0, w, 2, darker(kOrange));
        c.disc(w / 2, h / 2, 22, darker(kSteel));
        c.disc(w / 2, h / 2, 18, {120, 190, 230, 255});
        c.disc(w / 2 - 6, h / 2 - 6, 5, {210, 240, 255, 255});
        for (const float rx : {6.0f, w - 6.0f})
            for (const float ry : {6.0f, h - 6.0f})
                c.disc(rx, ry, 2, kRivet);
    } else if (name == "drill_bot_panel.png") {
        c.rect(0, 0, w, h, kOrange);
        c.rect(0, 0, w, 2, darker(kOrange));
        for (float vx = 10; vx < w - 8; vx += 12)
            c.rect(vx, 12, 6, h - 24, darker(kSteel));
        c.rect(w / 2 - 4, h - 10, 8, 6, {230, 40, 30, 255});
    } else if (name.rfind("driller_head_", 0) == 0) {
        // "driller_head_" is 13 characters long, so index 13 is the picture's digit; '1' gives 0.
        const int n = name[13] - '1';
        c.rect(8, 0, w - 16, 8, darker(kSteel));
        c.wedge(4, w - 4, 8, w / 2, h, {170, 175, 185, 255});
        // Bands across the cone, moved down by a quarter of their spacing per picture.
        for (float by = 10 + float(n) * 2.5f; by < h - 2; by += 10) {
            // Half the cone's width at this height, from the same edges as the wedge above, so a
            // band ends at its sides. With w 64, h 48 and by 28 it is 28 * (1 - 20 / 40) = 14.
            const float half = (w / 2 - 4) * (1.0f - (by - 8) / (h - 8));
            c.rect(w / 2 - half, by, 2 * half, 2, darker(kSteel));
        }
    } else if (name == "driller_tread1.png" || name == "driller_tread2.png") {
        // Teeth are 4 pixels high and 8 apart, so a shift of 4 puts the second picture's teeth in
        // the first one's gaps, and swapping the two makes the tread run.
        const float phase = name == "driller_tread2.png" ? 4.0f : 0.0f;
        c.rect(3, 0, w - 6, h, {35, 35, 38, 255});
        for (float ty = phase; ty < h; ty += 8) {
            c.rect(0, ty, 4, 4, {90, 90, 95, 255});
            c.rect(w - 4, ty, 4, 4, {90, 90, 95, 255});
        }
        c.rect(w / 2 - 3, 4, 6, h - 8, kSteel);
    } else {
        // The empty default picture is handled by leaving it blank; any other name goes back to
        // the caller.
        return name == "default_0.png";
    }
    return true;
}

} // namespace

bool paintDemoStageCharacter(DemoSpriteImage& img, const std::string& sheet, int x, int y, const DemoSheetImage& image)
{
    // Comes first because the boss's pictures are matched by full name and need neither the shadow
    // test nor the split into animation and frame.
    if (sheet == "boss")
        return paintBoss(img, x, y, image);
    // Must stay ahead of the shadow test, which looks only at the picture's name and would
    // otherwise claim the shadows of other sheets.
    if (sheet != "dean" && sheet != "gbursti" && sheet != "office" && sheet != "varaha")
        return false;
    // The two chair and sitting shadows are named in full because they do not end in "shadow.png".
    if (endsWith(image.name, "shadow.png") || image.name == "shadow_chair.png" || image.name == "shadow_sit.png") {
        shadowEllipse(img, x, y, image);
        return true;
    }
    std::string animation;
    int frame = 0;
    if (!splitDemoPictureName(image.name, animation, frame))
        return false;
    if (sheet == "dean")
        return paintForeman(img, x, y, image, animation, frame);
    if (sheet == "gbursti")
        return paintSeatedBoar(img, x, y, image, animation, frame);
    if (sheet == "office")
        return paintOfficeMole(img, x, y, image, animation, frame);
    // Only "varaha" is left here after the sheet test above; a sheet added to that test needs its
    // own branch before this line.
    return paintGiant(img, x, y, image, animation, frame);
}
