/*
 * Draws a heap shape filled with the look of the tile it rests on. buildVisuals() reads the tile
 * below and keeps its image, and both draw passes combine that image with the chosen shape through
 * drawPile(). isValid() tells whether the spot still suits a pile: something must occupy the cell
 * below and the pile's own cell must be free.
 */
#include "objects/kinds/TilePile.h"

#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "tiles/Block.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"

namespace {

const ObjectKindRegistration kPile("tile_pile", objectFactory<TilePile>());

const uint32_t kTilesSheet = NameHash("tiles").value;

} // namespace

TilePile::TilePile(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

SerialFieldList TilePile::fields()
{
    return {makeInt16Field(renderId), makeByteField(xOffset), makeByteField(yOffset)};
}

std::vector<PropertyDescriptor> TilePile::editorProperties()
{
    return {numberProperty(PropImage, "Render ID", kFirstShape, kLastShape, &renderId, kFirstShape),
        numberProperty(PropByte, "X offset", -32, 32, &xOffset, 0),
        numberProperty(PropByte, "Y offset", -32, 32, &yOffset, 0)};
}

bool TilePile::isValid()
{
    ObjectHost* stage = host();
    // The test against INT32_MAX has to come before row + 1, which would overflow.
    if (!stage || row == INT32_MAX || !stage->tiles().contains(col, row) || !stage->tiles().contains(col, row + 1))
        return false;
    constexpr int32_t kFlags = OccupancyQuery::TilePile;
    return stage->isCellOccupied(col, row + 1, kFlags, 0, true) && !stage->isCellOccupied(col, row, kFlags, 0, true);
}

void TilePile::buildVisuals()
{
    const ObjectHost* stage = host();
    // Without a stage or a cell below, the earlier base image is kept. The tile is read only here,
    // so a later change to it shows after the next call.
    if (!stage || row == INT32_MAX || !stage->tiles().contains(col, row + 1))
        return;
    const TileCell& below = stage->tiles().tileAt(col, row + 1);
    baseImage = tileImageId(below.type, below.image);
}

void TilePile::drawPile(float alpha) const
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    // Slides from the previous cell to the current one: from column 4 to 5 at alpha 0.25, x is
    // 4.25 * 32 = 136 before the offset.
    const float x = (float(prevCol) + float(col - prevCol) * alpha) * 32.0f + float(xOffset);
    const float y = (float(prevRow) + float(row - prevRow) * alpha) * 32.0f + float(yOffset);
    sprites->addTileOvr2Indexed(x, y, baseImage, renderId, kTilesSheet, 0xFFFFFFFFu);
}

void TilePile::drawBack(float alpha, int32_t) { drawPile(alpha); }

void TilePile::drawFront(float alpha, int32_t) { drawPile(alpha); }
