#pragma once
// What lives in a world (objects, miners, sequences) knows its world through this base: the world
// hands over its address as it takes the member in, and the member works on that world rather than
// on the one shown on screen. The member keeps the address while the world holds it; GUI thread
// only.
// A member that works on one part of its world includes that part's header alone and reaches it
// through the accessors below (`worldObjects().spawn(...)`), without all of World.h.

class StageHud;
class TileMap;
class World;
class WorldCamera;
class WorldMiners;
class WorldObjects;

class WorldMember
{
public:
    // Whether a world holds the member yet: a kind's constructor, a miner made for a test or a
    // sequence not yet started run without one, and the level editor's objects never have one.
    bool inWorld() const { return owner != nullptr; }
    // The holding world; ends the program when there is none (a world only updates and draws what
    // it holds, so a caller that reaches this without one is a fault of our own code).
    World& world() const;
    // The holding world's parts; like world(), they end the program when there is none.
    WorldObjects& worldObjects() const;
    WorldCamera& worldCamera() const;
    WorldMiners& worldMiners() const;
    StageHud& worldHud() const;
    TileMap& worldTiles() const;
    // Null when no world holds the member.
    World* worldIfAny() const { return owner; }
    // Called by the world that takes the member in.
    void attachToWorld(World& holder) { owner = &holder; }

protected:
    WorldMember() = default;
    ~WorldMember() = default;

private:
    World* owner = nullptr;
};
