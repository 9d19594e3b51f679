#include "input/ReplayBrowser.h"

#include "core/FileUtil.h"
#include "core/LinuxComputerInfo.h"

#include <algorithm>
#include <filesystem>

ReplayBrowser& ReplayBrowser::instance()
{
    static ReplayBrowser browser(gComputerInfo.replayFolder().GetPath().utf8_string());
    return browser;
}

ReplayBrowser::ReplayBrowser(std::string path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    folder = error ? path : absolute.lexically_normal().string();
    rescan();
}

void ReplayBrowser::rescan()
{
    files = listFolderSorted(folder, ".rpy");
    for (auto& name : listFolderSorted(folder, ".gzip"))
        files.push_back(std::move(name));
    std::sort(files.begin(), files.end());
}

void ReplayBrowser::select(const std::string& path)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
    if (error)
        full = std::filesystem::path(path);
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
    if (index < int(files.size()) - 1)
        ++index;
    return currentPath();
}

std::string ReplayBrowser::previous()
{
    if (index > 0)
        --index;
    return currentPath();
}
