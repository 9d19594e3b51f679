#pragma once
// A real sprite render on the 640 x 360 play view for tests of screen-space drawing (fades, HUD
// pieces): the scene of SpriteDrawScene with the "objects", "hud" and "font" textures of the
// build's data folder and the glyph texture "dynafont", installed as the current renderer's
// sprite render, texture manager and camera, so drawing
// code that reaches them through gameRenderer() draws for real. Each view pixel covers 2 x 2
// target pixels; viewPixel reads the top-left one.

#include "render/NullGameRenderer.h"
#include "support/SpriteDrawScene.h"

#include <optional>

class PlayViewScene : public SpriteDrawScene
{
public:
    // start(), the textures and the view camera; false (with a test failure) without a context.
    bool startPlayView();
    // Uploads the glyphs the text calls cached, draws the queued sprites into the cleared G-buffer
    // on the play view and reads it back.
    void drawPlayView();
    Pixel viewPixel(int x, int y, int target = 0) const { return at(target, 2 * x, 2 * y); }
    // The objects atlas as the test's oracle.
    RgbaImage objectsImage;

private:
    class SceneRenderer : public NullGameRenderer
    {
    public:
        explicit SceneRenderer(PlayViewScene& scene)
            : scene(scene)
        {
        }
        SpriteRender* getSpriteRender() override { return &scene.render; }
        BasicCamera* getCamera() override { return &scene.camera; }
        TextureManager* getTextureManager() override { return &scene.textures; }

    private:
        PlayViewScene& scene;
    };

    SceneRenderer renderer {*this};
    std::optional<Current<GameRenderer>::Scope> installed;
};
