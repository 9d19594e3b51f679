// What the game thread asks of the feedback uploader: the status copy, the once-only demo notice
// and its fading timer.
#include "feedback/FeedbackUploader.h"

#include "support/RecordingFonts.h"

#include <gtest/gtest.h>

namespace {

struct QuietUploader : FTPUploader
{
    void wake(const char*) override { }
    void finish() override { }
};

RavazodureStatus announcing(const std::string& notice)
{
    RavazodureStatus status;
    status.newDemo = true;
    status.notice = notice;
    status.gems = {true, 1234, 5000};
    return status;
}

} // namespace

TEST(FTPUploader, StatusIsCopiedOutWithItsTotals)
{
    QuietUploader uploader;
    EXPECT_FALSE(uploader.getRavazodureStatus().newDemo) << "zeros until a fetch succeeded";
    EXPECT_FALSE(uploader.getRavazodureStatus().gems.present);
    uploader.storeStatus(announcing("new"), {{"hat", 3}});
    const RavazodureStatus copy = uploader.getRavazodureStatus();
    EXPECT_TRUE(copy.gems.present);
    EXPECT_EQ(copy.gems.value, 1234);
    EXPECT_EQ(copy.gems.goal, 5000);
    EXPECT_FALSE(copy.pearls.present);
    EXPECT_EQ(uploader.getRavazodureUnlocks().at("hat"), 3);
}

TEST(FTPUploader, DemoNoticeIsArmedOnceAndFadesOverItsLastFrames)
{
    ScopedFonts fonts;
    QuietUploader uploader;
    uploader.showDemoNotice(1);
    EXPECT_EQ(uploader.noticeFramesLeft(), 0) << "nothing announced, nothing armed";

    uploader.storeStatus(announcing("Demo 6 is out"), {});
    uploader.showDemoNotice(0);
    ASSERT_EQ(uploader.noticeFramesLeft(), 660);
    EXPECT_EQ(uploader.noticeMessage(), "Demo 6 is out");

    struct Row
    {
        int drawnBefore; // frames drawn so far
        int alpha;
    };
    // 660 frames: alpha 240 for the first 420, then the curve down to 0.
    const Row rows[] = {{0, 240}, {419, 240}, {420, 240}, {540, 120}, {600, 48}, {659, 0}};
    int drawn = 0;
    for (const Row& row : rows) {
        while (drawn < row.drawnBefore) {
            uploader.drawFundingPanel();
            ++drawn;
        }
        EXPECT_EQ(uploader.noticeAlpha(), row.alpha) << "after " << drawn << " frames";
        EXPECT_FALSE(uploader.noticeMessage().empty());
    }
    ASSERT_EQ(fonts.fonts.calls.size(), 659U) << "the text is drawn on every frame";
    EXPECT_EQ(fonts.fonts.calls[0],
        "Demo 6 is out @32.000000,40.000000 colour " + std::to_string(240U << 24 | 0xFFFFFFu) + " scale 0.500000");
    EXPECT_EQ(fonts.fonts.calls[540],
        "Demo 6 is out @32.000000,40.000000 colour " + std::to_string(120U << 24 | 0xFFFFFFu) + " scale 0.500000");
    uploader.drawFundingPanel();
    EXPECT_EQ(uploader.noticeFramesLeft(), 0);
    EXPECT_TRUE(uploader.noticeMessage().empty()) << "the text goes with the last frame";

    uploader.showDemoNotice(0);
    EXPECT_EQ(uploader.noticeFramesLeft(), 0) << "armed at most once per uploader";
}

TEST(FTPUploader, AnnouncementWithoutATextStillRunsTheTimer)
{
    ScopedFonts fonts;
    QuietUploader uploader;
    uploader.storeStatus(announcing(""), {});
    uploader.showDemoNotice(0);
    EXPECT_EQ(uploader.noticeFramesLeft(), 660);
    EXPECT_TRUE(uploader.noticeMessage().empty());
    uploader.drawFundingPanel();
    EXPECT_EQ(uploader.noticeFramesLeft(), 659);
    EXPECT_TRUE(fonts.fonts.calls.empty()) << "no text, nothing drawn";
}
