/*
 * Gathers a tick's sprites into batches of records in view pixels and offers them for drawing by
 * swapping lists. An add call shifts its position with toView and ends in append, which extends
 * the newest batch of the current list or takes a pooled or new one. Each layer has a submit list
 * being filled and a drawn list that swapBuffers replaces; emptied batches return to the pools.
 * Between a true answer of beginKeptBlock and endKeptBlock, both the current list and the view
 * origin belong to the block. Its slot remembers key, inputs, covered rectangles and fill number
 * across frames, and is reused only once setKeptPictureDrawn has reported that fill.
 */
#include "render/SpriteRenderQueue.h"

#include "render/GameRenderer.h"

#include <algorithm>

namespace {

template <typename Record> std::unique_ptr<BaseRenderList> makeBatch() { return std::make_unique<DrawList<Record>>(); }

// The record type chosen here must be the one the add calls pass to append for the same technique,
// because append casts by technique alone. newBatch writes through the result at once, so a
// technique that is submitted needs a case here.
std::unique_ptr<BaseRenderList> makeBatchFor(SpriteTechniqueId technique)
{
    switch (technique) {
    case SpriteTechniqueId::Text:
        return makeBatch<TextSpriteInstanceData>();
    case SpriteTechniqueId::Complex:
    case SpriteTechniqueId::ComplexBG:
        return makeBatch<ComplexSpriteInstanceData>();
    case SpriteTechniqueId::ComplexOvr:
        return makeBatch<ComplexOverlaySpriteInstanceData>();
    case SpriteTechniqueId::Tile:
        return makeBatch<TileSpriteInstanceData>();
    case SpriteTechniqueId::TileOvr:
    case SpriteTechniqueId::TileOvrBG:
        return makeBatch<TileverlaySpriteInstanceData>();
    }
    return nullptr;
}

} // namespace

// Submissions start in the scene layer's list. The camera may be null; otherwise it is read at
// every later submission, not copied, so it has to stay alive as long as sprites are added.
SpriteRenderQueue::SpriteRenderQueue(const BasicCamera* viewCamera)
    : camera(viewCamera)
    , current(&submit[1])
{
}

SpriteRenderQueue::~SpriteRenderQueue() = default;

// Subtracts the origin and a further quarter pixel: with the camera's left edge at 40, x = 100
// becomes 59.75. Without a camera or an open block the origin is (0, 0).
void SpriteRenderQueue::toView(float& x, float& y) const
{
    int left = 0, top = 0;
    // Inside a block the origin is the block's own corner, so the records, and the picture made
    // from them, do not depend on where the camera stands.
    if (filling) {
        left = fillingX;
        top = fillingY;
    } else if (camera) {
        camera->getTopLeft(left, top);
    }
    x = x - static_cast<float>(left) - 0.25f;
    y = y - static_cast<float>(top) - 0.25f;
}

// Pools are kept per technique, so a reused batch already has the right record type. The flags,
// technique and texture are written anew each time, since a pooled batch may still hold those of
// its last use.
BaseRenderList* SpriteRenderQueue::newBatch(SpriteTechniqueId technique, uint32_t texture)
{
    auto& pool = spare[static_cast<int>(technique)];
    std::unique_ptr<BaseRenderList> batch;
    if (!pool.empty()) {
        batch = std::move(pool.back());
        pool.pop_back();
    } else {
        batch = makeBatchFor(technique);
    }
    batch->groupFlag = groupFlag;
    batch->blendMode = blendMode;
    batch->technique = &SpriteTechnique::get(technique);
    batch->texture = texture;
    current->push_back(std::move(batch));
    return current->back().get();
}

// Only the newest batch is considered, which preserves submission order: textures A, B, A give
// three batches, not two.
template <typename Record>
void SpriteRenderQueue::append(SpriteTechniqueId technique, uint32_t texture, const Record& record)
{
    // Once per sprite: the technique fixes the record type (a kept block has none), so a batch of
    // the technique is a DrawList of this record, whose count needs no virtual call.
    BaseRenderList* last = current->empty() ? nullptr : current->back().get();
    // A kept block has a null technique, so it never matches and the sprites after it start a new
    // batch, drawn above it.
    auto* batch = last && last->technique && last->technique->id == technique && last->texture == texture
            && last->groupFlag == groupFlag && last->blendMode == blendMode
        ? static_cast<DrawList<Record>*>(last)
        : nullptr;
    // A full batch is followed by another with the same state, so no batch grows past
    // kMaxBatchInstances through here.
    if (!batch || batch->count() >= kMaxBatchInstances)
        batch = static_cast<DrawList<Record>*>(newBatch(technique, texture));
    batch->push(record);
}

// Empties a list into the pools. Ownership moves out of each entry, and the null pointers left
// behind go with the final clear.
void SpriteRenderQueue::recycle(BatchList& list)
{
    for (auto& batch : list) {
        if (KeptBlockBatch* kept = batch->asKept()) {
            // The block's own sprite batches must reach their pools before the block is reset.
            // This goes one level deep, as beginKeptBlock refuses a block inside a block.
            recycle(kept->sprites);
            kept->reset();
            spareKept.push_back(std::move(batch));
            continue;
        }
        batch->reset();
        // The technique is read after reset, so reset has to leave it set; it decides which pool
        // the batch returns to.
        spare[static_cast<int>(batch->technique->id)].push_back(std::move(batch));
    }
    list.clear();
}

// Drops everything submitted and everything being drawn. The chosen layer and the kept slots are
// left as they are.
void SpriteRenderQueue::clear()
{
    // The open block's batch is about to go back to the pool, so neither filling nor current may
    // go on pointing at it.
    if (filling) {
        filling = nullptr;
        current = &submit[layer];
    }
    for (int l = 0; l < kSpriteLayerCount; ++l) {
        recycle(submit[l]);
        recycle(drawn[l]);
    }
}

void SpriteRenderQueue::swapBuffers()
{
    // A block left open is closed with nothing covered rather than swallowing the next frame.
    if (filling)
        endKeptBlock({});
    // Slots stamped with the previous number become candidates for replacement in keptSlotFor from
    // here on.
    ++submission;
    // A layer that received nothing this tick keeps drawing what it drew last frame; the HUD layer
    // belongs to the scene's picture and is replaced whenever the scene is, so a HUD that is no
    // longer drawn goes away with the old picture.
    const bool newScene = !submit[kSpriteSceneLayer].empty();
    // newScene is worked out before this loop because swapping the scene layer (1) empties its
    // submit list before the HUD layer (2) is reached.
    for (int l = 0; l < kSpriteLayerCount; ++l) {
        if (submit[l].empty() && !(l == kSpriteHudLayer && newScene))
            continue;
        // The old drawn list is emptied first, so the swap leaves an empty submit list for the
        // next tick.
        recycle(drawn[l]);
        std::swap(drawn[l], submit[l]);
    }
    current = &submit[layer];
}

// An index out of range is ignored and the layer stays as it was.
void SpriteRenderQueue::setLayer(int l)
{
    if (l < 0 || l >= kSpriteLayerCount)
        return;
    layer = l;
    // While a block is open the sprites keep going into it; the new layer takes effect when
    // endKeptBlock restores current from it.
    if (!filling)
        current = &submit[l];
}

// The whole number of screen pixels per view pixel, or 0 when there is none. A 1280 x 720 screen
// would give 2 for a 640 x 360 view, but 0 for 640 x 240, where the axes give 2 and 3.
int SpriteRenderQueue::keptScale() const
{
    if (!camera)
        return 0;
    int w = 0, h = 0;
    camera->getViewSize(w, h);
    if (w <= 0 || h <= 0 || GameRenderer::kScreenWidth % w != 0 || GameRenderer::kScreenHeight % h != 0)
        return 0;
    const int scale = GameRenderer::kScreenWidth / w;
    return scale == GameRenderer::kScreenHeight / h ? scale : 0;
}

int SpriteRenderQueue::keptBlockCapacity() const
{
    // These conditions are tested again by beginKeptBlock, so a change to one belongs in both.
    return keepsBlocks && keptAllowed && layer == kSpriteSceneLayer && keptScale() > 0 ? kKeptSlots : 0;
}

int SpriteRenderQueue::keptSlotsInUse() const
{
    int n = 0;
    for (const KeptSlot& slot : keptSlots)
        n += slot.used ? 1 : 0;
    return n;
}

// Prefers the slot that already has the key, then an unused one, then a new one up to kKeptSlots,
// then the least recently used. The whole array is searched before an unused slot is taken, since
// the key may sit further on. The caller must compare the key, as the slot returned may hold
// another block.
int SpriteRenderQueue::keptSlotFor(uint64_t key)
{
    int free = -1, oldest = -1;
    for (int i = 0; i < int(keptSlots.size()); ++i) {
        const KeptSlot& slot = keptSlots[size_t(i)];
        if (slot.used && slot.key == key)
            return i;
        if (!slot.used && free < 0)
            free = i;
        // A slot used in this submission is never given away, because a batch already queued
        // refers to it by index. In submission 5, with last uses 5, 3 and 4, the second slot is
        // chosen; if all were 5 the answer would be -1.
        if (slot.used && slot.lastUse != submission && (oldest < 0 || slot.lastUse < keptSlots[size_t(oldest)].lastUse))
            oldest = i;
    }
    if (free >= 0)
        return free;
    if (keptSlots.size() < size_t(kKeptSlots)) {
        keptSlots.emplace_back();
        return int(keptSlots.size()) - 1;
    }
    return oldest;
}

// Queues the block as an entry of the current list, which fixes its place among the sprites around
// it.
KeptBlockBatch* SpriteRenderQueue::newKeptBatch()
{
    std::unique_ptr<BaseRenderList> batch;
    if (!spareKept.empty()) {
        batch = std::move(spareKept.back());
        spareKept.pop_back();
    } else {
        batch = std::make_unique<KeptBlockBatch>();
    }
    KeptBlockBatch* kept = batch->asKept();
    kept->technique = nullptr;
    kept->texture = 0;
    kept->groupFlag = groupFlag;
    kept->blendMode = kBlendAlpha;
    current->push_back(std::move(batch));
    return kept;
}

// Answers true only when the block's sprites are wanted. False covers two cases: a current
// picture, for which a batch is queued, and a refusal, for which nothing is queued.
bool SpriteRenderQueue::beginKeptBlock(const KeptBlock& block)
{
    const int scale = keptScale();
    // The scale is tested before it divides, so a scale of 0 never reaches the division. Comparing
    // against the quotient also keeps width times scale from overflowing in the products below.
    if (filling || !keepsBlocks || !keptAllowed || layer != kSpriteSceneLayer || scale <= 0 || block.width <= 0
        || block.height <= 0 || block.width > kMaxKeptPicture / scale || block.height > kMaxKeptPicture / scale)
        return false;
    const int index = keptSlotFor(block.key);
    if (index < 0) {
        // More blocks in one frame than slots: the caller asked for more than keptBlockCapacity.
        return false;
    }
    KeptSlot& slot = keptSlots[size_t(index)];
    // The picture width makes a change of scale count as stale even when the inputs match. The
    // sizes must be compared before std::equal, which takes no end for the slot's bytes.
    const bool same = slot.used && slot.key == block.key && slot.width == block.width && slot.height == block.height
        && slot.pictureWidth == block.width * scale && slot.inputs.size() == block.inputs.size()
        && std::equal(block.inputs.begin(), block.inputs.end(), slot.inputs.begin());
    // Done while no block is open, so this is the block's corner relative to the camera.
    float x = float(block.x), y = float(block.y);
    toView(x, y);
    // Matching inputs are not enough: the latest fill must also have been drawn. If fill 7 was
    // submitted but drawnFill is still 6, the caller is asked for the sprites again.
    const bool keep = same && !block.changing && slot.fill != 0 && slot.drawnFill == slot.fill;
    slot.lastUse = submission;

    KeptBlockBatch* kept = newKeptBatch();
    kept->slot = index;
    kept->viewX = x;
    kept->viewY = y;
    kept->width = block.width;
    kept->height = block.height;
    kept->pictureWidth = block.width * scale;
    kept->pictureHeight = block.height * scale;
    if (keep) {
        kept->refill = false;
        kept->fill = slot.fill;
        kept->covered = slot.covered;
        return false;
    }
    slot.used = true;
    slot.key = block.key;
    slot.inputs.assign(block.inputs.begin(), block.inputs.end());
    slot.width = block.width;
    slot.height = block.height;
    slot.pictureWidth = kept->pictureWidth;
    slot.pictureHeight = kept->pictureHeight;
    // A new number for each refill keeps an earlier picture in the same slot from passing for this
    // one.
    slot.fill = ++fills;
    slot.covered.clear();
    kept->refill = true;
    kept->fill = slot.fill;
    // Set only after the batch was placed in the layer's list and its corner computed; from here
    // toView and current work for the block.
    filling = kept;
    fillingX = block.x;
    fillingY = block.y;
    current = &kept->sprites;
    return true;
}

// Does nothing when no block is open, so calling it after a false answer is harmless.
void SpriteRenderQueue::endKeptBlock(std::span<const KeptRect> covered)
{
    if (!filling)
        return;
    KeptSlot& slot = keptSlots[size_t(filling->slot)];
    const KeptRect whole {0, 0, filling->width, filling->height};
    slot.covered.clear();
    // Rectangles are cut to the block and dropped when nothing is left. In a 256 x 256 block, (-8,
    // 0) to (300, 16) becomes (0, 0) to (256, 16).
    for (KeptRect r : covered) {
        r.x0 = std::max(r.x0, whole.x0);
        r.y0 = std::max(r.y0, whole.y0);
        r.x1 = std::min(r.x1, whole.x1);
        r.y1 = std::min(r.y1, whole.y1);
        if (r.x0 < r.x1 && r.y0 < r.y1)
            slot.covered.push_back(r);
    }
    // The batch takes a copy for this frame; the slot's list serves later frames that reuse the
    // picture.
    filling->covered = slot.covered;
    filling = nullptr;
    current = &submit[layer];
}

// The fill may be older than the slot's present one; it then fails the comparison in
// beginKeptBlock and the block is asked for again. Passing 0 has the same effect, since fill 0 is
// never kept.
void SpriteRenderQueue::setKeptPictureDrawn(int slot, uint64_t fill)
{
    if (slot < 0 || size_t(slot) >= keptSlots.size())
        return;
    keptSlots[size_t(slot)].drawnFill = fill;
}

void SpriteRenderQueue::addText(float x, float y, uint32_t texture, const UvRect* glyph, uint32_t colour)
{
    TextSpriteInstanceData r;
    toView(x, y);
    r.x = x;
    r.y = y;
    r.glyph = glyph ? *glyph : UvRect {};
    r.colour = colour;
    append(SpriteTechniqueId::Text, texture, r);
}

void SpriteRenderQueue::complex(SpriteTechniqueId technique, float x, float y, float rotation, uint32_t texture,
    const SpriteFrame* frame, uint32_t colour)
{
    ComplexSpriteInstanceData r;
    toView(x, y);
    r.x = x;
    r.y = y;
    // The frame is copied into the record, so the caller's need only last for the call; null gives
    // a default frame.
    r.frame = frame ? *frame : SpriteFrame {};
    r.unused = 0;
    r.rotation = rotation;
    r.colour = colour;
    append(technique, texture, r);
}

void SpriteRenderQueue::addComplex(
    float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour)
{
    complex(SpriteTechniqueId::Complex, x, y, rotation, texture, frame, colour);
}

void SpriteRenderQueue::addComplexBG(
    float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour)
{
    complex(SpriteTechniqueId::ComplexBG, x, y, rotation, texture, frame, colour);
}

void SpriteRenderQueue::addComplexAlpha(
    float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, int alpha)
{
    // Only the low byte counts: 255 is full alpha, 256 becomes 0 and -1 becomes 255.
    addComplex(x, y, rotation, texture, frame, ((static_cast<uint32_t>(alpha) & 0xFFu) << 24) | 0xFFFFFFu);
}

// Every particle of every pool comes through here, ten thousand a frame in a big burst: the
// append is inlined whole (the batch check and the record's store), not called per particle.
[[gnu::flatten]] void SpriteRenderQueue::addComplexOvr(float x, float y, float rotation, uint32_t texture,
    const SpriteFrame* frame, float overlayA, float overlayB, uint32_t colour)
{
    ComplexOverlaySpriteInstanceData r;
    toView(x, y);
    r.x = x;
    r.y = y;
    r.frame = frame ? *frame : SpriteFrame {};
    r.unused = 0;
    r.rotation = rotation;
    r.overlayA = overlayA;
    r.overlayB = overlayB;
    r.unused2 = 0;
    r.unused3 = 0;
    r.colour = colour;
    append(SpriteTechniqueId::ComplexOvr, texture, r);
}

void SpriteRenderQueue::addTile(float x, float y, float u, float v, uint32_t texture, uint32_t colour)
{
    TileSpriteInstanceData r;
    toView(x, y);
    r.x = x;
    r.y = y;
    r.u = u;
    r.v = v;
    r.colour = colour;
    append(SpriteTechniqueId::Tile, texture, r);
}

void SpriteRenderQueue::addTileIndexed(float x, float y, int index, uint32_t texture, uint32_t colour)
{
    // Index 33 is column 1 of row 1, so u and v are both 32 / 1024 = 0.03125.
    const TileCellUv cell = tileCellUv(index);
    addTile(x, y, cell.u, cell.v, texture, colour);
}

void SpriteRenderQueue::tileOvr(SpriteTechniqueId technique, float x, float y, float baseU, float baseV,
    float overlayAU, float overlayAV, float overlayBU, float overlayBV, uint32_t texture, uint32_t colour)
{
    TileverlaySpriteInstanceData r;
    toView(x, y);
    r.x = x;
    r.y = y;
    r.baseU = baseU;
    r.baseV = baseV;
    r.overlayAU = overlayAU;
    r.overlayAV = overlayAV;
    r.overlayBU = overlayBU;
    r.overlayBV = overlayBV;
    r.colour = colour;
    append(technique, texture, r);
}

void SpriteRenderQueue::addTileOvr(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV,
    float overlayBU, float overlayBV, uint32_t texture, uint32_t colour)
{
    tileOvr(
        SpriteTechniqueId::TileOvr, x, y, baseU, baseV, overlayAU, overlayAV, overlayBU, overlayBV, texture, colour);
}

void SpriteRenderQueue::addTileOvrBG(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV,
    float overlayBU, float overlayBV, uint32_t texture, uint32_t colour)
{
    tileOvr(
        SpriteTechniqueId::TileOvrBG, x, y, baseU, baseV, overlayAU, overlayAV, overlayBU, overlayBV, texture, colour);
}

void SpriteRenderQueue::addTileOvr2(
    float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, uint32_t texture, uint32_t colour)
{
    // Overlay B at (0, 0) is the cell that index 0 names, so the record still carries a second
    // overlay cell.
    addTileOvr(x, y, baseU, baseV, overlayAU, overlayAV, 0, 0, texture, colour);
}

void SpriteRenderQueue::addTileOvrBG2(
    float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, uint32_t texture, uint32_t colour)
{
    addTileOvrBG(x, y, baseU, baseV, overlayAU, overlayAV, 0, 0, texture, colour);
}

void SpriteRenderQueue::addTileOvr2Indexed(
    float x, float y, int baseIndex, int overlayAIndex, uint32_t texture, uint32_t colour)
{
    const TileCellUv base = tileCellUv(baseIndex), a = tileCellUv(overlayAIndex);
    addTileOvr2(x, y, base.u, base.v, a.u, a.v, texture, colour);
}

void SpriteRenderQueue::addTileOvrBG2Indexed(
    float x, float y, int baseIndex, int overlayAIndex, uint32_t texture, uint32_t colour)
{
    const TileCellUv base = tileCellUv(baseIndex), a = tileCellUv(overlayAIndex);
    addTileOvrBG2(x, y, base.u, base.v, a.u, a.v, texture, colour);
}

void SpriteRenderQueue::addTileOvrIndexed(
    float x, float y, int baseIndex, int overlayAIndex, int overlayBIndex, uint32_t texture, uint32_t colour)
{
    const TileCellUv base = tileCellUv(baseIndex), a = tileCellUv(overlayAIndex), b = tileCellUv(overlayBIndex);
    addTileOvr(x, y, base.u, base.v, a.u, a.v, b.u, b.v, texture, colour);
}

void SpriteRenderQueue::addTileOvrBGIndexed(
    float x, float y, int baseIndex, int overlayAIndex, int overlayBIndex, uint32_t texture, uint32_t colour)
{
    const TileCellUv base = tileCellUv(baseIndex), a = tileCellUv(overlayAIndex), b = tileCellUv(overlayBIndex);
    addTileOvrBG(x, y, base.u, base.v, a.u, a.v, b.u, b.v, texture, colour);
}
