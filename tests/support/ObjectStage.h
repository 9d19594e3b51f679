#pragma once
// A small play world for object tests: a map drawn as text ('#' a solid rock, '.' empty), kinds
// made for it through the registry (they know it from then on; it is not shown on screen), the
// player standing at a cell, and frames run as the game runs them, each with a logic tick:
// the object index rebuilt, tiles, miners, then the objects in list order, then the passes.
//
//     ObjectStage stage(R"(
//         ....
//         ..#.
//         ####
//     )");
//     stage.placePlayer(0, 1);
//     auto deco = stage.make<DecoObject>(kind, 2, 0);   // through the kinds registry
//     stage.tick(3);

#include "objects/ObjectTypeRegistry.h"
#include "support/ScopedTileDefs.h"
#include "world/World.h"

#include <memory>
#include <string_view>

class BlockRegistry;

class ObjectStage
{
public:
    explicit ObjectStage(std::string_view picture);
    // The same with tile definitions of the test's own; '#' is the tile named "rock".
    ObjectStage(std::string_view picture, std::string_view tileDefs);
    // The same with the behaviours of a registry of the test's own.
    ObjectStage(std::string_view picture, std::string_view tileDefs, const BlockRegistry& registry);
    ~ObjectStage();
    ObjectStage(const ObjectStage&) = delete;
    ObjectStage& operator=(const ObjectStage&) = delete;

    // The player stands at the cell from now on (its state reset).
    void placePlayer(int col, int row);
    // Appends an object to the world's list (as loading does).
    void insert(ObjectType kind, std::shared_ptr<Objects::GameObject> object);
    // Makes a kind at the cell through the registry and appends it; null (nothing added) when the
    // kind refused. The object is handed back as T (null when it is another class).
    template <typename T> std::shared_ptr<T> make(ObjectType kind, int col, int row)
    {
        std::shared_ptr<Objects::GameObject> made;
        if (!ObjectTypeRegistry::instance().create(world, kind, col, row, made))
            return nullptr;
        insert(kind, made);
        return std::dynamic_pointer_cast<T>(made);
    }
    // `count` frames, each with a logic tick.
    void tick(int count = 1);

    ScopedTileDefs defs;
    World world;
};
