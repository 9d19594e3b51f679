/*
 * Builds framebuffer objects over colour textures, clears them and reads them back. A framebuffer
 * either owns its textures, through create, or borrows one target of another, through createOver;
 * both go through attachAll, and target() hides the difference. Each creation call begins with
 * release, so an object can be remade in place and a failed call leaves it empty. Callers pass
 * rectangles with rows from the top, and the code converts them to GL's bottom-up rows.
 */
#include "platform/gl/GLFramebuffer.h"

#include "platform/gl/GLHeaders.h"

#include <cstring>

GLFramebuffer::~GLFramebuffer() { release(); }

// Zeroing each name makes a second call harmless, which the destructor and the creation calls rely
// on. A borrowed texture is only forgotten here, as it belongs to the owner.
void GLFramebuffer::release()
{
    if (id_ != 0) {
        GLuint name = id_;
        glDeleteFramebuffers(1, &name);
        id_ = 0;
    }
    if (depth_ != 0) {
        GLuint name = depth_;
        glDeleteRenderbuffers(1, &name);
        depth_ = 0;
    }
    targets_.clear();
    owner_ = nullptr;
    ownerAttachment_ = 0;
    width_ = 0;
    height_ = 0;
}

const GLTexture& GLFramebuffer::target(int index) const
{
    // The owner may itself borrow its target, in which case this call follows the chain to the
    // texture's holder. For owned targets, an index out of range throws.
    if (owner_ && index == 0)
        return owner_->target(ownerAttachment_);
    return targets_.at(size_t(index));
}

namespace {

// Generates a framebuffer with `textures` as colour attachments 0.., all enabled as draw buffers;
// 0 when GL cannot complete it.
GLuint attachAll(const std::vector<GLuint>& textures)
{
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    std::vector<GLenum> buffers;
    for (size_t i = 0; i < textures.size(); ++i) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, textures[i], 0);
        buffers.push_back(GLenum(GL_COLOR_ATTACHMENT0 + i));
    }
    // A new framebuffer object draws to attachment 0 only, so without this call further targets
    // would receive nothing. The setting is stored in the object.
    glDrawBuffers(GLsizei(buffers.size()), buffers.data());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        glDeleteFramebuffers(1, &name);
    return complete ? name : 0;
}

} // namespace

bool GLFramebuffer::create(int width, int height, int targets)
{
    release();
    GLint maxTargets = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &maxTargets);
    if (targets < 1 || targets > maxTargets)
        return false;
    targets_.resize(size_t(targets));
    for (auto& t : targets_)
        if (!t.create(width, height, GLTexture::Format::Rgba8)) {
            targets_.clear();
            return false;
        }

    std::vector<GLuint> textures;
    for (const GLTexture& t : targets_)
        textures.push_back(t.id());
    id_ = attachAll(textures);
    if (id_ == 0) {
        // Drops the textures already made, so that targetCount() reports 0 after a failure.
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool GLFramebuffer::createOver(const GLFramebuffer& owner, int attachment)
{
    release();
    // An owner that has not been created has 0 targets, so every attachment is refused.
    if (&owner == this || attachment < 0 || attachment >= owner.targetCount())
        return false;
    id_ = attachAll({owner.target(attachment).id()});
    if (id_ == 0)
        return false;
    owner_ = &owner;
    ownerAttachment_ = attachment;
    // The size is copied once; if the owner is recreated, this framebuffer has to be made over it
    // again.
    width_ = owner.width();
    height_ = owner.height();
    return true;
}

bool GLFramebuffer::attachDepth()
{
    if (id_ == 0 || owner_ != nullptr)
        return false;
    // A repeated call keeps the existing buffer, whose size still matches because create and
    // createOver release it first.
    if (depth_ != 0)
        return true;
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, id_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, name);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Detaching first returns the framebuffer to its earlier state before the renderbuffer is
    // deleted.
    if (!complete)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteRenderbuffers(1, &name);
        return false;
    }
    depth_ = name;
    return true;
}

void GLFramebuffer::bindForDrawing() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, id_);
    glViewport(0, 0, width_, height_);
}

void GLFramebuffer::clear(float r, float g, float b, float a) const
{
    const GLfloat colour[4] = {r, g, b, a};
    // Buffer clears obey the scissor test and colour mask, so either could leave part of a target
    // uncleared. They act on the bound draw framebuffer, so bindForDrawing must come first. The
    // mask stays fully open afterwards.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (int i = 0; i < targetCount(); ++i)
        glClearBufferfv(GL_COLOR, i, colour);
}

void GLFramebuffer::clear(float r, float g, float b, float a, const IntRect& area) const
{
    const GLfloat colour[4] = {r, g, b, a};
    glEnable(GL_SCISSOR_TEST);
    // GL measures from the bottom edge: with height 100 and an area of rows 10 to 30, the scissor
    // box starts at 100 - 30 = 70.
    glScissor(area.x0, height_ - area.y1, area.width(), area.height());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (int i = 0; i < targetCount(); ++i)
        glClearBufferfv(GL_COLOR, i, colour);
    glDisable(GL_SCISSOR_TEST);
}

std::vector<uint8_t> GLFramebuffer::readRgbaTopDown(int attachment) const
{
    return readFramebufferTopDown(id_, GL_COLOR_ATTACHMENT0 + attachment, 0, 0, width_, height_, height_);
}

std::vector<uint8_t> readFramebufferTopDown(
    uint32_t framebuffer, int readBuffer, int x, int y, int width, int height, int framebufferHeight)
{
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    // An empty rectangle returns before any GL call.
    if (rows.empty())
        return rows;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GLenum(readBuffer));
    // Rows are packed without padding, matching the stride used below; this setting stays in force
    // after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The block's lowest row comes first: y 10 and height 20 in a framebuffer 100 high start at GL
    // row 70.
    glReadPixels(x, framebufferHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    // GL gives the bottom row first.
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> line(stride);
    // Swaps rows from both ends inwards. With 5 rows, 0 and 4 then 1 and 3 change places, and the
    // middle row stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(line.data(), &rows[size_t(top) * stride], stride);
        std::memcpy(&rows[size_t(top) * stride], &rows[size_t(bottom) * stride], stride);
        std::memcpy(&rows[size_t(bottom) * stride], line.data(), stride);
    }
    return rows;
}
