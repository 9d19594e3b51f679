#pragma once
// A framebuffer object whose colour attachments are textures it owns (the G-buffer's three
// targets, the composed image, the headless back buffer), or one that draws into a single target of
// another framebuffer (the G-buffer's emitted light, which lighting composes the image onto). The
// passes draw in submission order; a framebuffer of its own textures may also get a depth buffer,
// which a pass uses to skip what a later opaque draw covers. The creating GL context must be current for every
// call. GUI thread only.

#include "core/IntRect.h"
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
    // One colour attachment, `owner`'s target `attachment`, which stays `owner`'s: the owner must
    // outlive this framebuffer, and release() lets go of the framebuffer object only. False when
    // the owner has no such target or GL cannot complete it.
    [[nodiscard]] bool createOver(const GLFramebuffer& owner, int attachment);
    // Adds a 24-bit depth buffer of the framebuffer's size (made by `create`); false when GL cannot
    // complete the framebuffer with it (the framebuffer stays as it was, without depth).
    [[nodiscard]] bool attachDepth();
    bool hasDepth() const { return depth_ != 0; }
    void release();

    // Binds it for drawing, with the viewport over the whole size.
    void bindForDrawing() const;
    // Sets every enabled draw buffer to (r, g, b, a).
    void clear(float r, float g, float b, float a) const;
    // Clears the rectangle `area` (pixels, rows from the top) of every target; leaves the scissor
    // test off.
    void clear(float r, float g, float b, float a, const IntRect& area) const;
    // Reads one attachment as RGBA bytes with rows from the top.
    std::vector<uint8_t> readRgbaTopDown(int attachment) const;

    uint32_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int targetCount() const { return owner_ ? 1 : static_cast<int>(targets_.size()); }
    const GLTexture& target(int index) const;

private:
    uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<GLTexture> targets_;
    // Set when the one attachment is another framebuffer's target.
    const GLFramebuffer* owner_ = nullptr;
    int ownerAttachment_ = 0;
    // The depth renderbuffer, 0 without one.
    uint32_t depth_ = 0;
};

// Reads the colour rectangle (x, y, width, height) of the framebuffer `framebuffer` (0 is the
// window's back buffer) as RGBA bytes with rows from the top; y counts from the top too.
std::vector<uint8_t> readFramebufferTopDown(
    uint32_t framebuffer, int readBuffer, int x, int y, int width, int height, int framebufferHeight);
