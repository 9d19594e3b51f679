// WorldMapEditor: the level audits, the validation report and the rebuild of the edited map from
// the level files.

#include "editor/WorldMapEditor.h"

#include "core/ComputerInfo.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SafeName.h"
#include "editor/EditorPaths.h"
#include "input/ControlButton.h"
#include "input/sound/MusicThemes.h"
#include "objects/BaseDoor.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"
#include "tiles/TileMap.h"
#include "world/BaseWorld.h"
#include "world/LevelFile.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <tinyxml2.h>
#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// The names a hint line gives its buttons; an index outside them prints "nothing".
constexpr std::array<const char*, kControlButtonCount> kAuditButtonNames = {"BTN_DPUP", "BTN_DPDOWN", "BTN_DPLEFT",
    "BTN_DPRIGHT", "BTN_RSUP", "BTN_RSDOWN", "BTN_RSLEFT", "BTN_RSRIGHT", "BTN_FCUP", "BTN_FCDOWN", "BTN_FCLEFT",
    "BTN_FCRIGHT", "BTN_LTRIG1", "BTN_LTRIG2", "BTN_RTRIG1", "BTN_RTRIG2", "BTN_SELECT", "BTN_START"};
constexpr const char* kNoButtonName = "nothing";

// The kinds whose objects the audit makes to print their members.
enum class DetailKind
{
    None,
    Door,
    Hint,
    Lore,
};

DetailKind detailKindOf(ObjectType kind)
{
    const char* name = ObjectTypeRegistry::nameOf(kind);
    if (!name)
        return DetailKind::None;
    const std::string_view text(name);
    if (text == "portal_door" || text == "portal_exit" || text == "portal_entry")
        return DetailKind::Door;
    if (text == "hint_zone")
        return DetailKind::Hint;
    if (text == "lore")
        return DetailKind::Lore;
    return DetailKind::None;
}

std::string buttonName(int32_t index)
{
    return index >= 0 && index < kControlButtonCount ? kAuditButtonNames[size_t(index)] : kNoButtonName;
}

// printf into a string; the texts printed are short, the buffer grows for a long one.
template <typename... Args> std::string format(const char* pattern, Args... args)
{
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    if (length <= 0)
        return {};
    std::string out(size_t(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern, args...);
    out.resize(size_t(length));
    return out;
}

// The members a row of the object's property list edits, read by the caption the dialog shows.
std::string textMember(std::vector<PropertyDescriptor>& rows, std::string_view label)
{
    const PropertyDescriptor* row = findProperty(rows, label);
    return row && row->target && row->kind == PropString ? *static_cast<const std::string*>(row->target) : "";
}

int32_t numberMember(std::vector<PropertyDescriptor>& rows, std::string_view label, int32_t fallback)
{
    const PropertyDescriptor* row = findProperty(rows, label);
    if (!row || !row->target || (row->kind != PropInt32 && row->kind != PropChoice))
        return fallback;
    return *static_cast<const int32_t*>(row->target);
}

// The report's place in the user's product folder (made when missing); nothing without one.
std::optional<std::string> reportPath()
{
    ComputerInfo& info = Current<ComputerInfo>::get();
    info.ensureUserFolders();
    wxFileName file(info.productFolder());
    if (file.GetPath().empty())
        return std::nullopt;
    file.SetFullName(WorldMapEditor::kReportName);
    return file.GetFullPath().utf8_string();
}

} // namespace

std::string WorldMapEditor::auditDetail(const ObjectRecordView& record)
{
    const DetailKind detail = detailKindOf(record.kind);
    if (detail == DetailKind::None)
        return {};
    const ObjectFactory factory = ObjectTypeRegistry::instance().factoryOf(record.kind);
    if (!factory)
        return {};
    // Made from its blob alone over a stage nobody plays, and dropped when read.
    BaseWorld scratch;
    const std::shared_ptr<Objects::GameObject> object = factory(scratch, record.col, record.row);
    if (!object)
        return {};
    deserializeFields(*object, record.blob);
    if (detail == DetailKind::Door) {
        const auto* door = dynamic_cast<const Objects::BaseDoor*>(object.get());
        return "\tDestination:\t" + (door ? door->target : std::string());
    }
    std::vector<PropertyDescriptor> rows = object->editorProperties();
    if (detail == DetailKind::Hint) {
        return "\tLeft:\t" + buttonName(numberMember(rows, "Button (left)", -1)) + "\tRight:\t"
            + buttonName(numberMember(rows, "Button (right)", -1)) + "\tCondition:\t" + textMember(rows, "Flag");
    }
    return "\tHead:\t" + textMember(rows, "Head Tag") + "\tBody:\t" + textMember(rows, "Body Tag") + "\tIdx:\t"
        + std::to_string(numberMember(rows, "Lore Idx", 0));
}

std::string WorldMapEditor::auditText(const std::string& stageName, const LevelHeader& header, const TileMap& tiles,
    const std::vector<ObjectRecordView>& records)
{
    std::string text = "Auditing " + stageName + "\n";
    text += format("Map Dimensions (%ux%u)\nMusic: %s\nBackground is #%u\n", unsigned(tiles.width()),
        unsigned(tiles.height()), musicThemeTitle(header.music), unsigned(header.background));
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const ObjectRecordView& record : records) {
        const char* name = ObjectTypeRegistry::nameOf(record.kind);
        lines.push_back(
            format("O:\t%s\t(%u,%u)", name ? name : kUnknownKindName, unsigned(record.col), unsigned(record.row))
            + auditDetail(record) + "\n");
    }
    // Bytewise order; equal lines keep their record order.
    std::stable_sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        text += line;
    return text;
}

bool WorldMapEditor::auditLevel(
    const std::string& fileName, tinyxml2::XMLPrinter* report, bool writeAudit, WorldMap& into)
{
    const auto skip = [&](const std::string& why) {
        logWarning("level audit: " + why + "; the level is skipped");
        if (report) {
            // A comment may not hold "--".
            std::string comment = " skipped: " + why + " ";
            for (size_t at = comment.find("--"); at != std::string::npos; at = comment.find("--", at))
                comment.replace(at, 2, "- -");
            report->PushComment(comment.c_str());
        }
        return false;
    };
    const std::string stageName = stageNameOfPath(fileName);
    // The name chooses the file read and the audit written: both only from a plain name.
    if (!isSafeDataName(fileName) || !isPlainStageName(stageName) || !isSafeDataName(stageName))
        return skip("\"" + fileName.substr(0, kMaxDataNameLength) + "\" is not a plain level file name");
    const std::string path = kLevelFolder + fileName;
    // A level that is itself a link is read only where it leads into the data folder: the audit
    // and the minimap would otherwise show (and write out) whatever file it names.
    if (std::filesystem::is_symlink(path) && !EditorPaths::resolvesInside(path, {".", kLevelFolder}))
        return skip(path + " is a link out of the data folder");
    const std::optional<Bytes> bytes = readWholeFile(path, kMaxLevelBytes);
    if (!bytes)
        return skip(path + " cannot be read");
    const std::optional<LevelLayout> layout = readLevelLayout(*bytes, path);
    if (!layout)
        return skip(path + " is not a level");
    // Bytes after the tiles are the objects chunk; one that does not read whole says nothing sure
    // about the level's doors and counts.
    if (layout->shape.end < bytes->size() && !(layout->chunk && layout->chunk->complete))
        return skip(path + ": the objects chunk does not read whole");
    TileMap tiles;
    if (!tiles.load(*bytes, layout->tileOffset, TileMap::OnLoad::Skip))
        return skip(path + ": the tile map does not read");
    WorldMapMeta* installed = worldMapMeta();
    if (!installed)
        return skip("there is no world-map record to paint " + stageName + "'s minimap into");
    WorldMapMeta& meta = *installed;
    if (!writeAudit) {
        into.stageByName(stageName);
        into.renderStageMinimap(stageName, tiles, meta);
        return true;
    }
    const std::vector<ObjectRecordView> none;
    const std::vector<ObjectRecordView>& records = layout->chunk ? layout->chunk->records : none;
    // The stage's doors and counts come from the objects a stage of this size can place, as play
    // loads them; the audit lists every record.
    into.auditLevel(stageName, tiles, placeableRecords(records, tiles.width(), tiles.height(), path), meta);
    const std::string audit = auditText(stageName, layout->header, tiles, records);
    const std::string auditPath = kAuditFolder + stageName + kAuditExtension;
    if (!std::filesystem::is_directory(kAuditFolder))
        logWarning(auditPath + ": there is no audit folder; the audit is not written");
    else if (!EditorPaths::resolvesInside(kAuditFolder, {"."}))
        logWarning(auditPath + ": the audit folder links out of the data folder; the audit is not written");
    else if (!writeIfChanged(auditPath, audit))
        logWarning(auditPath + ": the audit could not be written");
    if (report) {
        const WorldMap::StageInfo& stage = into.stageByName(stageName);
        report->OpenElement("Level");
        report->PushAttribute("name", format("0x%08X", unsigned(NameHash(stageName).value)).c_str());
        report->OpenElement("Gems");
        report->PushText(stage.gemCount);
        report->CloseElement();
        report->OpenElement("Pearls");
        report->PushText(stage.pearlCount);
        report->CloseElement();
        report->CloseElement();
    }
    return true;
}

void WorldMapEditor::validateLevels()
{
    tinyxml2::XMLPrinter report;
    report.OpenElement("LevelInformation");
    map = std::make_shared<WorldMap>(editedWorldMapName, true);
    // The relic counts are the designer's: no level object carries them, so they come from the
    // graph written before.
    std::map<std::string, int32_t> relics;
    if (pathExists(map->graphPath())) {
        WorldMap previous(editedWorldMapName, true);
        (void)previous.loadGraph();
        for (const auto& [key, stage] : previous.stages())
            if (stage)
                relics[stage->name] = stage->relicCount;
    }
    const WorldMapInfo* info = nullptr;
    WorldMapMeta* meta = worldMapMeta();
    if (meta) {
        meta->loadMinimapImages();
        map->bindMeta();
        info = map->currentInfo();
    }
    if (!info)
        logWarning("world map \"" + editedWorldMapName + "\": no description lists its levels; nothing is validated");
    if (info) {
        for (const std::string& level : info->levels)
            (void)auditLevel(level + kLevelExtension, &report, true, *map);
    }
    report.CloseElement();
    if (info) {
        meta->setMinimapPackDirty(true);
        meta->pump();
        std::erase_if(map->stages(), [](const auto& entry) { return !entry.second; });
        // Doors into a level another map lists get a label standing for it, with a door back.
        std::vector<std::pair<std::string, const WorldMap::Door*>> outward;
        for (const auto& [key, stage] : map->stages()) {
            for (const auto& [doorKey, door] : stage->doors) {
                uint32_t mapKey = 0;
                bool here = false;
                if (!stage->isLabel && meta->worldMapOfLevel(door.targetLevel, editedWorldMapName, mapKey, here)
                    && !here)
                    outward.emplace_back(stage->name, &door);
            }
        }
        for (const auto& [source, door] : outward)
            map->addPlaceholderStageDoor(source, door->targetLevel, door->targetEntry);
        for (const auto& [name, count] : relics)
            if (WorldMap::StageInfo* stage = map->findStage(name))
                stage->relicCount = count;
        map->walkFrom(info->graphCenter);
        (void)map->loadLayout();
        std::erase_if(map->stages(), [](const auto& entry) { return !entry.second; });
    }
    clearSelection();
    // The boxes first: the selection index files each stage under its box.
    map->layoutConnectors();
    rebuildSelectionIndex();
    const std::optional<std::string> path = reportPath();
    const std::string_view text(report.CStr(), size_t(std::max(0, report.CStrSize() - 1)));
    if (!path)
        logWarning(std::string(kReportName) + ": there is no user folder; the validation report is not written");
    else if (!writeFileAtomically(*path, text))
        logWarning(*path + ": the validation report could not be written");
}
