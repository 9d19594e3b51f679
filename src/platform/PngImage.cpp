#include "platform/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// What libpng may allocate for one ancillary chunk. The decoder keeps only the palette and the
// transparency chunk (768 and 256 bytes at most); every other ancillary chunk is passed over
// unread, so this is a second fence, not a working limit.
constexpr png_alloc_size_t kMaxAncillaryChunkBytes = 64 * 1024;
// Deflate cannot expand data more than this many times; a header claiming more pixels than the
// file's bytes could inflate to is refused before anything is allocated for them.
constexpr uint64_t kMaxInflateRatio = 1032;

struct ReadState
{
    std::span<const uint8_t> bytes;
    size_t position = 0;
    char error[160] = {};
    char warning[160] = {}; // the last one: libpng often explains an error in the warning before it
};

void readBytes(png_structp png, png_bytep out, size_t count)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (count > state->bytes.size() - state->position)
        png_error(png, "the file ends early");
    std::memcpy(out, state->bytes.data() + state->position, count);
    state->position += count;
}

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->error, sizeof state->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->warning, sizeof state->warning, "%s", message);
}

// Filtered bytes of the image as stored (one filter byte per row), before decompression.
uint64_t storedImageBytes(uint32_t width, uint32_t height, int channels, int bitDepth)
{
    return uint64_t(height) * (1 + (uint64_t(width) * uint64_t(channels) * uint64_t(bitDepth) + 7) / 8);
}

// The libpng part of the decode. Only plain values live in this frame, so the error handler's
// long jump back here skips no destructor; `rows` are filled by the caller's allocation, made
// through `allocate` once the header has passed every check.
template <typename Allocate> bool decodeRows(png_structp png, png_infop info, ReadState& state, Allocate&& allocate)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &state, readBytes);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_set_chunk_malloc_max(png, kMaxAncillaryChunkBytes);
    // Every chunk but the header, palette, transparency, image data and end is passed over
    // unread: text and profiles are never allocated, and no colour management applies.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    const uint64_t stored = storedImageBytes(width, height, png_get_channels(png, info), bitDepth);
    if (stored > uint64_t(state.bytes.size()) * kMaxInflateRatio) {
        std::snprintf(state.error, sizeof state.error, "a header of %ux%u pixels cannot come from a file of %zu bytes",
            unsigned(width), unsigned(height), state.bytes.size());
        return false;
    }

    // Everything to 8-bit RGBA: palettes and grey expanded, transparency chunks to alpha, 16-bit
    // samples rounded to the nearest 8-bit value, a full alpha added where there is none.
    png_set_expand(png);
    if (bitDepth == 16)
        png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        std::snprintf(state.error, sizeof state.error, "the image does not convert to 8-bit RGBA");
        return false;
    }
    png_bytepp rows = allocate(width, height);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool decodePng(std::span<const uint8_t> bytes, RgbaImage& out, std::string& error, RowOrder order)
{
    ReadState state;
    state.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng could not start";
        return false;
    }
    std::vector<uint8_t> pixels;
    std::unique_ptr<png_bytep[]> rows;
    int width = 0;
    int height = 0;
    const bool ok = decodeRows(png, info, state, [&](uint32_t w, uint32_t h) {
        width = int(w);
        height = int(h);
        const size_t stride = size_t(w) * 4;
        pixels.resize(stride * h);
        rows = std::make_unique<png_bytep[]>(h);
        for (uint32_t y = 0; y < h; ++y)
            rows[y] = pixels.data() + stride * (order == RowOrder::BottomFirst ? h - 1 - y : y);
        return rows.get();
    });
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        error = state.error[0] ? state.error : "the file is not a PNG image";
        if (state.warning[0])
            error += std::string(" (") + state.warning + ")";
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool encodePng(int width, int height, std::span<const uint8_t> rgba, bool keepAlpha, Bytes& out)
{
    if (width < 1 || height < 1 || rgba.size() < size_t(width) * size_t(height) * 4)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    std::vector<uint8_t> rgb;
    const void* source = rgba.data();
    if (keepAlpha) {
        image.format = PNG_FORMAT_RGBA;
    } else {
        image.format = PNG_FORMAT_RGB;
        rgb.resize(size_t(width) * size_t(height) * 3);
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
            std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
        source = rgb.data();
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, source, 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.resize(size);
    const bool ok = png_image_write_to_memory(&image, out.data(), &size, 0, source, 0, nullptr) != 0;
    out.resize(ok ? size : 0);
    png_image_free(&image);
    return ok;
}
