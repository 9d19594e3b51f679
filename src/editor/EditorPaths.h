#pragma once
// The files and folders the level editor makes for itself, and its window layout file. A path
// built from a name that comes from data (the played stage's name, a sheet, an audit or a world
// map named by a file) is made only from a plain name (core/SafeName); paths the designer picks in
// a file dialog are opened as chosen. The editor's own folders are made private to the designer
// (mode 0700). GUI thread only.

#include <wx/gdicmn.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace EditorPaths {

// Folders the editor creates get this mode (before the process's umask).
constexpr int kFolderMode = 0700;

// `folder` + `name` + `extension` when `name` is a plain name; otherwise nothing, with a warning
// in the log that names `what` the path was for.
std::optional<std::string> fromDataName(
    std::string_view folder, std::string_view name, std::string_view extension, std::string_view what);

// "./levels/" + stage + ".dat": the level file of a stage, as the editor opens it.
std::optional<std::string> stageLevelFile(std::string_view stage);

// Whether `path`, every link in it followed, lies inside one of `folders` (each resolved the same
// way; "." is the data folder the game runs in). False when it cannot be resolved.
bool resolvesInside(const std::string& path, std::initializer_list<std::string_view> folders);

// Creates `folder` and every missing folder above it with kFolderMode; an existing folder is left
// as it is. False, with a warning in the log, when the folder is not there afterwards.
bool makeFolder(const std::string& folder);

// The editor's folder "Editor" in the user's product folder, made when missing.
std::optional<std::string> settingsFolder();

} // namespace EditorPaths

// The level editor's window layout file "LevelEditor.ini" as the editor reads and writes it. The
// file is the designer's, but anything may have written it: it is read whole only up to a small
// size and never through a link, only its known settings are taken (every other line is dropped,
// counted in one warning, and not written back), it is written through the atomic write (which
// replaces a link rather than writing where it leads), and the windows are placed from it only
// onto the display. GUI thread only.

class wxFileConfig;

namespace EditorLayoutFile {

// Far above the nine settings the file holds, however long the map's path.
constexpr size_t kMaxBytes = size_t(64) << 10;

// The settings a layout file holds: the map's path, and the two windows' places and sizes.
bool isIntegerKey(std::string_view key);
bool isKnownKey(std::string_view key);

struct Cleaned
{
    // One "key=value" line per setting taken, in the order found.
    std::string text;
    // Lines that were no setting: not "key=value" with a known key, a number that is not one
    // of 32 bits, a setting given twice (the first is kept), a group or anything else.
    size_t dropped = 0;
};
// The settings of a layout file's text. Blank lines are neither taken nor counted.
Cleaned clean(std::string_view text);

// A configuration over the cleaned text, with one warning naming `source` and how many lines were
// dropped when some were.
std::unique_ptr<wxFileConfig> fromText(std::string_view text, const std::string& source);
// The configuration's settings as the file holds them.
std::string toText(wxFileConfig& layout);
// The layout file at `path` as a configuration (fromText): empty for a file that is missing, too
// large, a link or not a regular file (warned, except when missing).
std::unique_ptr<wxFileConfig> read(const std::string& path);
// The configuration's settings written to `path` through the atomic write; false (warned) when
// they could not be.
bool write(wxFileConfig& layout, const std::string& path);

// A window's place and size kept on `display`: the size no larger than the display and at least
// `least` (where the display allows), the place moved just enough for the whole window to lie on
// the display. Any value a file holds gives a rectangle on the display.
wxRect keptOn(long x, long y, long width, long height, const wxRect& display, const wxSize& least);

} // namespace EditorLayoutFile
