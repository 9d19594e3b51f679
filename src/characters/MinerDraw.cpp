// The miner on screen: placement between logic ticks, ground shadow, combo glow, light and trail;
// and the start of waiting animation requests, which each logic tick runs by the animation clock.
#include "characters/Miner.h"

#include "core/NameHash.h"
#include "input/sound/SoundPlayer.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRender.h"
#include "world/World.h"

#include <algorithm>

namespace {

// The ground shadow: the last cell of the 512 x 512 "effects" sheet, 3 pixels above the anchor.
constexpr int kShadowCell = 255;
constexpr float kShadowLift = 3.0f;
// The shadow fades in to this alpha as the miner arrives on a new row.
constexpr float kShadowArrivalAlpha = 230.0f;
// The anchor of a miner within its cell: bottom centre, 4 pixels above the cell's bottom edge.
constexpr int kAnchorX = 16;
constexpr int kAnchorY = 28;
// The combo light: height, radius, its place from the drawn position, and the colour steps per
// combo level above the glow threshold (a blue light).
constexpr float kComboLightHeight = 30.0f;
constexpr int32_t kComboLightRadius = 800;
constexpr float kComboLightOffset = 16.0f;
constexpr int32_t kComboLightRedGreenStep = 8;
constexpr int32_t kComboLightBlueStep = 32;
// The logic tick of a finished frolic at which it ends in a leap or a bump.
constexpr int kFrolicEndTicks = 4;

constexpr uint32_t kWalkIn = minerAnimHash(MinerAnim::WalkIn);
constexpr uint32_t kWalkInLift = minerAnimHash(MinerAnim::WalkInElv);
constexpr uint32_t kWalkOut = minerAnimHash(MinerAnim::WalkOut);
constexpr uint32_t kFallStart = minerAnimHash(MinerAnim::FallStart);
constexpr uint32_t kFrolic = minerAnimHash(MinerAnim::Frolic);
constexpr uint32_t kFrolicLeap = minerAnimHash(MinerAnim::FrolicLeap);
constexpr uint32_t kCantDigUp = minerAnimHash(MinerAnim::CantDigUp);
constexpr uint32_t kEffectsTexture = NameHash("effects").value;

// Each byte of the colour times g, truncated; g is held to 0..1 so no byte leaves its range.
uint32_t scaledColour(uint32_t argb, float g)
{
    g = std::clamp(g, 0.0f, 1.0f);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= uint32_t(float((argb >> shift) & 0xFF) * g) << shift;
    return out;
}

// Cells are taken as 64-bit so that a neighbour of a miner at the edge of the integer range (a
// hostile level can place one there) is simply outside the map.
bool insideMap(const TileMap& tiles, int64_t col, int64_t row)
{
    return col >= 0 && row >= 0 && col < tiles.width() && row < tiles.height();
}

bool holdsTile(const TileMap& tiles, int64_t col, int64_t row)
{
    return insideMap(tiles, col, row) && tiles.tileAt(int32_t(col), int32_t(row)).type != 0;
}

float anchorX(int32_t col) { return float(int64_t(col) * 32 + kAnchorX); }
float anchorY(int32_t row, int32_t offsetY) { return float(int64_t(row) * 32 + kAnchorY + offsetY); }

} // namespace

void Miner::talk(uint16_t n)
{
    if (n == 0)
        return;
    soundPlayer().playSound(sheet == "boar" ? "talk_fred" : "talk_hildi", 1.0f, 0.0f);
    request(n % 2 ? MinerAnim::Sit : MinerAnim::SitTalk);
}

void Miner::draw(float fraction, int elapsedMicroseconds)
{
    if (!isActive())
        return;
    ability->draw(int(fraction));

    const float fromX = anchorX(previousCol);
    const float fromY = anchorY(previousRow, drawOffsetY);
    const float toX = anchorX(cellCol);
    const float toY = anchorY(cellRow, drawOffsetY);
    // The sheets face left: a miner facing right is mirrored.
    sprite.facingRight = facingDir != TileDir::Right;
    const Vec2f p = sprite.place(fromX, fromY, toX, toY, fraction);

    SpriteRender* sprites = currentSpriteRender();
    if (visible != 0 && sprites) {
        drawShadow(*sprites, p.x, fromY, toY, fraction);

        sprites->setBlendMode(kBlendAdditive);
        if (comboFlash) {
            const int k = int((2 - comboFlashTicks) * 10 + fraction * 10);
            const float f = float(k) / 30.0f;
            const uint32_t colour = scaledColour(glowColour, 1.0f - f);
            const uint32_t texture = NameHash(sheet).value;
            for (int i = 1; i <= 2; ++i) {
                const float d = float(i) * f * 10.0f;
                SpriteFrame grown = sprite.getFrame();
                grown.width += d;
                grown.height += d;
                sprites->addComplex(p.x - d / 2, p.y - d / 2, 0.0f, texture, &grown, colour);
                sprites->addComplex(p.x - d / 2, p.y - d / 2, 0.0f, texture, &grown, colour);
            }
        } else if (combo > kComboGlow) {
            const int level = int(float(combo - comboPrev) * fraction + float(comboPrev) - float(kComboGlow));
            RenderLight light;
            light.x = p.x + kComboLightOffset;
            light.y = p.y + kComboLightOffset;
            light.height = kComboLightHeight;
            light.red = kComboLightRedGreenStep * level;
            light.green = kComboLightRedGreenStep * level;
            light.blue = kComboLightBlueStep * level;
            light.radius = kComboLightRadius;
            gameRenderer().addLight(light);
        }
        if (combo > kComboGlow)
            sprite.drawTrail(unsigned(2 * combo - 2 * kComboGlow), trailColour);
        sprites->setBlendMode(kBlendAlpha);

        const uint32_t a = uint32_t(alpha) * (tint >> 24) / 255;
        sprite.draw(a << 24 | 0xFFFFFFu);
    }

    drawnX = p.x;
    drawnY = p.y;
    sprite.update(elapsedMicroseconds, FrameEvents::SoundsOnly);
}

void Miner::drawShadow(SpriteRender& sprites, float x, float fromY, float toY, float fraction)
{
    if (current == kWalkIn || current == kWalkInLift || current == kWalkOut)
        return;
    const World* stage = world();
    if (!stage)
        return;
    const TileMap& tiles = stage->tiles();
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    tiles.activeRegion(x0, x1, y0, y1);
    const int64_t below = int64_t(cellRow) + 1;
    SpriteFrame frame = SpriteGrid(512, 512, 32).cellFrame(kShadowCell);
    if (facingDir == TileDir::Right)
        frame.flipX();
    const uint32_t texture = kEffectsTexture;
    if (cellRow != previousRow) {
        if (below < tiles.height() - 1 && holdsTile(tiles, cellCol, below))
            sprites.addComplexAlpha(x, toY - kShadowLift, 0.0f, texture, &frame, int(fraction * kShadowArrivalAlpha));
        else if (below < y1 && insideMap(tiles, cellCol, below)
            && tiles.activityAt(cellCol, int32_t(below)).arrival != 0)
            sprites.addComplex(x, fromY - kShadowLift, 0.0f, texture, &frame, 0xFFFFFFFF);
    } else if (below < y1 && holdsTile(tiles, cellCol, below)) {
        sprites.addComplex(x, fromY - kShadowLift, 0.0f, texture, &frame, 0xFFFFFFFF);
    }
}

void Miner::syncAnimation()
{
    // A waiting request starts once the playing animation is over: a one-shot that passed its last
    // frame, or a loop that came round to its first (a loop never finishes, and an idle request
    // after "run" must not wait for ever). A fall's start gives way to any request. `current` is
    // what the sprite was last started on: the sprite itself reports "default" for a name its set
    // lacks, which would otherwise differ from every request and restart on every tick.
    const bool over = clock.finished || clock.looped;
    if ((current == kFallStart && requested != current) || (current != requested && over)) {
        startAnimation(requested);
        current = requested;
        sinceStart = sinceRequest;
    }
    if (clock.finished && current == kFrolic && sinceStart == kFrolicEndTicks) {
        const World* stage = world();
        const bool blocked = stage && holdsTile(stage->tiles(), cellCol, int64_t(cellRow) - 1);
        const uint32_t next = blocked ? kCantDigUp : kFrolicLeap;
        requested = current = next;
        startAnimation(next);
        sinceRequest = sinceStart = 0;
    }
}

void Miner::startAnimation(uint32_t animation)
{
    sprite.setAnimation(animation);
    clock.setAnimation(animation);
}
