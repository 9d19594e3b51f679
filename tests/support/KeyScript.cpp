/*
 * Turns key-script text into a list of steps and finds the script files. readKeyScriptFile checks
 * the size, loads the bytes and hands them to parseKeyScript, which cuts off comments, splits each
 * line into words and has readLine fill one step through a LineReader. The first bad line ends the
 * parse with an empty result and a message giving source, line number and reason. The segment
 * functions list .keys files in file name order.
 */
#include "support/KeyScript.h"

#include "core/FileUtil.h"

#include <wx/defs.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

namespace {

// 1 MiB, or 1,048,576 bytes: a file of exactly this size is still accepted.
constexpr std::size_t kMaxScriptBytes = 1u << 20;

// Names match exactly, case included. Letters and digits are absent because keyScriptKeyCode maps
// them itself; the backslash and bracket fall outside that rule and so need a name here.
constexpr std::array<std::pair<std::string_view, int>, 13> kNamedKeys = {{
    {"Left", WXK_LEFT},
    {"Right", WXK_RIGHT},
    {"Up", WXK_UP},
    {"Down", WXK_DOWN},
    {"Space", WXK_SPACE},
    {"Return", WXK_RETURN},
    {"Escape", WXK_ESCAPE},
    {"Shift", WXK_SHIFT},
    {"Ctrl", WXK_CONTROL},
    {"Backspace", WXK_BACK},
    {"Tab", WXK_TAB},
    {"Backslash", '\\'},
    {"RightBracket", ']'},
}};

constexpr std::array<std::pair<std::string_view, GameMode>, 8> kModes = {{
    {"Loading", GameMode::Loading},
    {"EscMenu", GameMode::EscMenu},
    {"Play", GameMode::Play},
    {"WorldMapView", GameMode::WorldMapView},
    {"MapEditor", GameMode::MapEditor},
    {"WorldMapEditor", GameMode::WorldMapEditor},
    {"Loadout", GameMode::Loadout},
    {"Title", GameMode::Title},
}};

// The words are views into the line, so they hold only while the script's text does. Runs of
// spaces and tabs produce no empty words, and a blank line gives an empty list.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// One line's reading; `why` says what is wrong when a reading fails.
class LineReader
{
public:
    explicit LineReader(std::vector<std::string_view> w)
        : words(std::move(w))
    {
    }

    std::string why;

    // The counts include the command itself, so "press Left" is 2 words. The list must not be
    // empty, as words[0] goes into the message; parseKeyScript skips blank lines before it gets
    // here. With too many words, words[most] is the first surplus one.
    bool wordCount(std::size_t least, std::size_t most)
    {
        if (words.size() < least)
            return fail("'" + std::string(words[0]) + "' needs more words");
        if (words.size() > most)
            return fail("unexpected '" + std::string(words[most]) + "' after the command");
        return true;
    }
    // Reads words[at] without a bounds check, so callers run wordCount first; number checks the
    // index itself.
    bool key(std::size_t at, int& code)
    {
        const std::optional<int> found = keyScriptKeyCode(words[at]);
        if (!found)
            return fail("unknown key '" + std::string(words[at]) + "'");
        code = *found;
        return true;
    }
    // Reads into 64 bits, so that 3000000000 still parses and is refused with the permitted range
    // in the message; only a number too big for 64 bits gets the shorter text. The whole word must
    // be used up, so "12x" is not a number. On failure value keeps what it had.
    bool number(std::size_t at, int32_t& value, int32_t least, int32_t most, const char* what)
    {
        if (at >= words.size())
            return fail(std::string("missing ") + what);
        const std::string_view word = words[at];
        int64_t read = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), read);
        if (error == std::errc::result_out_of_range)
            return fail(std::string(what) + " '" + std::string(word) + "' is out of range");
        if (error != std::errc() || end != word.data() + word.size())
            return fail(std::string(what) + " '" + std::string(word) + "' is not a number");
        if (read < least || read > most)
            return fail(std::string(what) + " " + std::string(word) + " is outside " + std::to_string(least) + ".."
                + std::to_string(most));
        value = int32_t(read);
        return true;
    }
    bool count(std::size_t at, int& value)
    {
        int32_t read = 0;
        if (!number(at, read, 0, kMaxKeyScriptCount, "step count"))
            return false;
        value = read;
        return true;
    }
    // An optional trailing "max N" at `at`.
    bool optionalMax(std::size_t at, int& value)
    {
        // Set before the early return, so a line without "max" gets the default.
        value = kDefaultUntilSteps;
        if (at >= words.size())
            return true;
        if (words[at] != "max")
            return fail("expected 'max' instead of '" + std::string(words[at]) + "'");
        if (!count(at + 1, value))
            return false;
        // Nothing may follow the number: in "until stage w1 max 50" at is 3, and the line must
        // have exactly 5 words.
        return wordCount(at + 2, at + 2);
    }
    bool flagValue(std::size_t at, int32_t& value) { return number(at, value, INT32_MIN, INT32_MAX, "flag value"); }

    bool fail(std::string text)
    {
        // The first reason is the one kept. The result is always false, so callers can return it
        // directly.
        if (why.empty())
            why = std::move(text);
        return false;
    }

    std::vector<std::string_view> words;
};

// Checks chained with && stop at the first failure, which sets the reason. A refused step may be
// half filled, and parseKeyScript drops it.
bool readLine(LineReader& in, KeyScriptStep& step)
{
    using Kind = KeyScriptStep::Kind;
    const std::string_view command = in.words[0];
    if (command == "until" || command == "expect") {
        // Only the lower bound matters much here: it makes words 1 and 2 readable. Each accepted
        // form checks its own exact length further down.
        if (!in.wordCount(3, 100))
            return false;
        const std::string_view what = in.words[1];
        step.name = std::string(in.words[2]);
        if (command == "expect") {
            if (what == "cell") {
                step.kind = Kind::ExpectCell;
                // For a cell, word 2 is the column and not a name, so the copy taken above is
                // dropped.
                step.name.clear();
                // The numbers are read before the length is checked, so "expect cell 5" is told
                // that its row is missing.
                return in.number(2, step.value, 0, 1'000'000, "column") && in.number(3, step.row, 0, 1'000'000, "row")
                    && in.wordCount(4, 4);
            }
            if (what != "flag")
                return in.fail("'expect' checks a flag or a cell, not '" + std::string(what) + "'");
            step.kind = Kind::ExpectFlag;
            return in.flagValue(3, step.value) && in.wordCount(4, 4);
        }
        if (what == "stage") {
            step.kind = Kind::UntilStage;
            return in.optionalMax(3, step.count);
        }
        if (what == "mode") {
            step.kind = Kind::UntilMode;
            const std::optional<GameMode> mode = keyScriptMode(in.words[2]);
            if (!mode)
                return in.fail("unknown mode '" + step.name + "'");
            step.mode = *mode;
            return in.optionalMax(3, step.count);
        }
        if (what == "flag") {
            step.kind = Kind::UntilFlag;
            // The flag's value takes word 3, which moves the optional "max" to word 4.
            return in.flagValue(3, step.value) && in.optionalMax(4, step.count);
        }
        return in.fail("'until' waits for a stage, a mode or a flag, not '" + std::string(what) + "'");
    }
    if (command == "saved") {
        if (!in.wordCount(4, 4))
            return false;
        const std::string_view what = in.words[1];
        step.name = std::string(in.words[2]);
        const std::string_view last = in.words[3];
        if (what == "flag") {
            step.kind = Kind::SavedFlag;
            return in.flagValue(3, step.value);
        }
        // Any other last word falls through to the next test, whose message names the two allowed.
        if (what == "stage" && (last == "visited" || last == "completed")) {
            step.kind = last == "visited" ? Kind::SavedVisited : Kind::SavedCompleted;
            return true;
        }
        if (what == "stage")
            return in.fail("a saved stage is 'visited' or 'completed', not '" + std::string(last) + "'");
        if (what == "gems") {
            step.kind = Kind::SavedGems;
            return in.number(3, step.value, 0, 16, "gem count");
        }
        return in.fail("'saved' claims a flag, a stage or gems, not '" + std::string(what) + "'");
    }
    if (command == "wait") {
        step.kind = Kind::Wait;
        return in.wordCount(2, 2) && in.count(1, step.count);
    }
    if (command == "hold") {
        step.kind = Kind::Hold;
        return in.wordCount(3, 3) && in.key(1, step.key) && in.count(2, step.count);
    }
    if (command == "press" || command == "down" || command == "up") {
        step.kind = command == "press" ? Kind::Press : command == "down" ? Kind::Down : Kind::Up;
        return in.wordCount(2, 2) && in.key(1, step.key);
    }
    return in.fail("unknown command '" + std::string(command) + "'");
}

} // namespace

std::optional<int> keyScriptKeyCode(std::string_view name)
{
    for (const auto& [keyName, code] : kNamedKeys)
        if (keyName == name)
            return code;
    // A single capital letter or digit is its own character code: "A" gives 65. Lower-case letters
    // are unknown keys.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return int(name[0]);
    return std::nullopt;
}

std::optional<GameMode> keyScriptMode(std::string_view name)
{
    for (const auto& [modeName, mode] : kModes)
        if (modeName == name)
            return mode;
    return std::nullopt;
}

// The pointer stays valid and ends in a NUL because the table's views cover whole string literals;
// a view of part of a string would break that. A mode missing from the table gives "?".
const char* keyScriptModeName(GameMode mode)
{
    for (const auto& [modeName, each] : kModes)
        if (each == mode)
            return modeName.data();
    return "?";
}

std::optional<KeyScript> parseKeyScript(std::string_view text, const std::string& source, std::string& error)
{
    KeyScript script;
    script.source = source;
    int lineNumber = 0;
    std::size_t at = 0;
    // When the last line has no newline, end is the text's size and at becomes one more, which
    // ends the loop. Text that ends in a newline gets one extra pass over an empty line, which
    // adds no step.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so messages and steps carry the
        // line's place in the file, from 1.
        ++lineNumber;
        // A '#' cuts the line wherever it stands, even inside a word. The cut comes before the NUL
        // check, so a NUL within a comment is not refused.
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos)
            line = line.substr(0, comment);
        // Lines ending in CR LF would otherwise carry the carriage return into their last word,
        // and "press Left" would name an unknown key.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) {
            error = source + ":" + std::to_string(lineNumber) + ": a NUL byte in the line";
            return std::nullopt;
        }
        LineReader reader(wordsOf(line));
        if (reader.words.empty())
            continue;
        KeyScriptStep step;
        step.line = lineNumber;
        if (!readLine(reader, step)) {
            error = source + ":" + std::to_string(lineNumber) + ": " + reader.why;
            return std::nullopt;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

// Errors about the file itself give the full path, while parse errors give only the file name,
// passed on as the source.
std::optional<KeyScript> readKeyScriptFile(const std::string& path, std::string& error)
{
    const std::string name = std::filesystem::path(path).filename().string();
    std::error_code failed;
    // The error_code form reports a missing file through failed instead of throwing. The size is
    // tested before the read so that an oversized file is not loaded.
    const auto size = std::filesystem::file_size(path, failed);
    if (failed) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    if (size > kMaxScriptBytes) {
        error = path + ": " + std::to_string(size) + " bytes, more than a key script may hold";
        return std::nullopt;
    }
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return parseKeyScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), name, error);
}

// Without the environment variable, the path is relative to the working directory.
std::string playthroughFolder()
{
    const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/data/playthrough";
}

std::string newcomerFolder() { return playthroughFolder() + "_newcomer"; }

namespace {

// The .keys files of a folder, by file name.
std::map<std::string, std::string> segmentsIn(const std::string& folder)
{
    std::map<std::string, std::string> files;
    // Directory order is unspecified; the map above sorts the files by name. A folder that cannot
    // be opened gives an empty map and no error.
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
        if (entry.is_regular_file() && entry.path().extension() == ".keys")
            files[entry.path().filename().string()] = entry.path().string();
    return files;
}

} // namespace

std::vector<std::string> playthroughSegments()
{
    std::vector<std::string> files;
    for (const auto& [name, path] : segmentsIn(playthroughFolder()))
        files.push_back(path);
    return files;
}

// Lays the newcomer files over the ordinary set: a file of the same name takes the ordinary one's
// place in the order, a new name is sorted in, and the other ordinary files stay.
std::vector<std::string> newcomerSegments()
{
    std::map<std::string, std::string> files = segmentsIn(playthroughFolder());
    for (const auto& [name, path] : segmentsIn(newcomerFolder()))
        files[name] = path;
    std::vector<std::string> paths;
    for (const auto& [name, path] : files)
        paths.push_back(path);
    return paths;
}
