#pragma once
// One 2D texture object without mip levels. Owns the GL name; the GL context that created it must
// be current for every call, including destruction. GUI thread only.

#include <cstdint>
#include <span>
#include <vector>

class GLTexture
{
public:
    enum class Format
    {
        // 8-bit RGBA.
        Rgba8,
        // One alpha byte per texel; samples as (0, 0, 0, a).
        Alpha8,
    };
    // How the bytes handed to `create` and `upload` are laid out.
    enum class Pixels
    {
        // R, G, B, A bytes (decoded image files).
        RgbaBytes,
        // 32-bit ARGB words in memory order (B, G, R, A bytes on this little-endian machine).
        ArgbWords,
        // One byte per texel (alpha textures).
        AlphaBytes,
    };
    enum class Filter
    {
        Nearest,
        Linear,
    };

    GLTexture() = default;
    ~GLTexture();
    GLTexture(GLTexture&& o) noexcept;
    GLTexture& operator=(GLTexture&& o) noexcept;
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;

    // Creates storage of width x height texels, filled from `data` (in `pixels` layout, rows from
    // the bottom as GL counts them) or with zeros when `data` is empty. False when the size is
    // outside 1..maxSize() or GL refuses.
    [[nodiscard]] bool create(
        int width, int height, Format format, Pixels pixels = Pixels::RgbaBytes, std::span<const uint8_t> data = {});
    // Replaces a rectangle of texels (rows from the bottom); false when it lies outside.
    [[nodiscard]] bool upload(int x, int y, int width, int height, Pixels pixels, std::span<const uint8_t> data);
    void setFilter(Filter filter);
    // Reads all texels back as RGBA bytes, rows from the bottom (alpha textures give (0, 0, 0, a)).
    std::vector<uint8_t> readRgba() const;

    uint32_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    bool valid() const { return id_ != 0; }
    // Changes whenever the texels are written through this object's calls (create, upload), to a
    // value no texture of the process had before, so a texture made anew under a reused GL name
    // never looks unchanged. Drawing into the texture as a render target does not change it.
    uint64_t version() const { return version_; }

    // The largest side the current context accepts.
    static int maxSize();

private:
    void release();

    uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::Rgba8;
    uint64_t version_ = 0;
};
