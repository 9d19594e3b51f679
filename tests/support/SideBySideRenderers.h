#pragma once
// Two renderers on their own headless contexts, given the same submissions, one with a saving the
// other has not: for the tests that a saving gives the picture of the plain frame. A side's window
// is 1280x720 (the picture lit straight onto the back buffer) unless it is made at another size,
// where the picture is stretched onto the back buffer.
// Each side's buffers are read on its own context (the other's GL names mean other objects).

#include "core/IntRect.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/FrameSavings.h"
#include "render/GLRenderer.h"
#include "support/SpriteDrawScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

struct HeadlessSide
{
    HeadlessGLDisplay* display = nullptr;
    std::unique_ptr<GLRenderer> renderer;
    // The test images' "dean.png" with its normal map.
    uint32_t dean = 0;

    void make(const FrameSavings& savings, int windowWidth = 1280, int windowHeight = 720)
    {
        auto headless = std::make_unique<HeadlessGLDisplay>(windowWidth, windowHeight, 1920, 1080);
        display = headless.get();
        GLRenderer::Options options;
        options.imageFolder = SpriteDrawScene::dataFolder() + "/images/";
        options.watchImages = false;
        options.savings = savings;
        renderer = std::make_unique<GLRenderer>(std::move(headless), std::move(options));
        dean = renderer->getTextureManager()->registerTexture("dean.png", "dean_norm.png", "").value;
    }

    std::vector<uint8_t> backBuffer() const
    {
        EXPECT_TRUE(display->makeCurrent());
        return display->readBackBuffer();
    }

    // The last frame's 1280x720 picture before any stretch.
    std::vector<uint8_t> picture() const
    {
        EXPECT_TRUE(display->makeCurrent());
        return renderer->frameRunner().readImageTopDown();
    }
};

// How many bytes of two RGBA pictures `width` pixels wide differ, and the rectangle (inclusive)
// holding them.
struct PictureDifference
{
    size_t bytes = 0;
    IntRect where;

    PictureDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width)
    {
        EXPECT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) {
                const auto x = int32_t(i / 4 % size_t(width)), y = int32_t(i / 4 / size_t(width));
                if (bytes++ == 0)
                    where = IntRect(x, y, x, y);
                where.include(x, y);
            }
    }
};
