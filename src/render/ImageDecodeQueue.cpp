/*
 * Runs decodeFile as the job of the ticketed work queue, reporting a failed read or decode in the
 * result's error text.
 */
#include "render/ImageDecodeQueue.h"

#include "core/FileUtil.h"

#include <algorithm>
#include <thread>

namespace {

unsigned helperCount()
{
    // An unknown core count is reported as 0; raising it to 1 keeps the unsigned subtraction from
    // wrapping to three helpers.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1u, ImageDecodeQueue::kMaxHelpers);
}

} // namespace

ImageDecodeQueue::ImageDecodeQueue()
    : work_(decodeFile, {helperCount(), kMaxFinishedAhead, {}})
{
}

DecodedImage ImageDecodeQueue::decodeFile(const std::string& path)
{
    DecodedImage out;
    const auto bytes = readWholeFile(path, kMaxImageFileBytes);
    if (!bytes)
        out.error = "cannot be read";
    else
        out.decoded = decodePng(*bytes, out.image, out.error, RowOrder::BottomFirst);
    return out;
}
