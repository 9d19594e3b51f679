#pragma once
// The ComputerInfo of this platform: names, Documents folder and machine id come from a
// UserSystemSource (the real system in the game, a fake in tests). The program's one
// instance is `gComputerInfo` (platform/LinuxUserSystemSource.h); GUI thread only.

#include "core/ComputerInfo.h"
#include "core/UserSystemSource.h"

#include <memory>
#include <span>

class LinuxComputerInfo : public ComputerInfo
{
public:
    static constexpr const char* kUserNameFailed = "GetUserName failed, setting to failsafe.  Error 0x%08X";
    static constexpr const char* kComputerNameFailed = "GetComputerName failed, setting to failsafe. Error 0x%08X";
    // The name that stands in for a user or computer name the system would not give.
    static constexpr const char* kFailsafeName = "Error";
    // Used when the Documents folder cannot be found.
    static constexpr const char* kFallbackDocumentsFolder = "./";

    // Queries the names and the Documents folder, then ensures the user folders.
    explicit LinuxComputerInfo(std::unique_ptr<UserSystemSource> source);

    // Starts over from another source, as if newly built: names, folders, and no machine id yet.
    // Tests use it to move `gComputerInfo` into a temporary folder.
    void useSource(std::unique_ptr<UserSystemSource> source);

    // Folds the user name, the disk serial numbers and the hardware address of the first adapter
    // that is neither loopback nor Bluetooth into the id, starting from the current id.
    void computeMachineId() override;

private:
    void queryNamesAndFolders();

    std::unique_ptr<UserSystemSource> source;
};

// The step of the machine id, h := h * 65599 + b with every byte taken unsigned.
uint32_t foldMachineIdBytes(uint32_t h, std::span<const uint8_t> bytes);
