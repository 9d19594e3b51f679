// The readers of the server's replies and news feed, on well-formed, partial and hostile documents.
#include "feedback/FeedbackReplies.h"

#include <gtest/gtest.h>

TEST(FeedbackReplies, ReplyTypesAndReasons)
{
    struct Case
    {
        const char* text;
        UploadResult result;
    };
    const Case cases[] = {
        {"<Reply><Stat type=\"success\"/></Reply>", UploadResult::Success},
        {"<AnyName><Stat type=\"success\"/></AnyName>", UploadResult::Success},
        {"<?xml version=\"1.0\"?><R><Stat type=\"error\"><Reason>serv_down_short</Reason></Stat></R>",
            UploadResult::ServerDownShort},
        {"<R><Stat type=\"error\"><Reason>serv_down_long</Reason></Stat></R>", UploadResult::ServerDownLong},
        {"<R><Stat type=\"error\"><Reason>quota</Reason></Stat></R>", UploadResult::Failed},
        {"<R><Stat type=\"error\"><Reason/></Stat></R>", UploadResult::Failed},
        {"<R><Stat type=\"error\"/></R>", UploadResult::Failed},
        {"<R><Stat type=\"maybe\"/></R>", UploadResult::Failed}, {"<R><Stat/></R>", UploadResult::Failed},
        {"<R/>", UploadResult::Failed}, {"", UploadResult::Failed},
        {"<R><Stat type=\"success\"/>", UploadResult::Failed}, // truncated
        {"<R><Stat type=\"succ", UploadResult::Failed}, {"<html><body>502 Bad Gateway</body>", UploadResult::Failed},
        {"plain text", UploadResult::Failed},
        {"<R><Other><Stat type=\"success\"/></Other></R>", UploadResult::Failed}, // Stat must be a child
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseReply(c.text), c.result) << c.text;

    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    EXPECT_EQ(parseReply(deep), UploadResult::Failed) << "nesting deeper than the parser allows";
    EXPECT_EQ(parseReply(std::string_view("<R><Stat type=\"success\"/></R>\0junk", 34)), UploadResult::Failed);
}

TEST(FeedbackReplies, FeedChangesOnlyWhatItGives)
{
    RavazodureStatus status;
    status.notice = "before";
    status.ks = {true, 1, 77};
    std::map<std::string, int32_t> unlocks {{"old", 4}};

    EXPECT_TRUE(readFeed("<Feed><Demo><LatestVer>5</LatestVer></Demo></Feed>", status, unlocks));
    EXPECT_FALSE(status.newDemo) << "5 is not newer";
    EXPECT_EQ(status.notice, "before") << "no Notice element: the notice stays";
    EXPECT_EQ(unlocks.size(), 1U) << "no Unlocks: the map stays";

    EXPECT_TRUE(readFeed(
        "<X><Demo><LatestVer> 6 </LatestVer><Notice/></Demo>"
        "<Totals><KS>1234</KS><Gems goal=\"90\">12</Gems><Pearls goal=\"3\">many</Pearls></Totals>"
        "<Unlocks><Unlock value=\"7\">door</Unlock><Unlock>lamp</Unlock>"
        "<Unlock value=\"x\">bell</Unlock><Unlock value=\"2\">door</Unlock><Unlock value=\"5\"/></Unlocks></X>",
        status, unlocks));
    EXPECT_TRUE(status.newDemo);
    EXPECT_EQ(status.notice, "before") << "an empty Notice keeps a notice already held";
    EXPECT_EQ(status.ks.value, 1234);
    EXPECT_EQ(status.ks.goal, 77) << "no goal attribute: the goal stays";
    EXPECT_TRUE(status.gems.present);
    EXPECT_EQ(status.gems.value, 12);
    EXPECT_EQ(status.gems.goal, 90);
    EXPECT_FALSE(status.pearls.present) << "a total that is not a number is left alone";
    const std::map<std::string, int32_t> expected {{"door", 2}, {"lamp", 1}, {"bell", 1}, {"", 5}};
    EXPECT_EQ(unlocks, expected);

    RavazodureStatus fresh;
    EXPECT_TRUE(readFeed("<F><Demo><LatestVer>9</LatestVer><Notice></Notice></Demo></F>", fresh, unlocks));
    EXPECT_EQ(fresh.notice, kDefaultDemoNotice);

    RavazodureStatus untouched = fresh;
    EXPECT_FALSE(readFeed("", untouched, unlocks));
    EXPECT_FALSE(readFeed("<F><Demo>", untouched, unlocks));
    EXPECT_FALSE(readFeed("<!-- nothing -->", untouched, unlocks));
    EXPECT_EQ(untouched.notice, fresh.notice);
    EXPECT_TRUE(readFeed("<F><Totals><KS goal=\"99999999999\">2147483648</KS></Totals></F>", untouched, unlocks));
    EXPECT_FALSE(untouched.ks.present) << "a value past 32 bits is not a number";
}
