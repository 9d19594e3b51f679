#pragma once
// The one record of which world maps exist: the descriptions ("*.json" of "./worldmap/", one per
// map), the level-to-map lookup, and the minimap pack: every stage's minimap picture packed into
// one fixed 2048 x 2048 page, copied into the renderer's texture "worldmap" and cut into the sheet
// the maps draw with; plus the 3 x 3 tile swatches minimaps are painted from. The game
// controller owns one, made anew whenever the game's tasks are built, and installs it as
// `Current<WorldMapMeta>` (reached with worldMapMeta()); GUI thread only.

#include "core/Current.h"
#include "platform/PngImage.h"
#include "render/SpriteSheet.h"
#include "render/TexturePack.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SaveGame;

// One world-map description.
struct WorldMapInfo
{
    uint32_t nameKey = 0; // NameHash of "name": the text key of the map's title
    uint32_t destKey = 0; // NameHash of "name" + " dest": the text of labels standing for the map
    std::string fileName; // the description's base name, also the map's file name
    std::string graphCenter; // where the reachability walk starts
    std::vector<std::string> levels;
};

class WorldMapMeta
{
public:
    static constexpr const char* kDescriptionFolder = "./worldmap";
    static constexpr const char* kBasemapFolder = "./images/basemap";
    static constexpr const char* kThumbsFolder = "thumbs"; // in the user's "Saved Games"
    static constexpr const char* kTileAtlas = "images/tiles.png";
    static constexpr const char* kTextureName = "worldmap";
    static constexpr int kPackSide = 2048;
    // The tile atlas: 32 x 32 cells of 32 pixels; a swatch samples three points of a cell.
    static constexpr int kAtlasCells = 32;
    static constexpr int kCellPixels = 32;
    static constexpr int kSwatchCount = kAtlasCells * kAtlasCells;
    static constexpr std::array<int, 3> kSwatchSamples = {6, 16, 26};
    // Minimap pixels of this colour are transparent.
    static constexpr uint32_t kMagentaRgba = 0xFFFF00FFu; // R 255, G 0, B 255, A 255 as R|G<<8|B<<16|A<<24
    // Description files larger than this are not read.
    static constexpr size_t kMaxDescriptionBytes = size_t(1) << 20;

    // Nine pixels, rows from the top, each R | G << 8 | B << 16 | A << 24.
    using Swatch = std::array<uint32_t, 9>;

    WorldMapMeta();

    // Forgets every description's strings and levels and the level lookup, then reads every
    // "*.json" of the folder in bytewise name order (a level listed twice belongs to the later
    // file). A file that is not a JSON object is skipped with a warning.
    void loadJson();
    void loadJsonFrom(const std::string& folder);
    // One description's text under its base name; `what` names it in warnings.
    void addDescription(std::string_view text, const std::string& baseName, const std::string& what);

    // The shipped pictures, then the user's thumbnails over them; marks the pack dirty.
    void loadMinimapImages();
    void loadMinimapImagesFrom(const std::string& basemapFolder, const std::string& thumbsFolder);
    // Every picture of the pack as name + ".png" in the user's "thumbs" folder (at exit); false
    // (warned) when one could not be written.
    bool saveThumbnails();
    [[nodiscard]] bool saveThumbnailsTo(const std::string& folder) const;

    // The swatches from "images/tiles.png"; from an atlas in memory. A pixel whose alpha is not 255,
    // and a sample outside an atlas smaller than 1024 x 1024 (warned once), is magenta.
    void buildTileSwatches();
    void buildTileSwatchesFrom(const RgbaImage& atlas, const std::string& what);
    const Swatch& tileSwatch(int cell) const;

    // When the pack is dirty: packs it, copies the page into the "worldmap" texture and rebuilds
    // the sheet; nothing otherwise. Pictures that do not all fit the page are packed from copies
    // in which the largest are halved until all fit (warned), each drawn at its own size.
    void pump();
    // Copies the page into the "worldmap" texture and clears the dirty flag; nothing when the pack
    // is clean, and the flag stays set while the texture does not exist.
    void uploadMinimapTexture();
    void clearMinimapPack();

    // Whether a description lists the level; then its map's key and whether that is the named map.
    bool worldMapOfLevel(std::string_view levelName, std::string_view mapName, uint32_t& mapKey, bool& isThisMap) const;
    bool isLevelInMap(std::string_view levelName, std::string_view mapName) const;
    // The title key of the map of that file name; 0 for a map not described.
    uint32_t mapTitleKey(std::string_view fileName) const;
    // The description of a key; null when none has it.
    const WorldMapInfo* infoByKey(uint32_t mapKey) const;
    // The map a level key is listed in; 0 when unlisted.
    uint32_t mapKeyOfLevel(uint32_t levelKey) const;
    // Sets the visited bit of every level any description lists.
    void setAllStagesVisited(SaveGame& save) const;

    const std::map<uint32_t, WorldMapInfo>& maps() const { return descriptions; }
    const std::map<uint32_t, uint32_t>& levelToMap() const { return levelMaps; }
    TexturePack& minimapPack() { return pack; }
    // What the page holds: the pack, or the copies fitted onto it by the last pump.
    const TexturePack& minimapPage() const { return fitted ? *fitted : pack; }
    const SpriteSheet& minimapSheet() const { return sheet; }
    bool minimapPackDirty() const { return dirty; }
    void setMinimapPackDirty(bool value) { dirty = value; }
    // How many times the page was packed and copied (the frames that did work).
    int uploadCount() const { return uploads; }

private:
    std::map<uint32_t, WorldMapInfo> descriptions;
    std::map<uint32_t, uint32_t> levelMaps;
    bool dirty = false;
    // Packs the pictures, or fits their copies onto the page (`fitted`); false when even that
    // failed.
    bool packPage();

    TexturePack pack;
    std::unique_ptr<TexturePack> fitted;
    // The pictures `fitted` holds smaller than they are: by name, how many times smaller.
    std::map<std::string, int> shrunk;
    SpriteSheet sheet;
    std::vector<Swatch> swatches;
    int uploads = 0;
};

// The installed record (`Current<WorldMapMeta>::Scope`), or null while nobody provides one (before
// the game's tasks are built, in tools and tests that need no maps): a caller without it knows no
// map and draws no minimap. There is no stand-in: an empty record would answer "no maps" as well,
// but a write to it (a minimap marked dirty, a thumbnail saved) would go nowhere unnoticed.
inline WorldMapMeta* worldMapMeta() { return Current<WorldMapMeta>::installedOrNull(); }
// A new record with the descriptions, the minimap pictures and the tile swatches read.
std::unique_ptr<WorldMapMeta> loadWorldMapMeta();
// The description of the map that lists the level; null when none does or there is no record.
const WorldMapInfo* worldMapInfoOfLevel(std::string_view levelName);
// Once per rendered frame, before drawing: packs and uploads the installed record's minimaps when
// they changed.
void pumpWorldMapPack();
