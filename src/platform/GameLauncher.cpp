/*
 * Works out the game's path from the launcher's own, merges one heap setting into the environment
 * and replaces the process image. The environment has to be changed before execv, which hands it
 * to the new image. Each failure prints its reason and returns 127.
 */
#include "platform/GameLauncher.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <unistd.h>

std::string tunablesWithHugePageHeap(const char* existing)
{
    std::string setting = std::string(kHugePageHeapTunable) + "=1";
    if (existing == nullptr || *existing == '\0')
        return setting;
    // Tunables are "name=value" items separated by colons.
    const std::string_view all(existing);
    // The "=" belongs to the prefix, so a longer tunable name that merely begins the same way does
    // not match.
    const std::string prefix = std::string(kHugePageHeapTunable) + "=";
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(':', start);
        if (end == std::string_view::npos)
            end = all.size();
        if (all.substr(start, end - start).starts_with(prefix))
            return std::string(all);
        start = end + 1;
    }
    // For example "a=1" becomes "a=1:glibc.malloc.hugetlb=1".
    return std::string(all) + ":" + setting;
}

std::string gameExecutableBeside(const std::string& launcherPath)
{
    const size_t slash = launcherPath.rfind('/');
    if (slash == std::string::npos)
        return {};
    // Keeping the slash turns "/opt/k/kestrune" into "/opt/k/kestrune-game".
    return launcherPath.substr(0, slash + 1) + kGameExecutableName;
}

int launchGame(char** argv)
{
    // The launcher's own file, whatever folder or link it was started from.
    char self[PATH_MAX];
    // readlink writes no terminating zero, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "kestrune: cannot find the launcher's own file: %s\n", std::strerror(errno));
        return 127;
    }
    self[length] = '\0';
    const std::string game = gameExecutableBeside(self);
    if (game.empty()) {
        std::fprintf(stderr, "kestrune: the launcher's path %s names no folder\n", self);
        return 127;
    }

    const std::string tunables = tunablesWithHugePageHeap(std::getenv(kTunablesVariable));
    if (setenv(kTunablesVariable, tunables.c_str(), 1) != 0) {
        std::fprintf(stderr, "kestrune: cannot set %s: %s\n", kTunablesVariable, std::strerror(errno));
        return 127;
    }
    // Started with no arguments at all, the game still gets its own name as the first.
    std::vector<char*> arguments;
    if (argv == nullptr || argv[0] == nullptr)
        arguments = {const_cast<char*>(game.c_str()), nullptr};
    // execv returns only on failure, so what follows is the error path. An empty vector means the
    // caller's argv is passed on unchanged.
    execv(game.c_str(), arguments.empty() ? argv : arguments.data());
    std::fprintf(stderr, "kestrune: cannot start %s: %s\n", game.c_str(), std::strerror(errno));
    return 127;
}
