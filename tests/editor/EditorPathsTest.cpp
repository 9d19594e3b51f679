// The editor's own folders are private to the designer, and the paths it makes from names in data
// are made only from plain names.
#include "editor/EditorPaths.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

// Permission bits only, with the file type masked off. A path that stat cannot read gives 0, so a
// folder that was never made fails the comparison with 0700.
mode_t modeOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(EditorPaths, FoldersAreMadePrivateToTheDesigner)
{
    // With the process's mask cleared, the modes checked below come from makeFolder alone; a mask
    // of 077 would turn even 0777 into 0700 and hide a folder made too open.
    const mode_t previous = ::umask(0);
    TempFolder root;
    const std::string deep = root.path() + "/Kestrune/Editor/audits";
    EXPECT_TRUE(EditorPaths::makeFolder(deep));
    ::umask(previous);
    for (const std::string& made : {root.path() + "/Kestrune", root.path() + "/Kestrune/Editor", deep})
        EXPECT_EQ(modeOf(made), 0700u) << made;
    // A folder that is there already stays as it is.
    const std::string open = root.path() + "/open";
    // The earlier mask is back by now and applies here: 022 leaves 0755 whole.
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    EXPECT_TRUE(EditorPaths::makeFolder(open));
    EXPECT_EQ(modeOf(open), 0755u);
}

TEST(EditorPaths, TheSettingsFolderLiesInTheProductFolder)
{
    TempUserFolder home;
    const std::optional<std::string> folder = EditorPaths::settingsFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, home.documents() + "/Kestrune/Editor");
    EXPECT_EQ(modeOf(*folder), 0700u);
}

TEST(EditorPaths, AFolderThatCannotBeMadeIsReported)
{
    TempFolder root;
    const std::string file = root.path() + "/plain";
    // The temporary stream closes at the end of this statement, so the file exists before
    // makeFolder runs. A plain file as parent stops mkdir whatever the user's rights, root's
    // included.
    std::ofstream(file) << "not a folder";
    LogCapture log;
    EXPECT_FALSE(EditorPaths::makeFolder(file + "/Editor"));
    EXPECT_TRUE(log.contains("the editor's folder cannot be made")) << log.joined();
}

TEST(EditorPaths, OnlyPlainNamesFromDataBecomePaths)
{
    EXPECT_EQ(EditorPaths::stageLevelFile("op01"), "./levels/op01.dat");
    EXPECT_EQ(EditorPaths::stageLevelFile("mine puzzles_2"), "./levels/mine puzzles_2.dat");
    EXPECT_EQ(EditorPaths::fromDataName("./audits/", "w1", ".txt", "audit"), "./audits/w1.txt");
    // The length 4 keeps the zero byte and the x after it; without it the string would end at
    // "op", a plain name.
    const std::string refused[]
        = {"", "..", "../op01", "levels/op01", "/etc/passwd", "a\\b", std::string("op\0x", 4), std::string(200, 'a')};
    for (const std::string& name : refused) {
        // A new capture for each name, so an earlier name's warning cannot pass for this one's.
        LogCapture log;
        EXPECT_EQ(EditorPaths::stageLevelFile(name), std::nullopt) << name;
        EXPECT_TRUE(log.contains("is not a plain name")) << name;
    }
    // The warning shows the name's bytes, unprintable ones spelled out.
    LogCapture log;
    (void)EditorPaths::stageLevelFile(std::string("op\0x", 4));
    EXPECT_TRUE(log.contains("\"op\\x00x\" is not a plain name")) << log.joined();
}

} // namespace
