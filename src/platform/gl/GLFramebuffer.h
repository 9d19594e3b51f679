#pragma once
// A framebuffer object whose colour attachments are textures it owns (the G-buffer's three
// targets, the composed image, the headless back buffer). No depth: the passes draw in submission
// order. The creating GL context must be current for every call. GUI thread only.

#include "platform/gl/GLTexture.h"

#include <cstdint>
#include <vector>

class GLFramebuffer
{
public:
    GLFramebuffer() = default;
    ~GLFramebuffer();
    GLFramebuffer(const GLFramebuffer&) = delete;
    GLFramebuffer& operator=(const GLFramebuffer&) = delete;

    // `targets` RGBA8 colour textures of width x height, attached as colour attachments
    // 0..targets-1 and all enabled as draw buffers. False when GL cannot complete it.
    [[nodiscard]] bool create(int width, int height, int targets);
    void release();

    // Binds it for drawing, with the viewport over the whole size.
    void bindForDrawing() const;
    // Sets every enabled draw buffer to (r, g, b, a).
    void clear(float r, float g, float b, float a) const;
    // Reads one attachment as RGBA bytes with rows from the top.
    std::vector<uint8_t> readRgbaTopDown(int attachment) const;

    uint32_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int targetCount() const { return static_cast<int>(targets_.size()); }
    const GLTexture& target(int index) const { return targets_.at(size_t(index)); }

private:
    uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<GLTexture> targets_;
};

// Reads the colour rectangle (x, y, width, height) of the framebuffer `framebuffer` (0 is the
// window's back buffer) as RGBA bytes with rows from the top; y counts from the top too.
std::vector<uint8_t> readFramebufferTopDown(
    uint32_t framebuffer, int readBuffer, int x, int y, int width, int height, int framebufferHeight);
