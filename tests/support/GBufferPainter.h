#pragma once
// A sprite render for renderer tests: besides queueing sprites as the real one does, it paints filled rectangles and
// whole textures into the G-buffer (layout: render/GBuffer.h), in 1280x720 screen pixels, with full luminance so the
// composed image shows exactly the painted colours. Double-buffered like the real render: what is submitted in a tick
// is drawn by the next frame; a tick without submissions draws nothing. Needs the GL context.

#include "render/GLResettableRenderer.h"
#include "render/SpriteRenderQueue.h"

#include <cstdint>
#include <memory>
#include <vector>

class GLProgram;
class GLTextureManager;
class GLVertexArray;

class GBufferPainter : public SpriteRenderQueue, public GLResettableRenderer
{
public:
    explicit GBufferPainter(GLTextureManager* textures = nullptr);
    ~GBufferPainter() override;
    void setTextures(GLTextureManager* textures) { textures_ = textures; }

    // Colour as 0xAARRGGBB with a flat normal; `selfLit` false paints it as reflected colour that
    // gives off nothing, so only the ambient and the lights show it.
    void fillRect(int x, int y, int width, int height, uint32_t argb, bool selfLit = true);
    // The texture stretched over the rectangle, drawn with nearest sampling.
    void drawTexture(uint32_t textureHash, int x, int y, int width, int height);

    void setView(float, float, float, float) override { }
    void clear() override;
    void swapBuffers() override;
    void draw(int layer) override;
    void createResources(int width, int height) override;
    void onDeviceReset(int, int) override { ++resets; }
    void onDeviceLost() override { ++losses; }

    int resets = 0;
    int losses = 0;
    int draws = 0; // frames that drew the scene layer

private:
    struct Paint
    {
        int x, y, width, height;
        uint32_t argb;
        uint32_t texture;
        bool textured;
        bool selfLit;
    };

    GLTextureManager* textures_;
    std::vector<Paint> submitted_;
    std::vector<Paint> drawn_;
    std::unique_ptr<GLProgram> program_;
    std::unique_ptr<GLVertexArray> array_;
};

// 0xAARRGGBB to the RGBA bytes the read-backs give.
struct Rgba
{
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
constexpr Rgba rgbaOf(uint32_t argb)
{
    return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}
// The pixel (x, y) of RGBA rows from the top.
inline Rgba pixelAt(const std::vector<uint8_t>& rows, int width, int x, int y)
{
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rows[i], rows[i + 1], rows[i + 2], rows[i + 3]};
}
std::ostream& operator<<(std::ostream& out, const Rgba& c);
