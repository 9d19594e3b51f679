#pragma once
// The program a player starts, "kestrune", is a small launcher: it sets up what the game's process
// needs from its very first instruction and then replaces itself with the game, "kestrune-game" in
// the same folder. The game keeps the launcher's process (its id, its signals, its exit status)
// and its arguments, so starting either one behaves the same apart from the set-up.
// The set-up: the C library's heap asks for transparent huge pages. The driver's textures and
// render targets are large blocks that the kernel otherwise faults in page by page; on a software
// GL driver that is a large part of the first frame. The C library reads that setting only at
// process start, which is why a launcher is needed at all.

#include <string>

// The game itself, next to the launcher.
inline constexpr const char* kGameExecutableName = "kestrune-game";
// The environment variable the C library reads its tunables from, and the one we add.
inline constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
inline constexpr const char* kHugePageHeapTunable = "glibc.malloc.hugetlb";

// `existing` (the variable's value, or null when unset) with the heap's huge pages turned on. A
// value the user gave for that tunable is kept as it stands; other tunables are kept in order.
std::string tunablesWithHugePageHeap(const char* existing);

// The game's path beside `launcherPath`; empty when that path names no folder.
std::string gameExecutableBeside(const std::string& launcherPath);

// Sets up the environment and runs the game in this process with `argv`; returns (an exit status,
// after saying why on stderr) only when the game cannot be started.
int launchGame(char** argv);
