#pragma once
// A real sprite render for tests that check drawn pixels: an OpenGL context without a window, the
// G-buffer's three targets, a camera that makes world pixels target pixels and a texture manager
// over the build's demo images. Oracles come from the images' own texels (loadImage, texel).

#include "platform/PngImage.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/BasicCamera.h"
#include "render/GLSpriteRender.h"
#include "render/GLTextureManager.h"
#include "render/NullGameRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpriteDrawScene
{
    struct Pixel
    {
        int r, g, b, a;
    };

    // The build's data folder (KESTRUNE_DATA_DIR, else "../data").
    static std::string dataFolder();
    // A PNG decoded; a failure is a test failure naming the file.
    static RgbaImage loadImage(const std::string& path);
    static Pixel texel(const RgbaImage& image, int x, int y);

    // Creates the context, the G-buffer (1280 x 720) and the render's resources; false (with a test
    // failure) when there is no OpenGL 3.3 context.
    bool start();
    // Swaps, sets the view (1280 x 720 unless given) and draws layer 1 into the cleared G-buffer,
    // as a frame does, then reads the three targets back.
    void drawFrame(int viewWidth = 1280, int viewHeight = 720);
    Pixel at(int target, int x, int y) const;

    HeadlessGLDisplay display;
    std::string images = dataFolder() + "/images/";
    GLTextureManager textures {images, false};
    GLFramebuffer gbuffer;
    BasicCamera camera;
    GLSpriteRender render {&camera, &textures};
    std::vector<uint8_t> targets[3];
};

// Hands a scene's sprite render to drawing code that reaches it through currentSpriteRender();
// install it with a Current<GameRenderer>::Scope.
class SceneSpriteRenderer : public NullGameRenderer
{
public:
    explicit SceneSpriteRenderer(SpriteRender* sprites)
        : sprites(sprites)
    {
    }
    SpriteRender* getSpriteRender() override { return sprites; }

private:
    SpriteRender* sprites;
};
