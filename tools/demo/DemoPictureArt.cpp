/*
 * Paints small animated and still pictures for the demo's sprite sheets out of discs, rectangles,
 * lines and bursts. paintDemoPicture at the end is the way in: it splits the picture's name into
 * an animation and a frame, wraps the image and position in a DemoPic, and hands that to the
 * painter for the sheet. That painter picks a drawing by animation or file name and returns a
 * short label, or an empty string when nothing matches. The drawing functions keep no state
 * between calls, so a frame depends on its number alone.
 */
#include "DemoPictureArt.h"

#include "DemoArtCanvas.h"
#include "DemoCharacterArt.h"
#include "DemoHudArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace {

constexpr DemoColour kInk {30, 24, 20, 255};
constexpr DemoColour kWhite {255, 255, 255, 255};
constexpr DemoColour kFire {250, 150, 40, 255};
constexpr DemoColour kFlame {255, 230, 110, 255};
constexpr DemoColour kSmoke {120, 115, 110, 220};
constexpr DemoColour kDust {170, 145, 110, 200};
constexpr DemoColour kStone {130, 120, 110, 255};
constexpr DemoColour kIron {95, 100, 112, 255};
constexpr DemoColour kLava {230, 80, 30, 255};
constexpr DemoColour kWater {110, 170, 230, 230};
constexpr DemoColour kDarkWater {60, 80, 110, 230};
constexpr DemoColour kHazard {235, 190, 40, 255};
constexpr DemoColour kWood {130, 80, 40, 255};

// --- effects ----------------------------------------------------------------------------------

// A fireball that swells, then breaks into smoke: four frames.
void explosion(const DemoPic& p, int frame, DemoColour outer, DemoColour inner)
{
    const double c = p.w / 2.0;
    if (frame < 3) {
        // The radius runs 8, 14, 20 over frames 0 to 2 while the bright core keeps a shrinking
        // share of it: 5.6, 7.7, 8 pixels. The rays reach 4 pixels beyond the rim, so the last
        // fireball ends at 24, the half width of a 48 pixel picture.
        const double r = 8 + 6 * frame;
        p.disc(c, c, r, outer);
        p.disc(c, c, r * (0.7 - 0.15 * frame), inner);
        p.burst(c, c, r, r + 4, 8, 0.3 * frame, 2, inner);
    } else {
        for (int i = 0; i < 5; ++i) {
            const double a = 2 * std::numbers::pi * i / 5;
            p.disc(c + 13 * std::cos(a), c + 13 * std::sin(a), 6, kSmoke);
        }
    }
}

// Rays out from the middle, longer each frame, fading.
void impact(const DemoPic& p, int frame)
{
    const double c = p.w / 2.0;
    // The alpha drops by 70 a frame, 255, 185, 115, 45, which stays above zero for four frames; a
    // longer animation needs a smaller step.
    p.burst(c, c, 3 + 4 * frame, 10 + 7 * frame, 8, 0.4, 2, demoWithAlpha(kFlame, 255 - 70 * frame));
    p.disc(c, c, 5 - frame, kWhite);
}

// A bubble of lava that rises out of the surface and bursts into drops.
void lavaBlurp(const DemoPic& p, int frame)
{
    // The shapes are measured in sixteenths of the width, so a 32 pixel picture has s = 2 and a
    // bubble of radius 8. The highest drops reach 10 units above the ground line, so the picture
    // must be at least 12 units tall to hold them.
    const double s = p.w / 16.0; // the three sizes share the drawing
    const double c = p.w / 2.0, ground = p.h - 2 * s;
    p.rect(0, int(ground), p.w, p.h, kLava);
    if (frame == 0) {
        p.ellipse(c, ground, 4 * s, 2.5 * s, kLava);
    } else if (frame == 1) {
        p.disc(c, ground - 3 * s, 4 * s, kLava);
        p.disc(c - s, ground - 4.5 * s, 1.5 * s, kFlame);
    } else {
        for (const int side : {-1, 1}) {
            p.disc(c + side * 4 * s, ground - 6 * s, 1.2 * s, kLava);
            p.disc(c + side * 2 * s, ground - 9 * s, 1 * s, kFire);
        }
    }
}

// Puffs that grow and thin out.
void dustPuffs(const DemoPic& p, int frame)
{
    const int a = 220 - 60 * frame;
    p.disc(5 + frame, 11 - frame, 3 + frame, demoWithAlpha(kDust, a));
    p.disc(11 - frame, 12 - frame, 2 + frame, demoWithAlpha(kDust, a));
}

// A small drop of `c`, round below and pointed above.
void teardrop(const DemoPic& p, double cx, double cy, double r, DemoColour c)
{
    p.disc(cx, cy, r, c);
    // The triangle's base is the disc's widest row, and its tip is 2.5 radii above the centre.
    // With r = 2 and cy = 5 the tip lands on row 0.
    p.triangle(int(cx - r), int(cy), int(cx + r), int(cy), int(cx), int(cy - 2.5 * r), c);
}

void sweat(const DemoPic& p, int frame)
{
    teardrop(p, 5, 5 + 4 * frame, 2, kWater);
    teardrop(p, 11, 3 + 4 * frame, 1.5, kWater);
}

// Three specks of light that drift up and round.
void motes(const DemoPic& p, int frame)
{
    for (int i = 0; i < 3; ++i) {
        // Dividing by 4 makes each frame a quarter turn, so a loop of four frames closes without a
        // jump. The 1.3 sets the specks 117 degrees apart, close to even thirds, and the - i lifts
        // each one a pixel more than the last.
        const double a = 2 * std::numbers::pi * (frame + i * 1.3) / 4;
        const double cx = 8 + 5 * std::cos(a), cy = 8 + 5 * std::sin(a) - i;
        p.disc(cx, cy, 1.8, demoWithAlpha(kFlame, 160));
        p.rect(int(cx), int(cy), 1, 1, kWhite);
    }
}

// A star of sparks of the given size that bursts and fades.
void spark(const DemoPic& p, int frame, double size)
{
    const double c = p.w / 2.0;
    // The longer gold star and the shorter white one, turned by 45 degrees, share this fade. Their
    // inner ends move outward, so the middle empties: at size 8, frame 2, gold runs from 4.8 to
    // 9.6.
    const int a = 255 - 70 * frame;
    p.burst(c, c, frame * size * 0.3, size * (0.6 + 0.3 * frame), 4, 0.0, 1, demoWithAlpha(kFlame, a));
    p.burst(
        c, c, frame * size * 0.2, size * (0.35 + 0.2 * frame), 4, std::numbers::pi / 4, 1, demoWithAlpha(kWhite, a));
}

// A drop from the ceiling hitting the ground: the drop, the ring, the spray.
void dripSplash(const DemoPic& p, int frame, DemoColour c)
{
    if (frame == 0) {
        teardrop(p, 8, 10, 2.5, c);
    } else {
        p.ellipse(8, 13, 2 + 3 * frame, 1.5 + 0.5 * frame, demoWithAlpha(c, 200 - 50 * frame));
        p.disc(8 - 3 * frame, 11 - 2 * frame, 1, c);
        p.disc(8 + 3 * frame, 11 - 2 * frame, 1, c);
    }
}

// A drop swelling on the ceiling (8 x 16).
void dripForming(const DemoPic& p, int frame, DemoColour c)
{
    p.rect(1, 0, 6, 2, c);
    p.disc(4, 2 + 2 * frame, 1.5 + frame, c);
}

// A falling drop with a streak above it (8 x 16).
void dropFalling(const DemoPic& p, int frame, DemoColour c)
{
    teardrop(p, 4, 11 + frame, 2.5, c);
    p.rect(3, 1 + frame, 2, 5, demoWithAlpha(c, 100));
}

// The splash of a drop on the ground (16 x 8): a crown that opens and drops away.
void dropSplash(const DemoPic& p, int frame, DemoColour c)
{
    p.ellipse(8, 7, 3 + 2 * frame, 1.5, c);
    for (const int side : {-1, 1})
        p.disc(8 + side * (2 + 2 * frame), 5 - (frame == 1 ? 2 : frame == 2 ? 1 : 0), 1, c);
}

// A wave along the ground from a stomp (64 x 32): arcs that widen each frame.
void stompWave(const DemoPic& p, int frame)
{
    for (int k = 0; k < 2; ++k) {
        // Two arcs 6 pixels apart, each gaining 9 per frame: radii 10 and 16 at frame 0, 28 and 34
        // at frame 2. The 34 exceeds the half width of 32, so its ends fall outside the columns
        // drawn.
        const double r = 10 + 9 * frame + 6 * k;
        for (int px = 0; px < p.w; ++px) {
            const double dx = px + 0.5 - p.w / 2.0;
            // Columns beyond the radius are skipped, which also keeps the square root below from
            // taking a negative number.
            if (std::fabs(dx) > r)
                continue;
            // Halving the circle's height flattens the arc into a low wave: radius 34 rises only
            // 17 rows.
            const double top = p.h - 2 - std::sqrt(r * r - dx * dx) * 0.5;
            p.rect(px, int(top), 1, 2, demoWithAlpha(kDust, 230 - 60 * frame - 40 * k));
        }
    }
}

// The hit of a stomp (64 x 32): a flash on the ground and stones thrown up.
void stompHit(const DemoPic& p, int frame)
{
    p.ellipse(32, 29, 10 + 6 * frame, 3, demoWithAlpha(kFlame, 230 - 70 * frame));
    for (int i = 0; i < 4; ++i) {
        const double side = i < 2 ? -1 : 1;
        // The first two stones go left and the last two right; the odd one of a pair lies 4 pixels
        // further out and 3 rows lower. Frame 0 puts the right pair at x 38 and 42.
        p.rect(int(32 + side * (6 + 6 * frame + 4 * (i % 2))), 22 - 5 * frame + 3 * (i % 2), 3, 3, kStone);
    }
}

// Chooses the effect by name. The lava and spark tests take a prefix; the others are exact, which
// keeps water_drop_drip_b (a splash in dark water) apart from water_drop_drip_b/w (a drop still
// forming). The empty string tells the caller that nothing was drawn.
std::string paintEffect(const DemoPic& p, const std::string& animation, int frame)
{
    if (animation == "explosion") {
        explosion(p, frame, kFire, kFlame);
    } else if (animation == "landmine") {
        explosion(p, frame, {150, 60, 30, 255}, kFire);
        p.rect(14, 40, 20, 4, kIron);
    } else if (animation == "impact") {
        impact(p, frame);
    } else if (animation.rfind("lava_blurp", 0) == 0) {
        lavaBlurp(p, frame);
    } else if (animation == "run_dust") {
        dustPuffs(p, frame);
    } else if (animation == "sweat_drips") {
        sweat(p, frame);
    } else if (animation == "motes") {
        motes(p, frame);
    } else if (animation.rfind("spark_", 0) == 0) {
        spark(p, frame, animation == "spark_sml" ? 4 : animation == "spark_med" ? 6 : 8);
    } else if (animation == "water_drop_drip_b" || animation == "water_drop_drip_w") {
        dripSplash(p, frame, animation.back() == 'b' ? kDarkWater : kWater);
    } else if (animation == "water_drop_drip_b/w") {
        dripForming(p, frame, kWater);
    } else if (animation == "water_drop_loop_b/w") {
        dropFalling(p, frame, kWater);
    } else if (animation == "water_drop_splash_b/w") {
        dropSplash(p, frame, kWater);
    } else if (animation == "stomp_wave") {
        stompWave(p, frame);
    } else if (animation == "stomp_hit") {
        stompHit(p, frame);
    } else {
        return {};
    }
    return "effect " + animation;
}

// --- set pieces -------------------------------------------------------------------------------

// The ruin's great door (64 x 64): a stone arch with two leaves that part by `open` pixels each.
void ruinDoor(const DemoPic& p, int open)
{
    p.rect(2, 6, 60, 58, kStone);
    p.ellipse(32, 14, 30, 12, kStone);
    p.rect(8, 16, 48, 48, kInk);
    const DemoColour leaf {100, 85, 70, 255};
    // Each leaf is narrowed in place, not slid away: its outer edge stays at 8 or 56 while its
    // width shrinks from 24. Closed, the leaves meet at 32; at open = 24 no width is left, and the
    // check below skips the edges and rings too.
    const int half = 24 - open;
    if (half > 0) {
        p.rect(8, 16, half, 48, leaf);
        p.rect(56 - half, 16, half, 48, leaf);
        p.rect(8 + half - 2, 16, 2, 48, demoShade(leaf, 0.6));
        p.rect(56 - half, 16, 2, 48, demoShade(leaf, 0.6));
        // The carved ring of each leaf.
        p.ring(8 + half / 2.0, 40, std::min(6.0, half / 2.0), 2, demoShade(leaf, 1.4));
        // The radius is capped at half the leaf's width, so the ring doesn't reach past a narrow
        // leaf: a leaf 6 wide gets radius 3.
        p.ring(56 - half / 2.0, 40, std::min(6.0, half / 2.0), 2, demoShade(leaf, 1.4));
    }
    p.rect(2, 6, 60, 3, demoShade(kStone, 1.3));
}

// The vault (64 x 64): a round steel door with bolts and a wheel; opening swings it aside.
void vault(const DemoPic& p, int open)
{
    p.rect(0, 0, 64, 64, demoShade(kIron, 0.7));
    p.disc(32, 32, 28, kInk);
    if (open == 0) {
        p.disc(32, 32, 27, kIron);
        p.ring(32, 32, 22, 2, demoShade(kIron, 0.6));
        for (int i = 0; i < 8; ++i) {
            const double a = 2 * std::numbers::pi * i / 8;
            p.disc(32 + 24 * std::cos(a), 32 + 24 * std::sin(a), 2, demoShade(kIron, 1.5));
        }
        p.burst(32, 32, 0, 10, 3, 0.5, 3, kHazard);
        p.ring(32, 32, 10, 2, kHazard);
    } else {
        // The door seen edge-on, narrower as it swings open, the dark vault behind.
        const double width = 27.0 - 9.0 * open;
        // The width is 18 at open = 1 and 9 at open = 2, and the centre follows it so that the
        // right edge stays at 62 and the door looks fixed on that side.
        p.ellipse(64 - width / 2 - 2, 32, width / 2, 27, kIron);
        p.rect(int(64 - width / 2 - 2), 5, 2, 54, demoShade(kIron, 1.4));
        p.rect(12, 26, 10, 10, demoWithAlpha(kHazard, 90));
    }
}

// A cog of the grinder (32 x 32) turned by frame.
void grinderCog(const DemoPic& p, int frame, DemoColour metal)
{
    // A frame turns the cog by 11.25 degrees. The eight teeth are 45 degrees apart, so they fall
    // on the same places again after four frames.
    const double turn = frame * std::numbers::pi / 16;
    p.burst(16, 14, 8, 14, 8, turn, 4, metal);
    p.disc(16, 14, 10, metal);
    p.disc(16, 14, 4, kInk);
    p.line(16, 14, 16 + 8 * std::cos(turn), 14 + 8 * std::sin(turn), 2, demoShade(metal, 1.5));
}

// The grinder's backdrop (32 x 32): a casing with rivets and a hazard band along the top.
void grinderBack(const DemoPic& p, const std::string& part)
{
    p.rect(0, 0, 32, 32, demoShade(kIron, 0.8));
    for (int i = 0; i < 32; i += 8)
        p.triangle(i, 0, i + 4, 0, i, 6, kHazard);
    p.rect(0, 6, 32, 1, kInk);
    for (int i = 4; i < 32; i += 12)
        p.disc(i, 26, 1.5, demoShade(kIron, 1.4));
    if (part == "left")
        p.rect(0, 0, 3, 32, kInk);
    else if (part == "right")
        p.rect(29, 0, 3, 32, kInk);
}

// A seven-segment digit (10 x 14): the promo screen's counter shows these.
void segmentDigit(const DemoPic& p, int digit)
{
    static constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Segments a to g: top, upper right, lower right, bottom, lower left, upper left, middle.
    static constexpr int kBars[7][4]
        = {{2, 1, 6, 2}, {7, 2, 2, 5}, {7, 7, 2, 5}, {2, 11, 6, 2}, {1, 7, 2, 5}, {1, 2, 2, 5}, {2, 6, 6, 2}};
    p.rect(0, 0, 10, 14, {10, 30, 15, 255});
    // Bit i of the digit's entry lights bar i, so the two tables must keep the same order of
    // segments. The digit is used as an index as it comes; the isdigit test in paintSetpiece is
    // what holds it to 0 to 9.
    for (int i = 0; i < 7; ++i)
        if (kSegments[digit] & (1 << i))
            p.rect(kBars[i][0], kBars[i][1], kBars[i][2], kBars[i][3], {120, 255, 140, 255});
}

// The animations are tested first, then the file names of the stills. A still arrives with an
// empty animation, so it can only match by name.
std::string paintSetpiece(const DemoPic& p, const std::string& name, const std::string& animation, int frame)
{
    if (animation == "ruin_bigdoor_opening") {
        // Frames 0 to 4 open the leaves by 0, 6, 12, 18 and 24 pixels, so the first matches the
        // closed door and the fifth the open one.
        ruinDoor(p, 6 * frame);
    } else if (animation == "ruin_bigdoor_open") {
        ruinDoor(p, 24);
    } else if (animation == "ruin_bigdoor_closed") {
        ruinDoor(p, 0);
    } else if (animation == "vault_closed") {
        vault(p, 0);
    } else if (animation == "vault_open") {
        vault(p, frame + 1);
    } else if (animation == "scrapgrinder_back") {
        grinderCog(p, frame, demoShade(kIron, 0.7));
    } else if (animation == "scrapgrinder_front") {
        grinderCog(p, frame, kIron);
        p.rect(14, 24, 4, 8, kInk);
    } else if (name.rfind("grinderback_", 0) == 0) {
        // Cuts the 12 characters of the prefix and the 4 of the extension: grinderback_left.png
        // has 20, so 4 are taken from position 12, giving "left".
        grinderBack(p, name.substr(12, name.size() - 16));
        return "grinder casing";
    } else if (name == "dsign.png") {
        // A screen in a steel frame: the counter's digits are drawn into its dark window.
        p.rect(0, 0, 160, 64, kIron);
        p.outline(0, 0, 160, 64, kInk);
        p.rect(10, 28, 140, 26, {10, 30, 15, 255});
        p.label("GEMS DUG", 10, kHazard);
        // drawDemoLabel is given the whole image, so the picture's corner is added by hand here;
        // the DemoPic calls around it count from that corner already.
        drawDemoLabel(p.img, p.x + 8, p.y + 4, "*", 1, kHazard);
        drawDemoLabel(p.img, p.x + 149, p.y + 4, "*", 1, kHazard);
        return "promo sign";
    } else if (name.size() == 7 && name.rfind("ds", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[2]))) {
        segmentDigit(p, name[2] - '0');
        return "counter digit";
    } else {
        return {};
    }
    return "set piece " + animation;
}

// --- critters, relics, prefab pieces, lights --------------------------------------------------

std::string paintCritter(const DemoPic& p, const std::string& animation, int frame)
{
    if (animation == "butterfly") {
        // The wings narrow and move in as they fold: their centres sit 4, 3 and 1.75 pixels from
        // the middle. The body goes on last to cover where they meet.
        const double spread = frame == 0 ? 6 : frame == 1 ? 4 : 1.5;
        const DemoColour wing {240, 120, 200, 255};
        p.ellipse(8 - spread / 2 - 1, 7, spread, 4, wing);
        p.ellipse(8 + spread / 2 + 1, 7, spread, 4, wing);
        p.rect(7, 4, 2, 8, kInk);
    } else if (animation == "firefly") {
        if (frame == 0)
            p.disc(8, 8, 5, demoWithAlpha(kFlame, 110));
        p.disc(8, 8, 2, frame == 0 ? kFlame : demoShade(kFlame, 0.6));
        p.rect(6, 5, 2, 2, kInk);
    } else if (animation == "bird") {
        const DemoColour body {90, 80, 150, 255};
        p.ellipse(12, 10, 6, 3.5, body);
        p.disc(6, 8, 2.5, body);
        p.rect(2, 8, 2, 1, kHazard);
        const int tip = frame == 0 ? 2 : frame == 1 ? 8 : 14;
        p.triangle(10, 9, 16, 9, 13, tip, demoShade(body, 1.3));
    } else if (animation == "frog") {
        const DemoColour skin {80, 170, 70, 255};
        const int lift = frame * 4;
        p.ellipse(12, 11 - lift, 7, 4, skin);
        p.disc(8, 7 - lift, 2, skin);
        p.disc(15, 7 - lift, 2, skin);
        p.rect(7, 6 - lift, 1, 1, kInk);
        p.rect(14, 6 - lift, 1, 1, kInk);
        // The legs rise only 2 rows a frame against the body's 4, so they trail behind and the
        // frog seems to stretch as it leaps.
        p.rect(5, 14 - lift + 2 * frame, 3, 2, skin);
        p.rect(16, 14 - lift + 2 * frame, 3, 2, skin);
    } else if (animation == "mouse") {
        const DemoColour fur {150, 140, 130, 255};
        p.ellipse(13, 11, 6, 3.5, fur);
        p.disc(7, 10, 2.5, fur);
        p.disc(8, 7, 1.5, {230, 170, 170, 255});
        p.rect(4, 10, 1, 1, kInk);
        p.line(19, 11, 23, 9, 1, fur);
        p.rect(10 + 2 * frame, 14, 1, 2, kInk);
        p.rect(15 - 2 * frame, 14, 1, 2, kInk);
    } else {
        return {};
    }
    return "critter " + animation;
}

std::string paintRelic(const DemoPic& p, const std::string& name)
{
    // A framed tablet with the relic's own picture and its name under it.
    p.rect(2, 2, 28, 28, {70, 50, 90, 255});
    p.outline(2, 2, 28, 28, kHazard);
    // Each branch draws its picture above row 23, where the shared label goes after the chain. A
    // new relic needs both a picture and a label.
    std::string label;
    if (name == "relic_pigirons.png") {
        p.rect(7, 8, 8, 12, kIron);
        p.rect(17, 8, 8, 12, kIron);
        p.rect(7, 8, 18, 2, demoShade(kIron, 1.5));
        label = "IRON";
    } else if (name == "relic_generosity.png") {
        p.disc(16, 14, 7, kHazard);
        p.disc(16, 14, 4, demoShade(kHazard, 0.7));
        label = "GIFT";
    } else if (name == "relic_lantern.png") {
        p.rect(12, 8, 8, 12, kFlame);
        p.outline(11, 7, 10, 14, kInk);
        p.rect(14, 4, 4, 3, kInk);
        label = "LAMP";
    } else if (name == "relic_automap.png") {
        p.rect(7, 7, 18, 14, {230, 215, 170, 255});
        p.line(9, 18, 15, 11, 1, {200, 60, 50, 255});
        p.line(15, 11, 22, 15, 1, {200, 60, 50, 255});
        label = "MAP";
    } else {
        return {};
    }
    p.label(label, 23, kWhite);
    return "relic";
}

std::string paintPrefabPiece(const DemoPic& p, const std::string& name)
{
    if (name == "door_open.png" || name == "door_locked.png") {
        p.rect(3, 0, 26, 32, kWood);
        p.outline(3, 0, 26, 32, demoShade(kWood, 0.5));
        if (name == "door_open.png") {
            p.rect(6, 3, 20, 29, kInk);
            p.rect(6, 3, 5, 29, demoShade(kWood, 0.8));
        } else {
            p.rect(6, 3, 20, 29, demoShade(kWood, 1.2));
            p.rect(12, 14, 8, 7, kHazard);
            p.ring(16, 14, 3.5, 1.5, kIron);
            p.rect(15, 16, 2, 3, kInk);
        }
        return "door";
    }
    if (name == "column_top.png") {
        p.rect(4, 0, 24, 6, kStone);
        p.rect(2, 6, 28, 4, demoShade(kStone, 1.2));
        for (int i = 7; i < 26; i += 6)
            p.rect(i, 10, 3, 22, demoShade(kStone, 0.8));
        p.rect(6, 10, 20, 22, kStone);
        for (int i = 9; i < 24; i += 5)
            p.rect(i, 10, 1, 22, demoShade(kStone, 0.7));
        return "column";
    }
    return {};
}

std::string paintLightAnimation(const DemoPic& p, const std::string& name, const std::string& animation, int frame)
{
    if (name == "lamp.png") {
        // A glass lamp on a brass foot (32 x 32).
        p.rect(10, 27, 12, 4, {180, 140, 60, 255});
        p.rect(14, 20, 4, 7, {180, 140, 60, 255});
        p.disc(16, 13, 8, demoWithAlpha(kFlame, 200));
        p.ring(16, 13, 8, 1, {180, 140, 60, 255});
        p.ellipse(16, 14, 2, 4, kFire);
        return "light lamp";
    }
    if (animation == "lantern") {
        // A hanging lantern whose flame flickers (16 x 32).
        p.rect(7, 0, 2, 8, kInk);
        p.rect(3, 8, 10, 3, kIron);
        p.rect(4, 11, 8, 14, demoWithAlpha(kFlame, 140));
        p.outline(3, 11, 10, 15, kIron);
        // Odd frames lift the flame a row and widen it by 1, while its height grows with the frame
        // number. At frame 3 it reaches from row 11 to 25, just the height of the glass, so
        // further frames would push it out.
        p.ellipse(8, 19 - frame % 2, 2 + frame % 2, 4 + frame, kFire);
        p.disc(8, 20, 1.5, kWhite);
        p.rect(3, 26, 10, 2, kIron);
    } else if (animation == "crystal_glow") {
        // A crystal that pulses (16 x 32).
        const DemoColour crystal {120, 220, 230, 255};
        p.disc(8, 20, 4 + frame, demoWithAlpha(crystal, 70));
        p.triangle(8, 8, 3, 22, 13, 22, crystal);
        p.triangle(3, 22, 13, 22, 8, 30, demoShade(crystal, 0.7));
        p.line(8, 10, 6, 20, 1, demoShade(crystal, 1.3));
    } else {
        return {};
    }
    return "light " + animation;
}

// A card for the sprite-drawing tests: opaque everywhere, with a gradient and an arrow pointing to
// the top-left corner, so every flip and turn of it can be told apart.
void probe(const DemoPic& p, int colourIndex)
{
    const DemoColour base = demoPaletteColour(colourIndex);
    // The brightness climbs from 0.5 in the top-left corner to just under 1.2 in the opposite one.
    // Rows count twice as much as columns, so the two directions stay distinct even on a square
    // card.
    for (int j = 0; j < p.h; ++j)
        for (int i = 0; i < p.w; ++i)
            p.rect(i, j, 1, 1, demoShade(base, 0.5 + 0.7 * (i + 2 * j) / double(p.w + 2 * p.h)));
    p.outline(0, 0, p.w, p.h, kInk);
    const int s = std::min(p.w, p.h);
    p.triangle(3, 3, 3 + s / 2, 3, 3, 3 + s / 2, kWhite);
    p.line(3 + s / 4.0, 3 + s / 4.0, p.w - 5, p.h - 5, 3, kWhite);
    // The arrow alone looks the same when a square card is mirrored along its diagonal; this mark
    // near the top-right corner breaks that symmetry.
    p.rect(p.w - 8, 2, 6, 3, kInk);
}

} // namespace

std::string paintDemoPicture(DemoSpriteImage& img, const std::string& sheet, int x, int y, const DemoSheetImage& image)
{
    const DemoPic p {img, x, y, image.width, image.height};
    std::string animation;
    int frame = -1;
    const bool animated = splitDemoPictureName(image.name, animation, frame);
    // Probes are recognised by name before the sheet is looked at, so they can sit on any sheet.
    if (image.name.rfind("probe_", 0) == 0) {
        // Mixes size and frame into the palette index so that cards differ: 16 by 16 gives 64 at
        // frame 0 and 74 at frame 2. The max keeps the starting value of -1 from lowering the
        // index.
        probe(p, image.width + 3 * image.height + 5 * std::max(frame, 0));
        return "probe card";
    }
    // A still is drawn as frame 0, so the -1 doesn't reach the painters' formulas.
    if (!animated)
        frame = 0;
    if (sheet == "fx")
        return paintEffect(p, animation, frame);
    if (sheet == "setpiece")
        return paintSetpiece(p, image.name, animated ? animation : std::string(), frame);
    if (sheet == "critter")
        return paintCritter(p, animation, frame);
    if (sheet == "relics")
        return paintRelic(p, image.name);
    if (sheet == "prefab")
        return paintPrefabPiece(p, image.name);
    if (sheet == "lights")
        return paintLightAnimation(p, image.name, animation, frame);
    return {};
}
