// Finding the desktop's opener on PATH: the first absolute folder with an executable file of that
// name wins; relative folders, the empty entry, folders and files that cannot be run are passed
// over. And the opener is refused a path that is not absolute.
#include "platform/DesktopOpener.h"

#include "support/TempFolder.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string program(const TempFolder& folder, const std::string& relative, mode_t mode)
{
    const std::string path = folder.write(relative, "#!/bin/sh\n");
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
}

TEST(DesktopOpener, TheFirstAbsoluteFolderWithAnExecutableOfThatNameWins)
{
    TempFolder root;
    const std::string runnable = program(root, "second/xdg-open", 0755);
    program(root, "third/xdg-open", 0755);
    program(root, "unrunnable/xdg-open", 0644);
    std::filesystem::create_directories(root.file("folder/xdg-open"));
    program(root, "relative/xdg-open", 0755);
    const std::string second = root.file("second");
    const std::string third = root.file("third");
    const std::string unrunnable = root.file("unrunnable");
    const std::string folder = root.file("folder");
    const std::string empty = root.file("empty");
    std::filesystem::create_directories(empty);

    struct Case
    {
        const char* what;
        std::string searchPath;
        std::string found;
    };
    const std::vector<Case> cases = {
        {"first of two", second + ":" + third, runnable},
        {"after an empty folder", empty + ":" + second, runnable},
        {"not runnable, then runnable", unrunnable + ":" + second, runnable},
        {"a folder of that name", folder + ":" + second, runnable},
        {"only one not runnable", unrunnable, ""},
        {"nothing", "", ""},
        {"only empty entries", ":::", ""},
        {"a trailing separator", second + ":", runnable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findOnSearchPath("xdg-open", c.searchPath), c.found) << c.what;

    // A relative folder (and the empty entry, the working folder) never counts, even where it
    // holds the program.
    {
        const WorkingFolder inRoot(root.path());
        EXPECT_EQ(findOnSearchPath("xdg-open", "relative"), "");
        EXPECT_EQ(findOnSearchPath("xdg-open", "relative:" + third), root.file("third/xdg-open"));
    }
    const WorkingFolder besideIt(root.file("relative"));
    EXPECT_EQ(findOnSearchPath("xdg-open", ":."), "");
}

TEST(DesktopOpener, ARelativePathIsNotHandedToTheOpener)
{
    std::string why;
    EXPECT_EQ(openWithDesktopViewer("Quickstart.html", why), DesktopOpenResult::NotStarted);
    EXPECT_NE(why.find("not an absolute path"), std::string::npos) << why;
}

} // namespace
