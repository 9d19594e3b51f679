/*
 * Stores named RGBA images and lays them out on one page through a tree of rectangles. Images
 * enter trimmed or whole and go into a list and a hash-keyed map that share the same objects;
 * adding one places nothing. pack() sorts the list and inserts it into a fresh tree, growing the
 * page and starting over where growth is allowed. Cell listing, page drawing and point lookup read
 * that tree, so they reflect the last packing, though a replaced bitmap shows at once because the
 * tree node shares the object. A companion map can be set only after its colour image is stored.
 */
#include "render/TexturePack.h"

#include "core/FatalError.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SafeName.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The last valid index into kPageSizes, 5 for the six sizes; sizeIndexAbove and canGrow both stop
// at it so that grow() stays inside the table.
constexpr uint32_t kLargestIndex = uint32_t(TexturePack::kPageSizes.size() - 1);

// The number of table sizes not greater than `size`, kept inside the table.
uint32_t sizeIndexAbove(int size)
{
    uint32_t n = 0;
    for (int s : TexturePack::kPageSizes)
        if (s <= size)
            ++n;
    // A size equal to a table entry counts that entry too and so yields the next one: 63 gives
    // index 0 (64), 64 and 100 give 1 (128). 2048 would give 6, past the end, and is held at 5.
    return std::min(n, kLargestIndex);
}

// Widened before multiplying so that large images cannot overflow int while being compared in the
// sort.
int64_t areaOf(const RgbaImage& image) { return int64_t(image.width) * int64_t(image.height); }

// The precondition for the row copies below: they compute byte offsets from width and height
// alone, so a buffer shorter than width * height * 4 would be read past its end. An empty image,
// such as an unset companion, fails this test and is skipped by the drawing code.
bool wellFormed(const RgbaImage& image)
{
    return image.width > 0 && image.height > 0 && image.pixels.size() >= size_t(image.width) * size_t(image.height) * 4;
}

RgbaImage blankImage(int width, int height, const uint8_t fill[4])
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height) * 4);
    // The resized buffer already holds zeros, so a null fill or four zero bytes needs no second
    // pass.
    if (fill && (fill[0] | fill[1] | fill[2] | fill[3]))
        for (size_t i = 0; i < image.pixels.size(); i += 4)
            std::memcpy(&image.pixels[i], fill, 4);
    return image;
}

// The rectangle (x0, y0)-(x1, y1), inclusive, clipped to the image; empty when nothing is left.
RgbaImage cut(const RgbaImage& image, int x0, int y0, int x1, int y1)
{
    // An empty result stands for both a malformed source and a rectangle wholly outside it;
    // callers tell it by wellFormed failing.
    if (!wellFormed(image))
        return {};
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width - 1);
    y1 = std::min(y1, image.height - 1);
    if (x1 < x0 || y1 < y0)
        return {};
    // The corners are inclusive, hence the + 1: columns 2 to 7 make an image 6 pixels wide.
    RgbaImage out = blankImage(x1 - x0 + 1, y1 - y0 + 1, nullptr);
    const size_t rowBytes = size_t(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[size_t(y) * rowBytes],
            &image.pixels[(size_t(y0 + y) * size_t(image.width) + size_t(x0)) * 4], rowBytes);
    return out;
}

// Draws `source` onto `page` with its top-left at (x, y), clipped to the page. `fresh` says the
// area is known to be untouched (transparent), so the rows are copied; otherwise each pixel is
// laid over what is there by its alpha.
void drawAt(RgbaImage& page, const RgbaImage& source, int x, int y, bool fresh)
{
    if (!wellFormed(source))
        return;
    // The visible part is computed in page coordinates. Subtracting x and y again below finds the
    // matching source pixel, so an image placed at x = -3 starts from its column 3.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + source.width, page.width), bottom = std::min(y + source.height, page.height);
    if (right <= left || bottom <= top)
        return;
    const size_t width = size_t(right - left);
    for (int row = top; row < bottom; ++row) {
        const uint8_t* from = &source.pixels[(size_t(row - y) * size_t(source.width) + size_t(left - x)) * 4];
        uint8_t* to = &page.pixels[(size_t(row) * size_t(page.width) + size_t(left)) * 4];
        if (fresh) {
            std::memcpy(to, from, width * 4);
            continue;
        }
        for (size_t i = 0; i < width; ++i, from += 4, to += 4) {
            // Source-over blending with colours not premultiplied by alpha: the weighted sum is
            // divided by the resulting alpha. White with alpha 128 over opaque black gives a = 1,
            // colour 128 and alpha 255, while a source pixel of alpha 0 leaves a visible page
            // pixel as it was.
            const float sa = float(from[3]) / 255.0f, da = float(to[3]) / 255.0f;
            const float a = sa + da * (1.0f - sa);
            // Both pixels are fully transparent here; dividing by a would be a division by zero.
            if (a <= 0.0f) {
                std::memset(to, 0, 4);
                continue;
            }
            // Every term is non-negative, so adding a half before truncating rounds to nearest.
            for (int c = 0; c < 3; ++c) // NOLINTNEXTLINE(bugprone-incorrect-roundings)
                to[c] = uint8_t((float(from[c]) * sa + float(to[c]) * da * (1.0f - sa)) / a + 0.5f);
            to[3] = uint8_t(a * 255.0f + 0.5f); // NOLINT(bugprone-incorrect-roundings)
        }
    }
}

// Both kinds of failure are logged here with the path, so callers just skip the file or return
// false.
std::optional<RgbaImage> loadPng(const std::string& path)
{
    const auto bytes = readWholeFile(path, size_t(256) << 20);
    if (!bytes) {
        logWarning(path + ": image cannot be read");
        return std::nullopt;
    }
    RgbaImage image;
    std::string error;
    if (!decodePng(*bytes, image, error)) {
        logWarning(path + ": " + error);
        return std::nullopt;
    }
    return image;
}

[[nodiscard]] bool writePng(const std::string& path, const RgbaImage& image)
{
    Bytes png;
    // The shape is tested first, so an empty image, for example a cut that missed the page, is
    // reported as a failure instead of reaching the encoder.
    if (!wellFormed(image) || !encodePng(image.width, image.height, image.pixels, true, png)) {
        logWarning(path + ": image cannot be encoded as PNG");
        return false;
    }
    return writeFileAtomically(path, png);
}

[[nodiscard]] bool makeFolder(const std::string& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    fs::create_directories(folder, error);
    // The error code decides, not the return value of create_directories, which is also false when
    // the folder already exists.
    if (error) {
        logWarning(folder + ": folder cannot be created: " + error.message());
        return false;
    }
    return true;
}

// Pre-order over the tree: a node, then its left subtree, then its right one.
template <typename Visit> void preOrder(const PackNode* root, Visit visit)
{
    // The right child is pushed before the left one so that the left is popped first. The tree
    // must not change during the walk, since the stack holds plain pointers to its nodes.
    std::vector<const PackNode*> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        const PackNode* node = stack.back();
        stack.pop_back();
        visit(*node);
        if (node->right)
            stack.push_back(node->right.get());
        if (node->left)
            stack.push_back(node->left.get());
    }
}

} // namespace

// Looks for a free leaf that can hold the request, then cuts it down to exactly that size. The
// image is moved into a node only on success, and a null result leaves the tree unchanged. Nodes
// are owned by their parents, so the returned pointer is valid until the tree is reset.
PackNode* PackNode::insert(int width, int height, std::shared_ptr<TexturePack::PackImage> image)
{
    // Extents are sizes minus one, as the inclusive corners measure them.
    const int rw = width - 1, rh = height - 1;
    // A width or height below 1 has no cell; without this test the splits would produce rectangles
    // with their corners reversed.
    if (rw < 0 || rh < 0)
        return nullptr;
    // Depth-first without recursion: a tree of many images is deep along its left edge.
    std::vector<PackNode*> stack {this};
    while (!stack.empty()) {
        PackNode* node = stack.back();
        stack.pop_back();
        // Children are created in pairs, so a left child implies a right one. A split node holds
        // no image itself; its area belongs to its descendants.
        if (node->left) {
            stack.push_back(node->right.get());
            stack.push_back(node->left.get());
            continue;
        }
        const int dw = node->rect.x1 - node->rect.x0, dh = node->rect.y1 - node->rect.y0;
        // Extents are compared with extents, so a request exactly as large as the leaf still fits.
        if (node->used || rw > dw || rh > dh)
            continue;
        // Split until the request fits a leaf exactly; each split's left child takes it.
        for (;;) {
            // Two cuts are enough: one makes the width exact and the other the height. Both
            // children have a positive size because a side is cut only when its leftover is above
            // zero.
            const IntRect r = node->rect;
            const int leftoverW = r.x1 - r.x0 - rw, leftoverH = r.y1 - r.y0 - rh;
            if (leftoverW == 0 && leftoverH == 0)
                break;
            // The longer leftover side is cut off, unless the request is more than twice as long
            // the other way and there is room to cut that way.
            bool column;
            if (leftoverW > leftoverH)
                column = !(leftoverH > 0 && (rh + 1) > 2 * (rw + 1));
            else
                column = leftoverW > 0 && (rw + 1) > 2 * (rh + 1);
            // A 10x20 request in a free 64x64 leaf has leftovers 54 and 44. As 20 is not more than
            // 2 * 10, a column is cut first, giving (0,0)-(9,63), then a row, giving (0,0)-(9,19).
            // A 10x21 request passes the ratio test, so its first cut is the row (0,0)-(63,20).
            if (column) {
                node->left = std::make_unique<PackNode>(IntRect(r.x0, r.y0, r.x0 + rw, r.y1));
                node->right = std::make_unique<PackNode>(IntRect(r.x0 + rw + 1, r.y0, r.x1, r.y1));
            } else {
                node->left = std::make_unique<PackNode>(IntRect(r.x0, r.y0, r.x1, r.y0 + rh));
                node->right = std::make_unique<PackNode>(IntRect(r.x0, r.y0 + rh + 1, r.x1, r.y1));
            }
            node = node->left.get();
        }
        node->used = true;
        node->image = std::move(image);
        return node;
    }
    return nullptr;
}

TexturePack::TexturePack() { resetTree(); }

// The page is at least 1x1 so that the root rectangle is not empty. The table indices matter once
// the pack grows: a growable 100x100 pack starts at indices 1 and 1, and its first growth makes
// the page 256x128.
TexturePack::TexturePack(int width, int height, bool growable)
    : pageWidth_(std::max(width, 1))
    , pageHeight_(std::max(height, 1))
    , fixedSize_(true)
    , growable_(growable)
    , widthIndex_(sizeIndexAbove(width))
    , heightIndex_(sizeIndexAbove(height))
{
    resetTree();
}

// Defined here, where PackNode is a complete type, which unique_ptr needs in order to delete the
// tree.
TexturePack::~TexturePack() = default;

// Replaces the tree with one free leaf covering the page, (0,0)-(63,63) for 64x64. Placements are
// lost, but the images live on in the list and the map until the next pack() places them again.
void TexturePack::resetTree() { root_ = std::make_unique<PackNode>(IntRect(0, 0, pageWidth_ - 1, pageHeight_ - 1)); }

void TexturePack::clear()
{
    // The indices must go back together with the page size, because grow() derives the next size
    // from them. A pack made with a size keeps its current page, including any growth.
    if (growable_ && !fixedSize_) {
        pageWidth_ = pageHeight_ = kPageSizes[0];
        widthIndex_ = heightIndex_ = 0;
    }
    resetTree();
    list_.clear();
    map_.clear();
    totalArea_ = 0;
}

bool TexturePack::canGrow() const { return widthIndex_ < kLargestIndex || heightIndex_ < kLargestIndex; }

// Takes one step in the size table and discards all placements, so the caller must insert every
// image again. It relies on canGrow() having returned true: with both indices at the end, the
// width index would leave the table.
void TexturePack::grow()
{
    // Wider first: 64x64, 128x64, 128x128, 256x128, ...
    if (heightIndex_ < widthIndex_)
        ++heightIndex_;
    else
        ++widthIndex_;
    pageWidth_ = kPageSizes[widthIndex_];
    pageHeight_ = kPageSizes[heightIndex_];
    resetTree();
}

// The key is the hash value of the name, the same one that stored() and addTrimmed() use; null
// means that the name is not held.
std::shared_ptr<TexturePack::PackImage> TexturePack::find(const std::string& name) const
{
    const auto it = map_.find(NameHash(name).value);
    return it != map_.end() ? it->second : nullptr;
}

// The lookup for callers that cannot go on without the image; `what` only words the message of the
// fatal error.
TexturePack::PackImage& TexturePack::stored(const std::string& name, const char* what)
{
    const auto it = map_.find(NameHash(name).value);
    if (it == map_.end())
        fatalError(std::string(what) + " for \"" + name + "\", which the pack does not hold");
    return *it->second;
}

// Finds the first and last rows with a visible pixel, then narrows the columns within them. The
// bounds are inclusive and in source coordinates, so callers can cut companion maps to the same
// rectangle.
TexturePack::Trimmed TexturePack::trim(const RgbaImage& image, std::optional<PackMask> mask)
{
    Trimmed out;
    const int w = image.width, h = image.height;
    if (!wellFormed(image)) {
        out.image = blankImage(1, 1, nullptr);
        return out;
    }
    const uint8_t* pixels = image.pixels.data();
    // A pixel is visible when its alpha is not zero and its colour is not the mask; the mask
    // comparison ignores alpha.
    auto counts = [&](const uint8_t* p) {
        return p[3] != 0 && !(mask && p[0] == mask->r && p[1] == mask->g && p[2] == mask->b);
    };
    auto rowHasPixel = [&](int y) {
        const uint8_t* p = pixels + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x, p += 4)
            if (counts(p))
                return true;
        return false;
    };
    int minY = 0;
    while (minY < h && !rowHasPixel(minY))
        ++minY;
    if (minY == h) {
        // Nothing opaque: one transparent pixel at the corner keeps the name in the pack.
        out.image = blankImage(1, 1, nullptr);
        return out;
    }
    int maxY = h - 1;
    // No lower limit is needed, since row minY is known to hold a visible pixel and stops the
    // search.
    while (!rowHasPixel(maxY))
        --maxY;
    // Within those rows only the columns still outside the bounds need a look.
    int minX = w, maxX = 0;
    for (int y = minY; y <= maxY; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(w) * 4;
        // Starting from minX = w and maxX = 0, each row can only widen the bounds. If an earlier
        // row set minX to 4, this row looks at columns 0 to 3.
        for (int x = 0; x < minX; ++x)
            if (counts(row + size_t(x) * 4)) {
                minX = x;
                break;
            }
        for (int x = w - 1; x > maxX; --x)
            if (counts(row + size_t(x) * 4)) {
                maxX = x;
                break;
            }
    }
    maxX = std::max(maxX, minX);
    out.minX = minX;
    out.minY = minY;
    out.maxX = maxX;
    out.maxY = maxY;
    out.image = cut(image, minX, minY, maxX, maxY);
    // Mask-coloured pixels may remain inside the rectangle. Their alpha is cleared so that drawing
    // treats them as transparent too.
    if (mask)
        for (size_t i = 0; i < out.image.pixels.size(); i += 4) {
            uint8_t* p = &out.image.pixels[i];
            if (p[0] == mask->r && p[1] == mask->g && p[2] == mask->b)
                p[3] = 0;
        }
    return out;
}

// The common end of the add methods. With `replace` set, the outputs are written only if the name
// was already stored; a new name leaves them untouched. Without it they are written in any case
// and a new entry is made.
void TexturePack::addTrimmed(
    Trimmed trimmed, const std::string& name, int* offsetOut, int* trimOut, int width, int height, bool replace)
{
    auto writeOutputs = [&] {
        if (offsetOut) {
            offsetOut[0] = trimmed.minX;
            offsetOut[1] = trimmed.minY;
        }
        if (trimOut) {
            // maxX is inclusive, so the trim is one below the negated count of removed columns:
            // with columns 2 to 7 visible in a 10-pixel image, the offset is 2 and the trim is 7 -
            // 10 = -3.
            trimOut[0] = trimmed.maxX - width;
            trimOut[1] = trimmed.maxY - height;
        }
    };
    if (replace) {
        if (auto it = map_.find(NameHash(name).value); it != map_.end()) {
            // Only the bitmap inside the shared object changes, so the list, the map and an
            // existing tree cell all see the new one without packing again. The cell keeps its old
            // size, which renderToBitmap allows for.
            it->second->colour = std::move(trimmed.image);
            writeOutputs();
            return;
        }
    } else {
        writeOutputs();
    }
    auto image = std::make_shared<PackImage>();
    image->colour = std::move(trimmed.image);
    image->name = name;
    // The area includes the padding, as the cells do: a 10x5 image with padding 1 adds 11 * 6 =
    // 66. pack() uses the sum to choose a starting page size.
    totalArea_ += int64_t(image->colour.width + padding_) * int64_t(image->colour.height + padding_);
    list_.push_back(image);
    map_[NameHash(name).value] = std::move(image);
}

void TexturePack::addImage(
    const RgbaImage& image, const std::string& name, int* offsetOut, int* trimOut, std::optional<PackMask> mask)
{
    addTrimmed(trim(image, mask), name, offsetOut, trimOut, image.width, image.height, true);
}

void TexturePack::addNewImage(
    const RgbaImage& image, const std::string& name, int* offsetOut, int* trimOut, std::optional<PackMask> mask)
{
    addTrimmed(trim(image, mask), name, offsetOut, trimOut, image.width, image.height, false);
}

void TexturePack::addBitmap(const RgbaImage& bitmap, const std::string& name, int* offsetOut, int* trimOut)
{
    // The bounds stay at zero since nothing is trimmed.
    Trimmed whole;
    whole.image = bitmap;
    if (auto existing = find(name)) {
        existing->colour = std::move(whole.image);
        for (int* out : {offsetOut, trimOut})
            if (out)
                out[0] = out[1] = 0;
        return;
    }
    // Reached only for a new name, where the outputs are left alone, so none are passed on.
    addTrimmed(std::move(whole), name, nullptr, nullptr, bitmap.width, bitmap.height, true);
}

void TexturePack::setNormalMap(const RgbaImage& image, const std::string& name, int x0, int y0, int x1, int y1)
{
    // The rectangle is in the coordinates of the untrimmed image. One that lies wholly outside the
    // map stores an empty companion, and renderPages then keeps its background there.
    stored(name, "a normal map").normal = cut(image, x0, y0, x1, y1);
}

void TexturePack::setLumMap(const RgbaImage& image, const std::string& name, int x0, int y0, int x1, int y1)
{
    stored(name, "a luminance map").luminance = cut(image, x0, y0, x1, y1);
}

void TexturePack::addDirectory(const std::string& folder, bool stripExtension, const AddedCallback& added)
{
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        logWarning(folder + ": image folder cannot be listed");
        return;
    }
    const fs::path base(folder);
    const fs::path normals = base / "norm", lums = base / "lum";
    const bool haveNormals = fs::is_directory(normals, error), haveLums = fs::is_directory(lums, error);
    // The flags describe the folder being read now, so results from an earlier folder are dropped.
    hasNormals_ = false;
    hasLum_ = false;
    logMessage("Enumerating object files in current directory: " + folder);

    for (const std::string& file : listFolderSorted(folder, ".png")) {
        const auto colour = loadPng((base / file).string());
        if (!colour)
            continue;
        const std::string name = stripExtension ? fs::path(file).replace_extension().string() : file;
        int offset[2] = {0, 0}, trimmed[2] = {0, 0};
        // The choice matters for the offsets: addImage writes them only when it replaces a stored
        // image, while addNewImage writes them for a new one. Both the companion cut and the
        // callback below need them.
        if (find(name))
            addImage(*colour, name, offset, trimmed);
        else
            addNewImage(*colour, name, offset, trimmed);
        // A companion cut with the colour image's trimmed rectangle, or taken whole when it is
        // smaller than the colour image (the rectangle would lie partly outside it).
        auto companion = [&](const fs::path& path, bool& found, auto store) {
            if (!fs::is_regular_file(path, error))
                return;
            // Set as soon as the companion file exists, before it is decoded.
            found = true;
            const auto map = loadPng(path.string());
            if (!map)
                return;
            // Adding the width back to the trim restores the inclusive right edge: -3 + 10 = 7.
            // For an image with nothing visible this gives the rectangle (0,0)-(0,0), which
            // matches its single transparent pixel.
            if (map->width >= colour->width && map->height >= colour->height)
                (this->*store)(
                    *map, name, offset[0], offset[1], trimmed[0] + colour->width, trimmed[1] + colour->height);
            else
                (this->*store)(*map, name, 0, 0, map->width - 1, map->height - 1);
        };
        if (haveNormals)
            companion(normals / file, hasNormals_, &TexturePack::setNormalMap);
        if (haveLums)
            companion(lums / file, hasLum_, &TexturePack::setLumMap);
        // Called before the packing below, so the new image has no cell on the page yet when the
        // callback runs.
        if (added)
            added(name, offset[0], offset[1], trimmed[0], trimmed[1]);
    }
    (void)pack();
}

bool TexturePack::pack()
{
    // Large images go first while the free leaves are still large. The stable sort keeps images of
    // equal area in their previous order, so the same input gives the same layout. It reorders
    // list_ itself, which images() and saveImages() then show.
    std::stable_sort(
        list_.begin(), list_.end(), [](const auto& a, const auto& b) { return areaOf(a->colour) > areaOf(b->colour); });
    // Every packing starts from an empty tree: packing a full pack again places each image once.
    resetTree();
    // Skips page sizes that the summed area already fills, saving useless attempts. A sum equal to
    // the page also grows it: one 63x63 image with padding makes 64 * 64 = 4096, so the page goes
    // from 64x64 to 128x64.
    if (growable_)
        while (totalArea_ >= int64_t(kPageSizes[widthIndex_]) * kPageSizes[heightIndex_] && canGrow())
            grow();
    for (size_t i = 0; i < list_.size(); ++i) {
        const auto& image = list_[i];
        // An empty bitmap still gets a cell, as if it were 1x1, so its name appears among the
        // placements.
        const int w = std::max(image->colour.width, 1) + padding_;
        const int h = std::max(image->colour.height, 1) + padding_;
        if (root_->insert(w, h, image))
            continue;
        if (!growable_ || !canGrow())
            return false;
        grow();
        // grow() emptied the tree, so the images placed so far must go in again. The loop's ++i
        // wraps the largest size_t value round to 0.
        i = size_t(-1); // start again from the largest image
    }
    return true;
}

void TexturePack::forEachPacked(const PlacementCallback& callback) const
{
    preOrder(root_.get(), [&](const PackNode& node) {
        if (node.used && node.image)
            callback({node.rect.x0, node.rect.y0, node.rect.x1 - node.rect.x0 + 1, node.rect.y1 - node.rect.y0 + 1},
                node.image->name);
    });
}

void TexturePack::renderToBitmap(RgbaImage& out) const
{
    auto cellWidth = [](const PackNode& n) { return n.rect.x1 - n.rect.x0 + 1; };
    auto cellHeight = [](const PackNode& n) { return n.rect.y1 - n.rect.y0 + 1; };
    // Padding counts as room here, so a replacement may be one pixel wider and higher than the
    // original with padding 1. A malformed bitmap counts as fitting because nothing is drawn for
    // it.
    auto fits = [&](const PackNode& n) {
        const RgbaImage& c = n.image->colour;
        return !wellFormed(c) || (c.width <= cellWidth(n) && c.height <= cellHeight(n));
    };
    bool oversized = false;
    preOrder(
        root_.get(), [&](const PackNode& node) { oversized = oversized || (node.used && node.image && !fits(node)); });

    out.width = pageWidth_;
    out.height = pageHeight_;
    const size_t bytes = size_t(pageWidth_) * size_t(pageHeight_) * 4;
    if (oversized) {
        // A replacement larger than its cell is laid over its neighbours in drawing order: start
        // from a transparent page and draw every image over what is there.
        out.pixels.assign(bytes, 0);
        preOrder(root_.get(), [&](const PackNode& node) {
            if (node.used && node.image)
                drawAt(out, node.image->colour, node.rect.x0, node.rect.y0, fits(node));
        });
        return;
    }
    // The leaves tile the page and every image lies inside its own cell, so each byte is written
    // once: the image's rows, then transparency for the rest of its cell and for free leaves.
    out.pixels.resize(bytes);
    const size_t pageRow = size_t(pageWidth_) * 4;
    preOrder(root_.get(), [&](const PackNode& node) {
        // Inner nodes are skipped because their leaves cover the same area.
        if (node.left)
            return;
        const int w = cellWidth(node), h = cellHeight(node);
        const RgbaImage* colour
            = node.used && node.image && wellFormed(node.image->colour) ? &node.image->colour : nullptr;
        // A free leaf or an unusable bitmap gets zero rows to copy, so the loop below clears its
        // whole cell.
        const int iw = colour ? colour->width : 0, ih = colour ? colour->height : 0;
        uint8_t* row = &out.pixels[size_t(node.rect.y0) * pageRow + size_t(node.rect.x0) * 4];
        for (int y = 0; y < h; ++y, row += pageRow) {
            size_t copied = 0;
            if (y < ih) {
                copied = size_t(iw) * 4;
                std::memcpy(row, &colour->pixels[size_t(y) * copied], copied);
            }
            // Clears the rest of the row, padding included. A 10x5 image in an 11x6 cell copies 40
            // bytes and clears 4 in rows 0 to 4, then clears all 44 in row 5. This must cover
            // everything, since `out` may still hold the bytes of an earlier page.
            std::memset(row + copied, 0, size_t(w) * 4 - copied);
        }
    });
}

void TexturePack::renderPages(RgbaImage& colour, RgbaImage& normal, RgbaImage& luminance) const
{
    renderToBitmap(colour);
    const uint8_t flat[4] = {128, 128, 255, 255}, black[4] = {0, 0, 0, 255};
    normal = blankImage(pageWidth_, pageHeight_, flat);
    luminance = blankImage(pageWidth_, pageHeight_, black);
    preOrder(root_.get(), [&](const PackNode& node) {
        if (!node.used || !node.image)
            return;
        // Blended instead of copied, so transparent companion pixels keep the flat normal or the
        // black beneath. An image without a companion draws nothing and keeps that background over
        // its cell.
        drawAt(normal, node.image->normal, node.rect.x0, node.rect.y0, false);
        drawAt(luminance, node.image->luminance, node.rect.x0, node.rect.y0, false);
    });
}

bool TexturePack::saveImages(const std::string& folder) const
{
    if (!makeFolder(folder))
        return false;
    bool all = true;
    // Walks the list and not the tree, so images that were never packed or found no room are saved
    // too.
    for (const auto& image : list_) {
        if (!isSafeDataName(image->name)) {
            logWarning(folder + ": packed image \"" + image->name + "\" is not a plain file name; not saved");
            all = false;
            continue;
        }
        const fs::path path = (fs::path(folder) / image->name).replace_extension("png");
        // writePng stands before `all` so that it still runs after an earlier failure; the other
        // way round, && would skip the remaining files.
        all = writePng(path.string(), image->colour) && all;
    }
    return all;
}

bool TexturePack::savePage(const std::string& path) const
{
    RgbaImage page;
    renderToBitmap(page);
    return writePng(path, page);
}

// Takes the cells from the current tree, so the pack must hold the same layout that the page file
// was drawn with. The padding stays in the pieces: a 10x5 image comes out as 11x6.
bool TexturePack::splitPage(const std::string& pagePath, const std::string& folder) const
{
    if (!makeFolder(folder))
        return false;
    const auto page = loadPng(pagePath);
    if (!page)
        return false;
    bool all = true;
    forEachPacked([&](const TexPackData& cell, const std::string& name) {
        if (!isSafeDataName(name)) {
            logWarning(folder + ": packed image \"" + name + "\" is not a plain file name; not saved");
            all = false;
            return;
        }
        all = writePng((fs::path(folder) / name).string(),
                  cut(*page, cell.x, cell.y, cell.x + cell.w - 1, cell.y + cell.h - 1))
            && all;
    });
    return all;
}

// Descends a single branch, since the two children of a node share no point. A point in an image's
// padding still belongs to its cell and gives its name; a free leaf gives an empty string.
std::string TexturePack::nameAt(int x, int y) const
{
    const PackNode* node = root_.get();
    if (!node || !node->rect.contains({x, y}))
        return {};
    while (node) {
        if (node->used)
            return node->image ? node->image->name : std::string();
        if (!node->left)
            return {};
        if (node->left->rect.contains({x, y}))
            node = node->left.get();
        else if (node->right->rect.contains({x, y}))
            node = node->right.get();
        else
            return {};
    }
    return {};
}
