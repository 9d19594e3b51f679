/*
 * Fills in the names and the Documents folder from a source object, with a fixed fallback for each
 * one it cannot get, and hashes a machine id on request. Construction and a change of source run
 * the same queries; the id waits for computeMachineId, which builds on the user name those queries
 * stored.
 */
#include "core/LinuxComputerInfo.h"

#include "core/Log.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t kMachineIdMultiplier = 65599;
constexpr std::string_view kBluetooth = "bluetooth";

bool isBluetooth(const NetworkAdapter& adapter)
{
    std::string lower = adapter.name;
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // past 0x7F can be as plain char.
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return adapter.bluetooth || lower.find(kBluetooth) != std::string::npos;
}

// A serial number's UTF-16 code units, each low byte first.
Bytes utf16LowByteFirst(const std::string& utf8)
{
    Bytes bytes;
    const wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    // The byte order is named outright, so the hash does not depend on the host's: "A1" gives 41
    // 00 31 00.
    const wxCharBuffer units = wxMBConvUTF16LE().cWC2MB(text.wc_str());
    bytes.assign(units.data(), units.data() + units.length());
    return bytes;
}

} // namespace

uint32_t foldMachineIdBytes(uint32_t h, std::span<const uint8_t> bytes)
{
    // The order of the bytes matters: from h = 0, the bytes 1, 2 give 1 and then 65601, while 2, 1
    // give 131199.
    for (uint8_t b : bytes)
        h = h * kMachineIdMultiplier + b;
    return h;
}

LinuxComputerInfo::LinuxComputerInfo(std::unique_ptr<UserSystemSource> src)
    : source(std::move(src))
{
    queryNamesAndFolders();
}

void LinuxComputerInfo::useSource(std::unique_ptr<UserSystemSource> src)
{
    source = std::move(src);
    machineIdText.clear();
    // The hash must go back to 0, since computeMachineId folds onto whatever value is here.
    machineIdHash = 0;
    machineIdReady = false;
    queryNamesAndFolders();
}

void LinuxComputerInfo::queryNamesAndFolders()
{
    const SystemNameQuery computer = source->computerName();
    if (computer.ok) {
        computerName = computer.value;
    } else {
        writeErrorLog(kComputerNameFailed, computer.errorCode);
        computerName = kFailsafeName;
    }
    const SystemNameQuery user = source->userName();
    if (user.ok) {
        userName = user.value;
    } else {
        writeErrorLog(kUserNameFailed, user.errorCode);
        userName = kFailsafeName;
    }
    const auto documents = source->documentsFolder();
    documentsFolderName = wxFileName::DirName(toWxString(documents ? documents->c_str() : kFallbackDocumentsFolder));
    ensureUserFolders();
}

void LinuxComputerInfo::computeMachineId()
{
    uint32_t h = machineIdHash;
    h = foldMachineIdBytes(h, std::span(reinterpret_cast<const uint8_t*>(userName.data()), userName.size()));
    for (const std::string& serial : source->diskSerials())
        h = foldMachineIdBytes(h, utf16LowByteFirst(serial));
    for (const NetworkAdapter& adapter : source->networkAdapters()) {
        if (adapter.loopback || isBluetooth(adapter))
            continue;
        h = foldMachineIdBytes(h, adapter.hardwareAddress);
        // Only one adapter counts, so the id depends on the order in which the source lists them.
        break;
    }
    machineIdHash = h;
    machineIdText = formatMachineId(h);
    machineIdReady = true;
}
