#pragma once
// The real UserSystemSource: user name from the password database (else $USER), computer name
// from gethostname, the Documents folder from the XDG user folders (else ~/Documents), disk
// serial numbers and network adapters from sysfs. Stateless apart from the sysfs root, which
// tests point at a folder of their own.

#include "core/LinuxComputerInfo.h"
#include "core/UserSystemSource.h"

#include <string>

class LinuxUserSystemSource : public UserSystemSource
{
public:
    explicit LinuxUserSystemSource(std::string sysRoot = "/sys");

    SystemNameQuery userName() override;
    SystemNameQuery computerName() override;
    // $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR line of user-dirs.dirs ($HOME expanded),
    // else $HOME/Documents; nothing when no home folder is known.
    std::optional<std::string> documentsFolder() override;
    // The serial of every disk in <sys>/block, in name order, from device/serial, serial or the
    // unit-serial-number page device/vpd_pg80; disks without one are left out.
    std::vector<std::string> diskSerials() override;
    // <sys>/class/net in interface-index order.
    std::vector<NetworkAdapter> networkAdapters() override;

private:
    std::string sysRoot;
};

// The program's one ComputerInfo, over the real system. Built before main; it creates the user
// folders on construction. The application installs it for the core code as `Current<ComputerInfo>`.
extern LinuxComputerInfo gComputerInfo;
