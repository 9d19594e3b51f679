// The map editor's stage: level files in and out, the undo history, and the edits of the whole
// map (size, crop, mirror).
#include "core/FileUtil.h"
#include "core/Log.h"
#include "editor/MapEditor.h"
#include "objects/GameObject.h"
#include "objects/GameObjectEditorWidget.h"
#include "objects/NPCRivalWaypoint.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/LevelFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

namespace {

constexpr ObjectType kRivalWaypointKind = 74;
// Where version 7 files keep the water kind and the wave style; the play loader reads them only
// from version 8 on, the editor from version 7.
constexpr size_t kWaterKindOffset = 72;
constexpr uint32_t kEditorWaterVersion = 7;
constexpr const char* kChangedOnDiskCaption = "File changed on disk";

// The stage settings the editor takes from a file's header: every field the header has, the
// background as stored, and the water settings from version 7 on.
StageSettings editorSettingsOf(const LevelHeader& header, std::span<const uint8_t> file)
{
    StageSettings settings = header.stageSettings(LevelHeader::Form::Long);
    settings.background = header.background;
    if (header.version == kEditorWaterVersion && file.size() > kWaterKindOffset + 1) {
        settings.waterKind = file[kWaterKindOffset];
        settings.waveStyle = file[kWaterKindOffset + 1];
    }
    return settings;
}

} // namespace

void MapEditor::setNewMapSettings()
{
    StageSettings s = stageSettings();
    s.music = 0;
    s.stageMode = StageAuto;
    s.usePreviousMusic = 0;
    s.reserved28 = 0;
    s.startCol = 1;
    s.startRow = 1;
    s.musicVolume = StageSettings::kDefaultMusicVolume;
    s.musicOcclusion = 0;
    s.ambient = {LevelHeader::kDefaultLightLevel, LevelHeader::kDefaultLightLevel, LevelHeader::kDefaultLightLevel};
    s.lightMultiplier = LevelHeader::kDefaultLightMultiplier;
    s.playerLight = {LevelHeader::kDefaultLightLevel, LevelHeader::kDefaultLightLevel, LevelHeader::kDefaultLightLevel};
    s.playerLightRadius = LevelHeader::kDefaultPlayerLightRadius;
    s.playerLightHeight = LevelHeader::kDefaultPlayerLightHeight;
    setStageSettings(s);
}

void MapEditor::resetSelection()
{
    lastPaint = LastPaint {};
    regionState = RegionState::None;
    region = Region {};
    clearFocus();
}

void MapEditor::clearFocus()
{
    underCursor.clear();
    cyclePos = underCursor.size();
    pickCell = {-1, -1};
    focus = ObjectEntry {};
    widget.reset();
}

void MapEditor::focusObject(const ObjectEntry& entry)
{
    focus = entry;
    std::shared_ptr<Objects::BaseGameObjectEditorWidget> made;
    if (entry.object && entry.object->createEditorWidget(made) && made) {
        made->bind(entry.object);
        widget = std::move(made);
    } else {
        widget.reset();
    }
}

void MapEditor::keepMapInHistory()
{
    if (holdsMap)
        pushUndoState();
}

void MapEditor::newLevel()
{
    keepMapInHistory();
    resetSelection();
    setNewMapSettings();
    setViewPosition(kStartViewX, kStartViewY);
    tileMap.resize(kNewMapWidth, kNewMapHeight);
    tileMap.copyTilesToBackLayer();
    tileMap.setStageFlag(0);
    objectPart.reset();
    // An untouched new map loses nothing: it counts as its file until it is edited.
    mapFile = std::make_shared<EditorMapFile>(EditorMapFile {kNewMapPath, fingerprint(), std::nullopt});
    holdsMap = 1;
    ++mapChanges;
}

bool MapEditor::loadLevel(const char* path)
{
    if (!path || !pathExists(path))
        return false;
    const std::string source = path;
    // Reading a FIFO would wait for a writer and a device might never end; a folder holds no level.
    if (!isRegularFile(source)) {
        refuseLevel(source, "it is a folder, FIFO, device or socket, not a level file");
        return false;
    }
    const std::optional<Bytes> bytes = readLevelPath(source);
    if (!bytes) {
        refuseLevel(source, "it could not be read");
        return false;
    }
    if (!loadLevelBytes(*bytes, source))
        return false;
    // The file holds what a save would write back now, or something that loads as the same map.
    mapFile->path = source;
    mapFile->savedFingerprint = fingerprint();
    stampMapFile();
    return true;
}

void MapEditor::stampMapFile()
{
    if (const std::optional<FileStamp> identity = fileStamp(mapFile->path))
        mapFile->stamp = EditorMapFile::Stamp {mapFile->path, *identity};
    else
        mapFile->stamp.reset();
}

bool MapEditor::mayOverwriteMapFile()
{
    if (!mapFile->stamp || mapFile->stamp->path != mapFile->path)
        return true;
    // A file that is gone loses nothing by the save.
    const std::optional<FileStamp> now = fileStamp(mapFile->path);
    if (!now || *now == mapFile->stamp->identity)
        return true;
    return Current<EditorPrompts>::get().confirm(std::filesystem::path(mapFile->path).filename().string()
            + " changed on disk since it was opened here (another editor may have saved it).\n"
            + "Overwrite it with the map being edited?",
        kChangedOnDiskCaption);
}

void MapEditor::refuseLevel(const std::string& source, const std::string& why)
{
    showMessage("NOT A LEVEL!");
    reportProblem(source + " was not opened: " + why + "; the map being edited is unchanged (see Log.txt)");
}

bool MapEditor::loadLevelBytes(std::span<const uint8_t> bytes, const std::string& source)
{
    // Everything that can refuse the file is checked before the map changes.
    LevelRefusal why = LevelRefusal::Header;
    const std::optional<LevelLayout> layout = readLevelLayout(bytes, source, &why);
    std::string refusal;
    if (!layout && why == LevelRefusal::TooManyObjects)
        refusal = "its object chunk announces more than the " + std::to_string(kMaxLevelObjects)
            + " objects a level may hold";
    else if (!layout)
        refusal
            = why == LevelRefusal::Header ? "its header is cut short or broken" : "its tile map is cut short or broken";
    else if (layout->shape.end < bytes.size() && !layout->chunk)
        refusal = "the bytes after its tile map are not an object chunk";
    else if (layout->chunk && !layout->chunk->complete)
        refusal = "its object chunk is cut short";
    if (!refusal.empty()) {
        refuseLevel(source, refusal);
        return false;
    }

    keepMapInHistory();
    mapFile = std::make_shared<EditorMapFile>(EditorMapFile {mapFile->path, 0, std::nullopt});
    holdsMap = 1;
    ++mapChanges;
    resetSelection();
    setViewPosition(kStartViewX, kStartViewY);
    // A file without a header keeps the settings the editor has.
    if (layout->form != LevelHeader::Form::Legacy) {
        setStageSettings(editorSettingsOf(layout->header, bytes));
        tileMap.setLevelBackTint();
    }
    if (!tileMap.load(bytes, layout->tileOffset, TileMap::OnLoad::Skip))
        logWarning(source + ": the tile map could not be read after all");
    // Bit 0 of the header's flags is carried through to the next save.
    tileMap.setStageFlag(layout->form == LevelHeader::Form::Legacy ? 0 : uint8_t(layout->header.flags & 1));
    objectPart.reset();
    if (layout->chunk)
        appendObjects(placeableRecords(layout->chunk->records, tileMap.width(), tileMap.height(), source));
    reportKeptValues(*layout, source);
    return true;
}

void MapEditor::reportKeptValues(const LevelLayout& layout, const std::string& source)
{
    // Values the editor keeps as they are but cannot stand behind: said once, when the level opens,
    // so that the designer hears of them before the next save writes them back.
    std::string said;
    const auto note = [&said](const std::string& text) { said += (said.empty() ? "" : "; ") + text; };
    if (layout.form != LevelHeader::Form::Legacy && layout.header.version > LevelHeader::kCurrentVersion)
        note("its version " + std::to_string(layout.header.version) + " is newer than this editor knows; a save "
            + "writes it as version " + std::to_string(LevelHeader::kCurrentVersion)
            + " and drops whatever the newer version added");
    if (!tileMap.contains(stage.startCol, stage.startRow))
        note("its start cell (" + std::to_string(stage.startCol) + ", " + std::to_string(stage.startRow)
            + ") lies outside the " + std::to_string(tileMap.width()) + " x " + std::to_string(tileMap.height())
            + " map (T over a cell sets it)");
    if (!said.empty())
        reportProblem(source + ": " + said);
}

void MapEditor::appendObjects(std::span<const ObjectRecordView> records)
{
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    // A waypoint made without an id takes the next after the largest of those already on the map:
    // kept as they are filed, instead of walking every object for each one (a level of 65,536
    // waypoints took minutes).
    appendingWaypointId = EditorMapFiles::largestRivalWaypointId();
    for (const ObjectRecordView& record : records) {
        std::shared_ptr<Objects::GameObject> object;
        if (!registry.createFromProperties(*this, record.kind, record.col, record.row, record.blob, object, false))
            continue;
        if (record.kind == kRivalWaypointKind)
            appendingWaypointId
                = std::max(*appendingWaypointId, static_cast<const Objects::NPCRivalWaypoint&>(*object).id);
        objectPart.insert(record.kind, std::move(object));
    }
    appendingWaypointId.reset();
    objectPart.rebuildIndex();
    for (const ObjectEntry& entry : objectPart.list())
        entry.object->buildVisuals();
}

std::vector<EditorObjectRecord> MapEditor::captureObjects() const
{
    std::vector<EditorObjectRecord> records;
    records.reserve(objectPart.list().size());
    for (const ObjectEntry& entry : objectPart.list()) {
        if (!entry.object->isRemoved())
            records.push_back(makeObjectRecord(entry.type, *entry.object));
    }
    return records;
}

void MapEditor::restoreObjects(std::span<const EditorObjectRecord> records)
{
    std::vector<ObjectRecordView> views;
    views.reserve(records.size());
    for (const EditorObjectRecord& record : records)
        views.push_back({record.kind, record.col, record.row, record.blob});
    objectPart.reset();
    appendObjects(views);
}

namespace {

// A 64-bit fingerprint of level bytes, never 0 (0 stands for a file whose bytes are unknown).
uint64_t fingerprintOf(std::span<const uint8_t> bytes)
{
    const uint64_t hash
        = std::hash<std::string_view> {}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return hash == 0 ? 1 : hash;
}

// The map's objects that a save writes: those on the map's cells.
std::vector<EditorObjectRecord> savedRecords(std::vector<EditorObjectRecord> records, const TileMap& map, size_t* left)
{
    const auto outside = std::remove_if(
        records.begin(), records.end(), [&map](const EditorObjectRecord& r) { return !map.contains(r.col, r.row); });
    *left = size_t(records.end() - outside);
    records.erase(outside, records.end());
    return records;
}

} // namespace

Bytes MapEditor::levelBytes() const
{
    size_t outside = 0;
    const std::vector<EditorObjectRecord> records = savedRecords(captureObjects(), tileMap, &outside);
    if (outside > 0)
        logWarning(mapFile->path + ": " + std::to_string(outside)
            + " objects outside the map are not saved: no stage could place them");
    return writeLevelFile(*this, records);
}

uint64_t MapEditor::fingerprint() const
{
    size_t outside = 0;
    return fingerprintOf(writeLevelFile(*this, savedRecords(captureObjects(), tileMap, &outside)));
}

bool MapEditor::differsFromFile() const { return holdsMap && fingerprint() != mapFile->savedFingerprint; }

std::optional<uint64_t> MapEditor::writeMap(const std::string& path)
{
    if (path.empty()) {
        logWarning("the map was not saved: it has no file name");
        return std::nullopt;
    }
    // The atomic write's rename would replace a read-only file all the same, and with the mode of
    // a new file.
    if (isReadOnlyFile(path)) {
        logWarning(path + " is read-only: the map was not saved over it, and it keeps its bytes and mode");
        return std::nullopt;
    }
    const Bytes bytes = levelBytes();
    const uint64_t written = fingerprintOf(bytes);
    // A packed level ("gzip") stays packed: the game inflates what has that extension.
    if (std::filesystem::path(path).extension() == std::string(".") + kGzipExtension) {
        const std::optional<Bytes> packed = deflateLevel(bytes);
        if (!packed || !saveLevelFile(path, *packed))
            return std::nullopt;
        return written;
    }
    if (!saveLevelFile(path, bytes))
        return std::nullopt;
    return written;
}

bool MapEditor::saveLevel(const char* path)
{
    const std::optional<uint64_t> written = writeMap(path ? path : "");
    if (!written)
        return false;
    if (mapFile->path == path) {
        mapFile->savedFingerprint = *written;
        stampMapFile();
    }
    return true;
}

void MapEditor::pushUndoState()
{
    undoHistory.push(tileMap, captureObjects(), mapContext());
    ++mapChanges;
}

void MapEditor::restoreSnapshot(const EditorSnapshot& snapshot)
{
    snapshot.tiles.restoreInto(tileMap);
    restoreObjects(snapshot.objects ? std::span<const EditorObjectRecord>(*snapshot.objects)
                                    : std::span<const EditorObjectRecord>());
    // A step of another file's map (taken before an Open or a New) brings back that file and the
    // map's stage settings: a save then writes that map to that file. Within one file the stage
    // settings are the dialog's and stay.
    if (snapshot.context.file && snapshot.context.file != mapFile) {
        mapFile = snapshot.context.file;
        setStageSettings(snapshot.context.settings);
        tileMap.setLevelBackTint();
        tileMap.setStageFlag(snapshot.stageFlag);
    }
    ++mapChanges;
}

void MapEditor::undo()
{
    std::optional<EditorSnapshot> step = undoHistory.undo(tileMap, captureObjects(), mapContext());
    if (!step)
        return;
    restoreSnapshot(*step);
    resetSelection();
}

void MapEditor::redo()
{
    std::optional<EditorSnapshot> step = undoHistory.redo(tileMap, captureObjects(), mapContext());
    if (!step)
        return;
    restoreSnapshot(*step);
    // The region selection stays.
    clearFocus();
    lastPaint = LastPaint {};
}

void MapEditor::revertToSnapshot()
{
    if (const EditorSnapshot* newest = undoHistory.newestUndo())
        restoreSnapshot(*newest);
}

size_t MapEditor::dropObjectsOutsideMap(const char* what)
{
    std::vector<ObjectEntry> kept;
    size_t dropped = 0;
    for (const ObjectEntry& entry : objectPart.list()) {
        if (tileMap.contains(entry.object->col, entry.object->row))
            kept.push_back(entry);
        else
            ++dropped;
    }
    // The index is made anew over the map's new size either way.
    objectPart.reset();
    for (ObjectEntry& entry : kept)
        objectPart.insert(entry.type, std::move(entry.object));
    objectPart.rebuildIndex();
    if (dropped > 0) {
        const std::string text = std::to_string(dropped) + " objects outside the " + std::to_string(tileMap.width())
            + " x " + std::to_string(tileMap.height()) + " map were removed by the " + what
            + " (undo brings them back)";
        showMessage(std::to_string(dropped) + " OBJECTS REMOVED!");
        reportProblem(text);
    }
    return dropped;
}

void MapEditor::resizeStage(int width, int height, bool alignRight, bool alignBottom)
{
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
    pushUndoState();
    const TileMap old = tileMap;
    tileMap.resize(width, height);
    const int32_t dx = alignRight ? width - old.width() : 0;
    const int32_t dy = alignBottom ? height - old.height() : 0;
    tileMap.copyRegionFrom(old, 0, 0, old.width(), old.height(), dx, dy);
    if (alignRight || alignBottom) {
        for (const ObjectEntry& entry : objectPart.list()) {
            Objects::GameObject& object = *entry.object;
            object.setCell(object.col + dx, object.row + dy);
            object.prevCol += dx;
            object.prevRow += dy;
        }
    }
    (void)dropObjectsOutsideMap("resize");
}

void MapEditor::cropStage()
{
    int32_t maxCol = 0;
    int32_t maxRow = 0;
    tileMap.usedExtent(maxCol, maxRow);
    const int32_t width = std::max(maxCol + 1, kMinWidth);
    const int32_t height = std::max(maxRow + 1, kMinHeight);
    if (width == tileMap.width() && height == tileMap.height())
        return;
    // What the crop cuts away (back tiles, objects) can be had back.
    pushUndoState();
    const TileMap old = tileMap;
    tileMap.resize(width, height);
    tileMap.copyRegionFrom(old, 0, 0, width, height, 0, 0);
    (void)dropObjectsOutsideMap("crop");
}

void MapEditor::flipMapHorizontally()
{
    pushUndoState();
    tileMap.flipHorizontal();
    const int32_t width = tileMap.width();
    for (const ObjectEntry& entry : objectPart.list()) {
        Objects::GameObject& object = *entry.object;
        object.setCol(width - object.col - 1);
        object.prevCol = width - object.prevCol - 1;
    }
    objectPart.rebuildIndex();
}

std::vector<std::shared_ptr<Objects::NPCRivalWaypoint>> MapEditor::rivalWaypoints()
{
    std::vector<std::shared_ptr<Objects::NPCRivalWaypoint>> found;
    for (const ObjectEntry& entry : objectPart.list()) {
        if (entry.type == kRivalWaypointKind)
            found.push_back(std::static_pointer_cast<Objects::NPCRivalWaypoint>(entry.object));
    }
    return found;
}

int32_t MapEditor::largestRivalWaypointId()
{
    return appendingWaypointId ? *appendingWaypointId : EditorMapFiles::largestRivalWaypointId();
}

std::vector<std::shared_ptr<Objects::NPCRivalWaypoint>> MapEditor::rivalWaypointsAt()
{
    std::vector<std::shared_ptr<Objects::NPCRivalWaypoint>> found;
    for (const ObjectEntry& entry : objectPart.list()) {
        Objects::GameObject& object = *entry.object;
        if (entry.type == kRivalWaypointKind && mouseCell[0] >= object.col && mouseCell[0] < object.col + object.width()
            && mouseCell[1] >= object.row && mouseCell[1] < object.row + object.height())
            found.push_back(std::static_pointer_cast<Objects::NPCRivalWaypoint>(entry.object));
    }
    return found;
}
