/*
 * Counts down logic ticks, releases one sprite record whenever the count runs out, and moves,
 * fades, lights and erases those records on the front pass. update() calls the subclass's spawn(),
 * which appends to the list that drawFront() later ages and shortens. Random numbers are drawn in
 * the tick and in reset(), while drawing takes none, so the frame rate cannot shift the random
 * sequence. reset() gives the first countdown. On loaded data afterLoad() has to come before both,
 * because the modulo operations rely on the ranges it enforces.
 */
#include "objects/kinds/AmbientSpawners.h"

#include "core/GameRandom.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/FilledRect.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/PointLight.h"
#include "render/TextStyle.h"
#include "world/World.h"

#include <algorithm>
#include <string>

namespace {

const ObjectKindRegistration kDrips("fx_drips", objectFactory<WaterDrop>());
const ObjectKindRegistration kSparks("fx_sparks", objectFactory<Sparks>());
const ObjectKindRegistration kMotes("fx_motes", objectFactory<Motes>());

constexpr const char* kSheet = "fx";
constexpr float kCell = 32.0f;
constexpr const char* kSparkAnimations[] = {"spark_sml", "spark_med", "spark_big"};
constexpr float kSparkIntensity = 160.0f;
constexpr float kSparkIntensityStep = 60.0f;
constexpr float kSparkDecay = 0.25f;
constexpr float kSparkLightHeight = 8.0f;
constexpr float kSparkLightRise = 16.0f;
constexpr float kDropLanding = 2.0f;
// Occupancy asked of the cell a falling drop reaches: tiles only, downwards, pushed tiles too.
constexpr int kDropOccupancyFlags = 1;
constexpr int kDropDirection = 3;

// Each call makes a new sprite, so live drops, sparks and motes each run through their animation
// at their own pace.
std::shared_ptr<AnimatedSprite> fxSprite(const char* animation)
{
    auto sprite = std::make_shared<AnimatedSprite>(kSheet);
    sprite->setAnimation(NameHash(animation).value);
    return sprite;
}

std::vector<PropertyDescriptor> intervalRows(int32_t& minInterval, int32_t& maxInterval)
{
    return {
        numberProperty(PropInt32, "Minimum spawn interval\n(in ticks)", 1, AmbientSpawner::kMaxInterval, &minInterval,
            AmbientSpawner::kDefaultMinInterval),
        numberProperty(PropInt32, "Maximum spawn interval\n(in ticks)", 1, AmbientSpawner::kMaxInterval, &maxInterval,
            AmbientSpawner::kDefaultMaxInterval),
    };
}

// The tinted strip (x, y, w, h) and the tag at the object's cell (col * 32 + 4, row * 32 + 16).
void drawLabel(const Objects::GameObject& object, float y, float w, float h, uint32_t colour, const char* text)
{
    const float x = float(object.col) * kCell;
    drawFilledRectF(x, y, w, h, colour);
    TextBounds bounds;
    fontRenderer().drawString(&bounds, x + 4.0f, float(object.row) * kCell + 16.0f, text, &gTextStyleLeft);
}

} // namespace

// The flag matters only when the minimum interval exceeds the maximum: drips pass true and still
// draw a number, areas pass false and wait exactly the minimum.
AmbientSpawner::AmbientSpawner(int32_t col, int32_t row, bool moduloOfAnySpan)
    : Objects::GameObject(col, row)
    , moduloOfAnySpan(moduloOfAnySpan)
{
}

// The far edges are exclusive: an area at column 3 with width 2 covers columns 3 and 4.
bool AmbientSpawner::occupies(int32_t atCol, int32_t atRow)
{
    return atCol >= col && atCol < col + areaWidth && atRow >= row && atRow < row + areaHeight;
}

void AmbientSpawner::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = areaWidth;
    outHeight = areaHeight;
}

// The maximum itself is not reached: 30 and 60 give a span of 30 and so 30 to 59 ticks. With 60
// and 30 the span is -30. An area returns 60 without using up a random number, while for drips the
// remainder takes the sign of the drawn number, so a non-negative draw gives 60 to 89.
int32_t AmbientSpawner::drawInterval() const
{
    const int32_t span = maxInterval - minInterval;
    if (span == 0 || (span < 0 && !moduloOfAnySpan))
        return minInterval;
    return minInterval + gameRand() % span;
}

void AmbientSpawner::reset()
{
    // The new pair has a span of 1, whose only remainder is 0, so each countdown is 1 and the
    // spawner releases a sprite on every tick.
    if (minInterval == maxInterval) {
        minInterval = 1;
        maxInterval = 2;
    }
    countdown = drawInterval();
}

void AmbientSpawner::update()
{
    // A countdown of 1 spawns on this very tick, and a countdown of n on the nth update.
    --countdown;
    if (countdown > 0)
        return;
    // How many sprites live follows the drawn frames (they age and go while drawn), so it decides
    // only whether the new one is kept, never which numbers are drawn.
    const bool full = liveCount() >= kMaxLive;
    // The list was measured before this call. With 256 live sprites the spawn makes 257 and
    // dropNewest() takes it back to 256. That relies on spawn() appending at the end, since the
    // newest is removed with pop_back().
    spawn();
    if (full)
        dropNewest();
    countdown = drawInterval();
}

// Changes the member in place and stays silent when the value is already in range. A stored width
// of 0 with limits 1 and 100 becomes 1.
void AmbientSpawner::clampStored(int32_t& value, int32_t low, int32_t high, const char* member)
{
    if (value >= low && value <= high)
        return;
    const int32_t kept = std::clamp(value, low, high);
    logWarning(std::string(tag()) + " at (" + std::to_string(col) + ", " + std::to_string(row) + "): " + member + " "
        + std::to_string(value) + " is outside " + std::to_string(low) + " to " + std::to_string(high) + "; "
        + std::to_string(kept) + " is kept");
    value = kept;
}

void AmbientSpawner::afterLoad()
{
    // The sizes as loaded are kept so that areaChanged() runs only if clamping really altered the
    // area.
    const int32_t width = areaWidth;
    const int32_t height = areaHeight;
    clampStored(areaWidth, 1, kMaxSize, "width");
    clampStored(areaHeight, 1, kMaxSize, "height");
    clampStored(minInterval, 1, kMaxInterval, "minimum interval");
    clampStored(maxInterval, 1, kMaxInterval, "maximum interval");
    if (width != areaWidth || height != areaHeight)
        areaChanged();
}

AreaSpawner::AreaSpawner(int32_t col, int32_t row)
    : AmbientSpawner(col, row, false)
{
}

// The countdown is not stored; reset() draws a fresh one.
SerialFieldList AreaSpawner::fields()
{
    return {makeInt32Field(minInterval), makeInt32Field(maxInterval), makeInt32Field(areaWidth),
        makeInt32Field(areaHeight), makeInt32Field(margin), makeInt32Field(xOffset), makeInt32Field(yOffset)};
}

std::vector<PropertyDescriptor> AreaSpawner::editorProperties()
{
    std::vector<PropertyDescriptor> rows = intervalRows(minInterval, maxInterval);
    rows.push_back(numberProperty(PropInt32, "Width", 1, kMaxSize, &areaWidth, 1));
    rows.push_back(numberProperty(PropInt32, "Height", 1, kMaxSize, &areaHeight, 1));
    rows.push_back(numberProperty(PropInt32, "Margin", 1, kMaxMargin, &margin, 1));
    rows.push_back(numberProperty(PropInt32, "X Offset", -kMaxOffset, kMaxOffset, &xOffset, 0));
    rows.push_back(numberProperty(PropInt32, "Y Offset", -kMaxOffset, kMaxOffset, &yOffset, 0));
    return rows;
}

void AreaSpawner::afterLoad()
{
    AmbientSpawner::afterLoad();
    // With sizes of at least one cell, a margin of at most 15 leaves a span of at least 2 pixels.
    clampStored(margin, 1, kMaxMargin, "margin");
    clampStored(xOffset, -kMaxOffset, kMaxOffset, "x offset");
    clampStored(yOffset, -kMaxOffset, kMaxOffset, "y offset");
}

// For column 3, width 1, margin 2 and no offset, x is 96 + 2 + (0 to 27), so 98 to 125. The y
// range lies half a cell lower through the extra 16: row 3 and height 1 give 114 to 141. Swapping
// the two statements would hand the same random numbers to the other axis.
void AreaSpawner::spawnPosition(float& x, float& y) const
{
    x = float(col * 32 + xOffset + margin + gameRand() % (areaWidth * 32 - 2 * margin));
    y = float(row * 32 + yOffset + 16 + margin + gameRand() % (areaHeight * 32 - 2 * margin));
}

void AreaSpawner::drawEditorLabel(float, int32_t)
{
    drawLabel(*this, float(row) * kCell, float(areaWidth) * kCell, float(areaHeight) * kCell, kLabelColour, tag());
}

Motes::Motes(int32_t col, int32_t row)
    : AreaSpawner(col, row)
{
}

void Motes::spawn()
{
    Mote mote;
    spawnPosition(mote.x, mote.y);
    // Gives -0.05 to 0.049 pixels per frame on each axis, a slow drift in any direction. These two
    // draws follow the two for the position, and that order is part of the random sequence.
    mote.vx = float(gameRand() % 100) / 1000.0f - 0.05f;
    mote.vy = float(gameRand() % 100) / 1000.0f - 0.05f;
    mote.life = kLife;
    mote.sprite = fxSprite("motes");
    motes.push_back(std::move(mote));
}

// A parabola around half the lifetime: life 100 gives 250 - 2500 / 10 = 0, life 75 gives 187 and
// life 50 gives 250. The clamp is needed because the last frame can take life below zero, where
// the curve turns negative and could not be converted to an unsigned number.
uint32_t Motes::alphaAt(float life)
{
    const float d = life - kLife / 2.0f;
    return uint32_t(std::clamp(250.0f - d * d / 10.0f, 0.0f, 255.0f));
}

void Motes::drawFront(float alpha, int32_t elapsed)
{
    // Turns microseconds into frames of 16666 each, so a drawn frame that took 33332 moves and
    // ages a mote by 2.
    const float dt = float(elapsed) / kFrameMicros;
    for (auto it = motes.begin(); it != motes.end();) {
        Mote& mote = *it;
        mote.x += mote.vx * dt;
        mote.y += mote.vy * dt;
        mote.life -= dt;
        mote.sprite->update(elapsed);
        // The same point is passed twice because the motion already follows drawn time, which
        // leaves no step between ticks to blend.
        mote.sprite->place(mote.x, mote.y, mote.x, mote.y, alpha);
        // The shift binds before the OR: alpha fills the top byte over plain white, and at 250 or
        // less it fits there.
        mote.sprite->draw(alphaAt(mote.life) << 24 | 0xFFFFFFu);
        // erase() returns the iterator after the removed mote, so the loop must not advance again.
        // The reference `mote` is invalid from here on.
        it = mote.life <= 0.0f ? motes.erase(it) : it + 1;
    }
}

Sparks::Sparks(int32_t col, int32_t row)
    : AreaSpawner(col, row)
{
}

void Sparks::spawn()
{
    Spark spark;
    spawnPosition(spark.x, spark.y);
    // One draw picks both the animation and the starting light, so they stay matched: 160, 220 or
    // 280 from the smallest to the biggest.
    const int k = gameRand() % 3;
    spark.sprite = fxSprite(kSparkAnimations[k]);
    spark.intensity = kSparkIntensity + kSparkIntensityStep * float(k);
    sparks.push_back(std::move(spark));
}

void Sparks::drawFront(float alpha, int32_t elapsed)
{
    const float dt = float(elapsed) / kFrameMicros;
    for (auto it = sparks.begin(); it != sparks.end();) {
        Spark& spark = *it;
        spark.sprite->update(elapsed);
        spark.sprite->place(spark.x, spark.y, spark.x, spark.y, alpha);
        spark.sprite->draw(kColour);
        // A frame of normal length takes away a quarter. The light is added after the decay, so a
        // small spark goes 160, 120, 90 and lights two frames, while a big one goes 280, 210,
        // 157.5, 118, 88.6 and lights three after...
        spark.intensity -= dt * spark.intensity * kSparkDecay;
        if (spark.intensity > kLitAbove)
            gameRenderer().addLight(pointLight(
                spark.x, spark.y - kSparkLightRise, kSparkLightHeight, 300, 300, 400, int32_t(spark.intensity)));
        // The end of the animation removes a spark, not its brightness; it may go on being drawn
        // after its light has stopped.
        it = spark.sprite->finished ? sparks.erase(it) : it + 1;
    }
}

WaterDrop::WaterDrop(int32_t col, int32_t row)
    : AmbientSpawner(col, row, true)
{
}

SerialFieldList WaterDrop::fields()
{
    // The height is stored although the editor has no row for it. It counts for the occupied area,
    // while spawn() uses only the width.
    return {makeInt32Field(minInterval), makeInt32Field(maxInterval), makeInt32Field(areaWidth),
        makeInt32Field(areaHeight), makeInt32Field(yOffset)};
}

std::vector<PropertyDescriptor> WaterDrop::editorProperties()
{
    std::vector<PropertyDescriptor> rows = intervalRows(minInterval, maxInterval);
    rows.push_back(numberProperty(PropInt32, "Width", 1, kMaxSize, &areaWidth, 1));
    rows.push_back(numberProperty(PropInt32, "Y Offset", kMinOffset, 0, &yOffset, 0));
    return rows;
}

void WaterDrop::afterLoad()
{
    AmbientSpawner::afterLoad();
    clampStored(yOffset, kMinOffset, 0, "y offset");
}

void WaterDrop::spawn()
{
    Drop drop;
    // Picks a column first and then a place within it. Column 3 gives 96 + 16 - 13 + (0 to 25), so
    // x lies from 99 to 124 and keeps clear of the cell's edges.
    const int32_t column = col + gameRand() % areaWidth;
    drop.x = float(column * 32 + 16 + gameRand() % 26 - 13);
    // An offset of 0 starts the drop two rows below the object, and the lowest allowed offset of
    // -32 starts it one row below.
    drop.y = float((row + 2) * 32 + yOffset);
    drop.speed = 1.0f;
    drop.sprite = fxSprite("water_drop_drip_b/w");
    drops.push_back(std::move(drop));
}

void WaterDrop::drawFront(float alpha, int32_t elapsed)
{
    ObjectHost* holder = host();
    // A drop that falls past the bottom of the map meets nothing more.
    const float bottom = holder ? float(holder->tiles().height()) * kCell : 0.0f;
    for (auto it = drops.begin(); it != drops.end();) {
        Drop& drop = *it;
        // The position is saved before the fall because the sprite is placed where the frame
        // began; a landing therefore shows at its corrected height one frame later.
        const float startX = drop.x;
        const float startY = drop.y;
        // The falling step below tests the state again, so a drop that has just finished forming
        // starts to fall in the same frame.
        if (drop.state == Forming && drop.sprite->finished) {
            drop.state = Falling;
            drop.sprite->setAnimation(NameHash("water_drop_loop_b/w").value);
        }
        if (drop.state == Falling) {
            // A frame of 16666 microseconds adds about 0.53, so the first step takes the speed
            // from 1.0 to about 1.53 and moves the drop by that much.
            drop.speed += float(elapsed) * kFallPerMicro;
            drop.y += drop.speed;
            const int testCol = int(drop.x / kCell);
            // Looks one further step ahead, so the drop stops before it enters the occupied cell.
            // At y 92 with speed 6 the test reaches 98, which is row 3; if that is occupied, the
            // drop is set to 96 - 2 = 94.
            const int testRow = int((drop.y + drop.speed) / kCell);
            if (holder && holder->isCellOccupied(testCol, testRow, kDropOccupancyFlags, kDropDirection, true)) {
                drop.sprite->setAnimation(NameHash("water_drop_splash_b/w").value);
                drop.y = float(testRow) * kCell - kDropLanding;
                drop.state = Splashing;
            }
        }
        drop.sprite->update(elapsed);
        drop.sprite->place(startX, startY, startX, startY, alpha);
        drop.sprite->draw(kColour);
        // A splash lasts until its animation ends, while other drops go once they are below the
        // map. Without a host there is no bottom to compare with, so a drop that is not splashing
        // stays.
        const bool gone = drop.state == Splashing ? drop.sprite->finished : holder && drop.y > bottom;
        it = gone ? drops.erase(it) : it + 1;
    }
}

void WaterDrop::drawEditorLabel(float, int32_t)
{
    drawLabel(*this, float(row) * kCell + 24.0f, float(areaWidth) * kCell, 14.0f, kLabelColour, tag());
}
