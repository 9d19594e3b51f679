/*
 * Moves and draws a butterfly whose position is a cell plus a pixel offset. Each update saves the
 * old position, lets the player's cell or a lost perch end the rest, then moves the offset and
 * carries any excess into the cell. Drawing blends between the saved and the current position.
 */
#include "objects/kinds/Butterfly.h"

#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "world/World.h"

namespace {

const ObjectKindRegistration kButterfly("butterfly", objectFactory<Butterfly>());

constexpr SheetSize kObjectsAtlas {1024.0f, 1024.0f};
// A frame of the "objects" sheet and the shift that centres it.
struct WingFrame
{
    float x, y, width, height;
    float shift;
};
// The shift is half of what the frame leaves free in a 32-pixel cell: 8 for a width of 16, 12 for
// a width of 8.
constexpr WingFrame kResting[] = {{0, 256, 16, 16, 8}, {16, 256, 8, 16, 12}};
constexpr WingFrame kFlying[] = {{0, 272, 16, 16, 8}, {16, 272, 16, 16, 8}, {24, 256, 8, 16, 12}};
// Asked of the cell under a resting butterfly: is the perch still there.
constexpr int32_t kPerchKind = 4;
constexpr int32_t kPerchDirection = 0;

// One wrap of a pixel offset past a cell's size into the cell coordinate.
template <typename Move> void wrapOnce(int32_t& offset, int32_t cell, Move&& moveTo)
{
    // Cell * 32 + offset stays the same: an offset of 39 in cell 5 becomes 7 in cell 6. Exactly 32
    // is not wrapped.
    if (offset < -32) {
        moveTo(cell - 1);
        offset += 32;
    } else if (offset > 32) {
        moveTo(cell + 1);
        offset -= 32;
    }
}

} // namespace

Butterfly::Butterfly(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList Butterfly::fields()
{
    return {makeInt32Field(xOffset), makeInt32Field(yOffset), makeBoolField(resting)};
}

void Butterfly::update()
{
    // Saved before anything moves, since drawFront starts its blend here.
    prevCol = col;
    prevRow = row;
    prevXOffset = xOffset;
    prevYOffset = yOffset;
    ++ticks;
    World* stage = world();
    if (!stage)
        return;
    const Miner& player = stage->player();
    // A player arriving from column 4 at column 5 gives a speed of 32 to 39 to the right; one
    // arriving vertically has an equal prevCol and sends it left.
    if (player.col() == col && player.row() == row) {
        resting = false;
        // Away from the side the player came from.
        flightSpeed
            = player.prevCol() < col ? kMinSpeed + gameRand() % kSpeedSpread : -(gameRand() % kSpeedSpread) - kMinSpeed;
    }
    TileMap& map = stage->tiles();
    // A lost perch only clears the flag, so the climb begins on the next update, straight up if
    // flightSpeed is still 0.
    if (resting) {
        const int32_t below = row + 1;
        if (col >= 0 && col < map.width() && below >= 0 && below < map.height()
            && !map.isOccupied(col, below, kPerchKind, kPerchDirection))
            resting = false;
    } else {
        xOffset += flightSpeed;
        yOffset -= kRise;
        wrapOnce(yOffset, row, [this](int32_t to) { setRow(to); });
        wrapOnce(xOffset, col, [this](int32_t to) { setCol(to); });
    }
    if (row < 0) {
        resting = true;
        setRow(0);
    }
    if (col < 0 || col >= map.width() || row >= map.height())
        remove();
}

void Butterfly::drawFront(float alpha, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    const float fromX = float(prevCol * 32 + prevXOffset);
    const float fromY = float(prevRow * 32 + prevYOffset);
    const float x = fromX + (float(col * 32 + xOffset) - fromX) * alpha;
    const float y = fromY + (float(row * 32 + yOffset) - fromY) * alpha;
    const WingFrame* wing = nullptr;
    if (resting) {
        wing = &kResting[(ticks / 2) % 2 != 0 ? 0 : 1];
    } else {
        // Three frames span two ticks: on an odd tick at alpha 0.5, 15 / 7 picks frame 2.
        const int k = int((float(ticks % 2) * 10.0f + alpha * 10.0f) / 7.0f);
        wing = &kFlying[k < 0 ? 0 : (k > 2 ? 2 : k)];
    }
    const SpriteFrame frame = kObjectsAtlas.makeFrame(wing->x, wing->y, 0.0f, 0.0f, wing->width, wing->height);
    sprites->addComplex(x + wing->shift, y, 0.0f, NameHash("objects").value, &frame, 0xFFFFFFFFu);
}
