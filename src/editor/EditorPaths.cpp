/*
 * Builds the paths the editor derives from data names, makes its folders, and moves the window
 * layout between disk and a wxFileConfig. A layout comes in through read, which passes the file's
 * text to fromText, where clean filters it line by line before the toolkit parses it; it goes out
 * through toText into the atomic write. Refusals come back as an empty optional, false or an empty
 * layout. No state is kept between calls.
 */
#include "editor/EditorPaths.h"

#include "core/ComputerInfo.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/SafeName.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <set>

namespace EditorPaths {

namespace {

// The name as the log shows it: bytes outside printable ASCII as \xNN, at most 64 of them.
std::string shownName(std::string_view name)
{
    constexpr size_t kShown = 64;
    std::string shown;
    for (const char c : name.substr(0, kShown)) {
        // Without the cast a signed char would turn bytes from 0x80 up negative, and they would
        // index kHex out of range.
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
    // weakly_canonical also accepts a path whose last parts do not exist yet, so a file about to
    // be created can be tested.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    return std::any_of(folders.begin(), folders.end(), [&](std::string_view folder) {
        std::error_code failed;
        // canonical needs the folder to exist; one that cannot be resolved contains nothing. The
        // comparison goes by path component, so with /game/levels the path /game/levels/a.dat is
        // inside and /game/levels2/a.dat is not; the folder itself counts as inside.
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
    // Mkdir's result is ignored because this test decides, which makes a folder that already
    // existed a success too.
    if (wxFileName::DirExists(path))
        return true;
    logWarning(folder + ": the editor's folder cannot be made");
    return false;
}

std::optional<std::string> settingsFolder()
{
    wxFileName folder(Current<ComputerInfo>::get().productFolder());
    // Without this return an empty path would become the relative folder Editor under the working
    // directory.
    if (folder.GetPath().empty())
        return std::nullopt;
    folder.AppendDir("Editor");
    const std::string path = folder.GetPath().utf8_string();
    if (!makeFolder(path))
        return std::nullopt;
    return path;
}

} // namespace EditorPaths

namespace EditorLayoutFile {

namespace {

// A key that is neither here nor kMapKey is dropped by clean, so a new setting must be listed
// before it can survive a reload.
constexpr std::array<std::string_view, 8> kIntegerKeys {
    "GameWinX", "GameWinY", "GameWinW", "GameWinH", "ToolWinX", "ToolWinY", "ToolWinW", "ToolWinH"};
constexpr std::string_view kMapKey = "LastEditMap";

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isInt32(std::string_view text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading blank or plus sign and stops at the first character it cannot
    // use: -12 passes, while +12, 12px (stop before end) and 2147483648 (out of range) fail.
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    return !text.empty() && error == std::errc() && stop == end;
}

// Text the configuration reads back as it was written: valid UTF-8 without control characters.
bool isPlainText(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })
        && withValidUtf8(text) == text;
}

} // namespace

bool isIntegerKey(std::string_view key)
{
    return std::find(kIntegerKeys.begin(), kIntegerKeys.end(), key) != kIntegerKeys.end();
}

bool isKnownKey(std::string_view key) { return key == kMapKey || isIntegerKey(key); }

Cleaned clean(std::string_view text)
{
    Cleaned cleaned;
    std::set<std::string_view> seen;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty())
            continue;
        // The first equals sign splits, so a map path may hold others: LastEditMap=./a=b.dat keeps
        // ./a=b.dat.
        const size_t equals = line.find('=');
        const std::string_view key = trimmed(line.substr(0, std::min(equals, line.size())));
        const std::string_view value = equals == std::string_view::npos ? "" : trimmed(line.substr(equals + 1));
        // A key enters seen only once its line is accepted, so after GameWinX=abc is dropped a
        // later GameWinX=40 is still taken.
        const bool good = equals != std::string_view::npos && isKnownKey(key) && !seen.contains(key)
            && (isIntegerKey(key) ? isInt32(value) : isPlainText(value));
        if (!good) {
            ++cleaned.dropped;
            continue;
        }
        seen.insert(key);
        cleaned.text.append(key).append("=").append(value).append("\n");
    }
    return cleaned;
}

std::unique_ptr<wxFileConfig> fromText(std::string_view text, const std::string& source)
{
    const Cleaned cleaned = clean(text);
    if (cleaned.dropped > 0)
        logWarning(source + ": " + std::to_string(cleaned.dropped)
            + " lines that are no window layout setting were left out; they are not written back");
    // The toolkit's own complaints about a value would each be a log line; the cleaned text gives
    // it none to make, and the count above says what was dropped.
    const wxLogNull quiet;
    // The stream reads the cleaned text in place, so cleaned must live until the configuration has
    // been built from it.
    wxMemoryInputStream in(cleaned.text.data(), cleaned.text.size());
    auto layout = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    // A path holding "$" is a path, not a variable to expand.
    layout->SetExpandEnvVars(false);
    return layout;
}

std::string toText(wxFileConfig& layout)
{
    wxMemoryOutputStream out;
    if (!layout.Save(out, wxConvUTF8))
        return {};
    std::string text(out.GetSize(), '\0');
    out.CopyTo(text.data(), text.size());
    return text;
}

std::unique_ptr<wxFileConfig> read(const std::string& path)
{
    std::string text;
    std::error_code error;
    // Tested before existence so that a link, even one leading nowhere, gets its own warning; a
    // missing file passes both branches silently and yields an empty layout.
    if (std::filesystem::is_symlink(path, error)) {
        logWarning(path + " is a link; the editor's window layout is not read through it");
    } else if (pathExists(path)) {
        if (const std::optional<Bytes> bytes = readWholeFile(path, kMaxBytes, FollowLinks::No))
            text.assign(bytes->begin(), bytes->end());
        else
            logWarning(path + " is not read (larger than " + std::to_string(kMaxBytes)
                + " bytes, or not a regular file); the editor's windows take their default places");
    }
    return fromText(text, path);
}

bool write(wxFileConfig& layout, const std::string& path) { return writeFileAtomically(path, toText(layout)); }

wxRect keptOn(long x, long y, long width, long height, const wxRect& display, const wxSize& least)
{
    // In 64 bits: a value a file holds may be anywhere in a long.
    const auto clampTo
        = [](int64_t value, int64_t low, int64_t high) { return std::clamp(value, low, std::max(low, high)); };
    // The size is settled first because the room left for the place depends on it. On a display
    // 1920 wide starting at 0, with least 200, x 1800 and width 500 keep w at 500 and move left to
    // 1420. A least wider than the display gives way to it, and one of -1 or 0 counts as 1.
    const int64_t w = clampTo(width, std::min(std::max(least.x, 1), display.width), display.width);
    const int64_t h = clampTo(height, std::min(std::max(least.y, 1), display.height), display.height);
    const int64_t left = clampTo(x, display.x, int64_t(display.x) + display.width - w);
    const int64_t top = clampTo(y, display.y, int64_t(display.y) + display.height - h);
    return {int(left), int(top), int(w), int(h)};
}

} // namespace EditorLayoutFile
