#pragma once
// The objects of a stage: the object list in its fixed order, the objects made at run time waiting
// to join it, the spatial index over the list, and the queries by kind, cell and rectangle; in
// play also the update pass, the lights pass and the camera colliders. Every object it takes in
// (inserted, spawned or queued) gets its host's address. Owned by its host, the play world or the
// editor's map (`host.objects()`); GUI thread only.

#include "objects/GameObject.h"
#include "world/ObjectIndex.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class ObjectHost;
class TileMap;

// One element of the object and pending lists: the object's kind and the object.
struct ObjectEntry
{
    ObjectType type = 0;
    std::shared_ptr<Objects::GameObject> object;
};

class WorldObjects
{
public:
    // Objects updated per tick: those filed near the camera cell, this many columns and rows out.
    static constexpr int32_t kUpdateColumns = 11;
    static constexpr int32_t kUpdateRows = 7;

    using ObjectList = std::vector<std::shared_ptr<Objects::GameObject>>;

    // The objects belong to `owner`; the index covers `map` (both outlive this part: they are its
    // host and the host's map).
    WorldObjects(ObjectHost& owner, const TileMap& map);

    // Only loading and a checkpoint restore write the list directly; objects made at run time wait
    // in the pending list until the next tick.
    const std::deque<ObjectEntry>& list() const { return objects; }
    const std::vector<ObjectEntry>& pending() const { return pendingObjects; }
    const ObjectIndex& index() const { return *objectIndex; }
    // Grows whenever the object list gains, loses or reorders objects.
    uint64_t revision() const { return listRevision; }

    // Appends an object at once (loading and checkpoint restore).
    void insert(ObjectType type, std::shared_ptr<Objects::GameObject> object);
    // Exchanges the places of two elements of the list (the editor's draw order); positions
    // outside the list change nothing. The next refresh files the two again.
    void swapEntries(size_t a, size_t b);
    // Empties the list and the camera colliders and makes a new index over the tile map.
    void reset();
    // Files every object of the list under its cell rectangle, keyed in list order.
    void rebuildIndex();
    // Brings the index up to the list as it stands, touching only what changed since the last
    // rebuild or refresh: objects that joined are filed, those that left are taken out, those that
    // reported a move or an area change (GameObject::setCol and the like) are filed again. The
    // index then holds what rebuildIndex would build (the same leaves, the same entries). While
    // the list keeps its objects, a refresh costs the moves alone; after joins or departures, one
    // pass over the list. What a frame runs before its tick.
    void refreshIndex();
    // An object of this world moved or changed its area (GameObject reports it once until the
    // next refresh or rebuild).
    void noteMoved(std::shared_ptr<Objects::GameObject> object);
    // Drops removed objects (order kept), then buildVisuals and reset on each kept one.
    void compactAndReset();

    // Makes an object of a kind at the cell through the kinds registry and queues it; false, with
    // nothing queued, when the kind is refused.
    bool spawn(ObjectType type, int col, int row);
    bool spawnInto(std::shared_ptr<Objects::GameObject>& out, ObjectType type, int col, int row);
    // An ability container at the cell, given the ability.
    bool spawnAbilityContainer(int col, int row, uint32_t ability);
    // Queues an object made elsewhere when it is valid where it stands; answers that.
    bool queue(ObjectType type, std::shared_ptr<Objects::GameObject> object);

    // The objects of a kind, in list order.
    ObjectList ofType(ObjectType type) const;
    // The objects (of a kind) whose own cell is (col, row), found through the index.
    ObjectList ofTypeAtCell(ObjectType type, int col, int row) const;
    ObjectList atCell(int col, int row) const;
    // The objects whose indexed area touches a cell of the inclusive range (either order).
    ObjectList inRect(int x0, int x1, int y0, int y1) const;
    // The same, kept only where the object's current area still reaches the range.
    std::vector<ObjectEntry> entriesInRect(int x0, int y0, int x1, int y1) const;
    // The objects filed over the cell, in list order: true at the first that blocks it.
    bool blocksCell(int col, int row, int flags) const;

    // The objects a logic tick updates: every one filed in an index leaf near the camera cell.
    ObjectIndex::PayloadSet collectUpdateSet(int cameraCol, int cameraRow) const;
    // The object part of a logic tick: the update set is taken, the pending objects join the list
    // (they wait for the next tick), the set is updated in list order, and removed objects are
    // dropped. Objects may spawn, queue or remove objects while they update.
    void update(int cameraCol, int cameraRow);
    // Forgets the objects waiting to join (a checkpoint return).
    void clearPending() { pendingObjects.clear(); }
    // Appends the pending objects to the list in order.
    void appendPending();
    // Rebuilds the list without the removed objects, order kept.
    void dropRemoved();
    // An object of this world was removed (GameObject::remove): the next update pass drops it.
    // Until one is, the pass does not look at the objects' removal marks.
    void noteRemoval() { removalNoted = true; }
    // An object was removed since the removed ones were last dropped.
    bool removalPending() const { return removalNoted; }

    // The frame's lights pass over the objects: drawLight on each object of the list, in list order,
    // except those already known to draw no light (GameObject::drawsNoLight), which are not asked
    // again. Draws what asking every object draws, at the cost of the objects with lights.
    void drawLights(float alpha, int32_t elapsed);

    // Camera colliders (kinds 44 and 45), filled at load and at a checkpoint restore.
    const ObjectList& cameraColliders() const { return colliders; }
    void addCameraCollider(std::shared_ptr<Objects::GameObject> collider);
    void clearCameraColliders() { colliders.clear(); }
    // Every camera collider pushes the camera, in order (over a copy: a push may change the list).
    void pushCamera() const;

private:
    // An object as the index holds it: its key, kind and the rectangle it is filed under (none
    // when the index refused it: no area, or outside the map).
    struct Filed
    {
        uint32_t key = 0;
        ObjectType type = 0;
        std::shared_ptr<Objects::GameObject> object;
        IntRect rect;
        bool inIndex = false;
    };

    // The next key for an object joining the list (keys grow in list order, so ordering entries
    // by key is ordering them by list position).
    uint32_t takeKey();
    // The next key, handed to the object joining the list (it keeps it for its moves).
    void appendKeyOf(Objects::GameObject& object);
    // Forgets the reported moves: the objects are filed afresh.
    void forgetMoves();
    void file(Filed& filed);
    void unfile(const Filed& filed);

    ObjectHost* owner;
    const TileMap* map;
    std::deque<ObjectEntry> objects;
    // The index key of each element of `objects`, at the same position.
    std::deque<uint32_t> keys;
    uint32_t nextKey = 0;
    // What the index holds, in key order, and the list revision it was made for; kRefileAll when
    // the keys were renumbered or the index made anew, so the next refresh rebuilds.
    static constexpr uint64_t kRefileAll = UINT64_MAX;
    std::vector<Filed> filed;
    uint64_t filedRevision = kRefileAll;
    std::unique_ptr<ObjectIndex> objectIndex;
    std::vector<ObjectEntry> pendingObjects;
    // Objects that reported a move since the index last filed them, held until it has.
    ObjectList movedObjects;
    uint64_t listRevision = 0;
    // The objects of the list, in list order, whose drawLight is not yet known to be the base's.
    ObjectList lightCandidates;
    // An object was removed since the last dropRemoved.
    bool removalNoted = false;
    ObjectList colliders;
};
