#pragma once
// A real GLRenderer on a headless EGL display for tests that draw: a temporary image folder, the
// G-buffer painter as its sprite render, and the renderer installed as the current one.

#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GLRenderer.h"
#include "support/GBufferPainter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class RendererFixture : public ::testing::Test
{
protected:
    void TearDown() override;

    // Builds the renderer on a window-mode back buffer of width x height (the desktop is 1920x1080).
    void makeRenderer(int width = 1280, int height = 720, bool screenMode = false, bool keepWindowSize = false);
    // A solid-colour PNG (0xAARRGGBB) of width x height written in place into the image folder.
    std::string writeImage(const std::string& file, int width, int height, uint32_t argb);
    // Moves the file's modification time `seconds` forward, as a later save would.
    void ageForward(const std::string& file, int seconds = 1);
    std::vector<uint8_t> backBuffer() const { return display->readBackBuffer(); }

    TempFolder temp;
    std::string images;
    HeadlessGLDisplay* display = nullptr;
    GBufferPainter* painter = nullptr;
    // Handed to the renderer by makeRenderer when set.
    PointerView* pointerView = nullptr;
    std::unique_ptr<GLRenderer> renderer;
    std::optional<Current<GameRenderer>::Scope> installed;
};
