// Image files from arbitrary bytes: decoded in both row orders, which must agree, and a decoded
// image encoded again must decode to the same pixels.
#include "platform/PngImage.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    RgbaImage top, bottom;
    std::string error;
    const bool topOk = decodePng(bytes, top, error, RowOrder::TopFirst);
    const bool bottomOk = decodePng(bytes, bottom, error, RowOrder::BottomFirst);
    if (topOk != bottomOk)
        std::abort();
    if (!topOk)
        return 0;
    if (top.width < 1 || top.height < 1 || top.width > kMaxPngSide || top.height > kMaxPngSide
        || top.pixels.size() != size_t(top.width) * size_t(top.height) * 4)
        std::abort();
    const size_t stride = size_t(top.width) * 4;
    for (int y = 0; y < top.height; ++y)
        if (std::memcmp(&top.pixels[size_t(y) * stride], &bottom.pixels[size_t(top.height - 1 - y) * stride], stride)
            != 0)
            std::abort();
    Bytes again;
    RgbaImage round;
    if (!encodePng(top.width, top.height, top.pixels, true, again) || !decodePng(again, round, error)
        || round.pixels != top.pixels)
        std::abort();
    return 0;
}
