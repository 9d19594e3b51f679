// Stepping through a replay folder: which files are listed, in which order, and what the ends of
// the list give.
#include "input/ReplayBrowser.h"

#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::ElementsAre;

TEST(ReplayBrowser, ListsVisibleReplayFilesSortedTogether)
{
    TempFolder folder;
    folder.write("c.rpy", "");
    folder.write("a.rpy", "");
    folder.write("b.gzip", "");
    folder.write("B.rpy", ""); // upper case sorts first, byte-wise
    folder.write(".hidden.rpy", "");
    folder.write(".partial.gzip", "");
    folder.write("notes.txt", "");
    folder.write("level.dat", "");
    // A directory is left out even when its name ends like a replay file's.
    std::filesystem::create_directory(folder.file("folder.rpy"));
    ReplayBrowser browser(folder.path());
    EXPECT_THAT(browser.fileNames(), ElementsAre("B.rpy", "a.rpy", "b.gzip", "c.rpy"));
    // Files are listed but none is chosen yet: index -1 goes with an empty path.
    EXPECT_EQ(browser.currentIndex(), -1);
    EXPECT_EQ(browser.currentPath(), "");
}

TEST(ReplayBrowser, StepsToTheLastFileAndStopsThere)
{
    TempFolder folder;
    folder.write("a.rpy", "");
    folder.write("b.gzip", "");
    folder.write("c.rpy", "");
    ReplayBrowser browser(folder.path());
    browser.select(folder.file("a.rpy"));
    EXPECT_EQ(browser.currentPath(), folder.file("a.rpy"));
    EXPECT_EQ(browser.next(), folder.file("b.gzip"));
    EXPECT_EQ(browser.next(), folder.file("c.rpy")) << "the last file is reachable";
    EXPECT_EQ(browser.currentPath(), folder.file("c.rpy"));
    // The two ends differ. next past the last file returns an empty string but keeps the position,
    // while previous at the first file returns that file again.
    EXPECT_EQ(browser.next(), "") << "past the last there is nothing, so back-to-back playback stops";
    EXPECT_EQ(browser.currentPath(), folder.file("c.rpy"));
    EXPECT_EQ(browser.previous(), folder.file("b.gzip"));
    EXPECT_EQ(browser.previous(), folder.file("a.rpy"));
    EXPECT_EQ(browser.previous(), folder.file("a.rpy")) << "the first file stays chosen";
}

TEST(ReplayBrowser, NextFromNoChoiceStartsAtTheFirstFile)
{
    TempFolder folder;
    folder.write("only.rpy", "");
    ReplayBrowser browser(folder.path());
    // From index -1 the step leads to index 0, so the first file is not skipped.
    EXPECT_EQ(browser.next(), folder.file("only.rpy"));
    EXPECT_EQ(browser.next(), "");

    TempFolder empty;
    ReplayBrowser none(empty.path());
    EXPECT_EQ(none.next(), "");
    EXPECT_EQ(none.previous(), "");
}

TEST(ReplayBrowser, SelectingInAnotherFolderMovesThere)
{
    TempFolder first;
    first.write("a.rpy", "");
    TempFolder second;
    second.write("x.rpy", "");
    second.write("y.rpy", "");
    ReplayBrowser browser(first.path());
    // The folder sub is never created, yet the path must come out as second's own, with the ".."
    // folded away.
    browser.select(second.path() + "/sub/../y.rpy");
    EXPECT_EQ(browser.folderPath(), second.path());
    EXPECT_THAT(browser.fileNames(), ElementsAre("x.rpy", "y.rpy"));
    EXPECT_EQ(browser.currentPath(), second.file("y.rpy"));
    EXPECT_EQ(browser.previous(), second.file("x.rpy"));

    // A file that is not listed leaves the position alone; new files appear at the rescan.
    second.write("w.rpy", "");
    // Selecting rescans the folder even though the file is not found, which is how w.rpy gets into
    // the list.
    browser.select(second.file("missing.rpy"));
    EXPECT_THAT(browser.fileNames(), ElementsAre("w.rpy", "x.rpy", "y.rpy"));
    // The index is kept, not the file: 0 meant x.rpy before the rescan and means w.rpy now that it
    // sorts first.
    EXPECT_EQ(browser.currentIndex(), 0);
}

TEST(ReplayBrowser, RelativeFolderIsMadeAbsolute)
{
    TempFolder folder;
    folder.write("r.rpy", "");
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back straight after the
    // browser is built. That also shows that "." was resolved in the constructor: resolved later,
    // it would name a different folder.
    std::filesystem::current_path(folder.path());
    ReplayBrowser browser(".");
    std::filesystem::current_path(previous);
    EXPECT_EQ(browser.folderPath(), folder.path());
    browser.select(folder.file("r.rpy"));
    EXPECT_EQ(browser.currentPath(), folder.file("r.rpy"));
}
