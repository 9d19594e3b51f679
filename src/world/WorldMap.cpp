/*
 * Stores a world map in two binary files and reads it back: a graph of stages with their doors,
 * and a layout with each stage's place and each connector's shape. Records carry their byte
 * length, and the same fields() lists drive writing and reading. Stages, doors and connectors are
 * all found by hashes of names. Reading a graph empties both the stages and the connectors and
 * refills only the stages. Reading a layout creates nothing and only changes entries already
 * there, so the graph comes first, then connect() for the connectors, then the layout.
 */
#include "world/WorldMap.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SafeName.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

void writeBlob(ByteWriter& out, Serializable& record)
{
    // The record is serialized into a buffer of its own first, because its length has to stand in
    // front of its bytes.
    Bytes blob;
    serializeFields(blob, record);
    out.write(uint32_t(blob.size()));
    out.writeBytes(blob.data(), blob.size());
}

// A u32 key and a u32 length followed by that many bytes; false when the bytes run out.
bool readKeyedBlob(ByteReader& in, uint32_t& key, std::span<const uint8_t>& blob)
{
    uint32_t length = 0;
    if (!in.read(key) || !in.read(length))
        return false;
    blob = in.take(length);
    return in.ok();
}

// Layout records have no key in front: a stage is matched by the name inside its blob, a connector
// by the key inside.
bool readSizedBlob(ByteReader& in, std::span<const uint8_t>& blob)
{
    uint32_t length = 0;
    if (!in.read(length))
        return false;
    blob = in.take(length);
    return in.ok();
}

std::string where(std::string_view source) { return std::string(source) + ": "; }

} // namespace

SerialFieldList WorldMap::StageInfo::Door::fields()
{
    // The order here is the order in the file, so moving or inserting a field would misread maps
    // already saved. The owner is not stored; readGraph() sets it again.
    return {makeStringField(name), makeInt32Field(col), makeInt32Field(row), makeStringField(targetLevel),
        makeStringField(targetEntry), makeBoolField(isArrival), makeBoolField(isExit)};
}

// The two names are joined without a separator: door "east" of stage "cave" gives "caveeast", and
// a door without an owner gives just "east".
std::string WorldMap::StageInfo::Door::label() const { return (owner ? owner->name : std::string()) + name; }

SerialFieldList WorldMap::StageInfo::fields()
{
    // The doors are not in this list, since writeGraph() puts them after the stage's blob as
    // records of their own. Whether a stage is hidden or a label travels only in the layout.
    return {makeStringField(name), makeInt32Field(mapX), makeInt32Field(mapY), makeInt32Field(imageOffsetX),
        makeInt32Field(imageOffsetY), makeInt32Field(widthTiles), makeInt32Field(heightTiles), makeInt32Field(gemCount),
        makeInt32Field(pearlCount), makeInt32Field(fastTravelCol), makeInt32Field(fastTravelRow),
        makeInt32Field(loreCount), makeBoolField(hasMetaPuzzle), makeInt32Field(relicCount)};
}

SerialFieldList WorldMap::StageLayoutData::fields()
{
    // The name is the only link back to the graph's stage. The position is in both files, and the
    // one from the layout replaces the graph's when it is read afterwards.
    return {makeStringField(name), makeInt32Field(x), makeInt32Field(y), makeBoolField(hidden), makeBoolField(label)};
}

SerialFieldList WorldMap::ConnectorData::fields()
{
    // readLayout() skips a blob shorter than kBlobSize, so that constant has to stay in step with
    // this list.
    return {makeInt32Field(key), makeInt32Field(orientation), makeInt32Field(ratio)};
}

uint32_t WorldMap::connectorKey(const Door& a, const Door& b)
{
    const std::string first = a.label(), second = b.label();
    // Putting the greater label first makes the key independent of argument order: "caveeast" and
    // "minewest" give the hash of "minewestcaveeast" either way. Renaming a stage or door changes
    // the key, and a saved connector record then no longer finds its connector.
    return NameHash(first > second ? first + second : second + first).value;
}

WorldMap::StageInfo* WorldMap::findStage(uint32_t key) const
{
    const auto found = stageMap.find(key);
    // The map keeps ownership. Null means either an unknown key or a slot that holds no stage.
    return found != stageMap.end() ? found->second.get() : nullptr;
}

WorldMap::StageInfo* WorldMap::findStage(std::string_view stageName) const
{
    return findStage(NameHash(stageName).value);
}

WorldMap::StageInfo& WorldMap::addStage(const std::string& stageName)
{
    auto& slot = stageMap[NameHash(stageName).value];
    // A stage already filed under this name is destroyed with its doors, so pointers to them,
    // including those held by connectors, must not be used afterwards.
    slot = std::make_unique<StageInfo>();
    slot->name = stageName;
    return *slot;
}

WorldMap::Connector& WorldMap::connect(Door& exit, Door& other)
{
    Connector& connector = connectorMap[connectorKey(exit, other)];
    // Connecting the same pair again starts afresh and drops any orientation and ratio read from a
    // layout. The connector only points at the doors, which must outlive it.
    connector = Connector {};
    connector.doorA = &exit;
    connector.doorB = &other;
    return connector;
}

// The name goes into the path unchecked here; saving and loading each test it with
// isSafeDataName() before the path is used.
std::string WorldMap::graphPath() const { return std::string(kFolder) + "/" + mapName + ".grf"; }

std::string WorldMap::layoutPath() const { return std::string(kFolder) + "/" + mapName + ".map"; }

// --- writing ---------------------------------------------------------------------------------

void WorldMap::writeGraph(Bytes& out) const
{
    // The sequence is magic, stage count, then per stage its key, sized blob, door magic, door
    // count and the doors, each with key and sized blob. readGraph() has to follow it step by
    // step.
    ByteWriter writer(out);
    writer.write(kGraphMagic);
    writer.write(uint32_t(stageMap.size()));
    for (const auto& [key, stage] : stageMap) {
        writer.write(key);
        // A slot without a stage is still written, as a default record with no doors, so that the
        // number of records matches the count already written.
        StageInfo empty;
        StageInfo& record = stage ? *stage : empty;
        writeBlob(writer, record);
        writer.write(kDoorBlockMagic);
        writer.write(uint32_t(record.doors.size()));
        for (auto& [doorKey, door] : record.doors) {
            writer.write(doorKey);
            writeBlob(writer, door);
        }
    }
}

void WorldMap::writeLayout(Bytes& out) const
{
    ByteWriter writer(out);
    writer.write(kLayoutMagic);
    writer.write(uint32_t(stageMap.size()));
    for (const auto& [key, stage] : stageMap) {
        StageLayoutData record;
        if (stage) {
            record.name = stage->name;
            record.x = stage->mapX;
            record.y = stage->mapY;
            record.hidden = stage->hidden;
            record.label = stage->isLabel;
        }
        writeBlob(writer, record);
    }
    writer.write(kConnectorBlockMagic);
    writer.write(uint32_t(connectorMap.size()));
    for (const auto& [key, connector] : connectorMap) {
        ConnectorData record;
        // The doors are not stored. The key alone ties the record to its connector, which must
        // exist under the same key when the layout is read.
        record.key = key;
        record.orientation = connector.orientation;
        record.ratio = connector.ratio;
        writeBlob(writer, record);
    }
}

namespace {

bool saveImage(const std::string& mapName, const std::string& path, const Bytes& image)
{
    // Checked before the folder is created or anything is written, so a refused name leaves the
    // disk untouched.
    if (!isSafeDataName(mapName)) {
        logWarning("world map \"" + mapName + "\": not a plain name, nothing written");
        return false;
    }
    // The error is not looked at: if the folder cannot be made, the write below fails and is the
    // one reported.
    std::error_code error;
    std::filesystem::create_directories(WorldMap::kFolder, error);
    if (!writeFileAtomically(path, image)) {
        logWarning(path + ": could not be written");
        return false;
    }
    return true;
}

} // namespace

bool WorldMap::saveGraph() const
{
    Bytes image;
    writeGraph(image);
    return saveImage(mapName, graphPath(), image);
}

bool WorldMap::saveLayout() const
{
    Bytes image;
    writeLayout(image);
    return saveImage(mapName, layoutPath(), image);
}

// --- reading ---------------------------------------------------------------------------------

bool WorldMap::limitRead(StageInfo& stage)
{
    // Becomes true once any value had to be changed and stays so; the caller uses it only to warn,
    // and the stage is kept.
    bool limited = false;
    auto pull = [&limited](int32_t& value, int32_t low, int32_t high) {
        const int32_t kept = std::clamp(value, low, high);
        limited = limited || kept != value;
        value = kept;
    };
    pull(stage.mapX, -kMaxCoordinate, kMaxCoordinate);
    pull(stage.mapY, -kMaxCoordinate, kMaxCoordinate);
    pull(stage.imageOffsetX, -kMaxCoordinate, kMaxCoordinate);
    pull(stage.imageOffsetY, -kMaxCoordinate, kMaxCoordinate);
    pull(stage.widthTiles, 0, kMaxMinimapTiles);
    pull(stage.heightTiles, 0, kMaxMinimapTiles);
    // -1 passes unchanged here, and anything lower becomes -1.
    pull(stage.fastTravelCol, -1, kMaxCoordinate);
    pull(stage.fastTravelRow, -1, kMaxCoordinate);
    for (int32_t* count : {&stage.gemCount, &stage.pearlCount, &stage.loreCount, &stage.relicCount})
        pull(*count, 0, kMaxItemCount);
    for (auto& [key, door] : stage.doors) {
        pull(door.col, -kMaxCoordinate, kMaxCoordinate);
        pull(door.row, -kMaxCoordinate, kMaxCoordinate);
    }
    return limited;
}

bool WorldMap::readGraph(std::span<const uint8_t> bytes, std::string_view source)
{
    // Connectors point at doors inside the stages, so the two are emptied together. This happens
    // before the first check, so even a failed read leaves nothing of the previous map.
    connectorMap.clear();
    stageMap.clear();
    ByteReader in(bytes);
    uint32_t magic = 0, count = 0;
    if (!in.read(magic) || !in.read(count)) {
        logWarning(where(source) + "too short for a world-map graph, no stages read");
        return false;
    }
    // The magic values are not checked: the file's layout alone decides.
    WarningTally warnings;
    // Turns false when the count is cut or a record is dropped, while reading goes on. A false
    // result can therefore come with usable stages; values merely pulled into range do not count
    // against it.
    bool whole = true;
    if (count > kMaxStages) {
        warnings.add(where(source) + "the graph claims " + std::to_string(count) + " stages; only the first "
            + std::to_string(kMaxStages) + " are read");
        count = kMaxStages;
        whole = false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t key = 0, doorMagic = 0, doorCount = 0;
        std::span<const uint8_t> blob;
        if (!readKeyedBlob(in, key, blob) || !in.read(doorMagic) || !in.read(doorCount)) {
            logWarning(where(source) + "stage record " + std::to_string(i) + " runs past the end; kept "
                + std::to_string(stageMap.size()) + " stages");
            return false;
        }
        if (doorCount > kMaxDoorsPerStage) {
            // Its door records cannot be skipped without reading them: the rest of the file is
            // not trusted.
            logWarning(where(source) + "stage record " + std::to_string(i) + " claims " + std::to_string(doorCount)
                + " doors (at most " + std::to_string(kMaxDoorsPerStage) + "); kept " + std::to_string(stageMap.size())
                + " stages");
            return false;
        }
        // Built outside the map and stored only at the end of the loop, so leaving early in the
        // door loop discards it without a trace.
        auto stage = std::make_unique<StageInfo>();
        deserializeFields(*stage, blob);
        // A stage is filed under its name's hash, a door under its name's: a record under another
        // key would shadow or stand in for another stage, and every lookup by name would miss it.
        bool keyed = NameHash(stage->name).value == key;
        // The doors are read even when the stage's key is already known to be wrong, because the
        // next stage record starts only after them.
        for (uint32_t d = 0; d < doorCount; ++d) {
            uint32_t doorKey = 0;
            std::span<const uint8_t> doorBlob;
            if (!readKeyedBlob(in, doorKey, doorBlob)) {
                // The stage is dropped whole: none is made from bytes that were not there.
                logWarning(where(source) + "door record " + std::to_string(d) + " of stage record " + std::to_string(i)
                    + " runs past the end; kept " + std::to_string(stageMap.size()) + " stages");
                return false;
            }
            Door read;
            deserializeFields(read, doorBlob);
            if (NameHash(read.name).value != doorKey) {
                warnings.add(where(source) + "a door record is not filed under its name's hash; it is dropped");
                whole = false;
                continue;
            }
            // Of two door records with the same key, the later one wins.
            Door& door = stage->doors[doorKey];
            door = std::move(read);
            // Set after the move, which would overwrite it. The stage's address stays the same
            // when its unique_ptr is moved into the map, so the pointer remains valid.
            door.owner = stage.get();
        }
        if (!keyed) {
            warnings.add(where(source) + "a stage record is not filed under its name's hash; it is dropped");
            whole = false;
            continue;
        }
        if (limitRead(*stage))
            warnings.add(
                where(source) + "a stage record holds sizes or places past the map's limits; they are pulled in");
        // A later record with the same key replaces the earlier stage and its doors; no connector
        // can point at those, as all were cleared at the start.
        stageMap[key] = std::move(stage);
    }
    return whole;
}

bool WorldMap::readLayout(std::span<const uint8_t> bytes, std::string_view source)
{
    ByteReader in(bytes);
    uint32_t magic = 0, count = 0;
    // Unlike the graph, a layout is refused when its magic differs, before any stage is touched.
    if (!in.read(magic) || magic != kLayoutMagic || !in.read(count)) {
        logWarning(where(source) + "not a world-map layout, nothing applied");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::span<const uint8_t> blob;
        // Stages updated before a failure keep their new values; nothing is rolled back.
        if (!readSizedBlob(in, blob)) {
            logWarning(where(source) + "stage record " + std::to_string(i) + " runs past the end");
            return false;
        }
        if (blob.empty())
            continue;
        StageLayoutData record;
        deserializeFields(record, blob);
        const auto found = stageMap.find(NameHash(record.name).value);
        // A stage the graph does not have is passed over, so an older layout can still be applied
        // to a changed map.
        if (found == stageMap.end())
            continue;
        if (!found->second) {
            stageMap.erase(found);
            continue;
        }
        StageInfo& stage = *found->second;
        stage.mapX = std::clamp(record.x, -kMaxCoordinate, kMaxCoordinate);
        stage.mapY = std::clamp(record.y, -kMaxCoordinate, kMaxCoordinate);
        stage.hidden = record.hidden;
        stage.shown = !record.hidden;
        // In the editor the label mark already on the stage is kept, while position and visibility
        // still come from the file.
        if (!editor)
            stage.isLabel = record.label;
    }
    // Both variables are reused: from here on, the count is that of the connectors.
    if (!in.read(magic) || magic != kConnectorBlockMagic || !in.read(count)) {
        logWarning(where(source) + "no connector block after the stages; the connectors stay as they are");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::span<const uint8_t> blob;
        if (!readSizedBlob(in, blob)) {
            logWarning(where(source) + "connector record " + std::to_string(i) + " runs past the end");
            return false;
        }
        if (blob.empty())
            continue;
        // Each record is read into a fresh one; a short record says nothing whole and is skipped.
        if (blob.size() < ConnectorData::kBlobSize) {
            logWarning(where(source) + "connector record " + std::to_string(i) + " is too short, skipped");
            continue;
        }
        ConnectorData record;
        deserializeFields(record, blob);
        const auto found = connectorMap.find(record.key);
        if (found == connectorMap.end())
            continue;
        found->second.orientation = record.orientation;
        found->second.ratio = record.ratio;
    }
    return true;
}

bool WorldMap::loadGraph()
{
    // Emptied here as well, because a refused name or an unreadable file returns before
    // readGraph() would do it.
    connectorMap.clear();
    stageMap.clear();
    if (!isSafeDataName(mapName)) {
        logWarning("world map \"" + mapName + "\": not a plain name, no graph read");
        return false;
    }
    const std::string path = graphPath();
    const auto bytes = readWholeFile(path, kMaxFileBytes);
    if (!bytes) {
        logWarning(path + ": missing or unreadable, the map has no stages");
        return false;
    }
    return readGraph(*bytes, path);
}

bool WorldMap::loadLayout()
{
    if (!isSafeDataName(mapName))
        return false;
    const std::string path = layoutPath();
    // A map without a layout file is no failure: the stages keep the positions read from the
    // graph.
    if (!pathExists(path))
        return true;
    const auto bytes = readWholeFile(path, kMaxFileBytes);
    if (!bytes) {
        logWarning(path + ": unreadable, the map keeps its positions");
        return false;
    }
    return readLayout(*bytes, path);
}
