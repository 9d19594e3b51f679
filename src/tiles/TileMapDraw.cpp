// The tile map's drawing passes: back layer, front layer with cracks, blends and moving tiles, the
// crust builder shared by both, and the editor's highlight. Every pass collects into one list,
// sorts it once and submits it; nothing here touches the GPU.
#include "tiles/TileMap.h"

#include "core/NameHash.h"
#include "render/BasicCamera.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "tiles/BlendNeighbourhood.h"
#include "tiles/CrustTables.h"
#include "tiles/TileDefs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kCell = 32;
constexpr float kCellF = 32.0f;
constexpr uint32_t kOpaqueWhite = 0xffffffff;
// Crust pieces are 16-pixel cells of the same 1024 x 1024 sheet.
constexpr SpriteGrid kCrustGrid {1024, 1024, 16};

// The back pass (and the editor's) sees 21 x 14 cells from the camera's cell; the front pass one
// more on every side but the bottom, for the neighbours its blends look at.
enum class Pass
{
    Back,
    Front,
};

struct CellWindow
{
    int32_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;

    bool empty() const { return x0 > x1 || y0 > y1; }
    int32_t columns() const { return x1 - x0 + 1; }
    int32_t rows() const { return y1 - y0 + 1; }
    bool contains(int32_t col, int32_t row) const { return col >= x0 && col <= x1 && row >= y0 && row <= y1; }
    std::size_t index(int32_t col, int32_t row) const
    {
        return static_cast<std::size_t>(row - y0) * static_cast<std::size_t>(columns()) + (col - x0);
    }
};

CellWindow viewWindow(const TileMap& map, const BasicCamera* camera, Pass pass)
{
    CellWindow w;
    if (map.clipsToCamera() && camera) {
        int left = 0, top = 0;
        camera->getTopLeft(left, top);
        const int32_t cx = left / kCell, cy = top / kCell;
        if (pass == Pass::Back)
            w = {cx, cx + 20, cy, cy + 13};
        else
            w = {cx - 1, cx + 21, cy - 1, cy + 13};
    } else {
        w = {0, map.width() - 1, 0, map.height() - 1};
    }
    map.clampRect(w.x0, w.x1, w.y0, w.y1);
    return w;
}

NameHash tilesTexture() { return NameHash("tiles"); }

uint16_t crackStage(uint16_t health)
{
    if (health == kTileHealthFull)
        return TileSheetCell::NoCrack;
    return static_cast<uint16_t>(TileSheetCell::MostCracked - health * 9u / 65535u);
}

// While the tile was hit this tick the crack grows from the stage before the hit (no undamaged
// rule there) to the present one.
uint16_t crackOverlay(const TileCell& cell, const TileActivity& activity, float fraction)
{
    const uint16_t now = crackStage(cell.health);
    if (activity.damageFlash != 1 || cell.health == kTileHealthFull)
        return now;
    const int before = TileSheetCell::MostCracked - activity.healthBeforeHit * 9 / 65535;
    return static_cast<uint16_t>(static_cast<int>(float(before) + float(now - before) * fraction));
}

// A cell as edge blending sees it, and whether it lets the back layer show through.
struct BlendRecord
{
    BlendNeighbour neighbour;
    bool transparent = false;
};

BlendRecord blendRecord(uint16_t type, uint8_t blendImage, uint16_t crack)
{
    const TileDef& def = tileDef(type);
    BlendRecord r;
    r.neighbour.key = static_cast<uint32_t>(def.Height);
    r.neighbour.image = def.imageId(blendImage);
    r.neighbour.smoothness = static_cast<uint8_t>(def.smoothness);
    r.neighbour.crack = crack;
    r.transparent = def.Transparent;
    return r;
}

// Records of a block of cells; cells outside the block are absent (key 0).
struct BlendRecords
{
    CellWindow block;
    std::vector<BlendRecord>& records;

    BlendRecords(const CellWindow& w, std::vector<BlendRecord>& storage)
        : block(w)
        , records(storage)
    {
        records.assign(static_cast<std::size_t>(w.columns()) * static_cast<std::size_t>(w.rows()), BlendRecord {});
    }
    BlendRecord& at(int32_t col, int32_t row) { return records[block.index(col, row)]; }

    // The cell's neighbourhood; its own key is 0 when it is transparent.
    void fill(BlendNeighbourhood& hood, int32_t col, int32_t row) const
    {
        int slot = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx, ++slot)
                hood.cells[slot] = block.contains(col + dx, row + dy)
                    ? records[block.index(col + dx, row + dy)].neighbour
                    : BlendNeighbour {};
        if (records[block.index(col, row)].transparent)
            hood.cells[BlendNeighbourhood::Centre].key = 0;
    }
};

TileDrawItem tileItem(uint16_t type, uint16_t image, uint16_t overlay, float x, float y)
{
    TileDrawItem item;
    item.kind = TileDrawItem::TileOrBlend;
    item.layer = TileDrawItem::kTileLayer;
    item.height = static_cast<uint32_t>(tileHeight(type));
    item.image = image;
    item.overlay = overlay;
    item.third = 0;
    item.x = x;
    item.y = y;
    return item;
}

// Moving blends: the arriving cells of the 3 x 3 block around each cell, grouped by how far they
// moved, blend only into each other and slide with their tiles.
void addMovingBlends(const TileMap& map, const CellWindow& w, float fraction, TileDrawList& list)
{
    struct Arrival
    {
        int slot;
        int32_t dx, dy;
        BlendNeighbour carried;
    };
    BlendNeighbourhood hood;
    for (int32_t col = w.x0; col <= w.x1; ++col)
        for (int32_t row = w.y0; row <= w.y1; ++row) {
            Arrival arrivals[9];
            int count = 0;
            int slot = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx, ++slot) {
                    if (!map.contains(col + dx, row + dy))
                        continue;
                    const TileActivity& a = map.activityAt(col + dx, row + dy);
                    if (a.arrival != 1)
                        continue;
                    const TileCell& c = a.carried;
                    arrivals[count++] = {slot, col + dx - a.originCol, row + dy - a.originRow,
                        blendRecord(c.type, c.blendImage, crackStage(c.health)).neighbour};
                }
            // Each displacement once, in the order it first appears.
            for (int g = 0; g < count; ++g) {
                bool seen = false;
                for (int e = 0; e < g && !seen; ++e)
                    seen = arrivals[e].dx == arrivals[g].dx && arrivals[e].dy == arrivals[g].dy;
                if (seen)
                    continue;
                hood.clear();
                for (int m = g; m < count; ++m)
                    if (arrivals[m].dx == arrivals[g].dx && arrivals[m].dy == arrivals[g].dy)
                        hood.cells[arrivals[m].slot] = arrivals[m].carried;
                const float dx = float(arrivals[g].dx) * kCellF, dy = float(arrivals[g].dy) * kCellF;
                hood.emitPieces(
                    list, float(col) * kCellF - dx + dx * fraction, float(row) * kCellF - dy + dy * fraction);
            }
        }
}

// The storage of the passes, kept from one pass to the next so that a frame allocates nothing once
// the largest view has been drawn: one list, its sort buffer and the cell records. A pass empties
// what it uses first; passes never nest.
struct PassScratch
{
    TileDrawList list;
    TileDrawList sortBuffer;
    std::vector<BlendRecord> records;
    std::vector<uint8_t> inputs;

    PassScratch() { list.reserve(kTileDrawListReserve); }
    TileDrawList& freshList()
    {
        list.clear();
        return list;
    }
};

PassScratch& scratch()
{
    thread_local PassScratch s;
    return s;
}

// The frame of a crust image: 16-pixel cells of the sheet. Every crust image lies in the sheet's
// bottom eight rows of such cells, whose frames are made once; any other index is computed.
SpriteFrame crustFrame(uint16_t image)
{
    constexpr int kFirst = 56 * 64, kCount = 8 * 64;
    static const auto frames = [] {
        std::vector<SpriteFrame> f(kCount);
        for (int i = 0; i < kCount; ++i)
            f[i] = kCrustGrid.cellFrame(kFirst + i);
        return f;
    }();
    return image >= kFirst && image < kFirst + kCount ? frames[image - kFirst] : kCrustGrid.cellFrame(image);
}

} // namespace

namespace {

// A bottom-up merge sort: insertion-sorted runs, then merges, which take the earlier run's item
// first among equal keys.
void mergeSortTileDrawList(TileDrawList& list, TileDrawList& buffer)
{
    const auto less = [](const TileDrawItem& a, const TileDrawItem& b) { return a.sortKey() < b.sortKey(); };
    constexpr std::size_t kRun = 32;
    const std::size_t n = list.size();
    for (std::size_t start = 0; start < n; start += kRun) {
        const std::size_t end = std::min(start + kRun, n);
        for (std::size_t j = start + 1; j < end; ++j) {
            const TileDrawItem item = list[j];
            std::size_t k = j;
            for (; k > start && less(item, list[k - 1]); --k)
                list[k] = list[k - 1];
            list[k] = item;
        }
    }
    if (n <= kRun)
        return;
    buffer.resize(n);
    TileDrawItem* from = list.data();
    TileDrawItem* to = buffer.data();
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t start = 0; start < n; start += 2 * width) {
            const std::size_t mid = std::min(start + width, n), end = std::min(start + 2 * width, n);
            std::merge(from + start, from + mid, from + mid, from + end, to + start, less);
        }
        std::swap(from, to);
    }
    if (from != list.data())
        std::copy(from, from + n, list.data());
}

} // namespace

void sortTileDrawList(TileDrawList& list)
{
    // A view holds a handful of heights, three keys each: count the items of every key, lay the
    // keys out in order and drop each item into its key's next slot, in the order of adding. The
    // buffer is kept between passes (the library's stable sort asks for a new one every call).
    // Lists with many distinct keys take the merge sort.
    constexpr std::size_t kMaxKeys = 64;
    uint32_t keys[kMaxKeys];
    std::size_t slots[kMaxKeys];
    std::size_t keyCount = 0;
    TileDrawList& buffer = scratch().sortBuffer;
    auto slotOf
        = [&](uint32_t key) { return static_cast<std::size_t>(std::lower_bound(keys, keys + keyCount, key) - keys); };
    uint32_t seen = list.empty() ? 0 : ~list.front().sortKey();
    for (const TileDrawItem& item : list) {
        const uint32_t key = item.sortKey();
        if (key == seen || std::find(keys, keys + keyCount, key) != keys + keyCount)
            continue;
        seen = key;
        if (keyCount == kMaxKeys) {
            mergeSortTileDrawList(list, buffer);
            return;
        }
        keys[keyCount++] = key;
    }
    if (keyCount <= 1)
        return;
    std::sort(keys, keys + keyCount);
    std::fill(slots, slots + keyCount, 0);
    uint32_t lastKey = list.front().sortKey();
    std::size_t last = slotOf(lastKey);
    for (const TileDrawItem& item : list) {
        if (item.sortKey() != lastKey) {
            lastKey = item.sortKey();
            last = slotOf(lastKey);
        }
        ++slots[last];
    }
    std::size_t next = 0;
    for (std::size_t k = 0; k < keyCount; ++k)
        next += std::exchange(slots[k], next);
    buffer.resize(list.size());
    lastKey = list.front().sortKey();
    last = slotOf(lastKey);
    for (const TileDrawItem& item : list) {
        if (item.sortKey() != lastKey) {
            lastKey = item.sortKey();
            last = slotOf(lastKey);
        }
        buffer[slots[last]++] = item;
    }
    list.swap(buffer);
}

uint16_t TileMap::frontCellType(const TileMap& map, int32_t col, int32_t row) { return map.tileAt(col, row).type; }

uint8_t TileMap::frontCellCrust(const TileMap& map, int32_t col, int32_t row, CrustDir side)
{
    const uint8_t style = map.tileAt(col, row).crust[side];
    return style < kCrustStyleCount ? style : 0;
}

uint16_t TileMap::backCellType(const TileMap& map, int32_t col, int32_t row) { return map.backCellAt(col, row).type; }

uint8_t TileMap::backCellCrust(const TileMap& map, int32_t col, int32_t row, CrustDir side)
{
    const uint8_t style = map.backCellAt(col, row).crust[side];
    return style < kCrustStyleCount ? style : 0;
}

void TileMap::buildCrust(const TileMap& map, TileDrawList& list, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
    CellTypeFn type, CellCrustFn crust)
{
    const int32_t sideBorder = 2 * map.width(), topBorder = 2 * map.height();
    for (int32_t i = 2 * x0; i <= 2 * x1 + 2; ++i)
        for (int32_t j = 2 * y0; j <= 2 * y1 + 2; ++j) {
            const bool onSide = i == 0 || i == sideBorder;
            const bool onTop = j == 0 || j == topBorder;
            const bool iOdd = i % 2 != 0, jOdd = j % 2 != 0;
            enum
            {
                Nothing,
                Horizontal,
                Vertical,
                Corner
            } point
                = Nothing;
            if (onSide && onTop)
                point = Nothing;
            else if (iOdd)
                point = (!jOdd && !onTop) ? Horizontal : Nothing;
            else if (jOdd)
                point = onSide ? Nothing : Vertical;
            else
                point = onSide ? Horizontal : onTop ? Vertical : Corner;
            if (point == Nothing)
                continue;

            const float x = float(i * 16 - 8), y = float(j * 16 - 8);
            // Columns left and right of the point, rows above and below (truncating: (0 - 1) / 2 is 0).
            const int32_t l = (i - 1) / 2, q = l + 1, u = (j - 1) / 2, dn = u + 1;
            auto add = [&](int style, int piece, int32_t col, int32_t row) {
                TileDrawItem item;
                item.kind = TileDrawItem::Crust;
                item.layer = TileDrawItem::kTileLayer;
                item.height = static_cast<uint32_t>(tileHeight(type(map, col, row)));
                item.image = crustImageTable[style][piece];
                item.x = x;
                item.y = y;
                list.push_back(item);
            };

            if (point == Horizontal) {
                if (const int s = crust(map, l, dn, CrustTop))
                    add(s, CrustPiece::TopOfLower, l, dn);
                if (const int s = crust(map, l, u, CrustBottom))
                    add(s, CrustPiece::BottomOfUpper, l, u);
                continue;
            }
            if (point == Vertical) {
                if (const int s = crust(map, q, u, CrustLeft))
                    add(s, CrustPiece::LeftOfRight, q, u);
                if (const int s = crust(map, l, u, CrustRight))
                    add(s, CrustPiece::RightOfLeft, l, u);
                continue;
            }

            // A corner: join two sides of one style that meet here, carry straight edges through
            // and cap an edge that ends here. `free` stays true while nothing was joined.
            const int a = crust(map, l, u, CrustBottom), b = crust(map, q, u, CrustBottom);
            const int k = crust(map, q, u, CrustLeft), d = crust(map, l, u, CrustRight);
            const int e = crust(map, l, dn, CrustTop), f = crust(map, q, dn, CrustTop);
            const int g = crust(map, q, dn, CrustLeft), h = crust(map, l, dn, CrustRight);
            bool free = true;
            // One cell's side crust s at the corner: continued straight when the other cell's side
            // has its style, joined to either of two crossing sides of its style, else capped
            // unless `paired` (the side it would continue) has its style.
            auto side = [&](int s, int32_t col, int32_t row, int straight, int straightPiece, int joinA, int pieceA,
                            int joinB, int pieceB, int paired, int capPiece) {
                if (s == 0)
                    return;
                if (straightPiece >= 0 && s == straight)
                    add(s, straightPiece, col, row);
                if (s == joinA) {
                    add(s, pieceA, col, row);
                    free = false;
                }
                if (s == joinB) {
                    add(s, pieceB, col, row);
                    free = false;
                } else if (free && s != paired) {
                    add(s, capPiece, col, row);
                }
            };
            side(a, l, u, b, 15, g, 1, d, 13, b, 17);
            side(b, q, u, 0, -1, k, 12, h, 0, a, 19);
            side(e, l, dn, f, 4, k, 11, h, 3, f, 8);
            side(f, q, dn, 0, -1, d, 10, g, 2, e, 6);
            // The vertical crusts through the corner: carried on when both cells have one style,
            // else (while nothing was joined) capped from whichever side has one.
            auto through = [&](int upper, int32_t upperCol, int lower, int32_t lowerCol, int straightPiece,
                               int upperCap, int lowerCap) {
                if (upper == lower) {
                    if (upper != 0)
                        add(upper, straightPiece, upperCol, u);
                } else if (free) {
                    if (upper != 0)
                        add(upper, upperCap, upperCol, u);
                    else if (lower != 0)
                        add(lower, lowerCap, lowerCol, dn);
                }
            };
            through(k, q, g, q, 14, 16, 18);
            through(d, l, h, l, 5, 9, 7);
        }
}

void TileMap::drawBackLayer(const BasicCamera* camera) const
{
    if (SpriteRender* sprites = currentSpriteRender())
        drawBackLayer(*sprites, camera);
}

void TileMap::collectBackItems(TileDrawList& list, int32_t x0, int32_t x1, int32_t y0, int32_t y1) const
{
    const CellWindow w {x0, x1, y0, y1};
    // Blends read the back cells around the window too, cut off only at the map's edges.
    CellWindow around {w.x0 - 1, w.x1 + 1, w.y0 - 1, w.y1 + 1};
    clampRect(around.x0, around.x1, around.y0, around.y1);
    BlendRecords records(around, scratch().records);
    for (int32_t col = around.x0; col <= around.x1; ++col)
        for (int32_t row = around.y0; row <= around.y1; ++row) {
            const BackTileCell& cell = back.get().atUnchecked(col, row);
            records.at(col, row) = blendRecord(cell.type, cell.blendImage, TileSheetCell::NoCrack);
        }

    BlendNeighbourhood hood;
    for (int32_t col = w.x0; col <= w.x1; ++col)
        for (int32_t row = w.y0; row <= w.y1; ++row) {
            if (backOnlyBehindTransparent != 0 && !tileTransparent(front.atUnchecked(col, row).type))
                continue;
            const BackTileCell& cell = back.get().atUnchecked(col, row);
            const float x = float(col) * kCellF, y = float(row) * kCellF;
            if (cell.type != 0) {
                const uint16_t image = tileImageId(cell.type, cell.image);
                if (image != kNoTileImage)
                    list.push_back(tileItem(cell.type, image, 0, x, y));
            }
            records.fill(hood, col, row);
            hood.emitPieces(list, x, y);
        }
    buildCrust(*this, list, w.x0, w.x1, w.y0, w.y1, backCellType, backCellCrust);
    sortTileDrawList(list);
}

void TileMap::collectFrontItems(TileDrawList& list, float fraction, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
    int32_t rx0, int32_t rx1, int32_t ry0, int32_t ry1) const
{
    const CellWindow w {x0, x1, y0, y1};
    const CellWindow around {rx0, rx1, ry0, ry1};
    // Tiles; every cell's overlay is remembered for its neighbours' blends, which see only the
    // record window.
    BlendRecords records(around, scratch().records);
    for (int32_t col = around.x0; col <= around.x1; ++col)
        for (int32_t row = around.y0; row <= around.y1; ++row) {
            const TileCell& cell = front.atUnchecked(col, row);
            const uint16_t overlay
                = cell.type == 0 ? TileSheetCell::NoCrack : crackOverlay(cell, activity.at(col, row), fraction);
            records.at(col, row) = blendRecord(cell.type, cell.blendImage, overlay);
            if (cell.type == 0 || !w.contains(col, row))
                continue;
            const uint16_t image = tileImageId(cell.type, cell.image);
            if (image != kNoTileImage)
                list.push_back(tileItem(cell.type, image, overlay, float(col) * kCellF, float(row) * kCellF));
        }

    BlendNeighbourhood hood;
    for (int32_t col = w.x0; col <= w.x1; ++col)
        for (int32_t row = w.y0; row <= w.y1; ++row) {
            records.fill(hood, col, row);
            hood.emitPieces(list, float(col) * kCellF, float(row) * kCellF);
        }

    // Tiles moving this tick, slid from where their move started toward the cell they reach.
    for (int32_t col = w.x0; col <= w.x1; ++col)
        for (int32_t row = w.y0; row <= w.y1; ++row) {
            const TileActivity& a = activity.at(col, row);
            if (a.arrival != 1 || a.carried.type == 0)
                continue;
            const uint16_t image = tileImageId(a.carried.type, a.carried.image);
            if (image == kNoTileImage)
                continue;
            const float x = float(a.originCol) * kCellF + float(col - a.originCol) * kCellF * fraction;
            const float y = float(a.originRow) * kCellF + float(row - a.originRow) * kCellF * fraction;
            list.push_back(tileItem(a.carried.type, image, crackStage(a.carried.health), x, y));
        }
    addMovingBlends(*this, w, fraction, list);

    buildCrust(*this, list, w.x0, w.x1, w.y0, w.y1, frontCellType, frontCellCrust);
    sortTileDrawList(list);
}

void TileMap::submitItems(SpriteRender& sprites, const TileDrawList& list, bool frontPass) const
{
    const uint32_t texture = tilesTexture().value;
    for (const TileDrawItem& item : list) {
        if (item.kind == TileDrawItem::TileOrBlend) {
            if (frontPass)
                sprites.addTileOvrIndexed(item.x, item.y, item.image, item.overlay, item.third, texture, kOpaqueWhite);
            else
                sprites.addTileOvrBG2Indexed(item.x, item.y, item.image, item.overlay, texture, tint);
        } else {
            const SpriteFrame frame = crustFrame(item.image);
            if (frontPass)
                sprites.addComplex(item.x, item.y, 0, texture, &frame, kOpaqueWhite);
            else
                sprites.addComplexBG(item.x, item.y, 0, texture, &frame, tint);
        }
    }
}

void TileMap::drawBackLayer(SpriteRender& sprites, const BasicCamera* camera) const
{
    const CellWindow w = viewWindow(*this, camera, Pass::Back);
    if (w.empty() || drawKeptChunks(sprites, false, 0.0f, w.x0, w.x1, w.y0, w.y1))
        return;
    TileDrawList& list = scratch().freshList();
    collectBackItems(list, w.x0, w.x1, w.y0, w.y1);
    submitItems(sprites, list, false);
}

void TileMap::drawFrontLayer(float fraction, const BasicCamera* camera) const
{
    if (SpriteRender* sprites = currentSpriteRender())
        drawFrontLayer(*sprites, fraction, camera);
}

void TileMap::drawFrontLayer(SpriteRender& sprites, float fraction, const BasicCamera* camera) const
{
    const CellWindow w = viewWindow(*this, camera, Pass::Front);
    if (w.empty())
        return;
    // A fraction from outside 0..1 (or not a number) would slide tiles past their cells.
    fraction = fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0f;
    if (drawKeptChunks(sprites, true, fraction, w.x0, w.x1, w.y0, w.y1))
        return;
    TileDrawList& list = scratch().freshList();
    collectFrontItems(list, fraction, w.x0, w.x1, w.y0, w.y1, w.x0, w.x1, w.y0, w.y1);
    submitItems(sprites, list, true);
}

void TileMap::drawEditorOverlay(const BasicCamera* camera) const
{
    if (SpriteRender* sprites = currentSpriteRender())
        drawEditorOverlay(*sprites, camera);
}

void TileMap::drawEditorOverlay(SpriteRender& sprites, const BasicCamera* camera) const
{
    const CellWindow w = viewWindow(*this, camera, Pass::Back);
    if (w.empty())
        return;
    const uint32_t texture = tilesTexture().value;
    for (int32_t col = w.x0; col <= w.x1; ++col)
        for (int32_t row = w.y0; row <= w.y1; ++row)
            if (tileDef(front.atUnchecked(col, row).type).ImageIDs[0] == 1)
                sprites.addTileIndexed(
                    float(col * kCell), float(row * kCell), TileSheetCell::EditorHighlight, texture, kOpaqueWhite);
}

namespace {

// Appends the bytes of a value to a chunk's inputs.
template <typename T> void put(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// A cell's type as the passes draw it: what its definition lends to the picture, so a definition
// changed in place draws the cell afresh too.
void putType(std::vector<uint8_t>& out, uint16_t type, uint8_t image, uint8_t blendImage)
{
    const TileDef& def = tileDef(type);
    put(out, type);
    put(out, int32_t(def.Height));
    put(out, tileImageId(type, image));
    put(out, def.imageId(blendImage));
    put(out, uint8_t(def.smoothness));
    put(out, uint8_t(def.Transparent ? 1 : 0));
}

// The cells of a chunk that anything of `list` touches, as rectangles relative to the chunk's
// corner: runs of touched cells along each row, merged down the rows where they line up.
std::vector<KeptRect> coveredRects(const TileDrawList& list, int32_t left, int32_t top, int32_t columns, int32_t rows)
{
    constexpr int32_t n = TileMap::kKeptChunkCells;
    bool touched[n][n] = {};
    for (const TileDrawItem& item : list) {
        const float size = item.kind == TileDrawItem::Crust ? 16.0f : kCellF;
        const float x0 = item.x - float(left), y0 = item.y - float(top);
        const auto first = [](float p) { return int32_t(std::floor(p / kCellF)); };
        const int32_t c0 = std::max(first(x0), 0), c1 = std::min(first(x0 + size - 0.001f), columns - 1);
        const int32_t r0 = std::max(first(y0), 0), r1 = std::min(first(y0 + size - 0.001f), rows - 1);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                touched[r][c] = true;
    }
    std::vector<KeptRect> rects;
    std::size_t previousRow = 0;
    for (int32_t r = 0; r < rows; ++r) {
        const std::size_t thisRow = rects.size();
        for (int32_t c = 0; c < columns;) {
            if (!touched[r][c]) {
                ++c;
                continue;
            }
            int32_t end = c;
            while (end < columns && touched[r][end])
                ++end;
            const KeptRect run {c * kCell, r * kCell, end * kCell, (r + 1) * kCell};
            bool merged = false;
            for (std::size_t i = previousRow; i < thisRow && !merged; ++i)
                if (rects[i].x0 == run.x0 && rects[i].x1 == run.x1 && rects[i].y1 == run.y0) {
                    rects[i].y1 = run.y1;
                    // Kept among this row's runs, so the next row can extend it again.
                    std::swap(rects[i], rects[thisRow - 1]);
                    merged = true;
                }
            if (!merged)
                rects.push_back(run);
            c = end;
        }
        previousRow = thisRow;
    }
    return rects;
}

} // namespace

bool TileMap::chunkInputs(
    std::vector<uint8_t>& out, bool frontPass, int32_t x0, int32_t x1, int32_t y0, int32_t y1) const
{
    // Blends and crusts of the chunk read the cells one around it, and those cells' blends (which
    // the chunk's picture shows where they overhang) one further.
    CellWindow reach {x0 - 2, x1 + 2, y0 - 2, y1 + 2};
    clampRect(reach.x0, reach.x1, reach.y0, reach.y1);
    put(out, uint8_t(frontPass ? 1 : 0));
    put(out, mapWidth);
    put(out, mapHeight);
    for (const int32_t bound : {x0, x1, y0, y1, reach.x0, reach.x1, reach.y0, reach.y1})
        put(out, bound);
    if (!frontPass) {
        put(out, tint);
        put(out, backOnlyBehindTransparent);
    }
    bool moving = false;
    for (int32_t col = reach.x0; col <= reach.x1; ++col)
        for (int32_t row = reach.y0; row <= reach.y1; ++row) {
            const TileCell& cell = front.atUnchecked(col, row);
            if (frontPass) {
                putType(out, cell.type, cell.image, cell.blendImage);
                put(out, cell.type == 0 ? uint16_t(TileSheetCell::NoCrack) : crackStage(cell.health));
                for (int side = 0; side < 4; ++side)
                    put(out, frontCellCrust(*this, col, row, CrustDir(side)));
                const TileActivity& a = activity.at(col, row);
                moving = moving || a.arrival == 1 || (a.damageFlash == 1 && cell.health != kTileHealthFull);
            } else {
                const BackTileCell& b = back.get().atUnchecked(col, row);
                put(out, uint8_t(tileTransparent(cell.type) ? 1 : 0));
                putType(out, b.type, b.image, b.blendImage);
                for (int side = 0; side < 4; ++side)
                    put(out, backCellCrust(*this, col, row, CrustDir(side)));
            }
        }
    return moving;
}

bool TileMap::drawKeptChunks(
    SpriteRender& sprites, bool frontPass, float fraction, int32_t x0, int32_t x1, int32_t y0, int32_t y1) const
{
    const int capacity = sprites.keptBlockCapacity();
    constexpr int32_t n = kKeptChunkCells;
    const int32_t cx0 = x0 / n, cx1 = x1 / n, cy0 = y0 / n, cy1 = y1 / n;
    // Both passes of a frame keep their chunks at once.
    if (capacity <= 0 || int64_t(cx1 - cx0 + 1) * int64_t(cy1 - cy0 + 1) > capacity / 2)
        return false;
    std::vector<uint8_t>& inputs = scratch().inputs;
    for (int32_t cy = cy0; cy <= cy1; ++cy)
        for (int32_t cx = cx0; cx <= cx1; ++cx) {
            CellWindow chunk {cx * n, cx * n + n - 1, cy * n, cy * n + n - 1};
            clampRect(chunk.x0, chunk.x1, chunk.y0, chunk.y1);
            inputs.clear();
            KeptBlock block;
            block.changing = chunkInputs(inputs, frontPass, chunk.x0, chunk.x1, chunk.y0, chunk.y1);
            block.inputs = inputs;
            // Which map (its address), pass and chunk; the inputs decide whether the picture holds.
            const auto address = uint64_t(reinterpret_cast<uintptr_t>(this));
            block.key = (address * 0x9E3779B97F4A7C15ull) ^ (uint64_t(uint32_t(cx)) << 33)
                ^ (uint64_t(uint32_t(cy)) << 1) ^ (frontPass ? 1u : 0u);
            block.x = chunk.x0 * kCell;
            block.y = chunk.y0 * kCell;
            block.width = chunk.columns() * kCell;
            block.height = chunk.rows() * kCell;
            if (!sprites.beginKeptBlock(block))
                continue;
            // The chunk's cells and one around them, whose tiles, blends and crusts reach into it;
            // the picture cuts off what falls outside.
            CellWindow wide {chunk.x0 - 1, chunk.x1 + 1, chunk.y0 - 1, chunk.y1 + 1};
            clampRect(wide.x0, wide.x1, wide.y0, wide.y1);
            TileDrawList& list = scratch().freshList();
            if (frontPass) {
                CellWindow records {wide.x0 - 1, wide.x1 + 1, wide.y0 - 1, wide.y1 + 1};
                clampRect(records.x0, records.x1, records.y0, records.y1);
                collectFrontItems(
                    list, fraction, wide.x0, wide.x1, wide.y0, wide.y1, records.x0, records.x1, records.y0, records.y1);
            } else {
                collectBackItems(list, wide.x0, wide.x1, wide.y0, wide.y1);
            }
            submitItems(sprites, list, frontPass);
            sprites.endKeptBlock(coveredRects(list, block.x, block.y, chunk.columns(), chunk.rows()));
        }
    return true;
}
