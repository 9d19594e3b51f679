#include "input/sound/MusicThemes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ThemeRow
{
    int number;
    const char* event;
    const char* title;
};

constexpr ThemeRow kExpected[] = {
    {0, "level_theme", "Busting Down the Fence"},
    {1, "hype_theme", "The Abyss"},
    {2, "main_theme", "Kestrune"},
    {3, "happy_theme", "The First Dig into Hard Earth"},
    {4, "cavein_theme", "Dynamite Cave-In"},
    {5, "journey_theme", "Catharsis"},
    {6, "bedrock_theme", "Bedrock"},
    {7, "varaha_theme", "Varaha"},
    {8, "windy_theme", "Wind"},
    {9, "bacon_theme", "Makin' Bacon"},
    {10, "porcine1_theme", "The Porcine Element"},
    {11, "porcine2_theme", "The Porcine Element Part Two (The Iron Catastrophe)"},
    {12, "roach_theme", "Cucarachas"},
    {13, "scifi_theme", "La Cueva Oscura"},
    {14, "sludge_theme", "Rooting in the Sludge"},
    {15, "people_theme", "People of Many Origins"},
    {16, "sad_theme", "Headfirst"},
    {17, "forest_theme", "Forest Noises"},
};

} // namespace

TEST(MusicThemes, EveryThemeLooksUpBothWays)
{
    ASSERT_EQ(musicThemeEvents().size(), 18u);
    ASSERT_EQ(musicThemeIds().size(), 18u);
    ASSERT_EQ(musicThemeTitles().size(), 18u);
    for (const ThemeRow& row : kExpected) {
        SCOPED_TRACE(row.event);
        EXPECT_TRUE(isMusicTheme(row.event));
        EXPECT_EQ(musicThemeId(row.event), row.number);
        ASSERT_NE(musicThemeEvent(row.number), nullptr);
        EXPECT_STREQ(musicThemeEvent(row.number), row.event);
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
