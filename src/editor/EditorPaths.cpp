#include "editor/EditorPaths.h"

#include "core/ComputerInfo.h"
#include "core/Log.h"
#include "core/SafeName.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <filesystem>

namespace EditorPaths {

namespace {

// The name as the log shows it: bytes outside printable ASCII as \xNN, at most 64 of them.
std::string shownName(std::string_view name)
{
    constexpr size_t kShown = 64;
    std::string shown;
    for (const char c : name.substr(0, kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        }
    }
    return name.size() > kShown ? shown + "..." : shown;
}

} // namespace

std::optional<std::string> fromDataName(
    std::string_view folder, std::string_view name, std::string_view extension, std::string_view what)
{
    if (!isSafeDataName(name)) {
        logWarning("\"" + shownName(name) + "\" is not a plain name; the editor makes no " + std::string(what)
            + " path from it");
        return std::nullopt;
    }
    return std::string(folder) + std::string(name) + std::string(extension);
}

std::optional<std::string> stageLevelFile(std::string_view stage)
{
    return fromDataName("./levels/", stage, ".dat", "level file");
}

bool resolvesInside(const std::string& path, std::initializer_list<std::string_view> folders)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    return std::any_of(folders.begin(), folders.end(), [&](std::string_view folder) {
        std::error_code failed;
        const std::filesystem::path inside = std::filesystem::canonical(folder, failed);
        return !failed
            && std::mismatch(inside.begin(), inside.end(), resolved.begin(), resolved.end()).first == inside.end();
    });
}

bool makeFolder(const std::string& folder)
{
    const wxString path = wxString::FromUTF8(folder);
    {
        // The toolkit's own message would open a dialog; the failure is logged below.
        const wxLogNull quiet;
        (void)wxFileName::Mkdir(path, kFolderMode, wxPATH_MKDIR_FULL);
    }
    if (wxFileName::DirExists(path))
        return true;
    logWarning(folder + ": the editor's folder cannot be made");
    return false;
}

std::optional<std::string> settingsFolder()
{
    wxFileName folder(Current<ComputerInfo>::get().productFolder());
    if (folder.GetPath().empty())
        return std::nullopt;
    folder.AppendDir("Editor");
    const std::string path = folder.GetPath().utf8_string();
    if (!makeFolder(path))
        return std::nullopt;
    return path;
}

} // namespace EditorPaths
