/*
 * Removes a point light once the tile under it is no longer the one it was made on. The
 * constructor takes a snapshot of the cell's type and image, fields() lists that snapshot after
 * the light's own fields, and update() compares it with the live cell through isValid().
 */
#include "objects/kinds/LightTileWatcher.h"

#include "objects/ObjectTypeRegistry.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"

namespace {

const ObjectKindRegistration kLightTileWatcherRegistered("light_tile_watcher", objectFactory<LightTileWatcher>());

// The tile the watcher looks at, on the stage it was made for (the play world or the editor's map).
const TileCell& watchedCell(const LightTileWatcher& watcher, int32_t col, int32_t row)
{
    const ObjectHost* stage = watcher.host();
    // A watcher with no host reads the empty tile, so isValid() fails for it unless the snapshot
    // was of an equally empty cell.
    return stage ? stage->tiles().tileAt(col, row) : TileMap::emptyTile();
}

} // namespace

LightTileWatcher::LightTileWatcher(ObjectHost& stage, int32_t col, int32_t row)
    : LightPoint(col, row)
{
    const TileCell& cell = stage.tiles().tileAt(col, row);
    tileType = cell.type;
    tileImage = cell.image;
}

SerialFieldList LightTileWatcher::fields()
{
    SerialFieldList list = LightPoint::fields();
    list.push_back(makeInt16Field(tileType));
    list.push_back(makeInt16Field(tileImage));
    return list;
}

bool LightTileWatcher::isValid()
{
    const TileCell& cell = watchedCell(*this, col, row);
    return cell.type == tileType && (!checkImage || cell.image == tileImage);
}

void LightTileWatcher::update()
{
    updateSwitch();
    if (!isValid())
        remove();
}

void LightTileWatcher::setLight(const RenderLight& settings)
{
    light = settings;
    heightSetting = int32_t(settings.height);
}
