#pragma once
// The platform-free half of the sprite render: builds the instance record of every add call,
// batches consecutive sprites that share technique, texture, blend mode and group flag (at most
// kMaxBatchInstances each, never sorted or merged with earlier batches), and keeps the submit and
// draw lists of the three layers. GLSpriteRender derives from it and draws the draw lists.
// Batches are pooled: a frame that submits what the previous one did allocates nothing.
// GUI thread only; no lock (the renderer locks around clear at a mode change).

#include "render/BasicCamera.h"
#include "render/DrawList.h"
#include "render/SpriteRender.h"

#include <array>
#include <memory>
#include <vector>

constexpr int kSpriteLayerCount = 3;

class SpriteRenderQueue : public SpriteRender
{
public:
    using BatchList = std::vector<std::unique_ptr<BaseRenderList>>;

    // `camera` must outlive the render; its top-left corner is read at every submission. Without
    // one, positions are taken as they are (the origin is (0, 0)).
    explicit SpriteRenderQueue(const BasicCamera* camera = nullptr);
    ~SpriteRenderQueue() override;

    void clear() override;
    void swapBuffers() override;

    void setLayer(int layer) override;
    void beginGroup() override { groupFlag = 1; }
    void endGroup() override { groupFlag = 0; }
    void setBlendMode(int mode) override { blendMode = mode; }

    void addText(float x, float y, uint32_t texture, const UvRect* glyph, uint32_t colour) override;
    void addComplex(
        float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour) override;
    void addComplexBG(
        float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour) override;
    void addComplexAlpha(
        float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, int alpha) override;
    void addComplexOvr(float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, float overlayA,
        float overlayB, uint32_t colour) override;
    void addTile(float x, float y, float u, float v, uint32_t texture, uint32_t colour) override;
    void addTileIndexed(float x, float y, int index, uint32_t texture, uint32_t colour) override;
    void addTileOvr2(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, uint32_t texture,
        uint32_t colour) override;
    void addTileOvr2Indexed(
        float x, float y, int baseIndex, int overlayAIndex, uint32_t texture, uint32_t colour) override;
    void addTileOvrBG2(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, uint32_t texture,
        uint32_t colour) override;
    void addTileOvrBG2Indexed(
        float x, float y, int baseIndex, int overlayAIndex, uint32_t texture, uint32_t colour) override;
    void addTileOvr(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, float overlayBU,
        float overlayBV, uint32_t texture, uint32_t colour) override;
    void addTileOvrIndexed(float x, float y, int baseIndex, int overlayAIndex, int overlayBIndex, uint32_t texture,
        uint32_t colour) override;
    void addTileOvrBG(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, float overlayBU,
        float overlayBV, uint32_t texture, uint32_t colour) override;
    void addTileOvrBGIndexed(float x, float y, int baseIndex, int overlayAIndex, int overlayBIndex, uint32_t texture,
        uint32_t colour) override;

    int getLayer() const override { return layer; }
    uint8_t getGroupFlag() const { return groupFlag; }
    int getBlendMode() const { return blendMode; }
    const BatchList& submitList(int l) const { return submit[l]; }
    const BatchList& drawList(int l) const { return drawn[l]; }

private:
    // Camera-relative position: the camera's top-left corner and a quarter pixel are subtracted.
    void toView(float& x, float& y) const;
    template <typename Record> void append(SpriteTechniqueId technique, uint32_t texture, const Record& record);
    BaseRenderList* newBatch(SpriteTechniqueId technique, uint32_t texture);
    void recycle(BatchList& list);
    void tileOvr(SpriteTechniqueId technique, float x, float y, float baseU, float baseV, float overlayAU,
        float overlayAV, float overlayBU, float overlayBV, uint32_t texture, uint32_t colour);
    void complex(SpriteTechniqueId technique, float x, float y, float rotation, uint32_t texture,
        const SpriteFrame* frame, uint32_t colour);

    const BasicCamera* camera;
    uint8_t groupFlag = 0;
    int32_t blendMode = kBlendAlpha;
    int layer = 1;
    std::array<BatchList, kSpriteLayerCount> submit;
    std::array<BatchList, kSpriteLayerCount> drawn;
    BatchList* current;
    // Emptied batches by technique, reused before anything new is allocated.
    std::array<BatchList, kSpriteTechniqueCount> spare;
};
