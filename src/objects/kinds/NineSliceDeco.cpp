/*
 * Builds a panel of sprites in two stages: buildVisuals picks the pieces from the style and seed
 * and measures them, and drawBack places them from those measurements. The size is checked at load
 * and again before building, since the piece lookups need at least two columns and two rows. After
 * a change of size, style or seed, the grid is out of date until buildVisuals runs again.
 */
#include "objects/kinds/NineSliceDeco.h"

#include "core/Log.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/kinds/PrefabStrips.h"
#include "render/GameRenderer.h"
#include "world/PrefabDefs.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const ObjectKindRegistration kBackest(
    "nineslice_backest", prefabDecoFactory<NineSliceDeco, NineSliceDeco::Pass::Backest>());
const ObjectKindRegistration kBack("nineslice_back", prefabDecoFactory<NineSliceDeco, NineSliceDeco::Pass::Back>());

bool sizeAccepted(int32_t cells) { return cells >= NineSliceDeco::kMinSize && cells <= NineSliceDeco::kMaxSize; }

} // namespace

NineSliceDeco::NineSliceDeco(int32_t col, int32_t row, Pass pass)
    : Objects::GameObject(col, row)
    , pass(pass)
{
}

SerialFieldList NineSliceDeco::fields()
{
    return {makeInt32Field(areaWidth), makeInt32Field(areaHeight), makeInt32Field(style), makeInt32Field(xOffset),
        makeInt32Field(yOffset), makeInt32Field(seed)};
}

std::vector<PropertyDescriptor> NineSliceDeco::editorProperties()
{
    std::vector<PropertyDescriptor> rows;
    // The choices carry the unsigned style keys cast to int32_t, so the row edits style through a
    // signed pointer and the bits stay the same.
    rows.push_back(
        choiceProperty("Style", reinterpret_cast<int32_t*>(&style), 0, prefabStyleChoices(nineSlicePrefabNames())));
    rows.push_back(numberProperty(PropInt32, "Width", kMinSize, kMaxSize, &areaWidth, kMinSize));
    rows.push_back(numberProperty(PropInt32, "Height", kMinSize, kMaxSize, &areaHeight, kMinSize));
    rows.push_back(numberProperty(PropInt32, "x offset", -32, 32, &xOffset, 0));
    rows.push_back(numberProperty(PropInt32, "y offset", -32, 32, &yOffset, 0));
    rows.push_back(numberProperty(PropInt32, "seed", INT32_MIN, INT32_MAX, &seed, 0));
    return rows;
}

bool NineSliceDeco::isValidOnLoad()
{
    if (sizeAccepted(areaWidth) && sizeAccepted(areaHeight))
        return true;
    logWarning("A nine-slice at (" + std::to_string(col) + ", " + std::to_string(row) + ") of "
        + std::to_string(areaWidth) + " x " + std::to_string(areaHeight) + " cells is refused ("
        + std::to_string(kMinSize) + " to " + std::to_string(kMaxSize) + " each way)");
    return false;
}

void NineSliceDeco::buildVisuals()
{
    MTRand_int32 random {uint32_t(seed)};
    grid.clear();
    leftWidth = 0;
    alignment = 0;
    tallest = 0;
    if (!sizeAccepted(areaWidth) || !sizeAccepted(areaHeight))
        return;
    const int32_t w = areaWidth, h = areaHeight;
    const NineSlicePrefab prefab = nineSlicePrefab(style);
    grid.reserve(size_t(w) * size_t(h));
    // Columns go left to right and each strip top to bottom, all from one generator, so another
    // order could change the panel that an existing seed gives.
    for (int32_t c = 0; c < w; ++c) {
        const PrefabStrip& strip = c == 0 ? prefab.left : c == w - 1 ? prefab.right : prefab.middle;
        // A list without pieces: the panel draws nothing rather than from an empty list.
        if (!appendPrefabStrip(random, strip, h, grid)) {
            grid.clear();
            return;
        }
    }
    // The left column is aligned on its right edge: with widths 20, 24 and 18, leftWidth is 24 and
    // the piece 20 wide starts 4 pixels in.
    leftWidth = std::max({piece(0, 0).width, piece(0, 1).width, piece(0, h - 1).width});
    for (int32_t c = 0; c < w; ++c) {
        int32_t columnHeight = 0;
        for (int32_t r = 0; r < h; ++r)
            columnHeight = int32_t(float(columnHeight) + piece(c, r).height);
        tallest = std::max(tallest, columnHeight);
    }
    // A panel two columns wide has no inner column, so piece(1, 0) is then the right column's top.
    const float topHeight = std::max({piece(0, 0).height, piece(1, 0).height, piece(w - 1, 0).height});
    // A tallest of 100 rounds up to 128, which leaves 28 pixels free above; with topHeight 20,
    // alignment is 48. The top piece hangs from 48 up to 28 and the other 80 pixels of that column
    // end at 128, on a cell edge before yOffset is added.
    alignment = std::ceil(float(tallest) / 32.0f) * 32.0f - float(tallest) + topHeight;
}

bool NineSliceDeco::occupies(int32_t atCol, int32_t atRow)
{
    // The sums are made in 64 bits, so a panel near INT32_MAX doesn't overflow.
    return int64_t(atCol) >= col && int64_t(atCol) < int64_t(col) + areaWidth && int64_t(atRow) >= row
        && int64_t(atRow) < int64_t(row) + areaHeight;
}

void NineSliceDeco::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = areaWidth;
    outHeight = areaHeight;
}

void NineSliceDeco::drawBack(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    SpriteRender* sprites = currentSpriteRender();
    const int32_t w = areaWidth, h = areaHeight;
    // piece() works out its index from the current areaHeight, so a grid with the wrong number of
    // pieces, say 9 where 4 x 3 cells now need 12, is not drawn.
    if (pass != Pass::Back || !sprites || grid.size() != size_t(w) * size_t(h) || grid.empty())
        return;
    const PrefabPiecePen pen(*sprites, *this, false);
    const auto put = [&](int32_t c, int32_t r, float x, float y) { pen.put(piece(c, r), x, y); };
    // The top row stands on y (its pieces hang above it by their anchor) and the second row starts
    // there; each later row starts where the right column's piece above it ends.
    float y = std::trunc(float(row * 32 + yOffset) + alignment);
    for (int32_t r = 0; r < h; ++r) {
        float x = std::trunc(float(col * 32 + xOffset) + leftWidth);
        // The left piece ends where the inner pieces start.
        put(0, r, std::trunc(x - piece(0, r).width), y);
        for (int32_t c = 1; c <= w - 2; ++c) {
            put(c, r, x, y);
            x = std::trunc(x + piece(c, r).width);
        }
        put(w - 1, r, x, y);
        if (r > 0)
            y = std::trunc(y + piece(w - 1, r).height);
    }
}
