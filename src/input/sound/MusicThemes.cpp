/*
 * Keeps one fixed list of themes and derives from it the number-to-event, event-to-number and
 * number-to-title maps behind the lookups. Each map is a function-local static, filled once on
 * first call, and the id map is built through the event map, so it may be asked for first. The
 * lookups turn a miss into a fixed answer instead of adding an entry.
 */
#include "input/sound/MusicThemes.h"

namespace {

struct Theme
{
    int number;
    const char* event;
    const char* title;
};

// Numbers and event names must both stay unique: the maps are filled with emplace, which keeps the
// first entry of a repeated key and silently drops the rest.
constexpr Theme kThemes[] = {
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

// One column of the theme table, keyed by number.
std::map<int, std::string> column(const char* Theme::*member)
{
    std::map<int, std::string> table;
    for (const Theme& theme : kThemes)
        table.emplace(theme.number, theme.*member);
    return table;
}

} // namespace

const std::map<int, std::string>& musicThemeEvents()
{
    static const std::map<int, std::string> table = column(&Theme::event);
    return table;
}

const std::map<std::string, int, std::less<>>& musicThemeIds()
{
    // The transparent std::less<> lets the lookups search with a std::string_view without building
    // a std::string.
    static const std::map<std::string, int, std::less<>> table = [] {
        std::map<std::string, int, std::less<>> ids;
        for (const auto& [number, event] : musicThemeEvents())
            ids.emplace(event, number);
        return ids;
    }();
    return table;
}

const std::map<int, std::string>& musicThemeTitles()
{
    static const std::map<int, std::string> table = column(&Theme::title);
    return table;
}

bool isMusicTheme(std::string_view name) { return musicThemeIds().find(name) != musicThemeIds().end(); }

int musicThemeId(std::string_view name)
{
    const auto it = musicThemeIds().find(name);
    return it == musicThemeIds().end() ? kNoMusicTheme : it->second;
}

const char* musicThemeEvent(int number)
{
    const auto it = musicThemeEvents().find(number);
    // The pointer refers to text owned by the static map, so callers must not free it.
    return it == musicThemeEvents().end() ? nullptr : it->second.c_str();
}

const char* musicThemeTitle(int number)
{
    const auto it = musicThemeTitles().find(number);
    return it == musicThemeTitles().end() ? kNoMusicThemeTitle : it->second.c_str();
}
