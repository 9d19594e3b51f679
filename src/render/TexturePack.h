#pragma once
// Builds a texture atlas at run time from loose images: trims the transparent border of each
// image, keeps the images by name, sorts them largest first and places them on one page with a
// binary space-partition tree (PackNode), growing the page through six power-of-two sizes when it
// is allowed to. The result is read back as placements (forEachPacked), as page bitmaps, or as a
// SpriteSheet (SpriteSheet::buildFromPack). Images and pages are RGBA buffers with rows from the
// top, so packing needs no display. Owned by its user (the world map keeps one fixed 2048x2048
// pack); GUI thread only.

#include "core/IntRect.h"
#include "platform/PngImage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a placement callback receives with the image's name: the cell's top-left on the page and
// its size, the padding included.
struct TexPackData
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// A colour whose pixels count as transparent, for images that mark transparency that way.
struct PackMask
{
    uint8_t r = 0, g = 0, b = 0;
};

struct PackNode;

class TexturePack
{
public:
    // Page widths and heights a growable pack steps through.
    static constexpr std::array<int, 6> kPageSizes = {64, 128, 256, 512, 1024, 2048};
    static constexpr int kPadding = 1;

    // One image of the pack, shared between its list, its map and the tree node that holds it.
    // The companions are empty (width 0) unless set.
    struct PackImage
    {
        RgbaImage colour;
        RgbaImage normal;
        RgbaImage luminance;
        std::string name;
    };

    // What trimming found: the opaque part of an image and where it lay. An image without an
    // opaque pixel trims to one transparent pixel at (0, 0).
    struct Trimmed
    {
        RgbaImage image;
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
    };

    using PlacementCallback = std::function<void(const TexPackData&, const std::string&)>;
    using AddedCallback = std::function<void(const std::string& name, int offsetX, int offsetY, int trimX, int trimY)>;

    // A growable 64x64 pack; clear() brings it back to that size.
    TexturePack();
    // A width x height page. A growable pack made this way starts its growth from the table size
    // above the given one; a size of 2048 or more counts as already the largest.
    TexturePack(int width, int height, bool growable);
    ~TexturePack();
    TexturePack(const TexturePack&) = delete;
    TexturePack& operator=(const TexturePack&) = delete;

    // Empties the tree, the list and the map; a growable pack not made with a size returns to
    // 64x64.
    void clear();

    // Trims the image and adds it under `name`, or, when that name is stored, replaces the stored
    // colour bitmap (its cell and companions stay) and writes the trimmed corner to offsetOut and
    // (maxX - width, maxY - height) to trimOut. Either output pair may be null.
    void addImage(const RgbaImage& image, const std::string& name, int* offsetOut = nullptr, int* trimOut = nullptr,
        std::optional<PackMask> mask = {});
    // The same trimming, but always a new image (a stored name is then listed twice and the map
    // keeps the newer one); writes both output pairs.
    void addNewImage(const RgbaImage& image, const std::string& name, int* offsetOut, int* trimOut,
        std::optional<PackMask> mask = {});
    // Adds the bitmap untrimmed, or replaces the stored one and sets both output pairs to (0, 0).
    void addBitmap(const RgbaImage& bitmap, const std::string& name, int* offsetOut = nullptr, int* trimOut = nullptr);
    // Cuts the rectangle (x0, y0)-(x1, y1), inclusive and clipped to the companion, and stores it
    // as the named image's normal map or luminance map. A name the pack does not hold ends the
    // program: callers add the colour image first.
    void setNormalMap(const RgbaImage& image, const std::string& name, int x0, int y0, int x1, int y1);
    void setLumMap(const RgbaImage& image, const std::string& name, int x0, int y0, int x1, int y1);

    // Adds every "*.png" file of `folder` (bytewise name order) with its companions from the
    // subfolders "norm" and "lum", then packs. A folder that cannot be listed adds nothing and
    // does not pack; a file that does not decode is skipped with a warning.
    void addDirectory(const std::string& folder, bool stripExtension, const AddedCallback& added = {});

    // Places every image, starting from an empty tree; false when one does not fit (the fixed
    // page, or the largest page of a growable pack), the images before it staying placed.
    bool pack();

    // Every placed image in pre-order with its cell {x0, y0, width, height} and name.
    void forEachPacked(const PlacementCallback& callback) const;
    // A page-sized bitmap, transparent where no image lies, with every placed colour bitmap drawn
    // at its cell over what is there.
    void renderToBitmap(RgbaImage& out) const;
    // Colour, normal (starting flat, (128, 128, 255)) and luminance (starting black) pages.
    void renderPages(RgbaImage& colour, RgbaImage& normal, RgbaImage& luminance) const;
    // Writes each colour bitmap, in list order, as folder/name with the extension "png", creating
    // the folder first. Names that are not plain file names are skipped with a warning. False when
    // the folder or any file could not be written.
    [[nodiscard]] bool saveImages(const std::string& folder) const;
    // The colour page as PNG.
    [[nodiscard]] bool savePage(const std::string& path) const;
    // Cuts every placement's cell out of a page image file and writes it as folder/name in PNG.
    [[nodiscard]] bool splitPage(const std::string& pagePath, const std::string& folder) const;
    // The name of the image whose cell holds the page point; empty when none does.
    std::string nameAt(int x, int y) const;

    static Trimmed trim(const RgbaImage& image, std::optional<PackMask> mask = {});

    int pageWidth() const { return pageWidth_; }
    int pageHeight() const { return pageHeight_; }
    int padding() const { return padding_; }
    int64_t totalArea() const { return totalArea_; }
    bool growable() const { return growable_; }
    bool hasNormals() const { return hasNormals_; }
    bool hasLum() const { return hasLum_; }
    const std::vector<std::shared_ptr<PackImage>>& images() const { return list_; }
    std::shared_ptr<PackImage> find(const std::string& name) const;

private:
    void resetTree();
    bool canGrow() const;
    void grow();
    void addTrimmed(
        Trimmed trimmed, const std::string& name, int* offsetOut, int* trimOut, int width, int height, bool replace);
    PackImage& stored(const std::string& name, const char* what);

    std::map<uint32_t, std::shared_ptr<PackImage>> map_;
    std::vector<std::shared_ptr<PackImage>> list_;
    std::unique_ptr<PackNode> root_;
    int padding_ = kPadding;
    int pageWidth_ = 64;
    int pageHeight_ = 64;
    int64_t totalArea_ = 0;
    bool fixedSize_ = false;
    bool hasNormals_ = false;
    bool hasLum_ = false;
    bool growable_ = true;
    uint32_t widthIndex_ = 0;
    uint32_t heightIndex_ = 0;
};

// One node of the placement tree: a rectangle of the page (inclusive corners), either split into
// two children or a leaf that is free or holds one image.
struct PackNode
{
    std::unique_ptr<PackNode> left;
    std::unique_ptr<PackNode> right;
    IntRect rect;
    std::shared_ptr<TexturePack::PackImage> image;
    bool used = false;

    explicit PackNode(const IntRect& area)
        : rect(area)
    {
    }

    // Finds room for a width x height request (padding included) in pre-order, splitting the first
    // free leaf that is large enough, and returns the node that now holds `image`; null when there
    // is no room.
    PackNode* insert(int width, int height, std::shared_ptr<TexturePack::PackImage> image);
};
