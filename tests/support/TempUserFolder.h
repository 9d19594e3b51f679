#pragma once
// Moves `gComputerInfo` into a fresh temporary Documents folder for the lifetime of the object
// (user "tester" on "testbox"), so a test can write saves, settings and replays without touching
// the real user's files. Afterwards `gComputerInfo` is back on the real system.

#include "support/TempFolder.h"

#include <string>

class TempUserFolder
{
public:
    TempUserFolder();
    ~TempUserFolder();
    TempUserFolder(const TempUserFolder&) = delete;
    TempUserFolder& operator=(const TempUserFolder&) = delete;

    // The Documents folder; the product folder is documents() + "/Kestrune".
    const std::string& documents() const { return folder.path(); }
    std::string savedGames() const { return folder.file("Kestrune/Saved Games"); }
    std::string replays() const { return folder.file("Kestrune/Replay Data"); }

private:
    TempFolder folder;
};
