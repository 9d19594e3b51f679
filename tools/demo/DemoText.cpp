// Demo content: the compiled text tables. The sources are hand-written (data/text/<language>/);
// the game compiles "text/en.bin" itself whenever it starts in a folder with English sources, and
// only reads "text/jp.bin", so both are compiled here with the game's own compiler.

#include "DemoContent.h"

#include "render/TextTableFormat.h"

#include <cstdio>
#include <string>

namespace {

bool compileTables(const std::string& dataFolder)
{
    for (const char* language : {"en", "jp"}) {
        const std::string sources = dataFolder + "/text/" + language;
        if (!compileTextFolder(sources, dataFolder + "/text/" + language + ".bin")) {
            std::fprintf(stderr, "demo text: %s cannot be compiled\n", sources.c_str());
            return false;
        }
    }
    return true;
}

[[maybe_unused]] const bool registered = registerDemoContentStep({"text", compileTables});

} // namespace
