/*
 * Builds a small world from a text picture and steps it by hand. The shorter constructors delegate
 * to the last one, supplying a default "rock" definition and the shared BlockRegistry, so the
 * setup exists once.
 */
#include "support/ObjectStage.h"

#include "characters/Miner.h"
#include "support/AsciiTileMap.h"
#include "tiles/BlockRegistry.h"

ObjectStage::ObjectStage(std::string_view picture)
    : ObjectStage(picture, R"({"rock": {"BlockGUID": 1, "Reactions": {"occupied": "core_occupied"}}})")
{
}

ObjectStage::ObjectStage(std::string_view picture, std::string_view tileDefs)
    : ObjectStage(picture, tileDefs, BlockRegistry::instance())
{
}

ObjectStage::ObjectStage(std::string_view picture, std::string_view tileDefs, const BlockRegistry& registry)
    : defs(tileDefs, registry)
{
    world.tiles() = tileMapFromAscii(picture, TileLegend().add('#', "rock"));
    world.objects().reset();
}

ObjectStage::~ObjectStage() = default;

void ObjectStage::placePlayer(int col, int row)
{
    world.player().placeAt(col, row);
    world.player().active = 1;
}

void ObjectStage::insert(ObjectType kind, std::shared_ptr<Objects::GameObject> object)
{
    world.objects().insert(kind, std::move(object));
}

void ObjectStage::tick(int count)
{
    // Each pass forces one tick's length before its frame, so tick(3) runs three frames; zero or
    // less runs none.
    for (int i = 0; i < count; ++i) {
        world.forceFrame(true, World::kTickMicros);
        world.runFrame();
    }
}
