#pragma once
// One world map: the stages of an area (levels, or text labels standing for stages of another
// map), the doors of each stage, and the connectors joining doors, with the two files a map is kept
// in under "worldmap/": the graph (name + ".grf": stages with their doors, counts and minimap
// sizes) and the layout (name + ".map": where each stage box stands, hidden stages and labels, how
// each connector bends). Stages, doors and connectors are keyed by NameHash values, ordered by
// ascending unsigned key in memory and in both files. Owned by the world-map screen or the
// world-map editor; GUI thread only.
// Minimal form: the records and both files. Building the graph from the stages' doors, the
// reachability walk, the layout and the drawing come with the world-map code.

#include "core/ByteIO.h"
#include "core/IntRect.h"
#include "core/Serializable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class WorldMap
{
public:
    static constexpr uint32_t kGraphMagic = 0x77677364u; // bytes "dsgw"
    static constexpr uint32_t kDoorBlockMagic = 0x77676464u; // bytes "ddgw"
    static constexpr uint32_t kLayoutMagic = 0x776D6C64u; // bytes "dlmw"
    static constexpr uint32_t kConnectorBlockMagic = 0x776D6364u; // bytes "dcmw"
    static constexpr const char* kFolder = "worldmap";
    static constexpr int32_t kStraightRatio = 500; // thousandths: a connector bent in its middle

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

    // `editorMap`: the world-map editor's own map, which keeps its label flags when a layout is read.
    explicit WorldMap(std::string name, bool editorMap = false);

    const std::string& name() const { return mapName; }
    bool isEditorMap() const { return editor; }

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

    // Files larger than this are no world map and are not read.
    static constexpr size_t kMaxFileBytes = size_t(16) << 20;

private:
    std::string mapName;
    bool editor;
    std::map<uint32_t, std::unique_ptr<StageInfo>> stageMap;
    std::map<uint32_t, Connector> connectorMap;
};
