#include "core/PigStore.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/SafeName.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/tarstrm.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <optional>

std::shared_ptr<PigStore> gPigStore;

namespace {

// GNU tar keeps a name longer than the header's 100 bytes in a record of this type just before
// the entry it names; the toolkit's reader reports that record as an entry of its own.
constexpr char kGnuLongName = 'L';
constexpr char kGnuLongLinkName = 'K';
constexpr size_t kTarBlock = 512;
constexpr size_t kSizeFieldOffset = 124;
constexpr size_t kSizeFieldLength = 12;

// The size field of a tar header: octal digits (leading spaces, ended by a space or NUL), or
// big-endian base-256 when the first byte has its top bit set. Nothing when it is neither.
std::optional<uint64_t> headerSize(std::span<const uint8_t> header)
{
    const auto field = header.subspan(kSizeFieldOffset, kSizeFieldLength);
    uint64_t value = 0;
    if (field[0] & 0x80) {
        for (size_t i = 1; i < field.size(); ++i) {
            if (value >> 56)
                return std::nullopt;
            value = (value << 8) | field[i];
        }
        return (field[0] & 0x7F) == 0 ? std::optional(value) : std::nullopt;
    }
    size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    bool digits = false;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '7'; ++i) {
        if (value >> 60)
            return std::nullopt;
        value = value * 8 + (field[i] - '0');
        digits = true;
    }
    // What follows the digits (or a field without any, read as 0) may only be spaces and NULs.
    for (; i < field.size(); ++i)
        if (field[i] != ' ' && field[i] != '\0')
            return std::nullopt;
    return digits ? value : 0;
}

// How many leading bytes of `bytes` are whole tar records: every header's data (extended
// headers included) lies inside them. The toolkit's reader only ever sees this prefix, so no
// header can make it allocate or seek past what the file holds. The whole size is returned when
// the records end in the archive's zero block.
size_t soundArchivePrefix(std::span<const uint8_t> bytes)
{
    ByteReader r(bytes);
    while (r.remaining() >= kTarBlock) {
        const size_t start = r.position();
        const auto header = r.take(kTarBlock);
        if (std::all_of(header.begin(), header.end(), [](uint8_t b) { return b == 0; }))
            return bytes.size();
        const auto size = headerSize(header);
        if (!size || *size > r.remaining())
            return start;
        const size_t padded = size_t(*size) + (kTarBlock - size_t(*size) % kTarBlock) % kTarBlock;
        if (!r.skip(std::min(padded, r.remaining())))
            return start;
    }
    return r.position();
}

// Entry names are hashed as the bytes stored in the archive. Names in pax records are UTF-8 by
// definition and plain header names usually are; bytes that are not valid UTF-8 travel through
// private-use characters and come back unchanged.
wxMBConv& nameConversion()
{
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

std::string entryName(const wxTarEntry& entry) { return std::string(entry.GetInternalName().mb_str(nameConversion())); }

std::shared_ptr<wxTarInputStream> makeReader(const std::shared_ptr<const Bytes>& buffer, size_t size)
{
    auto* reader = new wxTarInputStream(new wxMemoryInputStream(buffer->data(), size), nameConversion());
    // The deleter keeps the bytes alive for as long as anyone holds the reader.
    return std::shared_ptr<wxTarInputStream>(reader, [buffer](wxTarInputStream* r) { delete r; });
}

std::shared_ptr<wxInputStream> emptyStream() { return std::make_shared<wxMemoryInputStream>(nullptr, 0); }

} // namespace

PigStore::PigStore(std::string base)
    : folder(std::move(base))
{
    indexArchive(levels(), folder + "/" + kLevelsArchive);
    indexArchive(scripts(), folder + "/" + kScriptsArchive);
}

PigStore::~PigStore() = default;

void PigStore::indexArchive(Archive& archive, const std::string& path)
{
    archive.entries.clear();
    archive.reader.reset();
    archive.buffer.reset();
    archive.size = 0;
    archive.loaded = false;
    archive.label = path.substr(path.find_last_of('/') + 1);
    if (!isRegularFile(path))
        return;
    auto bytes = readWholeFile(path);
    if (!bytes) {
        logWarning(archive.label + ": the archive could not be read; using the loose files");
        return;
    }
    indexArchiveBytes(archive, std::move(*bytes));
}

void PigStore::indexArchiveBytes(Archive& archive, Bytes bytes)
{
    archive.entries.clear();
    archive.reader.reset();
    archive.loaded = false;
    archive.size = 0;
    archive.buffer = std::make_shared<const Bytes>(std::move(bytes));
    archive.size = soundArchivePrefix(*archive.buffer);
    const size_t size = archive.size;
    bool damaged = size < archive.buffer->size();

    // Walk every header once. The toolkit's own complaints about a damaged archive would be
    // errors; one warning of ours says what happens instead.
    std::vector<std::pair<std::string, std::shared_ptr<wxTarEntry>>> found;
    size_t damagedEntries = 0;
    {
        wxLogNull quiet;
        auto walker = makeReader(archive.buffer, size);
        std::string longName;
        bool haveLongName = false;
        while (wxTarEntry* raw = walker->GetNextEntry()) {
            std::shared_ptr<wxTarEntry> entry(raw);
            const wxFileOffset offset = entry->GetOffset();
            const wxFileOffset length = entry->GetSize();
            const bool complete
                = offset >= 0 && length >= 0 && uint64_t(offset) <= size && uint64_t(length) <= size - uint64_t(offset);
            if (!complete) {
                ++damagedEntries;
                haveLongName = false;
                continue;
            }
            const int type = entry->GetTypeFlag();
            if (type == kGnuLongName || type == kGnuLongLinkName) {
                const char* data = reinterpret_cast<const char*>(archive.buffer->data()) + offset;
                const std::string text(data, size_t(length));
                if (type == kGnuLongName) {
                    longName = text.substr(0, text.find('\0'));
                    haveLongName = true;
                }
                continue;
            }
            if (haveLongName) {
                entry->SetName(wxString(longName.c_str(), nameConversion(), longName.size()), wxPATH_UNIX);
                haveLongName = false;
            }
            if (entry->IsDir())
                continue;
            found.emplace_back(entryName(*entry), std::move(entry));
        }
        damaged = damaged || walker->GetLastError() != wxSTREAM_EOF;
    }

    if (damaged || damagedEntries > 0) {
        if (found.empty()) {
            logWarning(archive.label + ": the archive is damaged and holds no readable entry; using the loose files");
            return;
        }
        logWarning(archive.label + ": the archive is damaged after the entry \"" + found.back().first + "\"; the "
            + std::to_string(found.size()) + " complete entries before it are used");
    }
    for (auto& [name, entry] : found)
        archive.entries[NameHash(name)] = std::move(entry); // a later entry of the same hash wins
    archive.reader = makeReader(archive.buffer, size);
    archive.loaded = true;
}

void PigStore::resetReader(Archive& archive) { archive.reader = makeReader(archive.buffer, archive.size); }

bool PigStore::openEntry(Archive& archive, const std::string& name, std::shared_ptr<wxInputStream>& out)
{
    const auto it = archive.entries.find(NameHash(name));
    if (it == archive.entries.end() || !archive.reader)
        return false;
    wxLogNull quiet;
    if (!archive.reader->OpenEntry(*it->second)) {
        // A reader that met a read error refuses to move; every indexed entry lies within the
        // buffer, so a fresh reader can always open it.
        resetReader(archive);
        if (!archive.reader->OpenEntry(*it->second))
            return false;
    }
    out = archive.reader;
    return true;
}

std::string PigStore::loosePath(const std::string& name, const char* subfolder, const char* extension) const
{
    // The name's own folder is replaced by ours and its extension by ours, so only the plain file
    // name part of what the data asked for is used.
    std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos && dot > 0)
        base.erase(dot);
    const std::string file = base + "." + extension;
    if (base.empty() || !isSafeDataName(file)) {
        logWarning(
            "\"" + name + "\" is not a plain file name; it cannot be opened from the \"" + subfolder + "\" folder");
        return {};
    }
    return folder + "/" + subfolder + "/" + file;
}

bool PigStore::openLevel(const std::string& name, std::shared_ptr<wxInputStream>& out)
{
    if (levels().loaded)
        return openEntry(levels(), name + "." + kLevelExtension, out);
    const std::string path = loosePath(name, kLevelsFolder, kLevelExtension);
    if (path.empty() || !isRegularFile(path))
        return false;
    auto stream = std::make_shared<wxFileInputStream>(wxString::FromUTF8(path));
    if (!stream->IsOk()) {
        logWarning("\"" + path + "\" could not be opened");
        return false;
    }
    out = std::move(stream);
    return true;
}

bool PigStore::openScript(const std::string& name, std::shared_ptr<wxInputStream>& out)
{
    if (scripts().loaded)
        return openEntry(scripts(), name + "." + kScriptExtension, out);
    const std::string path = loosePath(name, kScriptsFolder, kScriptExtension);
    if (path.empty() || !isRegularFile(path)) {
        out = emptyStream();
        return true;
    }
    wxLogNull quiet;
    auto stream = std::make_shared<wxFileInputStream>(wxString::FromUTF8(path));
    out = stream->IsOk() ? std::shared_ptr<wxInputStream>(std::move(stream)) : emptyStream();
    return true;
}

std::vector<std::string> PigStore::entryNames(const Archive& archive) const
{
    std::vector<std::string> names;
    for (const auto& [hash, entry] : archive.entries)
        names.push_back(entryName(*entry));
    return names;
}

void setPigStore(std::shared_ptr<PigStore> store) { gPigStore = std::move(store); }

bool openLevel(const std::string& name, std::shared_ptr<wxInputStream>& out)
{
    if (!gPigStore) {
        logWarning("the level \"" + name + "\" was asked for before the archive store exists");
        return false;
    }
    return gPigStore->openLevel(name, out);
}

bool openScript(const std::string& name, std::shared_ptr<wxInputStream>& out)
{
    if (!gPigStore) {
        logWarning("the script \"" + name + "\" was asked for before the archive store exists");
        return false;
    }
    return gPigStore->openScript(name, out);
}
