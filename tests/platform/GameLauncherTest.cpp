#include "platform/GameLauncher.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

TEST(GameLauncher, TurnsTheHeapsHugePagesOnAndKeepsEveryOtherTunable)
{
    struct Case
    {
        const char* existing;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2:glibc.pthread.rseq=0",
            "glibc.malloc.arena_max=2:glibc.pthread.rseq=0:glibc.malloc.hugetlb=1"},
        // The user's own choice for the setting stands, wherever it is.
        {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2"},
        // A longer name that starts the same is another tunable.
        {"glibc.malloc.hugetlbx=0", "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
        // Only a whole item counts: the name inside another item's value does not.
        {"glibc.x=glibc.malloc.hugetlb=0", "glibc.x=glibc.malloc.hugetlb=0:glibc.malloc.hugetlb=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tunablesWithHugePageHeap(c.existing), c.expected) << (c.existing ? c.existing : "(unset)");
}

TEST(GameLauncher, FindsTheGameBesideItself)
{
    EXPECT_EQ(gameExecutableBeside("/opt/game/kestrune"), "/opt/game/kestrune-game");
    EXPECT_EQ(gameExecutableBeside("/kestrune"), "/kestrune-game");
    EXPECT_EQ(gameExecutableBeside("kestrune"), "");
}

// The real launcher, copied into a folder of the test's own with a stand-in game beside it (or
// none), run through the shell; its exit status and output.
struct LauncherRun
{
    int status = -1;
    std::string output;
};

LauncherRun runLauncherIn(const TempFolder& folder, const std::string& arguments)
{
    const char* launcher = std::getenv("KESTRUNE_GAME_EXE");
    if (launcher == nullptr)
        return {};
    const std::string copy = folder.file("kestrune");
    std::filesystem::copy_file(launcher, copy);
    const std::string command = "GLIBC_TUNABLES=glibc.malloc.arena_max=4 '" + copy + "' " + arguments + " 2>&1";
    LauncherRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            run.output.append(chunk, n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

TEST(GameLauncher, RunsTheGameInItsPlaceWithItsArgumentsAndTheHeapSetting)
{
    ASSERT_NE(std::getenv("KESTRUNE_GAME_EXE"), nullptr) << "KESTRUNE_GAME_EXE names the launcher";
    TempFolder folder;
    const std::string game
        = folder.write("kestrune-game", "#!/bin/sh\necho \"pid=$$ args=$* tunables=$GLIBC_TUNABLES\"\nexit 7\n");
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);

    const LauncherRun run = runLauncherIn(folder, "-w 'two words'");
    // The stand-in's status comes back unchanged: the launcher was replaced, not waited for.
    EXPECT_EQ(run.status, 7) << run.output;
    EXPECT_NE(run.output.find("args=-w two words "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("tunables=glibc.malloc.arena_max=4:glibc.malloc.hugetlb=1\n"), std::string::npos)
        << run.output;
}

TEST(GameLauncher, SaysSoWhenTheGameIsMissing)
{
    ASSERT_NE(std::getenv("KESTRUNE_GAME_EXE"), nullptr);
    TempFolder folder;
    const LauncherRun run = runLauncherIn(folder, "-w");
    EXPECT_EQ(run.status, 127);
    EXPECT_NE(run.output.find("kestrune: cannot start " + folder.file("kestrune-game")), std::string::npos)
        << run.output;
}

} // namespace
