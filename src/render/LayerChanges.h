#pragma once
// What changed in a layer's drawing from one frame to the next, so a target that still holds the
// last frame's picture of the layer is drawn again only where it can differ. Each batch of a frame
// is summed up as a print: a hash of everything that decides its pixels (technique, texture, blend,
// group flag, every record byte; for a kept block its picture's fill, place and laid rectangles)
// and the view rectangle holding all of its quads. The batches of two frames are matched in order
// by their kind and place, so a batch coming or going counts only itself; a pixel outside every
// changed rectangle is drawn by the same batches with the same records in the same order in both
// frames, so it is the same.
// Pure CPU, no GL; GUI thread with the render.

#include "core/IntRect.h"
#include "render/SpriteFrame.h"
#include "render/SpriteOccluders.h"
#include "render/SpriteRenderQueue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

struct BatchPrint
{
    // Technique, texture, blend and group flag (a kept block: its slot, fill, place, size and
    // laid rectangles).
    uint64_t hash = 0;
    // Holds every quad of the batch, in view pixels (x0 >= x1: nothing drawn).
    ViewRect bounds;
    // Drawn from something its records do not show (the glyph atlas, a texture written outside
    // the texture manager): counted as changed every frame.
    bool changesUnseen = false;
    bool kept = false;
    SpriteTechniqueId technique = SpriteTechniqueId::Complex;
    // The texture it is drawn with, and whether it is drawn additive (it then samples no normal map).
    uint32_t texture = 0;
    bool additive = false;
    // Its records, copied into the layer print's bytes, and a hash of them.
    uint64_t content = 0;
    size_t recordsAt = 0;
    uint32_t count = 0, recordSize = 0;
    // A kept block: its slot, the fill its picture comes from and whether this frame draws that
    // picture afresh (then from the print's pictureBatches [pictureFrom, +pictureCount)); its
    // corner in the view and its size; the rectangles laid, the print's covered [coveredFrom,
    // +coveredCount), relative to the corner.
    int slot = -1;
    uint64_t fill = 0;
    bool refill = false;
    float viewX = 0, viewY = 0, width = 0, height = 0;
    size_t pictureFrom = 0, coveredFrom = 0;
    uint32_t pictureCount = 0, coveredCount = 0;
};

// A frame's batches of one layer.
struct LayerPrint
{
    std::vector<BatchPrint> batches;
    // The sprites of the kept blocks drawn afresh this frame (positions relative to the block).
    std::vector<BatchPrint> pictureBatches;
    std::vector<KeptRect> covered;
    std::vector<uint8_t> records;

    void clear()
    {
        batches.clear();
        pictureBatches.clear();
        covered.clear();
        records.clear();
    }
};

// The sprites a kept picture was drawn from, whole (no texture still loading): a picture drawn
// afresh from other sprites differs from it only where those differ.
struct KeptPicturePrint
{
    uint64_t fill = 0;
    LayerPrint sprites;
};

// What a sprite drawn with `texture` samples across its frame's texture rectangle: the places
// (fractions of the rectangle's width and height, in order, inside (0, 1)) where a texel column or
// row it samples of any texture it is drawn with (colour, normal and luminance maps) differs from
// the one before it, appended to `columns` and `rows`. False when that is not known.
using SampledSteps = std::function<bool(
    uint32_t texture, bool additive, const SpriteFrame& frame, std::vector<float>& columns, std::vector<float>& rows)>;

// Keeps in `out` the sprites that drew `kept`, a kept block of `print` drawn afresh.
void keepPicturePrint(const LayerPrint& print, const BatchPrint& kept, KeptPicturePrint& out);

// Where a picture of a kept block drawn afresh from its sprites in `print` (`kept`, a kept block of
// `print` drawn afresh) differs from one drawn whole from the sprites of `was`: the rectangles
// where their sprites differ, cut to the block, in its positions (view pixels from its corner),
// appended to `out`.
void pictureChanges(const KeptPicturePrint& was, const LayerPrint& print, const BatchPrint& kept, float tileCellPixels,
    std::vector<ViewRect>& out, const SampledSteps* steps = nullptr);

// A view rectangle holding everything (a record whose place is not a finite number).
constexpr ViewRect kEverywhere {-1e30f, -1e30f, 1e30f, 1e30f};

// The view rectangle holding one record's quad (upright or turned about its pivot, mirrored or
// not) of a batch of `technique`, whose records are `size` bytes; tiles are `tileCellPixels`
// square.
ViewRect recordBounds(SpriteTechniqueId technique, const uint8_t* record, size_t size, float tileCellPixels);

// The print of every batch of `batches`, in `out` (cleared first); a kept block drawn afresh, with
// the sprites that draw it. `writtenElsewhere` tells whether a texture's texels may change without
// the texture manager knowing (in-memory textures).
void printBatches(const SpriteRenderQueue::BatchList& batches, float tileCellPixels,
    const std::function<bool(uint32_t texture)>& writtenElsewhere, LayerPrint& out);

// The view rectangles where a layer drawn from `now` can differ from one drawn from `before`,
// appended to `out`. Batches are matched in order, a pair where both have the same hash and record
// size and lie near each other (a batch with no partner within a few places counts whole); for a
// pair, the records that differ at the same place (or that only one of them has), each where it was
// and where it is, or both batches whole when either changes unseen. Where it was and where it is
// count as one rectangle holding both, or as the two apart where that one would hold much that
// neither does. A kept block laying the same picture counts nothing; one drawn afresh counts, when
// `pictures` (by slot) holds the sprites its last picture was drawn from, where its sprites changed
// within the block and the pixels that one frame lays and the other does not; otherwise it counts
// whole. Only the first `firstBatches` batches of each frame are compared. Answers the place in
// `now` of the first batch that counted a change (the number of batches compared when none did);
// `batchOf`, when given, gets that place for each rectangle of `out` (in the order of the places).
// With `steps`, a record that only moved (movedRecordChanges) counts the bands it can change.
size_t changedRects(const LayerPrint& before, const LayerPrint& now, float tileCellPixels, std::vector<ViewRect>& out,
    std::span<const KeptPicturePrint> pictures = {}, size_t firstBatches = SIZE_MAX,
    std::vector<uint32_t>* batchOf = nullptr, const SampledSteps* steps = nullptr);

// The parts of `r` that none of `others` holds, appended to `out` (rectangles that do not overlap).
void keptRectsOutside(const KeptRect& r, std::span<const KeptRect> others, std::vector<KeptRect>& out);

// Where a complex record drawn at another place with everything else the same (frame, colour,
// rotation) can draw other bytes, when it is upright (rotation 0), not mirrored and of the kinds
// without an overlay (Complex, ComplexBG): with nearest sampling a pixel takes the texel under its
// centre, so it changes only where the texel column or row it takes differs in content between the
// two places (`steps`) or where an edge of the record passed it. Appends to `out` a band from each
// step's old place to its new one (a hair wider), full width across the two rectangles for a row,
// full height for a column, and the edges' likewise, neighbouring bands that overlap as one. The
// bands are marked ViewRect::byCentres: only a pixel whose centre lies on one (give or take the
// rasteriser's rounding) can change; the whole pixels they touch, and one more on each side, hold
// every such pixel.
// False (nothing appended) when the record is not such a one, it moved off its own rectangle, the
// steps are not known or past kMaxMovedSteps of them, or the bands would cover half the two places.
constexpr size_t kMaxMovedSteps = 32;
bool movedRecordChanges(SpriteTechniqueId technique, uint32_t texture, bool additive, const uint8_t* old,
    const uint8_t* now, size_t size, const SampledSteps& steps, std::vector<ViewRect>& out);

// How many first batches of a layer of `count` changed within at most `budget` pixels of a width x
// height target, and within at most 1 / kQuietShareOfChanges of all the pixels that changed:
// `changed` rectangles (target pixels) with the place of the batch of each, in the order of the
// places; the first batch whose changes would take the pixels changed past that ends the prefix.
// The pixels are counted in cells of kQuietCell square (rectangles that overlap count once).
// Drawing that prefix apart costs its changes there (a pass per part, over all its batches) and
// saves it wherever else the layer changed.
constexpr int kQuietCell = 32;
constexpr int64_t kQuietShareOfChanges = 4;
size_t quietPrefix(std::span<const IntRect> changed, std::span<const uint32_t> batchOf, size_t count, int width,
    int height, int64_t budget);

// How many of a layer's first batches are drawn apart, into a kept picture of their own that the
// layer's picture is then filled from before the other batches are drawn over it: the batches
// whose changes stayed within a small part of the picture (quietPrefix), over the last frames.
// Each move of that bound draws the bottom's picture whole once, so it moves down only when
// changes below it recur and up only after a full window of frames quiet below the new bound.
class QuietBottom
{
public:
    // Frames looked back over.
    static constexpr size_t kWindow = 8;
    // Frames of the window that changed much below the bound before the bound moves down.
    static constexpr size_t kLowerAfter = 3;

    // Notes a frame whose first `quiet` batches changed little (or not at all), and answers the
    // bound for it (0: nothing drawn apart).
    size_t next(size_t quiet);
    // The bound as it is, for a frame whose changes are not known (the view moved, say).
    size_t bottom() const { return bottom_; }

private:
    // The window's frames noted since the bound last moved (the last kWindow of them).
    std::array<size_t, kWindow> seen_ {};
    size_t noted_ = 0;
    size_t bottom_ = 0;
};

// Makes `areas` (target pixels) a few rectangles that do not overlap and hold every pixel they
// held: overlapping ones are joined (a pixel drawn in two of them would be drawn twice), so are
// ones whose join covers no more than the two did, and then the pair whose join adds least until
// at most `maxCount` remain. Empty rectangles are dropped. Past 128 rectangles they are first
// gathered into the cells of an 8 x 8 grid over their bounds (each cell's rectangles become the
// one around them), so that a frame of many small changes stays well under a millisecond.
void joinAreas(std::vector<IntRect>& areas, size_t maxCount);
