/*
 * Creates, fills, updates and reads back a single GL texture, whose name passes from object to
 * object on a move. Creating releases the old texture before anything is checked, so a failed call
 * leaves the object without one. The other methods test id_ first, because width_, height_ and
 * format_ keep their old values after a release. Each method that binds the texture unbinds it
 * again, leaving no 2D texture on the active unit. Create and upload also stamp a fresh version
 * from a process-wide counter.
 */
#include "platform/gl/GLTexture.h"

#include "platform/gl/GLHeaders.h"

#include <atomic>
#include <utility>

namespace {

// The first value handed out is 1, so 0 remains the version of an object that never had a texture.
uint64_t nextVersion()
{
    static std::atomic<uint64_t> last {0};
    return ++last;
}

struct UploadFormat
{
    GLenum format;
    size_t bytesPerTexel;
};

UploadFormat uploadFormat(GLTexture::Pixels pixels)
{
    switch (pixels) {
    case GLTexture::Pixels::ArgbWords:
        return {GL_BGRA, 4};
    case GLTexture::Pixels::AlphaBytes:
        return {GL_RED, 1};
    case GLTexture::Pixels::RgbaBytes:
        break;
    }
    return {GL_RGBA, 4};
}

// glClearTexImage: core from GL 4.4, or the extension. Asked once; every context of this program
// comes from the same driver.
bool canClearTextures()
{
    // epoxy gives the version as major * 10 + minor, so 4.4 is 44. The first call needs a current
    // context.
    static const bool can = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_clear_texture");
    return can;
}

} // namespace

GLTexture::~GLTexture() { release(); }

// Zeroing the source's id_ leaves one owner, so the source's destructor deletes nothing.
GLTexture::GLTexture(GLTexture&& o) noexcept
    : id_(std::exchange(o.id_, 0))
    , width_(o.width_)
    , height_(o.height_)
    , format_(o.format_)
    , version_(o.version_)
{
}

GLTexture& GLTexture::operator=(GLTexture&& o) noexcept
{
    if (this != &o) {
        release();
        id_ = std::exchange(o.id_, 0);
        width_ = o.width_;
        height_ = o.height_;
        format_ = o.format_;
        version_ = o.version_;
    }
    return *this;
}

void GLTexture::release()
{
    if (id_ != 0) {
        GLuint name = id_;
        glDeleteTextures(1, &name);
        id_ = 0;
    }
}

int GLTexture::maxSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool GLTexture::create(int width, int height, Format format, Pixels pixels, std::span<const uint8_t> data)
{
    release();
    if (width < 1 || height < 1 || width > maxSize() || height > maxSize())
        return false;
    const UploadFormat up = uploadFormat(pixels);
    // Widening to size_t before multiplying keeps large sizes exact: 32768 x 32768 x 4 is
    // 4,294,967,296, too much for 32 bits. Surplus data is accepted and ignored.
    if (!data.empty() && data.size() < size_t(width) * size_t(height) * up.bytesPerTexel)
        return false;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed. With GL's default alignment of 4, a 5-texel alpha row would be read
    // as 8 bytes and the following rows would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // No mip levels: the single level makes the texture complete without mipmap filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLenum internal = format == Format::Alpha8 ? GL_R8 : GL_RGBA8;
    if (format == Format::Alpha8) {
        // The single stored channel is red; the swizzle delivers it as alpha and gives zero for
        // the colours.
        const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Zero texels without a buffer of zeros where the context can clear a texture: uploading
    // megabytes of zeros costs as much as uploading an image.
    const bool clearLater = data.empty() && canClearTextures();
    std::vector<uint8_t> zeros;
    const void* source = data.data();
    if (data.empty() && !clearLater) {
        zeros.assign(size_t(width) * size_t(height) * up.bytesPerTexel, 0);
        source = zeros.data();
    }
    // Errors left by earlier calls are drained, so the check after the upload doesn't blame this
    // texture for them.
    while (glGetError() != GL_NO_ERROR) { }
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, up.format, GL_UNSIGNED_BYTE,
        clearLater ? nullptr : source);
    if (clearLater)
        glClearTexImage(name, 0, up.format, GL_UNSIGNED_BYTE, nullptr);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, 0);
    // The name is stored even on failure, so that release() below can delete it.
    id_ = name;
    width_ = width;
    height_ = height;
    format_ = format;
    version_ = nextVersion();
    if (!ok)
        release();
    return ok;
}

bool GLTexture::upload(int x, int y, int width, int height, Pixels pixels, std::span<const uint8_t> data)
{
    // Subtracting on the right avoids overflow in x + width. With width_ 100 and width 30, x may
    // be at most 70. An empty rectangle passes and still gets a new version.
    if (id_ == 0 || x < 0 || y < 0 || width < 0 || height < 0 || x > width_ - width || y > height_ - height)
        return false;
    const UploadFormat up = uploadFormat(pixels);
    if (data.size() < size_t(width) * size_t(height) * up.bytesPerTexel)
        return false;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, up.format, GL_UNSIGNED_BYTE, data.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    version_ = nextVersion();
    return true;
}

void GLTexture::setFilter(Filter filter)
{
    if (id_ == 0)
        return;
    const GLint f = filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glBindTexture(GL_TEXTURE_2D, 0);
}

std::vector<uint8_t> GLTexture::readRgba() const
{
    std::vector<uint8_t> out;
    if (id_ == 0)
        return out;
    const size_t texels = size_t(width_) * size_t(height_);
    out.resize(texels * 4);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (format_ == Format::Alpha8) {
        // Reads ignore the swizzle, so the alpha byte is fetched as it is stored.
        std::vector<uint8_t> alpha(texels);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
        // The resize filled out with zeros, so writing every fourth byte yields (0, 0, 0, a).
        for (size_t i = 0; i < texels; ++i)
            out[i * 4 + 3] = alpha[i];
    } else {
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}
