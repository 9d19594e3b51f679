// Image files decoded on the helper threads: results by ticket whatever order they are taken in,
// files the helpers have not reached decoded by the taker, dropped tickets, and shut-down with
// work outstanding.
#include "render/ImageDecodeQueue.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A PNG of width x height whose every texel is (width, height, tag, 255).
std::string writePng(const TempFolder& temp, const std::string& name, int width, int height, uint8_t tag)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = uint8_t(width);
        rgba[i + 1] = uint8_t(height);
        rgba[i + 2] = tag;
        rgba[i + 3] = 255;
    }
    Bytes png;
    EXPECT_TRUE(encodePng(width, height, rgba, true, png));
    return temp.write(name, std::string(png.begin(), png.end()));
}

void expectImage(const DecodedImage& image, int width, int height, uint8_t tag)
{
    ASSERT_TRUE(image.decoded) << image.error;
    EXPECT_EQ(image.image.width, width);
    EXPECT_EQ(image.image.height, height);
    ASSERT_EQ(image.image.pixels.size(), size_t(width) * size_t(height) * 4);
    EXPECT_EQ(image.image.pixels[0], uint8_t(width));
    EXPECT_EQ(image.image.pixels[1], uint8_t(height));
    EXPECT_EQ(image.image.pixels[2], tag);
}

TEST(ImageDecodeQueueTest, ResultsFollowTheirFiles)
{
    TempFolder temp;
    ImageDecodeQueue queue;
    const auto good = queue.submit(writePng(temp, "good.png", 5, 3, 7));
    const auto missing = queue.submit(temp.file("missing.png"));
    const auto corrupt = queue.submit(temp.write("corrupt.png", "\x89PNG\r\n\x1a\n and then nothing"));

    expectImage(queue.take(good), 5, 3, 7);
    const DecodedImage notThere = queue.take(missing);
    EXPECT_FALSE(notThere.decoded);
    EXPECT_EQ(notThere.error, "cannot be read");
    const DecodedImage broken = queue.take(corrupt);
    EXPECT_FALSE(broken.decoded);
    EXPECT_FALSE(broken.error.empty());

    // A ticket gives its result once; one never handed out gives nothing.
    EXPECT_FALSE(queue.take(good).decoded);
    EXPECT_FALSE(queue.tryTake(good).has_value());
    EXPECT_FALSE(queue.take(ImageDecodeQueue::kNoTicket).decoded);
    EXPECT_EQ(queue.outstanding(), 0u);
}

// More files than may wait finished, taken last first: the taker decodes what the paused helpers
// have not reached, and every ticket still gets its own file.
TEST(ImageDecodeQueueTest, ManyFilesTakenInReverseOrder)
{
    TempFolder temp;
    ImageDecodeQueue queue;
    constexpr int kFiles = int(ImageDecodeQueue::kMaxFinishedAhead) * 3;
    std::vector<ImageDecodeQueue::Ticket> tickets;
    for (int i = 0; i < kFiles; ++i)
        tickets.push_back(queue.submit(writePng(temp, "f" + std::to_string(i) + ".png", 1 + i, 2, uint8_t(i))));
    // Let the helpers fill their allowance of finished results.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = kFiles - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        expectImage(queue.take(tickets[size_t(i)]), 1 + i, 2, uint8_t(i));
    }
    EXPECT_EQ(queue.outstanding(), 0u);
}

TEST(ImageDecodeQueueTest, TryTakeWaitsForNothingAndDroppedWorkIsForgotten)
{
    TempFolder temp;
    ImageDecodeQueue queue;
    const auto kept = queue.submit(writePng(temp, "kept.png", 4, 4, 1));
    const auto dropped = queue.submit(writePng(temp, "dropped.png", 4, 4, 2));
    queue.drop(dropped);
    std::optional<DecodedImage> ready;
    for (int tries = 0; tries < 2000 && !ready; ++tries) {
        ready = queue.tryTake(kept);
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready.has_value());
    expectImage(*ready, 4, 4, 1);
    EXPECT_FALSE(queue.take(dropped).decoded);
    EXPECT_EQ(queue.outstanding(), 0u);
}

// Going away with files queued, being decoded and finished neither hangs nor leaks.
TEST(ImageDecodeQueueTest, DestroyedWithWorkOutstanding)
{
    TempFolder temp;
    const std::string big = writePng(temp, "big.png", 512, 512, 3);
    auto queue = std::make_unique<ImageDecodeQueue>();
    for (int i = 0; i < 40; ++i)
        queue->submit(big);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(queue->outstanding(), 0u);
    queue.reset();
}

} // namespace
