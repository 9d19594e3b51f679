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

// A kept block's place in a batch list: the slot holding its picture, the fill that picture must
// come from, and, when this frame draws the picture afresh, the batches that do (positions
// relative to the block). Then the covered rectangles are laid onto the scene.
class KeptBlockBatch final : public BaseRenderList
{
public:
    uint32_t instanceSize() const override { return 0; }
    uint32_t count() const override { return 0; }
    const void* data() const override { return nullptr; }
    void* add(const void*) override { return nullptr; }
    void reset() override { covered.clear(); }
    KeptBlockBatch* asKept() override { return this; }

    int slot = 0;
    uint64_t fill = 0;
    bool refill = false;
    // The block's top-left corner relative to the view (the add calls' rule), its world size and
    // its picture's size in render pixels.
    float viewX = 0, viewY = 0;
    int32_t width = 0, height = 0;
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<KeptRect> covered;
    std::vector<std::unique_ptr<BaseRenderList>> sprites;
};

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

    // Kept blocks: a bounded set of slots, each holding one block's inputs and covered rectangles;
    // a block whose inputs equal its slot's, and whose picture the GPU side has drawn, is laid
    // without its sprites. A slot for a new block is the least recently used one not used since
    // the last swap. Only a render that draws the pictures enables them (enableKeptBlocks).
    static constexpr int kKeptSlots = 32;
    // The largest picture side in render pixels.
    static constexpr int kMaxKeptPicture = 1024;
    int keptBlockCapacity() const override;
    bool beginKeptBlock(const KeptBlock& block) override;
    void endKeptBlock(std::span<const KeptRect> covered) override;
    // The fill whose picture is in the slot; set by the GPU side once it has drawn it (0: none).
    void setKeptPictureDrawn(int slot, uint64_t fill);
    // Slots holding a key; for tests and the GPU side's bound.
    int keptSlotsInUse() const;
    // Off: no block is kept (the capacity is 0), as if the render kept none; the kept pictures
    // stay for when it is on again. On by default.
    void allowKeptBlocks(bool on) { keptAllowed = on; }

    int getLayer() const override { return layer; }
    uint8_t getGroupFlag() const { return groupFlag; }
    int getBlendMode() const { return blendMode; }
    const BatchList& submitList(int l) const { return submit[l]; }
    const BatchList& drawList(int l) const { return drawn[l]; }

protected:
    void enableKeptBlocks(bool on) { keepsBlocks = on; }

private:
    struct KeptSlot
    {
        uint64_t key = 0;
        bool used = false;
        std::vector<uint8_t> inputs;
        std::vector<KeptRect> covered;
        int32_t width = 0, height = 0;
        int pictureWidth = 0, pictureHeight = 0;
        uint64_t fill = 0; // the fill last asked for
        uint64_t drawnFill = 0; // the fill the GPU side has drawn
        uint64_t lastUse = 0; // the submission that last used it
    };
    // Render pixels per world pixel for the camera's view, when whole and equal on both axes; else 0.
    int keptScale() const;
    int keptSlotFor(uint64_t key);
    KeptBlockBatch* newKeptBatch();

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
    BatchList spareKept;
    bool keepsBlocks = false;
    bool keptAllowed = true;
    std::vector<KeptSlot> keptSlots;
    // The block being filled: its sprites go into it, relative to its corner.
    KeptBlockBatch* filling = nullptr;
    int32_t fillingX = 0, fillingY = 0;
    // Counts swaps (a slot used since the last one is not taken) and fills.
    uint64_t submission = 1;
    uint64_t fills = 0;
};
