#include "render/SpriteRenderQueue.h"

#include "render/GameRenderer.h"

namespace {

template <typename Record> std::unique_ptr<BaseRenderList> makeBatch() { return std::make_unique<DrawList<Record>>(); }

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

SpriteRenderQueue::SpriteRenderQueue(const BasicCamera* viewCamera)
    : camera(viewCamera)
    , current(&submit[1])
{
}

SpriteRenderQueue::~SpriteRenderQueue() = default;

void SpriteRenderQueue::toView(float& x, float& y) const
{
    int left = 0, top = 0;
    if (camera)
        camera->getTopLeft(left, top);
    x = x - static_cast<float>(left) - 0.25f;
    y = y - static_cast<float>(top) - 0.25f;
}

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

template <typename Record>
void SpriteRenderQueue::append(SpriteTechniqueId technique, uint32_t texture, const Record& record)
{
    BaseRenderList* batch = current->empty() ? nullptr : current->back().get();
    if (!batch || batch->count() >= kMaxBatchInstances || batch->technique != &SpriteTechnique::get(technique)
        || batch->texture != texture || batch->groupFlag != groupFlag || batch->blendMode != blendMode)
        batch = newBatch(technique, texture);
    // The technique fixes the record type, so the batch is a DrawList of this record.
    static_cast<DrawList<Record>*>(batch)->push(record);
}

void SpriteRenderQueue::recycle(BatchList& list)
{
    for (auto& batch : list) {
        batch->reset();
        spare[static_cast<int>(batch->technique->id)].push_back(std::move(batch));
    }
    list.clear();
}

void SpriteRenderQueue::clear()
{
    for (int l = 0; l < kSpriteLayerCount; ++l) {
        recycle(submit[l]);
        recycle(drawn[l]);
    }
}

void SpriteRenderQueue::swapBuffers()
{
    // A layer that received nothing this tick keeps drawing what it drew last frame; the HUD layer
    // belongs to the scene's picture and is replaced whenever the scene is, so a HUD that is no
    // longer drawn goes away with the old picture.
    const bool newScene = !submit[kSpriteSceneLayer].empty();
    for (int l = 0; l < kSpriteLayerCount; ++l) {
        if (submit[l].empty() && !(l == kSpriteHudLayer && newScene))
            continue;
        recycle(drawn[l]);
        std::swap(drawn[l], submit[l]);
    }
    current = &submit[layer];
}

void SpriteRenderQueue::setLayer(int l)
{
    if (l < 0 || l >= kSpriteLayerCount)
        return;
    layer = l;
    current = &submit[l];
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
    addComplex(x, y, rotation, texture, frame, ((static_cast<uint32_t>(alpha) & 0xFFu) << 24) | 0xFFFFFFu);
}

void SpriteRenderQueue::addComplexOvr(float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame,
    float overlayA, float overlayB, uint32_t colour)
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
