/*
 * Builds the data behind the world maps: which levels belong to which map, the minimap pictures
 * with their texture page, and small colour samples of the tile atlas. Descriptions and levels are
 * kept under name hashes, so lookups compare numbers rather than strings. Loading pictures only
 * collects them and sets `dirty`; a later pump() packs them, shrinking some if they don't fit,
 * uploads the page and rebuilds the sprite sheet. The full-size pictures stay in `pack`, which
 * thumbnail saving and frame sizes rely on, while reduced copies live in `fitted`.
 */
#include "world/WorldMapMeta.h"

#include "core/ComputerInfo.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "core/json/JsonReader.h"
#include "platform/gl/GLTexture.h"
#include "render/GLTextureManager.h"
#include "render/GameRenderer.h"

#include <wx/filename.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

// The user's "thumbs" folder; empty when there is no user folder.
std::string thumbsFolder()
{
    ComputerInfo& info = Current<ComputerInfo>::get();
    if (!info.savedGamesFolder().DirExists())
        info.ensureUserFolders();
    return info.savedGamesPath(WorldMapMeta::kThumbsFolder);
}

// The first byte lands in the low bits and alpha in the top eight, whatever the machine's byte
// order: bytes 1, 2, 3, 255 give 0xFF030201.
uint32_t rgbaWord(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The picture `by` times smaller on each side (at least one pixel), each pixel the mean of the
// block it stands for.
RgbaImage shrunkCopy(const RgbaImage& image, int by)
{
    RgbaImage out;
    // Division rounds down, so a width of 5 shrunk by 2 gives 2 columns and source column 4 is
    // dropped. A width of 1 shrunk by 4 still gives one column.
    out.width = std::max(1, image.width / by);
    out.height = std::max(1, image.height / by);
    out.pixels.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    // A pixel buffer too short for its stated size would be read past its end below, so the result
    // stays all zero.
    if (image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
        return out;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            uint32_t count = 0;
            // Blocks are clipped to the picture, which matters when it is narrower or lower than
            // `by`; `count` then holds only the pixels really summed, and is 0 for an empty
            // picture.
            for (int j = y * by; j < std::min(image.height, (y + 1) * by); ++j)
                for (int i = x * by; i < std::min(image.width, (x + 1) * by); ++i, ++count)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += image.pixels[(size_t(j) * size_t(image.width) + size_t(i)) * 4 + size_t(c)];
            for (int c = 0; c < 4; ++c)
                out.pixels[(size_t(y) * size_t(out.width) + size_t(x)) * 4 + size_t(c)]
                    = uint8_t(count ? sum[c] / count : 0);
        }
    return out;
}

} // namespace

WorldMapMeta::WorldMapMeta()
    : pack(kPackSide, kPackSide, false)
    , swatches(kSwatchCount)
{
    // Gives tileSwatch() defined colours even before an atlas has been read.
    for (Swatch& swatch : swatches)
        swatch.fill(kMagentaRgba);
}

// --- descriptions -----------------------------------------------------------------------------

void WorldMapMeta::loadJson() { loadJsonFrom(kDescriptionFolder); }

void WorldMapMeta::loadJsonFrom(const std::string& folder)
{
    // Entries are emptied in place, not erased, so pointers handed out by infoByKey() survive this
    // loop. The name keys are not reset here; they change only when a description supplies a
    // "name".
    for (auto& [key, info] : descriptions) {
        info.fileName.clear();
        info.graphCenter.clear();
        info.levels.clear();
    }
    levelMaps.clear();
    forEachDefinitionFile(
        folder, kMaxDescriptionBytes, "world map", [this](std::string_view text, const std::string& path) {
            const std::string file = std::filesystem::path(path).filename().string();
            // Cuts at the last dot: "a.b.json" gives "a.b". Without a dot rfind returns npos and
            // the whole name is kept.
            addDescription(text, file.substr(0, file.rfind('.')), path);
        });
}

void WorldMapMeta::addDescription(std::string_view text, const std::string& baseName, const std::string& what)
{
    JsonNode root;
    if (!tryParseJson(text, what, root))
        return;
    if (root.type() != JsonObject) {
        logWarning(what + ": not a JSON object; the world map is skipped");
        return;
    }
    // The map is identified by its file name, not by its displayed title, so callers must hash the
    // file name to find it.
    const uint32_t mapKey = NameHash(baseName).value;
    WorldMapInfo& info = descriptions[mapKey];
    info.fileName = baseName;
    const JsonNode& members = root;
    if (const JsonNode* name = members.find("name")) {
        const std::string title = name->asString();
        info.nameKey = NameHash(title).value;
        info.destKey = NameHash(title + " dest").value;
    }
    if (const JsonNode* centre = members.find("graph center"))
        info.graphCenter = centre->asString();
    if (const JsonNode* levels = members.find("levels")) {
        // The file name, title keys and graph centre are already stored at this point, so the map
        // itself stays known.
        if (levels->type() != JsonArray) {
            logWarning(what + ": \"levels\" is not an array; the map lists no level");
            return;
        }
        for (const JsonNode& level : *levels) {
            if (level.type() != JsonString) {
                logWarning(what + ": a level of \"levels\" is not a string; it is skipped");
                continue;
            }
            info.levels.push_back(level.asString());
            // If two maps list the same level, the one read last owns it here, though both keep it
            // in their own `levels`.
            levelMaps[NameHash(info.levels.back()).value] = mapKey;
        }
    }
}

// --- pictures ---------------------------------------------------------------------------------

void WorldMapMeta::loadMinimapImages() { loadMinimapImagesFrom(kBasemapFolder, thumbsFolder()); }

void WorldMapMeta::loadMinimapImagesFrom(const std::string& basemapFolder, const std::string& thumbs)
{
    // Pictures of a name already packed replace it, so the thumbnails override the shipped ones.
    pack.addDirectory(basemapFolder, true);
    if (!thumbs.empty() && std::filesystem::is_directory(thumbs))
        pack.addDirectory(thumbs, true);
    // Nothing is packed or uploaded yet; the next pump() does that.
    dirty = true;
}

bool WorldMapMeta::saveThumbnails()
{
    const std::string folder = thumbsFolder();
    // The bare folder name also counts as no user folder, because as a relative path it would
    // write into the current working directory.
    if (folder.empty() || folder == kThumbsFolder) {
        logWarning("world-map thumbnails: there is no user folder to write them to");
        return false;
    }
    return saveThumbnailsTo(folder);
}

bool WorldMapMeta::saveThumbnailsTo(const std::string& folder) const
{
    if (!pack.saveImages(folder)) {
        logWarning(folder + ": the world-map thumbnails could not all be written");
        return false;
    }
    return true;
}

void WorldMapMeta::buildTileSwatches()
{
    RgbaImage atlas;
    // The file may be at most 64 MiB (64 << 20 bytes).
    const auto bytes = readWholeFile(kTileAtlas, size_t(64) << 20);
    std::string error;
    if (!bytes || !decodePng(*bytes, atlas, error)) {
        logWarning(std::string(kTileAtlas) + ": cannot be read (" + error + "); the minimaps are transparent");
        // Drops anything partly decoded. The empty picture is still passed on, so that every
        // swatch is overwritten with the fallback colour.
        atlas = {};
    }
    buildTileSwatchesFrom(atlas, kTileAtlas);
}

void WorldMapMeta::buildTileSwatchesFrom(const RgbaImage& atlas, const std::string& what)
{
    const int side = kAtlasCells * kCellPixels;
    // Negative sizes are ruled out first, since the casts to size_t would turn them into huge
    // numbers. If this is false no texel is read at all.
    const bool whole = atlas.width >= 0 && atlas.height >= 0
        && atlas.pixels.size() >= size_t(atlas.width) * size_t(atlas.height) * 4;
    if (!whole || atlas.width < side || atlas.height < side)
        logWarning(what + ": " + std::to_string(atlas.width) + " x " + std::to_string(atlas.height)
            + " is smaller than the 1024 x 1024 tile atlas; its missing cells are magenta");
    for (int cell = 0; cell < kSwatchCount; ++cell) {
        // Cells are numbered row by row from the atlas's first row, so cell kAtlasCells is column
        // 0 of row 1.
        const int col = cell % kAtlasCells, row = cell / kAtlasCells;
        Swatch& swatch = swatches[size_t(cell)];
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const int x = col * kCellPixels + kSwatchSamples[size_t(i)];
                const int y = row * kCellPixels + kSwatchSamples[size_t(j)];
                uint32_t colour = kMagentaRgba;
                // Tested per sample, so an atlas that is merely too small still supplies the cells
                // it does contain.
                if (whole && x < atlas.width && y < atlas.height) {
                    const uint32_t texel = rgbaWord(&atlas.pixels[(size_t(y) * size_t(atlas.width) + size_t(x)) * 4]);
                    // Only fully opaque texels count; an alpha of 254 or less leaves the fallback
                    // colour.
                    if ((texel >> 24) == 255)
                        colour = texel;
                }
                // Samples are stored row by row: i = 2, j = 1 goes to index 5.
                swatch[size_t(j) * 3 + size_t(i)] = colour;
            }
        }
    }
}

const WorldMapMeta::Swatch& WorldMapMeta::tileSwatch(int cell) const
{
    // The function returns a reference, so the fallback for a cell out of range must outlive the
    // call; it is built once, on first use.
    static const Swatch transparent = [] {
        Swatch s;
        s.fill(kMagentaRgba);
        return s;
    }();
    return cell >= 0 && cell < kSwatchCount ? swatches[size_t(cell)] : transparent;
}

// --- the page ---------------------------------------------------------------------------------

void WorldMapMeta::pump()
{
    if (!dirty)
        return;
    // A failure is only reported; the upload and sheet below still go ahead with what was packed.
    if (!packPage())
        logWarning("world-map minimaps: not every picture fits the 2048 x 2048 page; the rest are not shown");
    uploadMinimapTexture();
    const TexturePack& page = minimapPage();
    sheet.buildFromPack(page);
    // A picture packed smaller is drawn at its own size from its copy, so the map's boxes and door
    // points still meet it.
    for (const auto& [name, times] : shrunk)
        if (const auto image = pack.find(name))
            sheet.setFrameSize(NameHash(name).value, float(image->colour.width), float(image->colour.height));
    ++uploads;
}

bool WorldMapMeta::packPage()
{
    // Results of an earlier packing must go first, as they may describe pictures that have since
    // been replaced.
    fitted.reset();
    shrunk.clear();
    if (pack.pack())
        return true;
    // The largest picture (as it would be packed) is halved, the copies packed again, until all
    // fit; a picture halved down to a single pixel stops the search.
    std::map<std::string, int> times;
    // Gives the size shrunkCopy() would produce, without making the copy.
    const auto sizeOf = [&times](const TexturePack::PackImage& image) {
        const auto found = times.find(image.name);
        const int by = found != times.end() ? found->second : 1;
        return std::pair {std::max(1, image.colour.width / by), std::max(1, image.colour.height / by)};
    };
    // The loop ends because each pass makes one picture's area smaller. With 1024 x 1024 and 800 x
    // 600, the first pass cuts the former to 512 x 512 (262144 pixels); if that isn't enough, the
    // next picks the latter (480000).
    for (;;) {
        const TexturePack::PackImage* largest = nullptr;
        int64_t largestArea = 0;
        for (const auto& image : pack.images()) {
            const auto [w, h] = sizeOf(*image);
            if (int64_t(w) * h > largestArea) {
                largestArea = int64_t(w) * h;
                largest = image.get();
            }
        }
        // Also covers an empty pack. `fitted` and `shrunk` stay empty on this path.
        if (!largest || largestArea <= 1)
            return false;
        const auto halved = times.find(largest->name);
        // The divisor goes 2, 4, 8 and so on, always relative to the original picture.
        times[largest->name] = halved != times.end() ? halved->second * 2 : 2;
        auto copies = std::make_unique<TexturePack>(kPackSide, kPackSide, false);
        for (const auto& image : pack.images()) {
            const auto by = times.find(image->name);
            // Copies are made afresh from the originals on each pass, so rounding does not build
            // up over repeated halvings.
            copies->addBitmap(by != times.end() ? shrunkCopy(image->colour, by->second) : image->colour, image->name);
        }
        if (copies->pack()) {
            fitted = std::move(copies);
            shrunk = times;
            for (const auto& [name, by] : shrunk)
                logWarning("world-map minimaps: \"" + name + "\" is packed " + std::to_string(by)
                    + " times smaller so that every picture fits the 2048 x 2048 page");
            return true;
        }
    }
}

void WorldMapMeta::uploadMinimapTexture()
{
    if (!dirty)
        return;
    auto* textures = dynamic_cast<GLTextureManager*>(gameRenderer().getTextureManager());
    GLTexture* texture = textures ? textures->getTexture(NameHash(kTextureName)) : nullptr;
    // `dirty` stays set while the texture is not available, so a later pump() tries again.
    if (!texture || !texture->valid())
        return;
    RgbaImage page;
    minimapPage().renderToBitmap(page);
    const int width = std::min(page.width, texture->width());
    const int height = std::min(page.height, texture->height());
    // The texture counts its rows from the bottom, the page from the top.
    std::vector<uint8_t> flipped(size_t(width) * size_t(height) * 4);
    // With a height of 2048, page row 0 goes to row 2047 of the buffer.
    for (int row = 0; row < height; ++row)
        std::copy_n(&page.pixels[size_t(row) * size_t(page.width) * 4], size_t(width) * 4,
            &flipped[size_t(height - 1 - row) * size_t(width) * 4]);
    // The vertical offset puts a lower page against the top edge: 1024 rows in a 2048-row texture
    // start at row 1024, counted from the bottom.
    if (!texture->upload(0, texture->height() - height, width, height, GLTexture::Pixels::RgbaBytes, flipped))
        logWarning("world-map minimaps: the page does not fit the \"worldmap\" texture");
    // Cleared after a refused upload too, so the warning is not repeated on every pump.
    dirty = false;
}

void WorldMapMeta::clearMinimapPack()
{
    // Leaves `dirty`, the sheet and the uploaded texture as they are.
    pack.clear();
    fitted.reset();
    shrunk.clear();
}

// --- lookups ----------------------------------------------------------------------------------

bool WorldMapMeta::worldMapOfLevel(
    std::string_view levelName, std::string_view mapName, uint32_t& mapKey, bool& isThisMap) const
{
    // For a level no map lists, both output arguments are left untouched.
    const auto found = levelMaps.find(NameHash(levelName).value);
    if (found == levelMaps.end())
        return false;
    mapKey = found->second;
    isThisMap = mapKey == NameHash(mapName).value;
    return true;
}

bool WorldMapMeta::isLevelInMap(std::string_view levelName, std::string_view mapName) const
{
    uint32_t key = 0;
    bool same = false;
    // False both for an unlisted level and for one that belongs to another map.
    return worldMapOfLevel(levelName, mapName, key, same) && same;
}

uint32_t WorldMapMeta::mapTitleKey(std::string_view fileName) const
{
    const WorldMapInfo* info = infoByKey(NameHash(fileName).value);
    return info ? info->nameKey : 0;
}

const WorldMapInfo* WorldMapMeta::infoByKey(uint32_t mapKey) const
{
    // The pointer refers to an entry owned by this object, so it must not be kept beyond the
    // object's life.
    const auto found = descriptions.find(mapKey);
    return found != descriptions.end() ? &found->second : nullptr;
}

uint32_t WorldMapMeta::mapKeyOfLevel(uint32_t levelKey) const
{
    const auto found = levelMaps.find(levelKey);
    // 0 stands for "no map" here.
    return found != levelMaps.end() ? found->second : 0;
}

void WorldMapMeta::setAllStagesVisited(SaveGame& save) const
{
    for (const auto& [key, info] : descriptions)
        for (const std::string& level : info.levels)
            save.levelRecord(NameHash(level).value).flags |= SaveGame::LevelSaveData::kVisitedBit;
}

std::unique_ptr<WorldMapMeta> loadWorldMapMeta()
{
    // The result comes back with its pictures still waiting for a first pump().
    auto meta = std::make_unique<WorldMapMeta>();
    meta->loadJson();
    meta->loadMinimapImages();
    meta->buildTileSwatches();
    return meta;
}

const WorldMapInfo* worldMapInfoOfLevel(std::string_view levelName)
{
    const WorldMapMeta* meta = worldMapMeta();
    // An unlisted level gives key 0, which infoByKey() answers with null unless a map's name
    // hashes to 0.
    return meta ? meta->infoByKey(meta->mapKeyOfLevel(NameHash(levelName).value)) : nullptr;
}

void pumpWorldMapPack()
{
    // Cheap to call often: without a meta object or new pictures it does nothing.
    if (WorldMapMeta* meta = worldMapMeta())
        meta->pump();
}
