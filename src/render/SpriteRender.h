#pragma once
// The sprite render: every textured quad the game draws (characters, objects, tiles, particles,
// backgrounds, HUD pieces, text glyphs) is submitted here during a tick and drawn by the next
// frame, in submission order. Callers reach it through GameRenderer::getSpriteRender. The renderer
// owns the one implementation (GLSpriteRender); tests use the recording double of tests/support.
// GUI thread only; it takes no lock.

#include "render/BaseRender.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <span>

// Blend modes of SpriteRender::setBlendMode.
constexpr int kBlendAlpha = 0; // (SRCALPHA, INVSRCALPHA); also every value other than 1
constexpr int kBlendAdditive = 1; // (ONE, ONE) with the "nonormal" normal map

// Layers of SpriteRender::setLayer. The scene goes through the G-buffer and the lighting; the HUD
// layer is drawn after the lighting, over the lit picture, as it would show at full light, so no
// light or ambient ever tints it. Layer 0 is never drawn.
constexpr int kSpriteSceneLayer = 1;
constexpr int kSpriteHudLayer = 2;

// A block of the scene whose picture a render may keep from one frame to the next (the tile map's
// chunks): the caller names the block, gives every input its picture depends on, and submits the
// block's sprites only when the render asks for them. A kept picture holds the three G-buffer
// targets as coverage-weighted sums, so laying it over the scene gives what its sprites would give,
// up to rounding.
struct KeptBlock
{
    // Which block: a block replaces the kept picture of the same key.
    uint64_t key = 0;
    // Every input of the picture, byte for byte; a kept picture is laid only while these equal the
    // bytes it was drawn from. Copied by the render.
    std::span<const uint8_t> inputs;
    // The world rectangle the picture covers; whole pixels.
    int32_t x = 0, y = 0, width = 0, height = 0;
    // Drawn afresh every frame: its picture depends on more than its inputs (motion in progress).
    bool changing = false;
};

// A rectangle of a kept block that holds anything, in world pixels relative to the block.
struct KeptRect
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool operator==(const KeptRect&) const = default;
};

// Positions are floats in world pixels; textures are NameHash values of texture-manager names;
// colours are ARGB. Technique names (Complex, ComplexBG, ComplexOvr, Tile, TileOvr, TileOvrBG,
// Text) are those of the GLSL programs that draw each kind.
class SpriteRender : public BaseRender
{
public:
    // Makes that layer's (0-2) submit list current; the scene layer is the default.
    virtual void setLayer(int layer) { (void)layer; }
    // The layer submissions go to now.
    virtual int getLayer() const { return kSpriteSceneLayer; }
    // How many kept blocks one frame may use; 0 when this render keeps none (for the present view),
    // and whoever would use them draws ordinary sprites instead.
    virtual int keptBlockCapacity() const { return 0; }
    // Starts a kept block. True: the kept picture is missing or stale, so the caller submits the
    // block's sprites now (world positions as ever; what falls outside the block is cut off) and
    // closes with endKeptBlock. False: the kept picture is laid as it is and nothing is submitted.
    // Only between a true answer and its endKeptBlock do sprites go into the block.
    virtual bool beginKeptBlock(const KeptBlock& block)
    {
        (void)block;
        return false;
    }
    // Closes the block's sprites; `covered` lists the rectangles that hold anything, and only those
    // are laid onto the scene, this frame and every frame the picture is kept.
    virtual void endKeptBlock(std::span<const KeptRect> covered) { (void)covered; }
    // Set / clear the group flag: it only splits batches.
    virtual void beginGroup() = 0;
    virtual void endGroup() = 0;
    // kBlendAdditive (1) or alpha blending (any other value) for the sprites that follow.
    virtual void setBlendMode(int mode) = 0;

    // A text glyph (Text).
    virtual void addText(float x, float y, uint32_t texture, const UvRect* glyph, uint32_t colour) = 0;
    // A sprite of a frame, rotated (radians) about its pivot (Complex); the main call.
    virtual void addComplex(
        float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour)
        = 0;
    // The same with the background technique (ComplexBG).
    virtual void addComplexBG(
        float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour)
        = 0;
    // addComplex in white with colour (alpha << 24) | 0xFFFFFF, alpha taken as its low byte.
    virtual void addComplexAlpha(
        float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, int alpha)
        = 0;
    // A sprite with a second pattern of the same texture, taken at (overlayA, overlayB) and laid
    // over the frame (ComplexOvr).
    virtual void addComplexOvr(float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame,
        float overlayA, float overlayB, uint32_t colour)
        = 0;
    // One 32-pixel cell whose top-left texture coordinate is (u, v) (Tile).
    virtual void addTile(float x, float y, float u, float v, uint32_t texture, uint32_t colour) = 0;
    // addTile of cell `index` of a 1024 x 1024 sheet of 32-pixel cells: u = (index % 32) * 32 / 1024,
    // v = ((index >> 5) & 31) * 32 / 1024, so the row wraps at 32.
    virtual void addTileIndexed(float x, float y, int index, uint32_t texture, uint32_t colour) = 0;
    // Unused slots kept in their place; they draw nothing.
    virtual void reserved16(uint32_t, uint32_t) { }
    virtual void reserved17(uint32_t, uint32_t) { }
    // Cells with a base and one overlay (overlay B is (0, 0)).
    virtual void addTileOvr2(
        float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, uint32_t texture, uint32_t colour)
        = 0;
    virtual void addTileOvr2Indexed(
        float x, float y, int baseIndex, int overlayAIndex, uint32_t texture, uint32_t colour)
        = 0;
    virtual void addTileOvrBG2(
        float x, float y, float baseU, float baseV, float overlayAU, float overlayAV, uint32_t texture, uint32_t colour)
        = 0;
    virtual void addTileOvrBG2Indexed(
        float x, float y, int baseIndex, int overlayAIndex, uint32_t texture, uint32_t colour)
        = 0;
    // Cells with a base and two overlays laid over it (TileOvr, TileOvrBG).
    virtual void addTileOvr(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV,
        float overlayBU, float overlayBV, uint32_t texture, uint32_t colour)
        = 0;
    virtual void addTileOvrIndexed(
        float x, float y, int baseIndex, int overlayAIndex, int overlayBIndex, uint32_t texture, uint32_t colour)
        = 0;
    virtual void addTileOvrBG(float x, float y, float baseU, float baseV, float overlayAU, float overlayAV,
        float overlayBU, float overlayBV, uint32_t texture, uint32_t colour)
        = 0;
    virtual void addTileOvrBGIndexed(
        float x, float y, int baseIndex, int overlayAIndex, int overlayBIndex, uint32_t texture, uint32_t colour)
        = 0;
};

// Texture coordinates of cell `index` of a 1024 x 1024 sheet of 32-pixel cells. The column is
// index % 32 (truncating, so negative indices give negative columns) and the row is masked to five
// bits, so index 1024 wraps to row 0.
struct TileCellUv
{
    float u, v;
};
inline TileCellUv tileCellUv(int index)
{
    return {static_cast<float>((index % 32) * 32) / 1024.0f, static_cast<float>(((index >> 5) & 31) * 32) / 1024.0f};
}

// Sends what is submitted while it lives to the HUD layer, then back to the layer that was current;
// does nothing without a sprite render. HUD boxes anchored in the stage (speech, hints, name tags)
// use it as much as the HUD pass does.
class HudLayerScope
{
public:
    explicit HudLayerScope(SpriteRender* render)
        : sprites(render)
        , previous(render ? render->getLayer() : kSpriteSceneLayer)
    {
        if (sprites)
            sprites->setLayer(kSpriteHudLayer);
    }
    ~HudLayerScope()
    {
        if (sprites)
            sprites->setLayer(previous);
    }
    HudLayerScope(const HudLayerScope&) = delete;
    HudLayerScope& operator=(const HudLayerScope&) = delete;

private:
    SpriteRender* sprites;
    int previous;
};
