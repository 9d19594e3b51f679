#include "core/PigStore.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/SafeName.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/tarstrm.h>
#include <wx/wfstream.h>

#include <sys/stat.h>

std::shared_ptr<PigStore> gPigStore;

namespace {

// GNU tar keeps a name longer than the header's 100 bytes in a record of this type just before
// the entry it names; the toolkit's reader reports that record as an entry of its own.
constexpr char kGnuLongName = 'L';
constexpr char kGnuLongLinkName = 'K';

// Entry names are hashed as the bytes stored in the archive. Names in pax records are UTF-8 by
// definition and plain header names usually are; bytes that are not valid UTF-8 travel through
// private-use characters and come back unchanged.
wxMBConv& nameConversion()
{
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

std::string entryName(const wxTarEntry& entry)
{
    return std::string(entry.GetInternalName().mb_str(nameConversion()));
}

std::shared_ptr<wxTarInputStream> makeReader(const std::shared_ptr<const Bytes>& buffer)
{
    auto* reader = new wxTarInputStream(new wxMemoryInputStream(buffer->data(), buffer->size()), nameConversion());
    // The deleter keeps the bytes alive for as long as anyone holds the reader.
    return std::shared_ptr<wxTarInputStream>(reader, [buffer](wxTarInputStream* r) { delete r; });
}

bool isRegularFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::shared_ptr<wxInputStream> emptyStream() { return std::make_shared<wxMemoryInputStream>(nullptr, 0); }

} // namespace

PigStore::PigStore(std::string base) : folder(std::move(base))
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
    archive.buffer = std::make_shared<const Bytes>(std::move(bytes));
    const size_t size = archive.buffer->size();

    // Walk every header once. The toolkit's own complaints about a damaged archive would be
    // errors; one warning of ours says what happens instead.
    std::vector<std::pair<std::string, std::shared_ptr<wxTarEntry>>> found;
    size_t damagedEntries = 0;
    bool damaged = false;
    {
        wxLogNull quiet;
        auto walker = makeReader(archive.buffer);
        std::string longName;
        bool haveLongName = false;
        while (wxTarEntry* raw = walker->GetNextEntry()) {
            std::shared_ptr<wxTarEntry> entry(raw);
            const wxFileOffset offset = entry->GetOffset();
            const wxFileOffset length = entry->GetSize();
            const bool complete = offset >= 0 && length >= 0 && uint64_t(offset) <= size &&
                                  uint64_t(length) <= size - uint64_t(offset);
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
        damaged = walker->GetLastError() != wxSTREAM_EOF;
    }

    if (damaged || damagedEntries > 0) {
        if (found.empty()) {
            logWarning(archive.label + ": the archive is damaged and holds no readable entry; using the loose files");
            return;
        }
        logWarning(archive.label + ": the archive is damaged after the entry \"" + found.back().first + "\"; the " +
                   std::to_string(found.size()) + " complete entries before it are used");
    }
    for (auto& [name, entry] : found)
        archive.entries[NameHash(name)] = std::move(entry); // a later entry of the same hash wins
    archive.reader = makeReader(archive.buffer);
    archive.loaded = true;
}

void PigStore::resetReader(Archive& archive) { archive.reader = makeReader(archive.buffer); }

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
        logWarning("\"" + name + "\" is not a plain file name; it cannot be opened from the \"" + subfolder +
                   "\" folder");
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
