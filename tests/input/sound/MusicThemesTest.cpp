#include "input/sound/MusicThemes.h"

#include "core/NameHash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The table by its invariants: 18 themes numbered 0-17 without a gap, every event and title
// distinct (and so every event's hash, which is how the sound system finds it), each row found
// again from either side.
TEST(MusicThemes, EveryThemeIsDistinctAndLooksUpBothWays)
{
    constexpr std::size_t kThemeCount = 18;
    const auto& events = musicThemeEvents();
    ASSERT_EQ(events.size(), kThemeCount);
    EXPECT_EQ(musicThemeIds().size(), kThemeCount);
    EXPECT_EQ(musicThemeTitles().size(), kThemeCount);

    std::set<uint32_t> hashes;
    std::set<std::string> titles;
    int expectedNumber = 0;
    for (const auto& [number, event] : events) {
        SCOPED_TRACE(event);
        EXPECT_EQ(number, expectedNumber++);
        EXPECT_TRUE(event.ends_with("_theme"));
        EXPECT_TRUE(hashes.insert(NameHash(event).value).second) << "a second event with this hash";
        EXPECT_TRUE(titles.insert(musicThemeTitle(number)).second) << "a second theme with this title";
        EXPECT_NE(std::string(musicThemeTitle(number)), kNoMusicThemeTitle);
        EXPECT_TRUE(isMusicTheme(event));
        EXPECT_EQ(musicThemeId(event), number);
        ASSERT_NE(musicThemeEvent(number), nullptr);
        EXPECT_EQ(musicThemeEvent(number), event);
    }
    EXPECT_EQ(hashes.size(), kThemeCount);

    // A few rows as the stages and scripts name them.
    struct Row
    {
        int number;
        const char* event;
        const char* title;
    };
    const Row rows[] = {
        {0, "level_theme", "Busting Down the Fence"},
        {2, "main_theme", "Kestrune"},
        {11, "porcine2_theme", "The Porcine Element Part Two (The Iron Catastrophe)"},
        {17, "forest_theme", "Forest Noises"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(musicThemeId(row.event), row.number);
        EXPECT_STREQ(musicThemeTitle(row.number), row.title);
    }
}

TEST(MusicThemes, NamesAreExactAndUnknownsGetTheFallbacks)
{
    EXPECT_EQ(musicThemeId("main_theme"), 2);
    for (const char* name : {"Main_theme", "main_theme ", "main", "", "fanafare", "cheerful"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isMusicTheme(name));
        EXPECT_EQ(musicThemeId(name), kNoMusicTheme);
    }
    EXPECT_EQ(kNoMusicTheme, 255);
    for (int number : {18, -1, 255}) {
        EXPECT_STREQ(musicThemeTitle(number), "(No Name)");
        EXPECT_EQ(musicThemeEvent(number), nullptr);
    }
}
