#include "render/LayerChanges.h"

#include "render/DrawList.h"
#include "render/ResyncInOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a over 8-byte words (the tail byte by byte): a few microseconds for a frame's records.
uint64_t hashBytes(uint64_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * kFnvPrime;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

template <typename T> uint64_t hashValue(uint64_t hash, const T& value)
{
    return hashBytes(hash, &value, sizeof value);
}

float word(const uint8_t* record, size_t index)
{
    float value = 0;
    std::memcpy(&value, record + index * sizeof(float), sizeof value);
    return value;
}

void include(ViewRect& box, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        box = kEverywhere;
        return;
    }
    box.x0 = std::min(box.x0, x);
    box.y0 = std::min(box.y0, y);
    box.x1 = std::max(box.x1, x);
    box.y1 = std::max(box.y1, y);
}

void include(ViewRect& box, const ViewRect& other)
{
    if (other.x0 >= other.x1 || other.y0 >= other.y1)
        return;
    include(box, other.x0, other.y0);
    include(box, other.x1, other.y1);
}

constexpr ViewRect kNothing {1e30f, 1e30f, -1e30f, -1e30f};

} // namespace

ViewRect recordBounds(SpriteTechniqueId technique, const uint8_t* record, size_t size, float tileCellPixels)
{
    ViewRect box = kNothing;
    const float x = word(record, 0), y = word(record, 1);
    switch (technique) {
    case SpriteTechniqueId::Complex:
    case SpriteTechniqueId::ComplexBG:
    case SpriteTechniqueId::ComplexOvr: {
        if (size < sizeof(ComplexSpriteInstanceData))
            return kEverywhere;
        SpriteFrame frame;
        float rotation = 0;
        std::memcpy(&frame, record + offsetof(ComplexSpriteInstanceData, frame), sizeof frame);
        std::memcpy(&rotation, record + offsetof(ComplexSpriteInstanceData, rotation), sizeof rotation);
        const float c = std::cos(rotation), s = std::sin(rotation);
        for (const float cx : {0.0f, 1.0f})
            for (const float cy : {0.0f, 1.0f}) {
                const float lx = (cx + frame.originX) * frame.width, ly = (cy + frame.originY) * frame.height;
                include(box, x + c * lx - s * ly, y + s * lx + c * ly);
            }
        break;
    }
    case SpriteTechniqueId::Tile:
    case SpriteTechniqueId::TileOvr:
    case SpriteTechniqueId::TileOvrBG:
        include(box, x, y);
        include(box, x + tileCellPixels, y + tileCellPixels);
        break;
    case SpriteTechniqueId::Text:
        include(box, x, y);
        include(box, x + word(record, 2), y + word(record, 3));
        break;
    }
    // A corner that is not a finite number (NaN passes min and max unseen) may be drawn anywhere.
    if (!(box.x0 <= box.x1 && box.y0 <= box.y1) || !std::isfinite(box.x0) || !std::isfinite(box.y0)
        || !std::isfinite(box.x1) || !std::isfinite(box.y1))
        return kEverywhere;
    return box;
}

namespace {

// How far a band reaches past a step's two places, in view pixels: enough that a step that did not
// move still makes a rectangle with an inside.
constexpr float kStepHair = 1.0f / 64.0f;

} // namespace

bool movedRecordChanges(SpriteTechniqueId technique, uint32_t texture, bool additive, const uint8_t* old,
    const uint8_t* now, size_t size, const SampledSteps& steps, std::vector<ViewRect>& out)
{
    if ((technique != SpriteTechniqueId::Complex && technique != SpriteTechniqueId::ComplexBG)
        || size < sizeof(ComplexSpriteInstanceData))
        return false;
    // Everything but the place is the same.
    constexpr size_t kPlace = offsetof(ComplexSpriteInstanceData, frame);
    if (std::memcmp(old + kPlace, now + kPlace, size - kPlace) != 0)
        return false;
    ComplexSpriteInstanceData record;
    std::memcpy(&record, now, sizeof record);
    const SpriteFrame& frame = record.frame;
    if (record.rotation != 0.0f || !(frame.width > 0) || !(frame.height > 0) || !(frame.uSize > 0)
        || !(frame.vSize > 0))
        return false;
    const ViewRect a = recordBounds(technique, old, size, 0), b = recordBounds(technique, now, size, 0);
    // Moved off its own rectangle it changes both places whole.
    if (a.x0 < -1e20f || b.x0 < -1e20f || !(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1))
        return false;
    std::vector<float> columns {0.0f}, rows {0.0f};
    if (!steps(texture, additive, frame, columns, rows) || columns.size() + rows.size() > kMaxMovedSteps + 2)
        return false;
    columns.push_back(1.0f);
    rows.push_back(1.0f);
    // A pixel centre that no step passed over between the two places takes a texel of the same
    // content in both (the same run of equal columns and of equal rows), and one no edge passed
    // is inside both or neither.
    const ViewRect hull {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    const size_t first = out.size();
    const auto bands = [&](const std::vector<float>& at, bool across) {
        const float from = across ? a.x0 : a.y0, to = across ? b.x0 : b.y0;
        const float extent = across ? a.x1 - a.x0 : a.y1 - a.y0;
        bool open = false;
        for (const float f : at) {
            const float p = from + f * extent, q = to + f * extent;
            const float lo = std::min(p, q) - kStepHair, hi = std::max(p, q) + kStepHair;
            if (open) {
                float& reach = across ? out.back().x1 : out.back().y1;
                if (lo <= reach) {
                    reach = std::max(reach, hi);
                    continue;
                }
            }
            out.push_back(
                across ? ViewRect {lo, hull.y0, hi, hull.y1, true} : ViewRect {hull.x0, lo, hull.x1, hi, true});
            open = true;
        }
    };
    bands(rows, false);
    bands(columns, true);
    // Bands over much of the two places cost more rectangles for little: the two as before.
    float banded = 0;
    for (size_t i = first; i < out.size(); ++i)
        banded += (out[i].x1 - out[i].x0) * (out[i].y1 - out[i].y0);
    if (banded * 2 > (hull.x1 - hull.x0) * (hull.y1 - hull.y0)) {
        out.resize(first);
        return false;
    }
    return true;
}

namespace {

// The print of one batch of sprites, its records appended to `records`.
BatchPrint printSprites(const BaseRenderList& batch, float tileCellPixels,
    const std::function<bool(uint32_t texture)>& writtenElsewhere, std::vector<uint8_t>& records)
{
    BatchPrint print;
    print.bounds = kNothing;
    print.technique = batch.technique->id;
    uint64_t hash = kFnvOffset;
    hash = hashValue(hash, print.technique);
    hash = hashValue(hash, batch.texture);
    hash = hashValue(hash, batch.blendMode);
    hash = hashValue(hash, batch.groupFlag);
    print.hash = hash;
    print.texture = batch.texture;
    print.additive = batch.blendMode == kBlendAdditive;
    print.recordSize = batch.instanceSize();
    print.count = batch.count();
    print.recordsAt = records.size();
    const auto* data = static_cast<const uint8_t*>(batch.data());
    records.insert(records.end(), data, data + size_t(print.count) * print.recordSize);
    print.content = hashBytes(kFnvOffset, data, size_t(print.count) * print.recordSize);
    for (uint32_t i = 0; i < print.count; ++i)
        include(print.bounds,
            recordBounds(print.technique, data + size_t(i) * print.recordSize, print.recordSize, tileCellPixels));
    print.changesUnseen = print.technique == SpriteTechniqueId::Text || writtenElsewhere(batch.texture);
    return print;
}

} // namespace

void printBatches(const SpriteRenderQueue::BatchList& batches, float tileCellPixels,
    const std::function<bool(uint32_t texture)>& writtenElsewhere, LayerPrint& out)
{
    out.clear();
    for (const auto& entry : batches) {
        const KeptBlockBatch* kept = entry->asKept();
        if (kept == nullptr) {
            out.batches.push_back(printSprites(*entry, tileCellPixels, writtenElsewhere, out.records));
            continue;
        }
        // Which picture it lays (the fill) is compared apart: a picture drawn afresh may differ
        // from the last one in a few of its sprites only.
        BatchPrint print;
        print.bounds = kNothing;
        print.kept = true;
        uint64_t hash = kFnvOffset;
        hash = hashValue(hash, kept->slot);
        hash = hashValue(hash, kept->viewX);
        hash = hashValue(hash, kept->viewY);
        hash = hashValue(hash, kept->width);
        hash = hashValue(hash, kept->height);
        hash = hashValue(hash, kept->pictureWidth);
        hash = hashValue(hash, kept->pictureHeight);
        print.hash = hash;
        print.slot = kept->slot;
        print.fill = kept->fill;
        print.refill = kept->refill;
        print.viewX = kept->viewX;
        print.viewY = kept->viewY;
        print.width = float(kept->width);
        print.height = float(kept->height);
        print.coveredFrom = out.covered.size();
        print.coveredCount = uint32_t(kept->covered.size());
        for (const KeptRect& r : kept->covered) {
            out.covered.push_back(r);
            include(print.bounds,
                ViewRect {kept->viewX + float(r.x0), kept->viewY + float(r.y0), kept->viewX + float(r.x1),
                    kept->viewY + float(r.y1)});
        }
        if (kept->refill) {
            print.pictureFrom = out.pictureBatches.size();
            for (const auto& inner : kept->sprites)
                out.pictureBatches.push_back(printSprites(*inner, tileCellPixels, writtenElsewhere, out.records));
            print.pictureCount = uint32_t(out.pictureBatches.size() - print.pictureFrom);
        }
        out.batches.push_back(print);
    }
}

void keepPicturePrint(const LayerPrint& print, const BatchPrint& kept, KeptPicturePrint& out)
{
    out.fill = kept.fill;
    out.sprites.clear();
    for (uint32_t i = 0; i < kept.pictureCount; ++i) {
        BatchPrint batch = print.pictureBatches[kept.pictureFrom + i];
        const uint8_t* records = print.records.data() + batch.recordsAt;
        batch.recordsAt = out.sprites.records.size();
        out.sprites.records.insert(
            out.sprites.records.end(), records, records + size_t(batch.count) * batch.recordSize);
        out.sprites.batches.push_back(batch);
    }
}

namespace {

// Within this many view pixels (a tile cell) of each other, two batches lie at the same place: a
// batch's sprites move a few pixels a frame.
constexpr float kNearPixels = 32.0f;

// Batches that can be compared record by record: the same key and the same record size, at the
// same place (or one of them drawing nothing). Two batches of one kind far apart (motes, and a
// water surface drawn after them from the same sheet) are not a pair: paired when the motes' batches
// come and go, every record of both would count, and the batches after them would not pair.
bool sameKind(const BatchPrint& a, const BatchPrint& b)
{
    if (a.hash != b.hash || a.kept != b.kept || a.recordSize != b.recordSize)
        return false;
    const ViewRect &p = a.bounds, &q = b.bounds;
    if (!(p.x0 < p.x1 && p.y0 < p.y1) || !(q.x0 < q.x1 && q.y0 < q.y1))
        return true;
    return p.x0 <= q.x1 + kNearPixels && q.x0 <= p.x1 + kNearPixels && p.y0 <= q.y1 + kNearPixels
        && q.y0 <= p.y1 + kNearPixels;
}

// How far past a batch that has no partner the matching looks for the next pair of the same
// kind, in each list. A particle batch coming or going moves every later batch by one or two
// places; a longer search costs its square per unmatched place.
constexpr size_t kMatchLookAhead = 8;

// Two frames' lists of batches, each with the bytes its records lie in.
struct BatchLists
{
    std::span<const BatchPrint> a, b;
    const uint8_t *recordsA = nullptr, *recordsB = nullptr;
};

float areaOf(const ViewRect& r) { return r.x0 < r.x1 && r.y0 < r.y1 ? (r.x1 - r.x0) * (r.y1 - r.y0) : 0.0f; }

// Past this many view pixels (a tile cell) that neither holds, the hull of where a thing was and
// where it is counts as the two apart.
constexpr float kApartSlack = 32.0f * 32.0f;

// Where something was and where it is: their hull, or the two apart when the hull would hold more
// than kApartSlack pixels that neither does (a sprite gone from one place and come at another,
// a batch paired with another one far off: the hull would span the screen between them).
void addPair(const ViewRect& was, const ViewRect& is, std::vector<ViewRect>& out)
{
    ViewRect box = kNothing;
    include(box, was);
    include(box, is);
    if (!(box.x0 < box.x1 && box.y0 < box.y1))
        return;
    const float own = areaOf(was) + areaOf(is), extra = areaOf(box) - own;
    if (extra > kApartSlack) {
        out.push_back(was);
        out.push_back(is);
        return;
    }
    out.push_back(box);
}

void addBox(const BatchPrint* a, const BatchPrint* b, std::vector<ViewRect>& out)
{
    addPair(a ? a->bounds : kNothing, b ? b->bounds : kNothing, out);
}

// Where two batches of the same kind differ: each record that differs at the same place, or that
// only one of them has, where it was and where it is.
void recordChanges(const BatchPrint& a, const uint8_t* old, const BatchPrint& b, const uint8_t* cur,
    float tileCellPixels, const SampledSteps* steps, std::vector<ViewRect>& out)
{
    const size_t size = a.recordSize;
    old += a.recordsAt;
    cur += b.recordsAt;
    const auto oldAt = [&](uint32_t p) { return old + size_t(p) * size; };
    const auto curAt = [&](uint32_t q) { return cur + size_t(q) * size; };
    for (uint32_t r = 0; r < std::max(a.count, b.count); ++r) {
        const bool inOld = r < a.count, inNow = r < b.count;
        const uint8_t *was = inOld ? oldAt(r) : nullptr, *is = inNow ? curAt(r) : nullptr;
        if (inOld && inNow && std::memcmp(was, is, size) == 0)
            continue;
        if (inOld && inNow && steps != nullptr && *steps
            && movedRecordChanges(b.technique, b.texture, b.additive, was, is, size, *steps, out))
            continue;
        addPair(inOld ? recordBounds(a.technique, was, size, tileCellPixels) : kNothing,
            inNow ? recordBounds(b.technique, is, size, tileCellPixels) : kNothing, out);
    }
}

// The batches are matched in order (a pixel is drawn by the matched batches in the same order in
// both frames). A pair of the same kind is compared record by record (a kept pair by `keptPair`);
// where the kinds differ, the nearest later pair of the same kind (fewest batches passed over in
// both lists) resynchronises the lists, and the batches passed over count whole (in pairs while
// both lists pass some). With none within reach, the two batches count whole as a changed pair.
// Answers the place in `b` of the first batch that counted a change (b's size when none did).
// Each rectangle added is noted in `batchOf` (when given) with that place.
template <typename KeptPair>
size_t listChanges(const BatchLists& lists, float tileCellPixels, const KeptPair& keptPair, std::vector<ViewRect>& out,
    std::vector<uint32_t>* batchOf = nullptr, const SampledSteps* steps = nullptr)
{
    const auto& a = lists.a;
    const auto& b = lists.b;
    size_t i = 0, j = 0;
    size_t first = b.size(), counted = out.size();
    const auto note = [&](size_t place) {
        if (out.size() > counted && first == b.size())
            first = std::min(place, b.size());
        if (batchOf != nullptr)
            batchOf->resize(out.size(), uint32_t(place));
        counted = out.size();
    };
    const auto comparePair = [&] {
        if (a[i].kept)
            keptPair(a[i], b[j]);
        else if (a[i].changesUnseen || b[j].changesUnseen)
            addBox(&a[i], &b[j], out);
        else
            recordChanges(a[i], lists.recordsA, b[j], lists.recordsB, tileCellPixels, steps, out);
        note(j);
        ++i;
        ++j;
    };
    while (i < a.size() && j < b.size()) {
        if (sameKind(a[i], b[j])) {
            comparePair();
            continue;
        }
        const Resync resync = resyncInOrder(
            i, a.size(), j, b.size(), kMatchLookAhead, [&](size_t p, size_t q) { return sameKind(a[p], b[q]); });
        size_t skipA = resync.found ? resync.skipA : 1, skipB = resync.found ? resync.skipB : 1;
        for (; skipA > 0 && skipB > 0; --skipA, --skipB, ++i, ++j) {
            addBox(&a[i], &b[j], out);
            note(j);
        }
        for (; skipA > 0; --skipA) {
            addBox(&a[i++], nullptr, out);
            note(j);
        }
        for (; skipB > 0; --skipB) {
            addBox(nullptr, &b[j], out);
            note(j++);
        }
    }
    for (; i < a.size(); ++i) {
        addBox(&a[i], nullptr, out);
        note(j);
    }
    for (; j < b.size(); ++j) {
        addBox(nullptr, &b[j], out);
        note(j);
    }
    return first;
}

} // namespace

void pictureChanges(const KeptPicturePrint& was, const LayerPrint& print, const BatchPrint& kept, float tileCellPixels,
    std::vector<ViewRect>& out, const SampledSteps* steps)
{
    const size_t first = out.size();
    listChanges(
        {was.sprites.batches, std::span(print.pictureBatches).subspan(kept.pictureFrom, kept.pictureCount),
            was.sprites.records.data(), print.records.data()},
        tileCellPixels, [](const BatchPrint&, const BatchPrint&) {}, out, nullptr, steps);
    size_t held = first;
    for (size_t i = first; i < out.size(); ++i) {
        const ViewRect& r = out[i];
        const ViewRect cut {
            std::max(r.x0, 0.0f), std::max(r.y0, 0.0f), std::min(r.x1, kept.width), std::min(r.y1, kept.height)};
        if (cut.x0 < cut.x1 && cut.y0 < cut.y1)
            out[held++] = cut;
    }
    out.resize(held);
}

void keptRectsOutside(const KeptRect& r, std::span<const KeptRect> others, std::vector<KeptRect>& out)
{
    const size_t first = out.size();
    if (r.x0 < r.x1 && r.y0 < r.y1)
        out.push_back(r);
    for (const KeptRect& o : others) {
        // Each part cut round `o`: the rows above and below it, then the columns beside it.
        for (size_t k = first, end = out.size(); k < end; ++k) {
            const KeptRect p = out[k];
            if (o.x0 >= p.x1 || o.x1 <= p.x0 || o.y0 >= p.y1 || o.y1 <= p.y0)
                continue;
            const int32_t top = std::max(p.y0, o.y0), bottom = std::min(p.y1, o.y1);
            const KeptRect pieces[] = {{p.x0, p.y0, p.x1, top}, {p.x0, bottom, p.x1, p.y1},
                {p.x0, top, std::max(p.x0, o.x0), bottom}, {std::min(p.x1, o.x1), top, p.x1, bottom}};
            out[k] = {};
            for (const KeptRect& piece : pieces)
                if (piece.x0 < piece.x1 && piece.y0 < piece.y1)
                    out.push_back(piece);
        }
        std::erase_if(out, [](const KeptRect& p) { return !(p.x0 < p.x1 && p.y0 < p.y1); });
    }
}

size_t changedRects(const LayerPrint& before, const LayerPrint& now, float tileCellPixels, std::vector<ViewRect>& out,
    std::span<const KeptPicturePrint> pictures, size_t firstBatches, std::vector<uint32_t>* batchOf,
    const SampledSteps* steps)
{
    if (batchOf != nullptr)
        batchOf->resize(out.size(), 0);
    std::vector<ViewRect> inside;
    std::vector<KeptRect> outside;
    const auto keptPair = [&](const BatchPrint& a, const BatchPrint& b) {
        // The same picture laid at the same place over the same rectangles.
        if (a.fill == b.fill)
            return;
        const KeptPicturePrint* was
            = b.refill && a.slot >= 0 && size_t(a.slot) < pictures.size() && pictures[size_t(a.slot)].fill == a.fill
            ? &pictures[size_t(a.slot)]
            : nullptr;
        if (was == nullptr) {
            addBox(&a, &b, out);
            return;
        }
        const auto laid = [&](const KeptRect& r) {
            out.push_back({b.viewX + float(r.x0), b.viewY + float(r.y0), b.viewX + float(r.x1), b.viewY + float(r.y1)});
        };
        const std::span<const KeptRect> coveredA(before.covered.data() + a.coveredFrom, a.coveredCount),
            coveredB(now.covered.data() + b.coveredFrom, b.coveredCount);
        // Only the pixels one frame lays and the other does not (a cell that came or went may cut
        // the block's rows into other rectangles): a pixel both lay takes the texel under its
        // centre from the same picture place, whichever rectangle holds it.
        outside.clear();
        for (const KeptRect& r : coveredA)
            keptRectsOutside(r, coveredB, outside);
        for (const KeptRect& r : coveredB)
            keptRectsOutside(r, coveredA, outside);
        for (const KeptRect& r : outside)
            laid(r);
        // Both pictures are drawn whole from their sprites over a cleared target: they differ only
        // where the sprites do, cut to the block.
        inside.clear();
        pictureChanges(*was, now, b, tileCellPixels, inside, steps);
        for (const ViewRect& r : inside)
            out.push_back({b.viewX + r.x0, b.viewY + r.y0, b.viewX + r.x1, b.viewY + r.y1});
    };
    const std::span<const BatchPrint> a(before.batches.data(), std::min(firstBatches, before.batches.size())),
        b(now.batches.data(), std::min(firstBatches, now.batches.size()));
    return listChanges(
        {a, b, before.records.data(), now.records.data()}, tileCellPixels, keptPair, out, batchOf, steps);
}

namespace {

int64_t areaOf(const IntRect& r) { return int64_t(r.width()) * int64_t(r.height()); }

IntRect joined(const IntRect& a, const IntRect& b)
{
    return IntRect(std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1));
}

} // namespace

namespace {

// Up to this many areas every pair is weighed in every round (the cost grows with the cube of the
// count: 128 areas take well under a millisecond).
constexpr size_t kExactJoinMost = 128;
// Past it the areas are first gathered into this many columns and as many rows over their bounds.
constexpr int kGatherSide = 8;

// The pair that overlaps, or whose join covers no more than the two did, is joined at once; then,
// while more than `maxCount` remain, the pair whose join adds least.
void joinExactly(std::vector<IntRect>& areas, size_t maxCount)
{
    for (;;) {
        size_t bestA = 0, bestB = 0;
        int64_t bestCost = 0;
        bool found = false, must = false;
        for (size_t a = 0; a < areas.size() && !must; ++a)
            for (size_t b = a + 1; b < areas.size(); ++b) {
                const int64_t cost = areaOf(joined(areas[a], areas[b])) - areaOf(areas[a]) - areaOf(areas[b]);
                if (areas[a].overlaps(areas[b]) || cost <= 0) {
                    bestA = a;
                    bestB = b;
                    found = must = true;
                    break;
                }
                if (areas.size() > maxCount && (!found || cost < bestCost)) {
                    bestA = a;
                    bestB = b;
                    bestCost = cost;
                    found = true;
                }
            }
        if (!found)
            return;
        areas[bestA] = joined(areas[bestA], areas[bestB]);
        areas.erase(areas.begin() + std::ptrdiff_t(bestB));
    }
}

// Many areas (a frame of many small moving sprites) become at most kGatherSide squared: each goes
// to the cell of a grid over their bounds that holds its centre, and each cell's areas become the
// rectangle around them. Every pixel stays held; a cell's rectangle may hold pixels between its
// areas, drawn again for nothing, but the frame's picture is the same.
void gatherIntoCells(std::vector<IntRect>& areas)
{
    IntRect bounds = areas.front();
    for (const IntRect& r : areas)
        bounds = joined(bounds, r);
    const int64_t width = bounds.width(), height = bounds.height();
    std::array<IntRect, size_t(kGatherSide) * kGatherSide> cells {};
    std::array<bool, cells.size()> used {};
    for (const IntRect& r : areas) {
        // Twice the centre, so an odd width needs no rounding.
        const int64_t cx = int64_t(r.x0) + r.x1 - 2 * int64_t(bounds.x0);
        const int64_t cy = int64_t(r.y0) + r.y1 - 2 * int64_t(bounds.y0);
        const auto column = size_t(std::min<int64_t>(cx * kGatherSide / (2 * width), kGatherSide - 1));
        const auto row = size_t(std::min<int64_t>(cy * kGatherSide / (2 * height), kGatherSide - 1));
        const size_t cell = row * kGatherSide + column;
        cells[cell] = used[cell] ? joined(cells[cell], r) : r;
        used[cell] = true;
    }
    areas.clear();
    for (size_t cell = 0; cell < cells.size(); ++cell)
        if (used[cell])
            areas.push_back(cells[cell]);
}

} // namespace

void joinAreas(std::vector<IntRect>& areas, size_t maxCount)
{
    std::erase_if(areas, [](const IntRect& r) { return !r.hasArea(); });
    if (areas.size() > kExactJoinMost)
        gatherIntoCells(areas);
    joinExactly(areas, std::max<size_t>(maxCount, 1));
}

size_t QuietBottom::next(size_t quiet)
{
    seen_[noted_ % kWindow] = quiet;
    ++noted_;
    const size_t count = std::min(noted_, kWindow);
    size_t lowest = SIZE_MAX, below = 0;
    for (size_t i = 0; i < count; ++i) {
        lowest = std::min(lowest, seen_[i]);
        below += seen_[i] < bottom_ ? 1 : 0;
    }
    // Down when changes below the bound recur (a single one costs the bottom's picture only where
    // it changed); up when a whole window changed nothing below the higher bound.
    if (below >= kLowerAfter || (count == kWindow && lowest > bottom_)) {
        bottom_ = lowest;
        noted_ = 0;
    }
    return bottom_;
}

size_t quietPrefix(std::span<const IntRect> changed, std::span<const uint32_t> batchOf, size_t count, int width,
    int height, int64_t budget)
{
    // The pixels counted in cells of kQuietCell square: rectangles that overlap (the records of a
    // band, a sprite where it was and where it is) count once, ones far apart apart.
    const int columns = (std::max(width, 0) + kQuietCell - 1) / kQuietCell;
    const int rows = (std::max(height, 0) + kQuietCell - 1) / kQuietCell;
    std::vector<bool> marked(size_t(columns) * size_t(rows), false);
    const IntRect target(0, 0, width, height);
    // Marks the cells of rectangle `i`; answers the pixels newly marked.
    const auto mark = [&](size_t i) {
        IntRect r = changed[i];
        r.clipTo(target);
        int64_t pixels = 0;
        if (!r.hasArea())
            return pixels;
        for (int y = r.y0 / kQuietCell; y <= (r.y1 - 1) / kQuietCell; ++y)
            for (int x = r.x0 / kQuietCell; x <= (r.x1 - 1) / kQuietCell; ++x) {
                const size_t cell = size_t(y) * size_t(columns) + size_t(x);
                if (!marked[cell]) {
                    marked[cell] = true;
                    pixels += int64_t(kQuietCell) * kQuietCell;
                }
            }
        return pixels;
    };
    const size_t given = std::min(changed.size(), batchOf.size());
    int64_t all = 0;
    for (size_t i = 0; i < given; ++i)
        all += mark(i);
    budget = std::min(budget, all / kQuietShareOfChanges);
    std::fill(marked.begin(), marked.end(), false);
    int64_t pixels = 0;
    for (size_t i = 0; i < given; ++i) {
        pixels += mark(i);
        if (pixels > budget)
            return std::min<size_t>(batchOf[i], count);
    }
    return count;
}
