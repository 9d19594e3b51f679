/*
 * Each folder accessor checks the disk first and rebuilds the whole set of folders when its own is
 * gone; the path functions go through those accessors, so asking for a path can create folders.
 * The names are derived from the Documents folder on each rebuild, and while that one is empty
 * nothing is created.
 */
#include "core/ComputerInfo.h"

#include <cstdio>

namespace {

constexpr int kFolderPermissions = 0777;

wxFileName subFolder(const wxFileName& parent, const char* name)
{
    wxFileName folder = parent;
    folder.AppendDir(name);
    return folder;
}

void createWhenMissing(const wxFileName& folder)
{
    if (!folder.DirExists())
        (void)folder.Mkdir(kFolderPermissions, wxPATH_MKDIR_FULL);
}

std::string pathIn(const wxFileName& folder, const char* name)
{
    // The character buffer is a temporary, so its text is copied into the returned string before
    // the statement ends.
    return std::string(toCharBuffer(wxFileName(folder.GetPath(), toWxString(name)).GetFullPath()));
}

} // namespace

void ComputerInfo::ensureUserFolders()
{
    // No Documents folder (the stand-in): no folders, and the bare names stay relative.
    if (documentsFolderName.GetFullPath().empty())
        return;
    // The product folder's name comes first because both sub-folder names are built from it.
    productFolderName = subFolder(documentsFolderName, kProductFolder);
    createWhenMissing(productFolderName);
    savedGamesFolderName = subFolder(productFolderName, kSavedGamesFolder);
    createWhenMissing(savedGamesFolderName);
    replayFolderName = subFolder(productFolderName, kReplayFolder);
    createWhenMissing(replayFolderName);
}

const wxFileName& ComputerInfo::existingFolder(const wxFileName& folder)
{
    // The folder objects are reassigned by ensureUserFolders; `folder` is one of them, so the
    // reference stays valid.
    if (!folder.DirExists())
        ensureUserFolders();
    return folder;
}

const wxFileName& ComputerInfo::productFolder() { return existingFolder(productFolderName); }
const wxFileName& ComputerInfo::savedGamesFolder() { return existingFolder(savedGamesFolderName); }
const wxFileName& ComputerInfo::replayFolder() { return existingFolder(replayFolderName); }

std::string ComputerInfo::savedGamesPath(const char* name) { return pathIn(savedGamesFolder(), name); }
std::string ComputerInfo::replayPath(const char* name) { return pathIn(replayFolder(), name); }

std::string ComputerInfo::formatMachineId(uint32_t id)
{
    // Nine characters plus room for snprintf's own NUL. An id of 0x1A2B gives "00001A2B" and a
    // NUL, so the returned string has size 9, not 8.
    char digits[kMachineIdTextLength + 1];
    std::snprintf(digits, sizeof digits, "%08X", id);
    return std::string(digits, kMachineIdTextLength); // the NUL after the digits is part of the text
}

wxString toWxString(const char* text)
{
    if (!text)
        return {};
    return wxString::FromUTF8(text);
}

wxCharBuffer toCharBuffer(const wxString& text) { return text.utf8_str(); }

template <> ComputerInfo& Current<ComputerInfo>::standIn()
{
    static ComputerInfo none;
    return none;
}
