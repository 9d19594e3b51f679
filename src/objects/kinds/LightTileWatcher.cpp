#include "objects/kinds/LightTileWatcher.h"

#include "objects/ObjectTypeRegistry.h"
#include "objects/ObjectWorld.h"
#include "render/GameRenderer.h"
#include "world/BaseWorld.h"

namespace {

const ObjectKindRegistration kRegistered("light_tile_watcher", objectFactory<LightTileWatcher>());

// The tile the watcher looks at: in the world that holds it, else (while its kind makes it, and
// in the level editor) in the world being played or edited.
const TileCell& watchedCell(const LightTileWatcher& watcher, int32_t col, int32_t row)
{
    const BaseWorld* world = Objects::tileWorldOf(watcher);
    return world ? world->tiles.tileAt(col, row) : TileMap::emptyTile();
}

// The light sits on the middle of its cell.
constexpr float kCellCentre = 16.0f;
constexpr float kCellSize = 32.0f;

} // namespace

LightTileWatcher::LightTileWatcher(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
    const TileCell& cell = watchedCell(*this, col, row);
    tileType = cell.type;
    tileImage = cell.image;
}

bool LightTileWatcher::isValid()
{
    const TileCell& cell = watchedCell(*this, col, row);
    return cell.type == tileType && cell.image == tileImage;
}

void LightTileWatcher::update()
{
    if (!isValid())
        remove();
}

void LightTileWatcher::drawLight(float, int32_t)
{
    if (!on)
        return;
    light.x = float(col) * kCellSize + kCellCentre;
    light.y = float(row) * kCellSize + kCellCentre;
    gameRenderer().addLight(light);
}
