#pragma once
// One world map: the stages of an area (levels, or text labels standing for stages of another
// map), the doors of each stage, and the connectors joining doors, with the two files a map is kept
// in under "worldmap/": the graph (name + ".grf": stages with their doors, counts and minimap
// sizes) and the layout (name + ".map": where each stage box stands, hidden stages and labels, how
// each connector bends). Stages, doors and connectors are keyed by NameHash values, ordered by
// ascending unsigned key in memory and in both files. Built from the files by `load` (graph, the
// reachability walk from the map's centre stage, layout, progress from the save), or stage by stage
// from level audits (`auditLevel`, `renderStageMinimap`); laid out into stage boxes and connector
// runs, counted for completion and drawn with minimaps, symbols, connectors and the player pin.
// Owned by the world-map screen or the world-map editor; GUI thread only.

#include "core/ByteIO.h"
#include "core/IntPoint.h"
#include "core/IntRect.h"
#include "core/QuadTree.h"
#include "core/Serializable.h"
#include "objects/ObjectRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TileMap;
class WorldMapMeta;
struct WorldMapInfo;

// A completion in hundredths of a percent: found x 10000 / total, truncated, and 0 when the total is
// 0 (a map without gems is not a division by zero).
int32_t completionHundredths(int64_t found, int64_t total);

// The twelve progress counters of one map, as its last walk or progress update left them.
struct WorldMapCounters
{
    int32_t stageCount = 0; // level stages
    int32_t gemTotal = 0;
    int32_t pearlTotal = 0;
    int32_t loreTotal = 0;
    int32_t relicTotal = 0;
    int32_t metaPuzzleCount = 0;
    int32_t visitedCount = 0; // visited level stages
    int32_t gemsFound = 0;
    int32_t pearlsFound = 0;
    int32_t loreFound = 0;
    int32_t relicsFound = 0;
    int32_t metaPuzzlesSolved = 0;

    // The five figures, each in hundredths of a percent and 0 when its denominator is 0.
    int32_t gemCompletion() const;
    int32_t loreCompletion() const;
    int32_t mysteryCompletion() const; // pearls, relics and meta puzzles together
    int32_t stageCompletion() const;
    int32_t overallCompletion() const; // everything found over everything there is
};

class WorldMap
{
public:
    static constexpr uint32_t kGraphMagic = 0x77677364u; // bytes "dsgw"
    static constexpr uint32_t kDoorBlockMagic = 0x77676464u; // bytes "ddgw"
    static constexpr uint32_t kLayoutMagic = 0x776D6C64u; // bytes "dlmw"
    static constexpr uint32_t kConnectorBlockMagic = 0x776D6364u; // bytes "dcmw"
    static constexpr const char* kFolder = "worldmap";
    static constexpr int32_t kStraightRatio = 500; // thousandths: a connector bent in its middle
    static constexpr int32_t kPixelsPerTile = 3; // minimap pixels of one tile
    static constexpr int32_t kMinMinimapCols = 20; // an empty stage still gets a 20 x 12 minimap
    static constexpr int32_t kMinMinimapRows = 12;
    static constexpr int32_t kBoxMargin = 5; // a stage box's margin around its minimap
    static constexpr int32_t kBoxFoot = 35; // and its foot, for the symbols and the name
    static constexpr int32_t kWalkRowY = 30; // where the walk places every stage's top
    static constexpr int32_t kWalkStartX = 120; // and the start stage's left edge
    static constexpr int32_t kWalkChildGap = 90; // a child's gap to the right of its parent
    static constexpr int32_t kWalkLeafGap = 45; // a leaf's gap to the left of its parent
    static constexpr int32_t kLabelCols = 40; // a placeholder label's size in tiles
    static constexpr int32_t kLabelRows = 20;
    static constexpr int32_t kIndexSide = 1024; // the indexes' first bounds, node side and capacity
    static constexpr int32_t kIndexMinSide = 32;
    static constexpr int32_t kIndexCapacity = 8;
    static constexpr int32_t kPinFrames = 60; // the pin's animation: six frames of ten draws

    struct StageInfo : Serializable
    {
        // One door object of a stage: a door, an exit portal or an entry portal.
        struct Door : Serializable
        {
            std::string name; // the object's target as the level holds it; the key is its NameHash
            int32_t col = 0;
            int32_t row = 0;
            std::string targetLevel; // the target's part before the first "?"
            std::string targetEntry; // the part after it, empty when there is none
            bool isArrival = false; // the player can arrive through it
            bool isExit = false; // the player can leave through it
            StageInfo* owner = nullptr; // in memory only

            SerialFieldList fields() override;
            // The door's label in connector keys: its stage's name, then its own.
            std::string label() const;
        };

        StageInfo() = default;
        StageInfo(const StageInfo&) = delete;
        StageInfo& operator=(const StageInfo&) = delete;

        std::string name; // the level name; the key is its NameHash
        int32_t mapX = 90;
        int32_t mapY = 0;
        // Added to door positions to match the trimmed minimap picture; every path that makes a
        // stage sets them.
        int32_t imageOffsetX = 0;
        int32_t imageOffsetY = 0;
        int32_t widthTiles = 0; // the minimap's size, 3 map pixels a tile
        int32_t heightTiles = 0;
        int32_t gemCount = 0;
        int32_t pearlCount = 0;
        int32_t fastTravelCol = -1; // the fast-travel shrine's cell, -1 none
        int32_t fastTravelRow = -1;
        int32_t loreCount = 0;
        bool hasMetaPuzzle = false;
        int32_t relicCount = 0;

        // In memory only.
        int32_t visitCount = 0;
        bool isLabel = false; // a text label for a stage of another map
        bool hidden = false;
        bool shown = true;
        bool gemsMissing = false;
        bool exitsUndiscovered = false;
        bool loreMissing = false;
        bool mysteryMissing = false;
        IntRect mapRect {};
        std::map<uint32_t, Door> doors;

        SerialFieldList fields() override;
    };
    using Door = StageInfo::Door;

    // A stage's record of the layout file.
    struct StageLayoutData : Serializable
    {
        std::string name;
        int32_t x = 0;
        int32_t y = 0;
        bool hidden = false;
        bool label = false;
        SerialFieldList fields() override;
    };
    // A connector's record of the layout file.
    struct ConnectorData : Serializable
    {
        static constexpr size_t kBlobSize = 12;
        uint32_t key = 0;
        int32_t orientation = 0;
        int32_t ratio = kStraightRatio;
        SerialFieldList fields() override;
    };
    // Two doors joined on the map; in memory only.
    struct Connector
    {
        Door* doorA = nullptr; // the exit it was made from
        Door* doorB = nullptr;
        int32_t ratio = kStraightRatio;
        bool visible = true;
        int32_t orientation = 0;
    };

    // Where the player pin stands (top-left of its sprite, map pixels) and its animation counter.
    struct AllStageInfo : Serializable
    {
        int32_t pinX = 0;
        int32_t pinY = 0;
        int32_t pinFrame = 0;
        SerialFieldList fields() override;
    };
    using StageIndex = QuadTree<StageInfo*>;
    using ConnectorName = uint32_t;
    using ConnectorIndex = QuadTree<ConnectorName>;

    // `editorMap`: the world-map editor's own map, which keeps its label flags when a layout is
    // read, lays out and draws hidden stages too. Binds the map to its description (bindMeta).
    explicit WorldMap(std::string name, bool editorMap = false);
    virtual ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    const std::string& name() const { return mapName; }
    bool isEditorMap() const { return editor; }

    // The graph file, the walk from the description's centre stage, the layout file, the progress
    // from the save; marks the minimap pack for packing. False (warned) when the graph could not be
    // read whole or the map has no description; what was read is still walked and laid out.
    bool load();
    // Empties stages and connectors and marks the minimap pack for packing.
    void clear();

    // Clears the counters and walks the doors from the named stage (nothing for an unknown one).
    void walkFrom(std::string_view startStage);
    // Makes the connectors from the stage's exits to the arrival doors of their targets that name
    // the stage back, straight (replacing any made before).
    void linkStageDoors(uint32_t stageKey);
    // Counters, shown and notice flags from the save's stage records; then layoutConnectors.
    void updateProgress();
    // Connector visibility, stage boxes, bounds and both indexes.
    void layoutConnectors();
    // One stage's box again (when shown, or in the editor's map), then the stage index.
    void updateStageBounds(uint32_t stageKey);

    // The middle of the connector's middle run; false (outputs unchanged) for an unknown key or an
    // orientation other than 0 and 1.
    bool connectorBendPoint(uint32_t key, int32_t& x, int32_t& y) const;
    // The ratio that puts the bend through (x, y); nothing when the run has no length.
    void setConnectorBend(uint32_t key, int32_t x, int32_t y);
    void resetConnectorBend(uint32_t key);
    // Every connector made from the stage's exits back to a straight ratio.
    void straightenStageConnectors(uint32_t stageKey);
    // The map point of a door: its stage's minimap corner, offset, plus 3 pixels a tile.
    static IntPoint doorPoint(const Door& door);
    // The three runs of a connector as four points A, corner 1, corner 2, B.
    bool connectorRuns(const Connector& connector, IntPoint out[4]) const;

    // The stage of that name, made with the defaults when missing.
    StageInfo& stageByName(const std::string& stageName);
    // The stage's minimap from a level's tile map (swatches of `meta`, added to its pack under the
    // stage's name); sizes the stage and sets its image offsets. Nothing for an unknown stage.
    void renderStageMinimap(const std::string& stageName, const TileMap& tiles, WorldMapMeta& meta);
    // The level audit: the stage of that name gets its doors (doors, exit and entry portals), its
    // counts (gems, pearls, lore, meta puzzle, fast-travel shrine) from the level's objects, and its
    // minimap from the tile map. Records whose blob does not read are skipped.
    void auditLevel(const std::string& stageName, const TileMap& tiles, std::span<const ObjectRecordView> objects,
        WorldMapMeta& meta);
    // The audit of a level file's bytes: false (warned, naming `source`) when its header, tiles or
    // objects chunk do not read; the stage is then left as it was.
    bool auditLevelBytes(
        const std::string& stageName, std::span<const uint8_t> level, const std::string& source, WorldMapMeta& meta);
    // What the world-map editor does to validate a map: every level its description lists is
    // audited (read through `readLevel`; a level that cannot be read is skipped, warned), doors into
    // levels of other maps get their label stages, then the walk from the description's centre
    // stage, the layout file and the layout. False when the map has no description.
    using LevelReader = std::function<std::optional<Bytes>(const std::string& stageName)>;
    bool buildFromLevels(WorldMapMeta& meta, const LevelReader& readLevel);
    // A label stage named `destination` holding a door back to `source` (and its entry).
    void addPlaceholderStageDoor(const std::string& source, const std::string& destination, const std::string& entry);

    // The pin on a tile of a level stage; (0, 0) for an unknown stage or a label.
    void setPlayerPin(std::string_view stageName, int32_t col, int32_t row);
    // The view origin on a tile of a stage: its minimap corner plus (3 col - 8, 3 row - 12);
    // (0, 0) when the stage is not on this map.
    void setViewToStageCell(std::string_view stageName, int32_t col, int32_t row);
    IntPoint viewOrigin() const { return viewOriginPoint; }

    // Draws what lies in the view rectangle (map pixels) through the current sprite render; the
    // caller sets the view. Advances the pin's animation.
    void draw(const IntRect& view);

    // The description binding: the key of the description named like the map (unchanged when none
    // is); next and previous in key order, wrapping, taking the description's file name.
    void bindMeta();
    void selectNextMap();
    void selectPreviousMap();
    const WorldMapInfo* currentInfo() const;
    uint32_t metaKey() const { return boundKey; }
    bool listsLevel(std::string_view levelName) const;

    const WorldMapCounters& counters() const { return progress; }
    // minX, minY, maxX, maxY of everything laid out.
    IntRect bounds() const { return {minX, minY, maxX, maxY}; }
    IntPoint pinPosition() const { return {playerPin.pinX, playerPin.pinY}; }
    int32_t pinFrame() const { return playerPin.pinFrame; }
    const StageIndex& stageIndex() const { return stagesByRect; }
    const ConnectorIndex& connectorIndex() const { return connectorsByRect; }

    // The connector key of two doors: NameHash of their labels joined greater first (as byte
    // strings), whichever way round they are given.
    static uint32_t connectorKey(const Door& a, const Door& b);

    // The stage of that key or name, null when the map has none (nothing is added by a lookup).
    StageInfo* findStage(uint32_t key) const;
    StageInfo* findStage(std::string_view stageName) const;
    // A fresh stage (defaults) under the key of its name, replacing what was held there.
    StageInfo& addStage(const std::string& stageName);
    // A connector between two doors, straight, under their key (replacing one held there).
    Connector& connect(Door& exit, Door& other);

    std::map<uint32_t, std::unique_ptr<StageInfo>>& stages() { return stageMap; }
    const std::map<uint32_t, std::unique_ptr<StageInfo>>& stages() const { return stageMap; }
    std::map<uint32_t, Connector>& connectors() { return connectorMap; }
    const std::map<uint32_t, Connector>& connectors() const { return connectorMap; }

    // "worldmap/" + name + ".grf" and ".map", under the working folder.
    std::string graphPath() const;
    std::string layoutPath() const;

    // Write the file atomically (its folder made when missing); false, with a warning, when the
    // map's name is not a plain name or the write failed.
    [[nodiscard]] bool saveGraph() const;
    [[nodiscard]] bool saveLayout() const;
    // Empties the stages and connectors, then reads the graph file; false (warned) when it is
    // missing or damaged, keeping the stages read whole before the damage.
    bool loadGraph();
    // Applies the layout file to the stages and connectors held now; false (warned) when it is
    // damaged. A missing file changes nothing and is no failure.
    bool loadLayout();

    // The file images, without file access.
    void writeGraph(Bytes& out) const;
    void writeLayout(Bytes& out) const;
    bool readGraph(std::span<const uint8_t> bytes, std::string_view source);
    bool readLayout(std::span<const uint8_t> bytes, std::string_view source);

    // Files larger than this are no world map and are not read. A map of a few dozen stages with a
    // handful of doors each is a few kilobytes; the caps below leave room for maps far larger
    // than any we make, while a damaged or hostile graph costs a second at most to read and walk.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;
    // Stages of one map and doors of one stage; a graph that says more is damaged and the rest is
    // not read (warned).
    static constexpr uint32_t kMaxStages = 1024;
    static constexpr uint32_t kMaxDoorsPerStage = 64;
    // What a file may say about sizes and places: a minimap of at most 4096 tiles a side, map
    // positions, offsets and door cells within a million pixels of the origin. Larger values are
    // damage; they are pulled to the limit (warned) so that no layout sum can overflow.
    static constexpr int32_t kMaxMinimapTiles = 4096;
    static constexpr int32_t kMaxCoordinate = 1 << 20;
    // A stage's gems, pearls, lore terminals and relics: 16 of each fit the save's bits; a file's
    // count above this is damage and is pulled down, so the map's sums cannot overflow.
    static constexpr int32_t kMaxItemCount = 1 << 16;
    // The walk follows doors this many stages deep at most (a map holds a few dozen); a damaged
    // graph of a long chain stops there, warned, rather than exhausting the stack.
    static constexpr int kMaxWalkDepth = 1024;

private:
    // Pulls a stage's sizes and places (and its doors' cells) read from a file into the limits;
    // true when something was out of them.
    static bool limitRead(StageInfo& stage);
    bool walk(StageInfo* stage, StageInfo* parent, int depth);
    // The back name of an exit: its stage's name, then "?" and the exit's entry when it has one.
    static std::string backName(const StageInfo& stage, const Door& exit);
    Door* arrivalFor(const StageInfo& stage, const Door& exit, StageInfo*& target);
    // Every exit of the stage whose target holds the arrival door its back name asks for.
    void forEachJoinedExit(StageInfo& stage, const std::function<void(Door& exit, Door& arrival)>& visit);
    void stageBox(StageInfo& stage) const;
    // The next (or previous) description in key order, wrapping.
    void selectMap(bool next);
    void rebuildStageIndex();
    void rebuildConnectorIndex();
    IntRect connectorBox(const Connector& connector) const;
    void drawStage(StageInfo& stage);
    void drawConnector(uint32_t key, const Connector& connector);
    void drawPin();

    std::string mapName;
    AllStageInfo playerPin;
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    bool editor;
    WorldMapCounters progress;
    StageIndex stagesByRect;
    ConnectorIndex connectorsByRect;
    std::map<uint32_t, std::unique_ptr<StageInfo>> stageMap;
    std::map<uint32_t, Connector> connectorMap;
    uint32_t boundKey = 0;
    IntPoint viewOriginPoint {};
};
