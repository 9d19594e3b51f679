// Every cutscene script the game ships (data/scripts/) loads without a warning: each line names a
// command, its arguments read, and every label it jumps to exists.
#include "script/CutsceneController.h"

#include "core/NameHash.h"
#include "support/LogCapture.h"
#include "support/ObjectStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

TEST(ShippedScripts, EveryScriptLoadsWithoutAWarning)
{
    const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "data" / "scripts"))
        if (entry.path().extension() == ".txt")
            scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    ObjectStage stage("....\n####");
    for (const auto& path : scripts) {
        SCOPED_TRACE(path.filename().string());
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        LogCapture log;
        CutsceneController controller(stage.world);
        controller.loadScriptText(text.str());
        EXPECT_TRUE(log.lines().empty()) << log.joined();
        EXPECT_FALSE(controller.scriptEntries().empty());
    }
}
