#pragma once
// Steps through the replay files of one folder in name order, for the developer keys and for
// replays that play one after another. One object, built on first use; GUI thread only.
// Minimal form: listing and stepping only; playback comes with the replay code.

#include <string>
#include <vector>

class ReplayBrowser
{
public:
    // The browser over the "Replay Data" folder.
    static ReplayBrowser& instance();

    explicit ReplayBrowser(std::string folder);

    // Lists the "*.rpy" then the "*.gzip" files of the folder, sorted bytewise together.
    void rescan();
    // Moves to the folder of `path` and points at its file.
    void select(const std::string& path);
    // The path of the current file, empty when there is none.
    std::string currentPath() const;
    // One file on (or back), staying at the ends; then currentPath().
    std::string next();
    std::string previous();

private:
    std::string folder;
    std::vector<std::string> files;
    int index = -1;
};
