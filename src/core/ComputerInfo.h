#pragma once
// Who the user is, where the user's files go and which machine this is. The program's instance is
// `gComputerInfo` (platform/LinuxUserSystemSource.h), built before the application starts, kept
// until exit and installed for the core code as `Current<ComputerInfo>`. Every user of a user folder asks it through an
// accessor that first re-creates the folders when the folder has gone missing. GUI thread only; no lock.

#include "core/Current.h"

#include <wx/buffer.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

class ComputerInfo
{
public:
    // The product folder inside the Documents folder, and its two sub-folders.
    static constexpr const char* kProductFolder = "Kestrune";
    static constexpr const char* kSavedGamesFolder = "Saved Games";
    static constexpr const char* kReplayFolder = "Replay Data";
    // Eight hexadecimal digits and the NUL kept inside the text.
    static constexpr size_t kMachineIdTextLength = 9;

    virtual ~ComputerInfo() = default;

    // Works out the machine id once; the base knows no machine and does nothing.
    virtual void computeMachineId() { }

    // Builds the three folder names from the Documents folder and creates each missing folder
    // (with its parents). Creation failures are ignored: the names are kept regardless. Without a
    // Documents folder it does nothing.
    void ensureUserFolders();

    const wxFileName& productFolder();
    const wxFileName& savedGamesFolder();
    const wxFileName& replayFolder();
    // The complete path of the file `name` (with its extension) in the folder; null counts as "".
    std::string savedGamesPath(const char* name);
    std::string replayPath(const char* name);

    const wxFileName& documentsFolder() const { return documentsFolderName; }
    const char* userNameText() const { return userName.c_str(); }
    const char* computerNameText() const { return computerName.c_str(); }
    // The 9-character text (8 upper-case hex digits and a NUL); empty before computeMachineId.
    std::string machineIdString() const { return machineIdText; }
    uint32_t machineId() const { return machineIdHash; }
    bool isMachineIdReady() const { return machineIdReady; }

    // "%08X" of the id followed by its NUL, length 9.
    static std::string formatMachineId(uint32_t id);

protected:
    // Returns the folder after re-creating the set when it does not exist on disk.
    const wxFileName& existingFolder(const wxFileName& folder);

    std::string machineIdText;
    uint32_t machineIdHash = 0;
    bool machineIdReady = false;
    wxFileName documentsFolderName;
    wxFileName productFolderName;
    wxFileName savedGamesFolderName;
    wxFileName replayFolderName;
    std::string userName;
    std::string computerName;
};

// The computer info the core code uses (the save game's folder) is `Current<ComputerInfo>`. Its
// stand-in knows no user and no folders (every path is the bare name, and nothing is created), so
// a tool or test that installs none writes nothing into a user's Documents.
template <> ComputerInfo& Current<ComputerInfo>::standIn();

// Narrow (UTF-8) text to toolkit text and back; the path accessors and file users rely on them.
// A null text gives an empty string.
wxString toWxString(const char* text);
wxCharBuffer toCharBuffer(const wxString& text);
