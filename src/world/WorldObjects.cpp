#include "world/WorldObjects.h"

#include "objects/ObjectTypeRegistry.h"
#include "tiles/TileMap.h"

#include <algorithm>
#include <climits>
#include <optional>

WorldObjects::WorldObjects(ObjectHost& owner, const TileMap& map)
    : owner(&owner)
    , map(&map)
    , objectIndex(std::make_unique<ObjectIndex>(0, 0, 0, 0, kObjectIndexMinSide, kObjectIndexCapacity))
{
}

bool WorldObjects::blocksCell(int col, int row, int flags) const
{
    for (const auto& object : inRect(col, col, row, row))
        if (object->blocksCell(col, row, flags))
            return true;
    return false;
}

void WorldObjects::insert(ObjectType type, std::shared_ptr<Objects::GameObject> object)
{
    if (!object)
        return;
    object->attachTo(*owner);
    lightCandidates.push_back(object);
    appendKeyOf(*object);
    objects.push_back({type, std::move(object)});
    ++listRevision;
}

void WorldObjects::swapEntries(size_t a, size_t b)
{
    if (a == b || a >= objects.size() || b >= objects.size())
        return;
    // The keys stay where they are, so they still grow in list order; the objects take the key of
    // their new place.
    std::swap(objects[a], objects[b]);
    objects[a].object->listKey = keys[a];
    objects[b].object->listKey = keys[b];
    // The lights pass asks its candidates in list order.
    lightCandidates.clear();
    for (const ObjectEntry& entry : objects) {
        if (!entry.object->drawsNoLight())
            lightCandidates.push_back(entry.object);
    }
    ++listRevision;
}

void WorldObjects::appendKeyOf(Objects::GameObject& object)
{
    const uint32_t key = takeKey();
    keys.push_back(key);
    object.listKey = key;
}

void WorldObjects::noteMoved(std::shared_ptr<Objects::GameObject> object) { movedObjects.push_back(std::move(object)); }

void WorldObjects::forgetMoves()
{
    for (const auto& object : movedObjects)
        object->moveNoted = false;
    movedObjects.clear();
}

uint32_t WorldObjects::takeKey()
{
    if (nextKey == UINT32_MAX) {
        // Four billion objects joined this list: number the ones left afresh, in order; the next
        // refresh files them all again under their new keys.
        uint32_t key = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            objects[i].object->listKey = key;
            keys[i] = key++;
        }
        nextKey = key;
        filedRevision = kRefileAll;
    }
    return nextKey++;
}

void WorldObjects::reset()
{
    objects.clear();
    keys.clear();
    nextKey = 0;
    filed.clear();
    filedRevision = kRefileAll;
    lightCandidates.clear();
    removalNoted = false;
    colliders.clear();
    forgetMoves();
    ++listRevision;
    objectIndex
        = std::make_unique<ObjectIndex>(0, 0, map->width(), map->height(), kObjectIndexMinSide, kObjectIndexCapacity);
}

namespace {

// The rectangle an object is filed under: its cell to the cell past its width and height, in 64
// bits and clamped so that an object at the end of the int32 range cannot wrap.
IntRect indexRectOf(Objects::GameObject& object)
{
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return IntRect(object.col, object.row, clamp32(int64_t(object.col) + object.width()),
        clamp32(int64_t(object.row) + object.height()));
}

std::vector<std::shared_ptr<Objects::GameObject>> objectsOf(const ObjectIndex::PayloadSet& set)
{
    std::vector<std::shared_ptr<Objects::GameObject>> out;
    out.reserve(set.size());
    for (const ObjectIndexEntry& entry : set)
        out.push_back(entry.second.second);
    return out;
}

} // namespace

void WorldObjects::file(Filed& f)
{
    f.inIndex = objectIndex->insert(ObjectIndexEntry {f.key, {uint32_t(f.type), f.object}}, f.rect);
}

void WorldObjects::unfile(const Filed& f)
{
    if (f.inIndex)
        (void)objectIndex->remove(ObjectIndex::Item {ObjectIndexEntry {f.key, {uint32_t(f.type), f.object}}, f.rect});
}

void WorldObjects::rebuildIndex()
{
    filed.clear();
    filed.reserve(objects.size());
    // The keys grow in list order, so the entries come in the index's order and it is filed top
    // down in one go.
    ObjectIndex::ItemSet items;
    items.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const ObjectEntry& entry = objects[i];
        Filed f {keys[i], entry.type, entry.object, indexRectOf(*entry.object), false};
        f.inIndex = objectIndex->accepts(f.rect);
        if (f.inIndex)
            items.push_back({ObjectIndexEntry {f.key, {uint32_t(f.type), f.object}}, f.rect});
        filed.push_back(std::move(f));
    }
    objectIndex->rebuild(std::move(items));
    filedRevision = listRevision;
    forgetMoves();
}

void WorldObjects::refreshIndex()
{
    if (filedRevision == kRefileAll) {
        rebuildIndex();
        return;
    }
    if (filedRevision == listRevision) {
        // The same objects in the same order: only the reported moves. A reporter that is not in
        // the list (one still pending, or one refused on its way in) has no entry of its own.
        for (const auto& object : movedObjects) {
            object->moveNoted = false;
            const auto at = std::lower_bound(
                filed.begin(), filed.end(), object->listKey, [](const Filed& f, uint32_t key) { return f.key < key; });
            if (at == filed.end() || at->key != object->listKey || at->object != object)
                continue;
            const IntRect rect = indexRectOf(*object);
            if (rect == at->rect)
                continue;
            unfile(*at);
            at->rect = rect;
            file(*at);
        }
        movedObjects.clear();
        return;
    }
    // Objects joined or left: walk the list and what is filed side by side, both in key order.
    std::vector<Filed> now;
    now.reserve(objects.size());
    size_t j = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        for (; j < filed.size() && filed[j].key < keys[i]; ++j)
            unfile(filed[j]);
        const ObjectEntry& entry = objects[i];
        if (j < filed.size() && filed[j].key == keys[i] && filed[j].object == entry.object) {
            Filed f = std::move(filed[j++]);
            // An object that reported no move is where it was filed.
            const IntRect rect = entry.object->moveNoted ? indexRectOf(*entry.object) : f.rect;
            if (rect != f.rect) {
                unfile(f);
                f.rect = rect;
                file(f);
            }
            now.push_back(std::move(f));
            continue;
        }
        // Another object now holds this key (two swapped places): the one filed under it goes.
        if (j < filed.size() && filed[j].key == keys[i])
            unfile(filed[j++]);
        Filed f {keys[i], entry.type, entry.object, indexRectOf(*entry.object), false};
        file(f);
        now.push_back(std::move(f));
    }
    for (; j < filed.size(); ++j)
        unfile(filed[j]);
    filed = std::move(now);
    filedRevision = listRevision;
    forgetMoves();
}

void WorldObjects::dropRemoved()
{
    // Both lists compacted in step, order kept.
    removalNoted = false;
    size_t kept = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].object->isRemoved())
            continue;
        if (kept != i) {
            objects[kept] = std::move(objects[i]);
            keys[kept] = keys[i];
        }
        ++kept;
    }
    if (kept == objects.size())
        return;
    std::erase_if(lightCandidates, [](const auto& object) { return object->isRemoved(); });
    objects.resize(kept);
    keys.resize(kept);
    ++listRevision;
}

void WorldObjects::compactAndReset()
{
    dropRemoved();
    // By position over a count taken first: an object's reset may insert more (they are reset by
    // whoever inserts them), and holding the pointer keeps it alive if the list is cleared.
    const size_t count = objects.size();
    for (size_t i = 0; i < count && i < objects.size(); ++i) {
        const std::shared_ptr<Objects::GameObject> object = objects[i].object;
        object->buildVisuals();
        object->reset();
    }
}

bool WorldObjects::spawn(ObjectType type, int col, int row)
{
    std::shared_ptr<Objects::GameObject> made;
    return spawnInto(made, type, col, row);
}

bool WorldObjects::spawnInto(std::shared_ptr<Objects::GameObject>& out, ObjectType type, int col, int row)
{
    if (!ObjectTypeRegistry::instance().create(*owner, type, col, row, out))
        return false;
    out->attachTo(*owner);
    pendingObjects.push_back({type, out});
    return true;
}

bool WorldObjects::spawnAbilityContainer(int col, int row, uint32_t ability)
{
    std::shared_ptr<Objects::GameObject> made;
    if (!spawnInto(made, kObjectAbilityContainer, col, row))
        return false;
    if (auto* receiver = dynamic_cast<Objects::AbilityReceiver*>(made.get()))
        receiver->giveAbility(ability);
    return true;
}

bool WorldObjects::queue(ObjectType type, std::shared_ptr<Objects::GameObject> object)
{
    if (!object)
        return false;
    // Attached first: whether it may stand where it is can depend on this host's tiles.
    object->attachTo(*owner);
    if (!object->isValid())
        return false;
    pendingObjects.push_back({type, std::move(object)});
    return true;
}

WorldObjects::ObjectList WorldObjects::ofType(ObjectType type) const
{
    std::vector<std::shared_ptr<Objects::GameObject>> out;
    for (const ObjectEntry& entry : objects)
        if (entry.type == type)
            out.push_back(entry.object);
    return out;
}

namespace {

// The entries filed over the point whose object's own cell is the point, each once, in list
// order; without a type every kind counts.
std::vector<std::shared_ptr<Objects::GameObject>> filedAtCell(
    const ObjectIndex& index, std::optional<ObjectType> type, int col, int row)
{
    std::vector<ObjectIndexEntry> hits;
    index.collectAtPoint(col, row, hits);
    // A point on a leaf's edge reaches two leaves, so an object may come twice.
    ObjectIndex::PayloadSet unique(hits.begin(), hits.end());
    std::vector<std::shared_ptr<Objects::GameObject>> out;
    for (const ObjectIndexEntry& entry : unique) {
        const auto& object = entry.second.second;
        if ((!type || ObjectType(entry.second.first) == *type) && object->col == col && object->row == row)
            out.push_back(object);
    }
    return out;
}

// The index rectangle of the inclusive cell range, one past the larger bounds without wrapping.
IntRect cellRange(int x0, int x1, int y0, int y1)
{
    const auto past = [](int a, int b) { return int32_t(std::min<int64_t>(int64_t(std::max(a, b)) + 1, INT32_MAX)); };
    return IntRect(std::min(x0, x1), std::min(y0, y1), past(x0, x1), past(y0, y1));
}

} // namespace

WorldObjects::ObjectList WorldObjects::ofTypeAtCell(ObjectType type, int col, int row) const
{
    return filedAtCell(*objectIndex, type, col, row);
}

WorldObjects::ObjectList WorldObjects::atCell(int col, int row) const
{
    return filedAtCell(*objectIndex, std::nullopt, col, row);
}

WorldObjects::ObjectList WorldObjects::inRect(int x0, int x1, int y0, int y1) const
{
    ObjectIndex::PayloadSet found;
    objectIndex->collectInRect(cellRange(x0, x1, y0, y1), found);
    return objectsOf(found);
}

std::vector<ObjectEntry> WorldObjects::entriesInRect(int x0, int y0, int x1, int y1) const
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    ObjectIndex::PayloadSet found;
    objectIndex->collectInRect(cellRange(x0, x1, y0, y1), found);
    std::vector<ObjectEntry> out;
    for (const ObjectIndexEntry& entry : found) {
        Objects::GameObject& object = *entry.second.second;
        if (int64_t(object.col) + object.width() >= x0 && int64_t(object.row) + object.height() >= y0
            && x1 >= object.col && y1 >= object.row)
            out.push_back({ObjectType(entry.second.first), entry.second.second});
    }
    return out;
}

ObjectIndex::PayloadSet WorldObjects::collectUpdateSet(int cameraCol, int cameraRow) const
{
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    ObjectIndex::PayloadSet set;
    objectIndex->collectNear(
        IntRect(clamp32(int64_t(cameraCol) - kUpdateColumns), clamp32(int64_t(cameraRow) - kUpdateRows),
            clamp32(int64_t(cameraCol) + kUpdateColumns), clamp32(int64_t(cameraRow) + kUpdateRows)),
        set);
    return set;
}

void WorldObjects::appendPending()
{
    // Taken out first: nothing that runs while they join can add to the list being walked.
    std::vector<ObjectEntry> joining;
    joining.swap(pendingObjects);
    for (ObjectEntry& entry : joining) {
        lightCandidates.push_back(entry.object);
        appendKeyOf(*entry.object);
        objects.push_back(std::move(entry));
    }
    if (!joining.empty())
        ++listRevision;
}

void WorldObjects::update(int cameraCol, int cameraRow)
{
    // The set holds its own pointers, so objects spawned, queued or removed by an update change
    // neither the walk nor the lifetime of the object being updated.
    const ObjectIndex::PayloadSet updateSet = collectUpdateSet(cameraCol, cameraRow);
    appendPending();
    for (const ObjectIndexEntry& entry : updateSet) {
        entry.second.second->update();
        entry.second.second->playAnimationTick();
    }
    // Only a removal marks an object to drop, and every removal is noted (objects cannot be
    // unmarked), so a pass without one has nothing to drop.
    if (removalNoted)
        dropRemoved();
}

void WorldObjects::drawLights(float alpha, int32_t elapsed)
{
    // Over a copy: a light may not change the list being walked. An object without lights answers
    // the base's drawLight, which draws nothing, every time, so leaving it out changes nothing.
    const ObjectList asked = lightCandidates;
    for (const auto& object : asked)
        object->drawLight(alpha, elapsed);
    std::erase_if(lightCandidates, [](const auto& object) { return object->drawsNoLight(); });
}

void WorldObjects::addCameraCollider(std::shared_ptr<Objects::GameObject> collider)
{
    colliders.push_back(std::move(collider));
}

void WorldObjects::pushCamera() const
{
    const ObjectList taken = colliders;
    for (const auto& collider : taken)
        if (auto* pusher = dynamic_cast<Objects::CameraPusher*>(collider.get()))
            pusher->pushCamera();
}
