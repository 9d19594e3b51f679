/*
 * Draws sprites into an off-screen G-buffer and reads the result back for pixel checks. start must
 * succeed before drawFrame, which fills the targets that at reads; loadImage and texel supply the
 * expected values from the source images.
 */
#include "support/SpriteDrawScene.h"

#include "core/FileUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::string SpriteDrawScene::dataFolder()
{
    const char* fromEnv = std::getenv("KESTRUNE_DATA_DIR");
    return fromEnv ? fromEnv : "../data";
}

RgbaImage SpriteDrawScene::loadImage(const std::string& path)
{
    RgbaImage image;
    std::string error;
    const auto bytes = readWholeFile(path);
    EXPECT_TRUE(bytes && decodePng(*bytes, image, error)) << path << ": " << error;
    return image;
}

SpriteDrawScene::Pixel SpriteDrawScene::texel(const RgbaImage& image, int x, int y)
{
    // Rows are stored top to bottom, four bytes per pixel, and the coordinates are not checked
    // against the image's size.
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool SpriteDrawScene::start()
{
    // The steps stop at the first failure, since each needs the context made before it.
    const bool ok = display.createContext(true) && display.makeCurrent() && gbuffer.create(1280, 720, 3);
    EXPECT_TRUE(ok) << "no OpenGL 3.3 context";
    if (!ok)
        return false;
    camera.setCentre(640, 360); // no zoom: world pixels are target pixels, top-left (0, 0)
    render.createResources(1280, 720);
    return true;
}

void SpriteDrawScene::drawFrame(int viewWidth, int viewHeight)
{
    render.swapBuffers();
    render.setView(0, 0, float(viewWidth), float(viewHeight));
    gbuffer.bindForDrawing();
    gbuffer.clear(0, 0, 0, 0);
    render.draw(1);
    for (int t = 0; t < 3; ++t)
        targets[t] = gbuffer.readRgbaTopDown(t);
}

SpriteDrawScene::Pixel SpriteDrawScene::at(int target, int x, int y) const
{
    // The row length is always the G-buffer's 1280, whatever view was drawn: pixel (2, 1) starts
    // at byte (1280 + 2) * 4 = 5128.
    const uint8_t* p = &targets[target][(size_t(y) * 1280 + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
