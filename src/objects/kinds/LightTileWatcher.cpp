#include "objects/kinds/LightTileWatcher.h"

#include "objects/ObjectTypeRegistry.h"
#include "objects/ObjectWorld.h"
#include "world/BaseWorld.h"

namespace {

const ObjectKindRegistration kRegistered("light_tile_watcher", objectFactory<LightTileWatcher>());

// The tile the watcher looks at: in the world that holds it, else (while its kind makes it, and
// in the level editor) in the world being played or edited.
const TileCell& watchedCell(const LightTileWatcher& watcher, int32_t col, int32_t row)
{
    const BaseWorld* world = Objects::tileWorldOf(watcher);
    return world ? world->tiles().tileAt(col, row) : TileMap::emptyTile();
}

} // namespace

LightTileWatcher::LightTileWatcher(int32_t col, int32_t row)
    : LightPoint(col, row)
{
    const TileCell& cell = watchedCell(*this, col, row);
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
