#pragma once
// The archive store: stage files and cutscene scripts come from the tar archives "levels.pig" and
// "scripts.pig" when they exist beside the program, else from the loose files in "levels/" and
// "scripts/". Each archive is read into memory once and indexed by the NameHash of its entry
// names (the last entry of a name wins); loose files are read afresh on every open. Made by the
// game controller at the first frame and published as `gPigStore`; GUI thread only.

#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "core/TarReader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class wxInputStream;

class PigStore
{
public:
    static constexpr const char* kLevelsArchive = "levels.pig";
    static constexpr const char* kScriptsArchive = "scripts.pig";
    static constexpr const char* kLevelsFolder = "levels";
    static constexpr const char* kScriptsFolder = "scripts";
    static constexpr const char* kLevelExtension = "dat";
    static constexpr const char* kScriptExtension = "txt";

    // One archive: its bytes and the index of its files. Every stream handed out reads its own
    // entry straight from the bytes, so streams do not disturb each other.
    struct Archive
    {
        std::string label; // the archive's file name, for warnings
        // Shared with the streams handed out, so one stays readable even if the store goes.
        std::shared_ptr<const Bytes> buffer;
        std::map<NameHash, TarFile> entries;
        bool loaded = false;
    };

    // Indexes "levels.pig" and then "scripts.pig" in `folder` (the working directory by default);
    // the loose files are looked up under the same folder.
    explicit PigStore(std::string folder = ".");
    ~PigStore();
    PigStore(const PigStore&) = delete;
    PigStore& operator=(const PigStore&) = delete;

    // Re-reads the archive at `path`: a missing file leaves it not loaded. A damaged archive keeps
    // the files that lie completely before the damage (with a warning); one with no readable file
    // before the damage is not loaded, so the loose files are used.
    void indexArchive(Archive& archive, const std::string& path);
    // The same over bytes already in memory.
    void indexArchiveBytes(Archive& archive, Bytes bytes);

    // A stream over the entry named `name` (its path inside the archive); false when there is no
    // such entry. The stream stays valid after later opens and after the store is gone.
    [[nodiscard]] bool openEntry(Archive& archive, const std::string& name, std::shared_ptr<wxInputStream>& out);

    // From "levels.pig" (entry name + ".dat") when it was loaded, else the loose file
    // "levels/<name>.dat" (the name's own folder and extension replaced); false when not found.
    [[nodiscard]] bool openLevel(const std::string& name, std::shared_ptr<wxInputStream>& out);
    // From "scripts.pig" (name + ".txt") when it was loaded, else "scripts/<name>.txt": false
    // (warned) when that is missing, is no regular file (a folder, a FIFO) or is a link that leads
    // out of the store's folder.
    [[nodiscard]] bool openScript(const std::string& name, std::shared_ptr<wxInputStream>& out);

    Archive& levels() { return archives[0]; }
    Archive& scripts() { return archives[1]; }
    // The indexed entry names of an archive, in hash order (for tools and tests).
    std::vector<std::string> entryNames(const Archive& archive) const;

private:
    // The loose file for `name` in `subfolder` with `extension`, or "" (with a warning) when the
    // name's file part is not a plain name.
    std::string loosePath(const std::string& name, const char* subfolder, const char* extension) const;

    std::string folder;
    Archive archives[2];
};

// The store the game reads through; replaced by the game controller when it makes its tasks.
extern std::shared_ptr<PigStore> gPigStore;
void setPigStore(std::shared_ptr<PigStore> store);

// openLevel and openScript on `gPigStore` (false, with a warning, before it exists).
[[nodiscard]] bool openLevel(const std::string& name, std::shared_ptr<wxInputStream>& out);
[[nodiscard]] bool openScript(const std::string& name, std::shared_ptr<wxInputStream>& out);
