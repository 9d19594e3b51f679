#pragma once
// What the operating system tells `ComputerInfo` about the user and the machine: the names, the
// Documents folder and the inputs of the machine id. Declared here so the identity logic stays
// platform-neutral; platform/ implements it over the real system and tests pass a fake. Used on
// the GUI thread (and during static initialisation) only.

#include "core/ByteIO.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A name query's answer: the name, or the system's error code when the query failed.
struct SystemNameQuery
{
    bool ok = false;
    std::string value;
    uint32_t errorCode = 0;
};

// One network adapter, in the order the system lists them.
struct NetworkAdapter
{
    std::string name;
    bool loopback = false;
    bool bluetooth = false; // known from the device type; a name containing "bluetooth" counts too
    Bytes hardwareAddress;
};

class UserSystemSource
{
public:
    virtual ~UserSystemSource() = default;

    virtual SystemNameQuery userName() = 0;
    virtual SystemNameQuery computerName() = 0;
    // The user's Documents folder, or nothing when it cannot be found.
    virtual std::optional<std::string> documentsFolder() = 0;
    // Serial numbers of the physical disks (UTF-8), in a fixed order.
    virtual std::vector<std::string> diskSerials() = 0;
    virtual std::vector<NetworkAdapter> networkAdapters() = 0;
};
