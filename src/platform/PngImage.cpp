#include "platform/PngImage.h"

#include <png.h>

#include <cstring>

bool decodePng(std::span<const uint8_t> bytes, RgbaImage& out, std::string& error, RowOrder order)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide) {
        error = "image of " + std::to_string(image.width) + "x" + std::to_string(image.height)
            + " pixels is outside 1.." + std::to_string(kMaxPngSide);
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A negative stride makes libpng write the rows from the last one up.
    const png_int_32 stride = png_int_32(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(
            &image, nullptr, pixels.data(), order == RowOrder::BottomFirst ? -stride : stride, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels = std::move(pixels);
    png_image_free(&image);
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
