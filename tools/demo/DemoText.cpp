// Demo content: the compiled text tables. The sources are hand-written (data/text/<language>/);
// the game compiles "text/en.bin" itself whenever it starts in a folder with English sources, and
// only reads "text/jp.bin", so both are compiled here with the game's own compiler. The step fails
// when either table lacks a text that the built code draws or substitutes: the control labels, the
// two characters' names and pronouns, a name pair, the pause menu's texts, and the title of every music theme.

#include "DemoContent.h"

#include "core/FileUtil.h"
#include "input/ControlButton.h"
#include "input/sound/MusicThemes.h"
#include "render/TextTableFormat.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> requiredKeys()
{
    std::vector<std::string> keys {"fred name", "hildi name", "fred pronoun", "hildi pronoun", "bf1", "bl1"};
    for (const char* label : controlActionLabels)
        keys.emplace_back(label);
    // What the pause menu shows on its pages.
    for (const char* key : {"menu resume", "menu options", "menu credits", "menu return title", "menu exit",
             "test notice", "copyright", "menu controls", "menu volume", "menu video", "menu feedback", "menu yes",
             "menu no", "menu return", "menu sound", "menu music", "menu fullscreen", "menu vsync", "menu on",
             "menu off", "menu ctrl def", "menu ctrl def w", "menu ctrl def a", "menu ctrl incomplete",
             "menu ctrl pickaction", "menu ctrl pressbutton", "menu ctrl quit", "cr head design", "cr head prog",
             "cr head art", "cr name pelk", "cr name drusa", "cr name wemo", "cr head music", "cr head bass",
             "cr head guitar", "cr name tiroa", "cr name galm", "cr name osko", "cr head spec", "cr name spec1",
             "cr name spec2", "cr name spec3", "cr sound notice", "cr sound notice2"})
        keys.emplace_back(key);
    // The title shown beside a stage's name while its music plays.
    for (const auto& [number, event] : musicThemeEvents())
        keys.push_back(event + "_name");
    return keys;
}

bool compileTables(const std::string& dataFolder)
{
    for (const char* language : {"en", "jp"}) {
        const std::string sources = dataFolder + "/text/" + language;
        const std::string table = sources + ".bin";
        if (!compileTextFolder(sources, table)) {
            std::fprintf(stderr, "demo text: %s cannot be compiled\n", sources.c_str());
            return false;
        }
        const auto bytes = readWholeFile(table);
        std::set<std::string> keys;
        for (const TextEntry& entry : parseCompiledText(bytes ? *bytes : Bytes {}))
            if (!entry.text.empty())
                keys.insert(entry.key);
        for (const std::string& key : requiredKeys()) {
            if (!keys.contains(key)) {
                std::fprintf(stderr, "demo text: %s has no text for \"%s\"\n", table.c_str(), key.c_str());
                return false;
            }
        }
    }
    return true;
}

[[maybe_unused]] const bool registered = registerDemoContentStep({"text", compileTables});

} // namespace
