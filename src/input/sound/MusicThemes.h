#pragma once
// The game's music themes: a small theme number (stored in stages and scripts), the event name of
// the track in the music group, and the title shown with it. Fixed tables built on first use; the
// script commands "PlayMusic" and "PreemptMusic" and the stage loader look themes up here. Any
// thread may read them.

#include <map>
#include <string>
#include <string_view>

// Theme number of a name that is not a theme.
constexpr int kNoMusicTheme = 255;
// Title of a number that is not a theme.
constexpr const char* kNoMusicThemeTitle = "(No Name)";

const std::map<int, std::string>& musicThemeEvents();
// The inverse of musicThemeEvents, built from it.
const std::map<std::string, int, std::less<>>& musicThemeIds();
const std::map<int, std::string>& musicThemeTitles();

// Exact, case-sensitive.
bool isMusicTheme(std::string_view name);
// kNoMusicTheme when the name is not a theme.
int musicThemeId(std::string_view name);
// Null when the number is not a theme.
const char* musicThemeEvent(int number);
// kNoMusicThemeTitle when the number is not a theme.
const char* musicThemeTitle(int number);
