#include "DemoCharacterArt.h"

#include "DemoHudArt.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

constexpr DemoColour kBlack {0, 0, 0, 255};
constexpr DemoColour kWhite {255, 255, 255, 255};
constexpr DemoColour kInk {20, 16, 12, 255};

// What sets one character apart besides its colour.
struct Build
{
    int bodyRx; // half the body's width and height
    int bodyRy;
    int headR;
    int ears; // 0 pointed up, 1 floppy
    int hat; // 0 none, 1 cap, 2 tall hat, 3 hood, 4 headband, 5 helmet
    int face; // 0 plain, 1 tusks, 2 beard, 3 goggles
};

struct Character
{
    const char* name;
    DemoColour body;
    Build build;
};

// Colours far apart around the wheel and in brightness, builds varied so no two look alike.
const Character kCharacters[] = {
    {"hildi", {235, 120, 170, 255}, {9, 7, 6, 1, 4, 0}},
    {"macoran", {190, 110, 60, 255}, {12, 8, 6, 0, 1, 1}},
    {"grayson", {150, 150, 160, 255}, {11, 8, 6, 1, 0, 2}},
    {"rederix", {210, 50, 40, 255}, {10, 8, 6, 0, 5, 1}},
    {"hamm", {240, 200, 90, 255}, {13, 9, 7, 1, 0, 0}},
    {"wotan", {60, 90, 200, 255}, {12, 8, 6, 0, 5, 3}},
    {"archer", {60, 150, 70, 255}, {10, 7, 6, 0, 3, 0}},
    {"matheson", {120, 70, 150, 255}, {10, 8, 6, 1, 2, 0}},
    {"cold", {150, 220, 240, 255}, {9, 9, 6, 0, 3, 1}},
    {"mowg", {90, 60, 40, 255}, {13, 8, 7, 1, 0, 1}},
    {"swartz", {30, 30, 40, 255}, {10, 8, 6, 0, 2, 2}},
    {"adrick", {230, 140, 40, 255}, {11, 7, 5, 1, 1, 0}},
    {"kintyre", {110, 200, 120, 255}, {9, 8, 6, 1, 4, 2}},
    {"hermit", {170, 160, 120, 255}, {10, 8, 6, 1, 3, 2}},
    {"porcino", {250, 170, 150, 255}, {13, 9, 6, 0, 0, 0}},
    {"fisher", {40, 160, 170, 255}, {10, 8, 6, 1, 1, 3}},
    {"cultist", {120, 20, 60, 255}, {9, 9, 6, 0, 3, 3}},
};

DemoColour darker(DemoColour c) { return {uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2), 255}; }
DemoColour lighter(DemoColour c)
{
    return {uint8_t((c.r + 255) / 2), uint8_t((c.g + 255) / 2), uint8_t((c.b + 255) / 2), 255};
}

void ellipse(DemoSpriteImage& img, int x, int y, double cx, double cy, double rx, double ry, DemoColour c)
{
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) {
            const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                img.set(x + px, y + py, c);
        }
}

enum class Pose
{
    Stand,
    Sit,
    Run,
    Turn,
    Talk,
    Other,
};

Pose poseOf(const std::string& animation)
{
    const auto ends = [&](const char* suffix) {
        const std::string s = suffix;
        return animation.size() >= s.size() && animation.compare(animation.size() - s.size(), s.size(), s) == 0;
    };
    if (ends("_sit") || ends("_sitsmoke") || ends("_sit_blink") || ends("_relax"))
        return Pose::Sit;
    if (ends("_run"))
        return Pose::Run;
    if (ends("_turn"))
        return Pose::Turn;
    if (ends("_talk"))
        return Pose::Talk;
    if (ends("_stand"))
        return Pose::Stand;
    return Pose::Other;
}

// The boar of a picture, facing left.
void drawBoarFacingLeft(DemoSpriteImage& img, int x, int y, const Character& who, Pose pose, int frame)
{
    const DemoColour body = who.body;
    const DemoColour dark = darker(body);
    const Build& b = who.build;

    // A sitting character sits lower and shows no legs; a running one steps with its frame.
    const int sink = pose == Pose::Sit ? 3 : 0;
    const double cy = 22.5 + sink;
    if (pose != Pose::Sit) {
        const int step = pose == Pose::Run ? (frame % 2) * 2 : 0;
        for (const int legX : {10, 20})
            img.fillRect(x + legX + step, y + 27, 3, 5, dark);
        for (const int legX : {13, 23})
            img.fillRect(x + legX - step, y + 27, 3, 5, dark);
    }
    ellipse(img, x, y, 17.5, cy, b.bodyRx, b.bodyRy, body);
    // Facing the front while turning: the head sits in the middle, both eyes show.
    const double headX = pose == Pose::Turn ? 16.0 : 8.5;
    const double headY = cy - 5.0;
    ellipse(img, x, y, headX, headY, b.headR, b.headR, body);
    const int hx = x + int(headX), hy = y + int(headY);
    if (pose == Pose::Turn) {
        img.fillRect(hx - 3, hy - 1, 2, 2, kBlack);
        img.fillRect(hx + 2, hy - 1, 2, 2, kBlack);
        img.fillRect(hx - 1, hy + 2, 3, 2, {240, 170, 180, 255});
    } else {
        img.fillRect(hx - b.headR - 2, hy, 3, 4, {240, 170, 180, 255}); // snout
        img.fillRect(hx - 2, hy - 3, 2, 2, kBlack); // eye
        if (pose == Pose::Talk && frame % 2 == 0)
            img.fillRect(hx - b.headR - 1, hy + 4, 4, 2, kInk); // open mouth
    }
    // Ears: pointed up, or hanging by the head.
    if (b.ears == 0)
        img.fillRect(hx + 1, hy - b.headR - 2, 2, 3, dark);
    else
        img.fillRect(hx + b.headR - 1, hy - 2, 2, 5, dark);
    // Headgear.
    const int top = hy - b.headR;
    switch (b.hat) {
    case 1: // a cap with its peak to the front
        img.fillRect(hx - 3, top - 1, 7, 3, dark);
        img.fillRect(hx - 6, top + 1, 4, 1, dark);
        break;
    case 2: // a tall hat
        img.fillRect(hx - 3, top - 5, 6, 6, kInk);
        img.fillRect(hx - 5, top, 10, 1, kInk);
        break;
    case 3: // a hood over head and back
        img.fillRect(hx - 3, top - 1, 8, 3, dark);
        img.fillRect(hx + 3, top, 4, 6, dark);
        break;
    case 4: // a headband
        img.fillRect(hx - b.headR, top + 2, 2 * b.headR, 1, kWhite);
        break;
    case 5: // a round helmet with a lamp
        ellipse(img, x, y, headX, top + 1.0, b.headR, 2.5, {200, 200, 60, 255});
        img.fillRect(hx - 2, top - 1, 2, 2, kWhite);
        break;
    default:
        break;
    }
    // Face marks.
    switch (b.face) {
    case 1: // tusks
        img.fillRect(hx - b.headR, hy + 3, 1, 3, kWhite);
        break;
    case 2: // a beard
        img.fillRect(hx - b.headR + 1, hy + 3, 4, 4, lighter(dark));
        break;
    case 3: // goggles
        img.fillRect(hx - 4, hy - 3, 5, 2, {250, 230, 80, 255});
        break;
    default:
        break;
    }
    // A sitting character holds its tail to the ground; a plain mark of the frame otherwise.
    img.fillRect(x + 17 + b.bodyRx, int(cy) + y - 2, 2, 2, dark);
    if (pose == Pose::Other)
        img.fillRect(x + 28, y + 8 + (frame % 2) * 3, 3, 3, kWhite);
}

// The 32-pixel picture at (x, y) mirrored left to right.
void mirror(DemoSpriteImage& img, int x, int y)
{
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 16; ++px) {
            const DemoColour left = img.at(x + px, y + py);
            img.set(x + px, y + py, img.at(x + 31 - px, y + py));
            img.set(x + 31 - px, y + py, left);
        }
}

// One picture of a character facing right (the characters' sheet faces right; facing left
// mirrors it): the boar with its name in the top rows. Characters face left unless placed
// otherwise, so the name is written mirrored and reads the right way round on the stage.
void drawCharacter(DemoSpriteImage& img, int x, int y, const Character& who, Pose pose, int frame)
{
    drawBoarFacingLeft(img, x, y, who, pose, frame);
    std::string label = who.name;
    std::transform(label.begin(), label.end(), label.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    const int labelX = x + std::max(0, (32 - demoLabelWidth(label, 1)) / 2);
    drawDemoLabel(img, labelX, y, label, 1, lighter(who.body).r + lighter(who.body).g > 400 ? kInk : lighter(who.body));
    mirror(img, x, y);
}

} // namespace

const std::vector<std::string>& demoCharacterNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Character& c : kCharacters)
            out.emplace_back(c.name);
        return out;
    }();
    return names;
}

bool paintDemoCharacter(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image)
{
    if (image.name == "shadow.png") {
        for (int py = 0; py < image.height; ++py)
            for (int px = 0; px < image.width; ++px) {
                const double dx = (px + 0.5 - image.width / 2.0) / (image.width / 2.0);
                const double dy = (py + 0.5 - image.height / 2.0) / (image.height / 2.0);
                if (dx * dx + dy * dy <= 1.0)
                    img.set(x + px, y + py, {0, 0, 0, 110});
            }
        return true;
    }
    if (image.name == "wotan_weld.png") {
        img.fillDisc(x + image.width / 2, y + image.height / 2, image.width / 2 - 1, {255, 200, 90, 200});
        img.fillDisc(x + image.width / 2, y + image.height / 2, image.width / 4, {255, 255, 230, 255});
        return true;
    }
    std::string animation;
    int frame = 0;
    if (image.width != 32 || image.height != 32 || !splitDemoPictureName(image.name, animation, frame))
        return false;
    for (const Character& who : kCharacters) {
        const std::string prefix = std::string(who.name) + "_";
        if (animation.compare(0, prefix.size(), prefix) == 0) {
            drawCharacter(img, x, y, who, poseOf(animation), frame);
            return true;
        }
    }
    return false;
}

bool splitDemoPictureName(const std::string& name, std::string& animation, int& frame)
{
    const size_t dot = name.rfind(".png");
    const size_t bar = name.rfind('_', dot);
    if (dot == std::string::npos || bar == std::string::npos || bar + 1 >= dot)
        return false;
    for (size_t i = bar + 1; i < dot; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    animation = name.substr(0, bar);
    frame = std::stoi(name.substr(bar + 1, dot - bar - 1));
    return true;
}
