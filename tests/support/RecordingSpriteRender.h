#pragma once
// A sprite render that draws nothing and logs every call with its arguments as the caller gave
// them (world pixels, before any camera offset), so a test can check what a drawing routine
// submitted, in which order and under which blend mode, layer and group flag.

#include "render/SpriteRender.h"

#include <string>
#include <vector>

struct RecordedSprite
{
    enum class Call
    {
        SetView,
        Clear,
        SwapBuffers,
        Draw,
        SetLayer,
        BeginGroup,
        EndGroup,
        SetBlendMode,
        Text,
        Complex,
        ComplexBG,
        ComplexAlpha,
        ComplexOvr,
        Tile,
        TileIndexed,
        Reserved16,
        Reserved17,
        TileOvr2,
        TileOvr2Indexed,
        TileOvrBG2,
        TileOvrBG2Indexed,
        TileOvr,
        TileOvrIndexed,
        TileOvrBG,
        TileOvrBGIndexed,
    };

    Call call = Call::Clear;
    float x = 0, y = 0;
    float rotation = 0;
    uint32_t texture = 0;
    uint32_t colour = 0;
    // Complex kinds: the frame; Text: the glyph in the first six fields.
    SpriteFrame frame;
    // Texture coordinates or overlay values in argument order: Tile (u, v); TileOvr kinds (base u,
    // base v, overlay A u, v, overlay B u, v); ComplexOvr (overlay a, b); SetView (x, y, w, h).
    float values[6] = {};
    // Integer arguments in order: cell indices, the alpha of ComplexAlpha, the layer, the blend
    // mode of SetBlendMode, the layer of Draw.
    int ints[3] = {};
    // The state in force when the call was made.
    int layer = 1;
    int blendMode = 0;
    bool group = false;

    bool isSprite() const { return call >= Call::Text && call != Call::Reserved16 && call != Call::Reserved17; }
};

const char* recordedSpriteCallName(RecordedSprite::Call call);

class RecordingSpriteRender : public SpriteRender
{
public:
    std::vector<RecordedSprite> calls;

    // Only the add calls, in order.
    std::vector<RecordedSprite> sprites() const;
    // One line per call ("Complex 10,20 tex=... colour=ffffffff"), for readable failure messages.
    std::string describe() const;
    void reset() { calls.clear(); }

    void setView(float x, float y, float width, float height) override;
    void clear() override;
    void swapBuffers() override;
    void draw(int layer) override;
    void setLayer(int layer) override;
    int getLayer() const override { return layer; }
    void beginGroup() override;
    void endGroup() override;
    void setBlendMode(int mode) override;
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
    void reserved16(uint32_t a, uint32_t b) override;
    void reserved17(uint32_t a, uint32_t b) override;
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

private:
    RecordedSprite& record(
        RecordedSprite::Call call, float x = 0, float y = 0, uint32_t texture = 0, uint32_t colour = 0);
    int layer = 1;
    int blendMode = 0;
    bool group = false;
};
