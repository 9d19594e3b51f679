#pragma once
// Steps through the replay files of one folder in name order: the developer keys step back and
// forth, and a replay that runs out hands over to the next. One object over the "Replay Data"
// folder, built on first use; GUI thread only.

#include <string>
#include <vector>

class ReplayBrowser
{
public:
    // The browser over the "Replay Data" folder (the user folders are made first when missing).
    static ReplayBrowser& instance();

    // A browser over `folder`, made absolute; no file chosen.
    explicit ReplayBrowser(const std::string& folder);

    // Lists the "*.rpy" then the "*.gzip" files of the folder (no folders, no hidden files) and
    // sorts them bytewise together. A folder that cannot be read lists nothing.
    void rescan();
    // Moves to the folder of `path` when it lies elsewhere, rescans and points at its file (the
    // choice stays when the file is not listed).
    void select(const std::string& path);
    // The path of the chosen file (any file of the list, the last one too), empty when none.
    std::string currentPath() const;
    // The path of the following file, which becomes the chosen one; empty at the last file, where
    // the choice stays, so that replays played one after another stop after the last.
    std::string next();
    // The path of the preceding file, which becomes the chosen one; at the first file its own path
    // again.
    std::string previous();

    const std::string& folderPath() const { return folder; }
    const std::vector<std::string>& fileNames() const { return files; }
    int currentIndex() const { return index; }

private:
    std::string folder;
    std::vector<std::string> files;
    int index = -1;
};
