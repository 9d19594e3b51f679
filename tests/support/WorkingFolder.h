#pragma once
// Makes a folder the current directory while the object lives, for code that reads paths relative
// to it (the game reads "./images/", "./levels/" and the like from its data folder).

#include <filesystem>
#include <string>

class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& folder)
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(previous, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous;
};
