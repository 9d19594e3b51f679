// The lighting and background passes of a stage: ambient colour and light zones, and the parallax
// layers of the stage's background set.
#include "world/BaseWorld.h"

#include "core/NameHash.h"
#include "effects/BackgroundDefs.h"
#include "render/BasicCamera.h"
#include "render/FilledRect.h"
#include "render/GameRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kBackgroundSets[] = {"Forest", "Blue Caves", "Molten", "Ruin", nullptr, "Scrap Overworld",
    "Scrap Cave", "Dark Temple", "Darkest Temple", "Undergound Ocean"};
// The night ambient: halved, with this much blue added, and the light multiplier divided by 1.2.
constexpr float kNightBlue = 0.078431375f;
constexpr float kNightAttenuationDivisor = 1.2f;
// The layers are placed in the coordinates of the 640 x 360 play view centred here.
constexpr int kViewCentreX = 320;
constexpr int kViewCentreY = 180;

int clampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Ceiling of a / b for b > 0.
int64_t ceilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// One layer's placement. Positions are 64-bit so that extreme camera positions, offsets or speeds
// from a level or definition file cannot overflow; copies that lie wholly outside the view are
// skipped arithmetically rather than one by one, so a far-away layer costs nothing.
class LayerPainter
{
public:
    LayerPainter(
        SpriteRender& sprites, const BackgroundLayer& layer, const SpriteFrame& frame, int screenW, int screenH)
        : sprites(sprites)
        , layer(layer)
        , frame(frame)
        , W(screenW)
        , H(screenH)
        , w(pixels(frame.width))
        , h(pixels(frame.height))
        , gapX(layer.gapX)
        , gapY(layer.gapY)
        , offsetX(layer.offsetX)
        , offsetY(layer.offsetY)
    {
    }

    void paint(int64_t X, int64_t Y)
    {
        if (!drawable())
            return;
        // Speed times camera can pass the 64-bit range; an eighth of it cannot.
        int64_t px = int64_t(__int128(layer.scrollSpeedX) * X / 8);
        const int64_t py = -int64_t(__int128(layer.scrollSpeedY) * Y / 8);
        if (layer.scrollMode == kScrollLoopX || layer.scrollMode == kScrollLoopY || layer.scrollMode == kScrollLoopXY) {
            // The first copy starts less than one period left of the view.
            const int64_t period = gapX + w;
            const int64_t past = gapX + w + (offsetX - px);
            if (past < 0)
                px -= ceilDiv(-past, period) * period;
        }
        const int64_t left = offsetX - px;
        const int64_t base = H / 2 + offsetY + py;
        switch (layer.scrollMode) {
        case kScrollLoopX:
            loopX(left, base);
            break;
        case kScrollLoopY:
            loopY(left, base);
            break;
        case kScrollLoopXY:
            loopXY(left, base);
            break;
        case kScrollCentered:
            centered(left, base);
            break;
        case kScrollFit:
            fit();
            break;
        default:
            break;
        }
    }

private:
    // A scaled size, bounded far beyond any view so that sums of sizes, offsets and camera
    // positions stay inside 64 bits.
    static int64_t pixels(float size)
    {
        constexpr double kLimit = double(int64_t(1) << 40);
        return int64_t(std::clamp(double(size), -kLimit, kLimit));
    }

    // A layer without a picture draws nothing, and a repeating layer whose step along a repeated
    // axis is zero or negative is skipped: its copies would never leave the view.
    bool drawable() const
    {
        if (w <= 0 || h <= 0)
            return false;
        const int mode = layer.scrollMode;
        if ((mode == kScrollLoopX || mode == kScrollLoopY || mode == kScrollLoopXY) && gapX + w <= 0)
            return false;
        if ((mode == kScrollLoopY || mode == kScrollLoopXY) && gapY + h <= 0)
            return false;
        return true;
    }

    void copy(int64_t x, int64_t y)
    {
        sprites.addComplex(float(x), float(y), 0.0f, NameHash("bgs").value, &frame, layer.bgColor);
    }
    void fill(int64_t x, int64_t y, int64_t fw, int64_t fh, uint32_t colour)
    {
        drawFilledRect(clampToInt(x), clampToInt(y), clampToInt(fw), clampToInt(fh), colour);
    }
    // Fills of the whole width above a top edge and below a bottom edge, overlapping it by a pixel.
    void fillAbove(int64_t top, uint32_t colour)
    {
        if (top > 0)
            fill(0, 0, W, top + 1, colour);
    }
    void fillBelow(int64_t bottom, uint32_t colour)
    {
        if (bottom < H)
            fill(0, bottom - 1, W, H - bottom + 1, colour);
    }

    void loopX(int64_t left, int64_t base)
    {
        copy(left, base);
        copy(left + w - 1, base);
        if (layer.hasUpperColour())
            fillAbove(base, layer.upperColor);
        if (layer.hasLowerColour())
            fillBelow(base + h, layer.lowerColor);
        if (gapX > 0)
            fill(left + w - 1, base, gapX + 2, h, layer.upperColor);
    }

    // The runs of repeated copies start at base; these skip, without drawing them, the copies
    // that lie (with the gap fill beside them) wholly below or above the view.
    int64_t firstUpward(int64_t base) const
    {
        const int64_t step = h + gapY;
        const int64_t below = base - gapY - 1 - H;
        return below >= 0 ? base - (below / step + 1) * step : base;
    }
    int64_t firstDownward(int64_t base) const
    {
        const int64_t step = h + gapY;
        const int64_t above = -(base + h + gapY + 1);
        return above >= 0 ? base + (above / step + 1) * step : base;
    }

    void loopY(int64_t left, int64_t base)
    {
        if (left + 1 > 0)
            fill(0, 0, left + 1, H, layer.lowerColor);
        if (left + w - 1 < W)
            fill(left + w - 1, 0, W - (left + w - 1), H, layer.upperColor);
        const int64_t step = h + gapY;
        // Upward while the copy's bottom edge lies below the top of the view; downward while its
        // top edge lies above the bottom of the view. The copy at base is drawn by both runs.
        for (int64_t y = firstUpward(base); y + h > 0; y -= step) {
            copy(left, y);
            if (gapY > 0)
                fill(left, y - gapY - 1, w, gapY + 2, layer.upperColor);
        }
        for (int64_t y = firstDownward(base); y < H; y += step) {
            copy(left, y);
            if (gapY > 0)
                fill(left, y + h - 1, w, gapY + 2, layer.lowerColor);
        }
    }

    // Two copies side by side with the gap between them in the upper colour; the gap above or
    // below the row in `verticalColour`.
    void row(int64_t left, int64_t y, bool gapAbove, uint32_t verticalColour)
    {
        copy(left, y);
        copy(left + w + gapX, y);
        if (gapX > 0)
            fill(left + w - 1, y, gapX + 2, h, layer.upperColor);
        if (gapY > 0) {
            const int64_t gapTop = gapAbove ? y - gapY - 1 : y + h - 1;
            fill(left, gapTop, 2 * w + gapX, gapY + 2, verticalColour);
        }
    }

    void loopXY(int64_t left, int64_t base)
    {
        const int64_t step = h + gapY;
        if (layer.hasUpperColour())
            for (int64_t y = firstUpward(base); y + h > 0; y -= step)
                row(left, y, true, layer.upperColor);
        if (layer.hasLowerColour())
            for (int64_t y = firstDownward(base); y < H; y += step)
                row(left, y, false, layer.lowerColor);
    }

    void centered(int64_t left, int64_t base)
    {
        copy(left, base);
        if (layer.hasUpperColour())
            fillAbove(base, layer.upperColor);
        if (layer.hasLowerColour())
            fillBelow(base + h, layer.lowerColor);
        if (layer.hasUpperColour() && left > 0)
            fill(0, base, left + 1, h, layer.upperColor);
        if (layer.hasLowerColour() && left + w < W)
            fill(left + w - 1, base, W - (left + w) + 1, h, layer.lowerColor);
    }

    void fit()
    {
        copy(offsetX, offsetY);
        copy(offsetX + w, offsetY);
        if (layer.hasUpperColour())
            fillAbove(offsetY, layer.upperColor);
        if (layer.hasLowerColour())
            fillBelow(offsetY + h, layer.lowerColor);
    }

    SpriteRender& sprites;
    const BackgroundLayer& layer;
    const SpriteFrame& frame;
    const int64_t W, H;
    const int64_t w, h;
    const int64_t gapX, gapY, offsetX, offsetY;
};

} // namespace

const char* backgroundSetName(int32_t index, bool night)
{
    if (index < 0 || index >= int32_t(std::size(kBackgroundSets)))
        return nullptr;
    if (index == 0 && night)
        return "NightForest";
    return kBackgroundSets[index];
}

void BaseWorld::applyLighting(int32_t x, int32_t y)
{
    float r = float(stage.ambient[0]) / 255.0f;
    float g = float(stage.ambient[1]) / 255.0f;
    float b = float(stage.ambient[2]) / 255.0f;
    float m = float(stage.lightMultiplier) / 32768.0f;
    if (night && stage.background == 0) {
        r *= 0.5f;
        g *= 0.5f;
        b = b * 0.5f + kNightBlue;
        m /= kNightAttenuationDivisor;
    }
    for (const LightZone& zone : lightZones) {
        if (zone.radius <= 0)
            continue; // no area to blend over, and 1 - d / 0 has no value
        const double dx = double(x) - double(zone.col) * 32.0;
        const double dy = double(y) - double(zone.row) * 32.0;
        const float d = float(std::sqrt(dx * dx + dy * dy));
        const float hb = std::clamp(1.0f - d / float(zone.radius), 0.0f, 1.0f);
        r = hb * float(zone.red) / 255.0f + (1.0f - hb) * r;
        g = hb * float(zone.green) / 255.0f + (1.0f - hb) * g;
        b = hb * float(zone.blue) / 255.0f + (1.0f - hb) * b;
    }
    gameRenderer().setAmbientColour(r, g, b);
    gameRenderer().setAttenuation(m);
    lightZones.clear();
}

void BaseWorld::drawBackground(int32_t x, int32_t y)
{
    const char* setName = backgroundSetName(stage.background, night != 0);
    if (!setName)
        return;
    const std::vector<BackgroundLayer> layers = backgroundLayersByName(setName);
    SpriteRender* sprites = currentSpriteRender();
    BasicCamera* camera = gameRenderer().getCamera();
    if (layers.empty() || !sprites || !camera)
        return;
    const BasicCamera saved = *camera;
    int W = GameRenderer::kScreenWidth;
    int H = GameRenderer::kScreenHeight;
    gameRenderer().getScreenSize(&W, &H);
    camera->setCentre(kViewCentreX, kViewCentreY);
    camera->apply();
    const int64_t X = int64_t(x) + stage.backgroundOffsetX;
    const int64_t Y = int64_t(y) + stage.backgroundOffsetY - 180;
    const SpriteSheet& sheet = getSpriteRegistry().getSheet("bgs");
    for (const BackgroundLayer& layer : layers) {
        SpriteFrame frame = sheet.getFrame(layer.imageHash);
        frame.width *= float(layer.scaleX);
        frame.height *= float(layer.scaleY);
        LayerPainter(*sprites, layer, frame, W, H).paint(X, Y);
    }
    *camera = saved;
    camera->apply();
}
