#pragma once
// The world-map editor, the task of the WorldMapEditor mode (developer mode only). Entering it
// rebuilds the edited world map from the level files on disk: every level is audited (its stage
// entry, counts, doors and minimap; for the levels the map lists also a text audit in "./audits/"
// and an element of the validation report "ldvalidate.xml" in the user's product folder). Each
// frame the designer scrolls the sheet, drags stages and connector bends with the mouse, hides
// stages, turns connectors and links doors; leaving writes the layout, the graph and the minimap
// pictures back. Owned by the game controller; GUI thread only.

#include "core/GameTask.h"
#include "core/IntPoint.h"
#include "core/QuadTree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tinyxml2 {
class XMLPrinter;
}
class TileMap;
class WorldMap;
struct LevelHeader;
struct ObjectRecordView;

class WorldMapEditor : public GameTask
{
public:
    // The selection index covers the sheet the backdrop draws: 20 x 10 tiles of 256 pixels.
    static constexpr int32_t kSheetWidth = 5120;
    static constexpr int32_t kSheetHeight = 2560;
    static constexpr int32_t kIndexMinSide = 128;
    static constexpr int32_t kIndexCapacity = 8;
    static constexpr int32_t kStartCentreX = 320;
    static constexpr int32_t kStartCentreY = 180;
    // Mouse (x, y) in render pixels is (x + centreX - 640, y + centreY - 364) on the sheet.
    static constexpr int32_t kMouseOffsetX = 640;
    static constexpr int32_t kMouseOffsetY = 364;
    // A connector is picked within this many pixels of its bend point, either way.
    static constexpr int32_t kBendReach = 4;
    // Scroll steps a frame: plain, with Shift, with Shift and Space.
    static constexpr int32_t kScrollStep = 8;
    static constexpr int32_t kFastScrollStep = 16;
    static constexpr int32_t kFastestScrollStep = 32;
    // What one number-pad arrow press moves every stage.
    static constexpr int32_t kNudgeStep = 10;
    static constexpr int32_t kMiddleRatio = 500;

    static constexpr const char* kLevelFolder = "./levels/";
    static constexpr const char* kAuditFolder = "./audits/";
    static constexpr const char* kLevelExtension = ".dat";
    static constexpr const char* kAuditExtension = ".txt";
    static constexpr const char* kReportName = "ldvalidate.xml";
    // The name the audit text gives a kind outside the object-kind table.
    static constexpr const char* kUnknownKindName = "unknown";

    enum SelectKind : int32_t
    {
        kSelectNone = 0,
        kSelectStage = 1,
        kSelectConnector = 2,
    };

    // What lies under the mouse: a stage or a connector of the map, by its key there.
    struct Selectable
    {
        uint32_t key = 0;
        int32_t kind = kSelectNone;
        bool operator<(const Selectable& other) const { return std::tie(key, kind) < std::tie(other.key, other.kind); }
        bool operator==(const Selectable& other) const = default;
    };
    using SelectionIndex = QuadTree<Selectable>;

    WorldMapEditor();
    ~WorldMapEditor() override;
    WorldMapEditor(const WorldMapEditor&) = delete;
    WorldMapEditor& operator=(const WorldMapEditor&) = delete;

    // Rebuilds the map from "./levels/" and validates it; no levels folder leaves an empty map.
    void enter() override;
    // The layout, the graph and the minimap pictures, each written atomically.
    void leave() override;
    void tick() override;

    // Every stage (its box) and every connector (its bend point, kBendReach either way), in the
    // map's key order.
    void rebuildSelectionIndex();

    // Audits the level file `fileName` ("op01.dat") of "./levels/" into `into`: its stage entry
    // and minimap; with `writeAudit` also its doors and counts, its text audit in "./audits/" and,
    // with a printer, its element of the report. A file that is not a plain name, does not read, or
    // whose tiles or objects chunk do not read whole is skipped (false): warned in the log, and
    // named in a comment of the report.
    bool auditLevel(const std::string& fileName, tinyxml2::XMLPrinter* report, bool writeAudit, WorldMap& into);
    // The edited map anew for the levels its description lists, with the report and the audits,
    // placeholder stages for doors into other maps, the walk, the saved layout and the selection
    // index. The map keeps the relic counts its graph file held: no level object carries them.
    void validateLevels();

    // The audit text of a level: its heading, its size, music and background, then one sorted line
    // per object record (every record of the chunk, kinds outside the table named "unknown").
    static std::string auditText(const std::string& stageName, const LevelHeader& header, const TileMap& tiles,
        const std::vector<ObjectRecordView>& records);
    // The detail an audit line carries after the kind's name and cell; empty for most kinds.
    static std::string auditDetail(const ObjectRecordView& record);

    // Writes the file atomically unless it already holds exactly these bytes: entering again
    // without a change then costs a read of each audit and picture, not a durable write (the file
    // and its folder synced) of each. False (warned by the writer) when a write failed.
    static bool writeIfChanged(const std::string& path, std::string_view bytes);
    // Every minimap picture of the world-map record's pack as "<name>.png" in the basemap folder;
    // names that are not plain are skipped (warned). False when one could not be written.
    static bool saveMinimaps();

    WorldMap* worldMap() const { return map.get(); }
    const SelectionIndex& selection() const { return selectionIndex; }
    // The item under a sheet point as the hit test picks it: the last one collected.
    bool hitAt(IntPoint at, Selectable& out) const;
    int32_t viewCentreX() const { return centreX; }
    int32_t viewCentreY() const { return centreY; }
    void setViewCentre(int32_t x, int32_t y);
    bool isSelected() const { return hasSelection; }
    bool isDragging() const { return dragging; }
    uint32_t selectedItemKey() const { return selectedKey; }
    int32_t selectedItemKind() const { return selectedKind; }
    // The mouse on the sheet in the last frame.
    IntPoint mouseOnSheet() const { return mouse; }

private:
    // Steps of a frame; those answering a bool answer whether the selection index wants rebuilding.
    void developerKeys();
    int32_t scrollStep();
    void linkOrStraighten();
    bool nudgeStages();
    bool leftButton(const Selectable* hit);
    bool rightButton(const Selectable* hit);
    void select(const Selectable& hit);
    void clearSelection();
    void dragTo(IntPoint at);
    void draw(const Selectable* hit);
    void drawMarker(const Selectable& item, uint32_t connectorColour, uint32_t stageColour);

    SelectionIndex selectionIndex;
    int32_t centreX = kStartCentreX;
    int32_t centreY = kStartCentreY;
    int32_t dragOffsetX = 0;
    int32_t dragOffsetY = 0;
    bool hasSelection = false;
    bool dragging = false;
    uint32_t selectedKey = 0;
    int32_t selectedKind = kSelectNone;
    std::shared_ptr<WorldMap> map;
    IntPoint mouse {};
};

// The world map the editor rebuilds and validates: "mine"; nothing in the program changes it.
extern std::string editedWorldMapName;
