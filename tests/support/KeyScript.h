#pragma once
// Key scripts: what a player types, one command a line, kept as text files the play-through and
// the stage route tests play (tests/data/playthrough/NN_<name>.keys, played in name order). The
// reader turns a file into steps and refuses the whole file at its first bad line, saying which
// line and why; KeyScriptRunner plays the steps. The format:
//
//   # a comment; blank lines are skipped
//   until stage <name> [max N]     steps until the stage is <name> and playable (default 900)
//   until mode <mode> [max N]      steps until the controller runs <mode> (Title, Play, EscMenu,
//                                  WorldMapView, Loadout, ...)
//   until flag <name> <value> [max N]   steps until the flag has <value>
//   wait N                         N steps, the keys as they are
//   hold <key> N                   key down, N steps, key up
//   press <key>                    key down, one step, key up, one step
//   down <key> / up <key>          the key changes, no step runs
//   expect flag <name> <value>     the flag must have <value> now
//   expect cell <col> <row>        the player must stand in that cell now
//   saved flag <name> <value>      claims about the save the route leaves on disk, checked at
//   saved stage <name> visited     the end of a play-through against the save read back (and
//   saved stage <name> completed   by a route test against the save in memory): a story flag's
//   saved gems <stage> N           value, a stage's record visited or completed, the gems taken
//                                  in a stage (its record's gem bits)
//
// A step is one logic tick of the stage while a stage is being played, else one frame (title,
// menus, map screen, loading). Flags are named as the game names them: a story flag by its plain
// name, "$name" a story flag too, "%name" a flag of the stage being played.

#include "core/GameMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyScriptStep
{
    enum class Kind
    {
        UntilStage,
        UntilMode,
        UntilFlag,
        Wait,
        Hold,
        Press,
        Down,
        Up,
        ExpectFlag,
        ExpectCell,
        SavedFlag,
        SavedVisited,
        SavedCompleted,
        SavedGems,
    };
    Kind kind = Kind::Wait;
    int line = 0; // 1-based line of the file
    std::string name; // stage or flag
    GameMode mode = GameMode::Play;
    int key = 0; // toolkit key code
    int count = 0; // steps to run, or the most steps an "until" waits
    int32_t value = 0; // flag value, gem count, column
    int32_t row = 0;
};

struct KeyScript
{
    std::string source; // file name, for messages
    std::vector<KeyScriptStep> steps;
};

// The most steps one line may ask for (about three hours of ticks, or half an hour of frames).
constexpr int kMaxKeyScriptCount = 100'000;
// How many steps an "until" waits when the line gives no "max".
constexpr int kDefaultUntilSteps = 900;
// The seed every stage of a scripted run starts from (InputManager::setSeedSource), so that the
// random draws, and what the scripts meet, are the same in the play-through and the route tests.
constexpr uint32_t kKeyScriptStageSeed = 20261215;

// The toolkit key code of a key name: Left Right Up Down Space Return Escape Shift Ctrl Backspace
// Tab Backslash RightBracket, A..Z and 0..9 (names are case-sensitive). Empty for another name.
std::optional<int> keyScriptKeyCode(std::string_view name);
// The mode of a mode name (the enumerator's name). Empty for another name.
std::optional<GameMode> keyScriptMode(std::string_view name);
const char* keyScriptModeName(GameMode mode);

// The steps of a script's text; empty with `error` set to "<source>:<line>: <why>" at the first
// line that is not a command of the format.
std::optional<KeyScript> parseKeyScript(std::string_view text, const std::string& source, std::string& error);
// The same for a file; a file that cannot be read, or of more than a megabyte, is refused too.
std::optional<KeyScript> readKeyScriptFile(const std::string& path, std::string& error);

// The play-through's segment files: tests/data/playthrough/*.keys of the source tree
// (KESTRUNE_SOURCE_DIR), sorted bytewise by file name.
std::string playthroughFolder();
std::vector<std::string> playthroughSegments();
// The newcomer's play-through: the same route played with a newcomer's mistakes. Its folder
// (tests/data/playthrough_newcomer) holds the segments that differ; the rest are the
// play-through's. The files of both by file name, a newcomer's segment in place of the
// play-through's of the same name.
std::string newcomerFolder();
std::vector<std::string> newcomerSegments();
