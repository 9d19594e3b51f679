/*
 * Serves levels and scripts as input streams, out of a tar archive held in memory when one was
 * indexed, else from a loose file on disk. Construction indexes both archives, and their `loaded`
 * flags then decide which source every later open uses. An archive open looks the name up by hash
 * and hands out a stream that shares the archive's bytes but keeps its own read position. A loose
 * open first reduces the name to a plain file name inside a fixed subfolder. The free functions at
 * the end forward to `gPigStore`, so they fail with a warning until `setPigStore` has run.
 */
#include "core/PigStore.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/SafeName.h"

#include <wx/wfstream.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

std::shared_ptr<PigStore> gPigStore;

namespace {

// Reads one archive file from the archive's bytes: the stored extents in order, zeros in between
// (the holes of a sparse file). Seekable; keeps the bytes alive.
class TarEntryStream : public wxInputStream
{
public:
    TarEntryStream(std::shared_ptr<const Bytes> bytes, const TarFile& file)
        : buffer(std::move(bytes))
        , entry(file)
    {
    }

    // The logical size, holes included, which for a sparse file is more than the archive stores.
    wxFileOffset GetLength() const override { return wxFileOffset(entry.size); }
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysRead(void* out, size_t size) override
    {
        // A seek may leave the position past the end, so this test also keeps the subtraction
        // below from wrapping around.
        if (position >= entry.size) {
            m_lasterror = wxSTREAM_EOF;
            return 0;
        }
        auto* target = static_cast<uint8_t*>(out);
        // A request that crosses the end is cut short without an error; only the next read reports
        // the end of the file.
        const size_t count = size_t(std::min<uint64_t>(size, entry.size - position));
        for (size_t done = 0; done < count;) {
            const uint64_t at = position + done;
            // The extent holding `at`, or the first one after it.
            const std::vector<TarExtent>& extents = *entry.extents;
            // Searches by each extent's end, so the extents must be sorted and must not overlap.
            // With extents at 0 and 1024, both 512 long, position 512 is not below the first end
            // and finds the second. As 512 lies before 1024, the next 512 bytes are a hole.
            auto it = std::upper_bound(extents.begin(), extents.end(), at,
                [](uint64_t p, const TarExtent& e) { return p < e.offset + e.length; });
            size_t n = count - done;
            if (it == extents.end() || at < it->offset) {
                // A hole ends at the next extent; after the last one it fills the rest of the
                // request.
                if (it != extents.end())
                    n = size_t(std::min<uint64_t>(n, it->offset - at));
                std::memset(target + done, 0, n);
            } else {
                n = size_t(std::min<uint64_t>(n, it->offset + it->length - at));
                // `source` is where the extent's data starts in the archive, so the distance into
                // the extent is added to it.
                std::memcpy(target + done, buffer->data() + it->source + (at - it->offset), n);
            }
            // Never 0, since `at` lies before the end of the found extent, so the loop always
            // advances.
            done += n;
        }
        position += count;
        return count;
    }

    // A target before the start is refused and leaves the position as it was. One past the end is
    // accepted, and the next read there reports the end of the file.
    wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override
    {
        const wxFileOffset base = mode == wxFromStart ? 0
            : mode == wxFromCurrent                   ? wxFileOffset(position)
                                                      : wxFileOffset(entry.size);
        const wxFileOffset target = base + offset;
        if (target < 0)
            return wxInvalidOffset;
        position = uint64_t(target);
        return target;
    }
    wxFileOffset OnSysTell() const override { return wxFileOffset(position); }

private:
    std::shared_ptr<const Bytes> buffer;
    TarFile entry;
    uint64_t position = 0;
};

// Whether `path`, its links resolved, lies inside `root` (resolved too).
bool liesInside(const std::string& path, const std::string& root)
{
    // Resolving needs both paths to exist, so a missing file counts as outside.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error)
        return false;
    const std::filesystem::path base = std::filesystem::canonical(root, error);
    if (error)
        return false;
    // Compares whole path components, not characters: "/data2/a" is not inside "/data", though the
    // text starts the same.
    return std::mismatch(base.begin(), base.end(), real.begin(), real.end()).first == base.end();
}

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
    // Cleared before anything can fail, so both early returns leave an archive that is not loaded
    // and has no entries.
    archive.entries.clear();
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
    archive.loaded = false;
    // Streams opened from an earlier index hold the old buffer themselves, so replacing it here
    // leaves them readable.
    archive.buffer = std::make_shared<const Bytes>(std::move(bytes));

    std::vector<TarFile> found;
    TarReader reader(*archive.buffer, archive.label);
    for (TarFile file; reader.next(file);)
        found.push_back(std::move(file));
    if (reader.damaged()) {
        const std::string where = archive.label + ": the archive is damaged at byte "
            + std::to_string(reader.damageOffset()) + " (" + reader.damage() + ")";
        // Returns before `loaded` is set, which sends later opens to the loose files. An undamaged
        // archive without entries does get loaded, and then every open from it fails.
        if (found.empty()) {
            logWarning(where + " and holds no readable entry before it; using the loose files");
            return;
        }
        logWarning(where + "; the " + std::to_string(found.size()) + " complete entries before it, up to \""
            + found.back().name + "\", are used");
    }
    for (TarFile& file : found)
        archive.entries[NameHash(file.name)] = std::move(file); // a later entry of the same hash wins
    archive.loaded = true;
}

bool PigStore::openEntry(Archive& archive, const std::string& name, std::shared_ptr<wxInputStream>& out)
{
    // Found by hash alone; the stored name is not compared with the one asked for.
    const auto it = archive.entries.find(NameHash(name));
    if (it == archive.entries.end() || !archive.buffer)
        return false;
    out = std::make_shared<TarEntryStream>(archive.buffer, it->second);
    return true;
}

std::string PigStore::loosePath(const std::string& name, const char* subfolder, const char* extension) const
{
    // The name's own folder is replaced by ours and its extension by ours, so only the plain file
    // name part of what the data asked for is used.
    std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    // "old/stage1.bak" becomes "stage1", giving "levels/stage1.dat" for a level. A dot in first
    // place is kept, so a name like ".bak" is not erased to nothing.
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
    // A loaded archive is the only source: an entry it lacks is not looked for among the loose
    // files. The extension is appended to the whole name here, whereas `loosePath` replaces the
    // name's own.
    if (levels().loaded)
        return openEntry(levels(), name + "." + kLevelExtension, out);
    const std::string path = loosePath(name, kLevelsFolder, kLevelExtension);
    // A missing level fails without a warning, unlike a missing script.
    if (path.empty() || !isRegularFile(path))
        return false;
    // Opened as a regular file only: what was checked above may have been swapped for a FIFO.
    const int fd = openRegularFile(path);
    auto stream = fd >= 0 ? std::make_shared<wxFileInputStream>(fd) : nullptr;
    if (!stream || !stream->IsOk()) {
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
    if (path.empty())
        return false;
    // Tested before `liesInside`, which also answers false for a missing file and would bring up
    // the wrong warning.
    if (!pathExists(path)) {
        logWarning("\"" + path + "\": there is no such script");
        return false;
    }
    // A script is read as text and its lines end up in the log when they do not parse: only a
    // file of the data folder's own is read, never one a link leads to from elsewhere.
    if (!liesInside(path, folder)) {
        logWarning("\"" + path + "\" leads out of the data folder; it is not read");
        return false;
    }
    const int fd = openRegularFile(path);
    if (fd < 0) {
        logWarning("\"" + path + "\" is not a regular file; it is not read");
        return false;
    }
    auto stream = std::make_shared<wxFileInputStream>(fd);
    if (!stream->IsOk()) {
        logWarning("\"" + path + "\" could not be opened");
        return false;
    }
    out = std::move(stream);
    return true;
}

std::vector<std::string> PigStore::entryNames(const Archive& archive) const
{
    std::vector<std::string> names;
    for (const auto& [hash, entry] : archive.entries)
        names.push_back(entry.name);
    return names;
}

// Streams already handed out outlive the replaced store, since each owns a share of its bytes or
// its own open file.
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
