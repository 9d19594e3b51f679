/*
 * Keeps a sorted list of one folder's replay names and an index into it, from which full paths are
 * built on request. Folders pass through the same normalisation, so select can compare them as
 * text. The index is a bare number that a rescan does not adjust, so currentPath checks it against
 * the list before use.
 */
#include "input/ReplayBrowser.h"

#include "core/FileUtil.h"
#include "input/ReplayFile.h"
#include "platform/LinuxUserSystemSource.h"

#include <algorithm>
#include <filesystem>

namespace {

// When the absolute path cannot be worked out, the path is used as given; otherwise "/a/b/../c/."
// becomes "/a/c".
std::filesystem::path absoluteNormal(const std::string& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    std::filesystem::path normal = error ? std::filesystem::path(path) : absolute.lexically_normal();
    // "folder/." normalises to "folder/"; the browser compares folders without the separator.
    if (!normal.has_filename() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

void appendVisible(std::vector<std::string>& out, std::vector<std::string> names)
{
    for (auto& name : names)
        if (!name.starts_with('.'))
            out.push_back(std::move(name));
}

} // namespace

ReplayBrowser& ReplayBrowser::instance()
{
    static ReplayBrowser browser(gComputerInfo.replayFolder().GetPath().utf8_string());
    return browser;
}

ReplayBrowser::ReplayBrowser(const std::string& path)
    : folder(absoluteNormal(path).string())
{
    rescan();
}

void ReplayBrowser::rescan()
{
    files.clear();
    appendVisible(files, listFolderSorted(folder, kReplayExtension));
    appendVisible(files, listFolderSorted(folder, kCompressedReplayExtension));
    std::sort(files.begin(), files.end());
}

void ReplayBrowser::select(const std::string& path)
{
    const std::filesystem::path full = absoluteNormal(path);
    const std::string parent = full.parent_path().string();
    if (parent != folder)
        folder = parent;
    rescan();
    const auto it = std::find(files.begin(), files.end(), full.filename().string());
    if (it != files.end())
        index = int(it - files.begin());
}

std::string ReplayBrowser::currentPath() const
{
    if (index < 0 || index >= int(files.size()))
        return {};
    return (std::filesystem::path(folder) / files[size_t(index)]).string();
}

std::string ReplayBrowser::next()
{
    // With nothing chosen the index is -1, so the first call moves to file 0; an empty list gives
    // 0 >= 0 and stops here.
    if (index + 1 >= int(files.size()))
        return {};
    ++index;
    return currentPath();
}

std::string ReplayBrowser::previous()
{
    // An index of -1 stays, and currentPath then returns an empty string.
    if (index > 0)
        --index;
    return currentPath();
}
