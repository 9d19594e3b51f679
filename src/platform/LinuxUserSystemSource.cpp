/*
 * Answers questions about the user and the machine from the C library, the environment and sysfs.
 * Each answer tries its sources in a fixed order, and the helpers turn an unreadable attribute or
 * an unset variable into an empty string, which is the signal to try the next source. Disks and
 * adapters are found by walking folders below sysRoot, the only state the methods share.
 */
#include "platform/LinuxUserSystemSource.h"

#include "core/FileUtil.h"
#include "core/LinuxComputerInfo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

namespace {

// sysfs attributes are small; anything larger is not what we expect.
constexpr size_t kMaxAttributeBytes = 4096;
constexpr int kArphrdLoopback = 772;
constexpr uint8_t kUnitSerialNumberPage = 0x80;
constexpr size_t kVpdHeaderBytes = 4;

// Zero bytes count as space too, so the padding of a fixed-width field falls away with the
// newline.
std::string trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::optional<Bytes> readAttribute(const std::string& path) { return readWholeFile(path, kMaxAttributeBytes); }

std::string readText(const std::string& path)
{
    const auto bytes = readAttribute(path);
    return bytes ? trimmed(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())) : "";
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The password entry belongs to the effective user. Its storage may be reused by a later call, so
// the path is returned as a string of its own.
std::string homeFolder()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

// The value of `XDG_DOCUMENTS_DIR="..."` in a user-dirs.dirs file: a quoted path that is either
// absolute or starts with $HOME. Backslash escapes the next character.
std::optional<std::string> documentsFromUserDirs(const std::string& text, const std::string& home)
{
    // The opening quote is part of the key, so an unquoted value never matches.
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    size_t lineStart = 0;
    std::optional<std::string> found;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        // Advanced before any continue below, or a skipped line would be read again for ever.
        lineStart = lineEnd + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        line.remove_prefix(kKey.size());
        std::string value;
        bool closed = false;
        for (size_t i = 0; i < line.size(); ++i) {
            // An escaped quote is taken as a plain character and does not end the value; a
            // backslash at the very end of the line is kept as it is.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        // An unterminated value is dropped, and a valid line found earlier still stands.
        if (!closed)
            continue;
        constexpr std::string_view kHome = "$HOME";
        // $HOME must be the whole value or be followed by a slash. With home "/home/u",
        // "$HOME/Docs" becomes "/home/u/Docs", while "$HOMEWORK" stays unexpanded and fails the
        // absolute-path test below.
        if (value.substr(0, kHome.size()) == kHome && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            if (home.empty())
                continue;
            value = home + value.substr(kHome.size());
        }
        if (!value.empty() && value.front() == '/')
            found = value; // the last valid line wins, as in the shell that sources the file
    }
    return found;
}

// Reads pairs of hex digits separated by colons: "00:1a:ff" gives the bytes 0, 26 and 255. Empty
// text is a valid address of no bytes. On false, `out` may still hold the bytes read before the
// error, so the caller has to clear it.
bool parseHardwareAddress(const std::string& text, Bytes& out)
{
    out.clear();
    if (text.empty())
        return true;
    size_t i = 0;
    for (;;) {
        // The length test also refuses a trailing colon: for "00:" the index is 3 and 3 + 2
        // exceeds the size 3. With both digits checked, stoul cannot throw.
        if (i + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[i]))
            || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
        if (i == text.size())
            return true;
        if (text[i] != ':')
            return false;
        ++i;
    }
}

} // namespace

LinuxUserSystemSource::LinuxUserSystemSource(std::string root)
    : sysRoot(std::move(root))
{
}

SystemNameQuery LinuxUserSystemSource::userName()
{
    SystemNameQuery result;
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // The strings in `entry` point into this buffer, so it must live until the name has been
    // copied into the result.
    std::string buffer(bufferSize > 0 ? size_t(bufferSize) : 16384, '\0');
    passwd entry {};
    passwd* found = nullptr;
    const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == 0 && found && found->pw_name && found->pw_name[0]) {
        result.ok = true;
        result.value = found->pw_name;
        return result;
    }
    result.value = environment("USER");
    result.ok = !result.value.empty();
    // A lookup that finds no entry returns 0, hence ENOENT. The code is filled in even when $USER
    // supplied the name, so success has to be read from `ok`.
    result.errorCode = uint32_t(error != 0 ? error : ENOENT);
    return result;
}

SystemNameQuery LinuxUserSystemSource::computerName()
{
    SystemNameQuery result;
    // Zero-filled and one byte longer than the size passed on, so the name is terminated even if
    // it fills the space.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        result.errorCode = uint32_t(errno);
        return result;
    }
    result.ok = true;
    result.value = name;
    return result;
}

std::optional<std::string> LinuxUserSystemSource::documentsFolder()
{
    const std::string fromEnvironment = environment("XDG_DOCUMENTS_DIR");
    // A relative path is ignored here and for XDG_CONFIG_HOME below.
    if (!fromEnvironment.empty() && fromEnvironment.front() == '/')
        return fromEnvironment;
    const std::string home = homeFolder();
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != '/')
        configHome = home.empty() ? "" : home + "/.config";
    // An absolute XDG_CONFIG_HOME is enough to read the file without a home folder; only its $HOME
    // lines then fail.
    if (!configHome.empty()) {
        if (const auto bytes = readWholeFile(configHome + "/user-dirs.dirs", 1 << 16)) {
            const std::string text(bytes->begin(), bytes->end());
            if (auto folder = documentsFromUserDirs(text, home))
                return folder;
        }
    }
    if (home.empty())
        return std::nullopt;
    return home + "/Documents";
}

std::vector<std::string> LinuxUserSystemSource::diskSerials()
{
    std::vector<std::string> serials;
    const std::string blockFolder = sysRoot + "/block";
    for (const std::string& disk : listSubfoldersSorted(blockFolder)) {
        const std::string base = blockFolder + "/" + disk;
        std::string serial = readText(base + "/device/serial");
        if (serial.empty())
            serial = readText(base + "/serial");
        if (serial.empty()) {
            // SCSI inquiry page 0x80: page code in byte 1, big-endian length in bytes 2-3.
            if (const auto page = readAttribute(base + "/device/vpd_pg80");
                page && page->size() >= kVpdHeaderBytes && (*page)[1] == kUnitSerialNumberPage) {
                // Header bytes 2 and 3 of 0x00 0x14 announce 20 characters, but a 12-byte page
                // holds only 12 - 4 = 8, so 8 are read. The size test above keeps that subtraction
                // from wrapping.
                const size_t length
                    = std::min<size_t>((size_t((*page)[2]) << 8) | (*page)[3], page->size() - kVpdHeaderBytes);
                const char* text = reinterpret_cast<const char*>(page->data()) + kVpdHeaderBytes;
                serial = trimmed(std::string_view(text, length));
            }
        }
        if (!serial.empty())
            serials.push_back(std::move(serial));
    }
    return serials;
}

std::vector<NetworkAdapter> LinuxUserSystemSource::networkAdapters()
{
    struct Listed
    {
        long index;
        NetworkAdapter adapter;
    };
    std::vector<Listed> listed;
    const std::string netFolder = sysRoot + "/class/net";
    for (const std::string& name : listSubfoldersSorted(netFolder)) {
        const std::string base = netFolder + "/" + name;
        // An adapter whose index cannot be read keeps LONG_MAX and sorts last.
        Listed entry {LONG_MAX, {}};
        entry.adapter.name = name;
        const std::string index = readText(base + "/ifindex");
        char* end = nullptr;
        const long parsed = std::strtol(index.c_str(), &end, 10);
        // The whole text must be a number; empty text would otherwise parse as 0 and sort first.
        if (!index.empty() && end && *end == '\0')
            entry.index = parsed;
        // Compared as text, because the attribute holds the number in decimal.
        entry.adapter.loopback = readText(base + "/type") == std::to_string(kArphrdLoopback);
        const std::string uevent = readText(base + "/uevent");
        char subsystem[PATH_MAX] = {};
        const ssize_t linkLength = ::readlink((base + "/device/subsystem").c_str(), subsystem, sizeof subsystem - 1);
        // A failed readlink gives an empty view, so an adapter without that link is judged by its
        // uevent text alone.
        const std::string_view subsystemPath(subsystem, linkLength > 0 ? size_t(linkLength) : 0);
        entry.adapter.bluetooth
            = uevent.find("DEVTYPE=bluetooth") != std::string::npos || subsystemPath.ends_with("/bluetooth");
        // A malformed address leaves the adapter in the list with no address instead of half of
        // one.
        if (!parseHardwareAddress(readText(base + "/address"), entry.adapter.hardwareAddress))
            entry.adapter.hardwareAddress.clear();
        listed.push_back(std::move(entry));
    }
    // Stable, so adapters with equal indexes stay in name order.
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.index < b.index; });
    std::vector<NetworkAdapter> adapters;
    adapters.reserve(listed.size());
    for (auto& entry : listed)
        adapters.push_back(std::move(entry.adapter));
    return adapters;
}

// The program's one ComputerInfo, over the real system. Built before main like every static
// singleton; it creates the user folders on construction.
LinuxComputerInfo gComputerInfo {std::make_unique<LinuxUserSystemSource>()};
