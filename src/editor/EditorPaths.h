#pragma once
// The files and folders the level editor makes for itself. A path built from a name that comes
// from data (the played stage's name, a sheet, an audit or a world map named by a file) is made
// only from a plain name (core/SafeName); paths the designer picks in a file dialog are opened as
// chosen. The editor's own folders are made private to the designer (mode 0700). GUI thread only.

#include <initializer_list>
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
