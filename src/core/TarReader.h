#pragma once
// Walks a tar archive held in memory and yields its files, one at a time, as stretches of the
// archive's bytes. Every length and offset in the archive is checked against the bytes present
// before it is used and each header lies strictly after the one before, so no input can make the
// walk loop, read outside the buffer or allocate more than the archive holds. Knows ustar name
// prefixes, GNU long names, pax path, link path and size records, hard links (resolved to the
// file they name earlier in the archive) and the GNU and pax sparse forms (expanded). Not
// thread-safe; the archive's bytes must outlive the reader and the files it yields.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One stored stretch of a file: `length` bytes at `offset` in the file, kept at `source` in the
// archive.
struct TarExtent
{
    uint64_t offset = 0;
    uint64_t length = 0;
    uint64_t source = 0;
};

// A file of the archive. Its bytes are the extents in file order; what lies between or after them
// (the holes of a sparse file) reads as zeros. The list is shared, never copied: hard links to a
// file, the reader's table of earlier files, the store's index and every stream opened on the file
// hold the one list, so a sparse file of many pieces costs its pieces once however often it is
// linked or opened (an archive asks for no more memory than its own bytes can describe).
struct TarFile
{
    std::string name; // path inside the archive, forward slashes, without a leading "./" or "/"
    uint64_t size = 0;
    std::shared_ptr<const std::vector<TarExtent>> extents = std::make_shared<const std::vector<TarExtent>>();
};

class TarReader
{
public:
    // A sparse file may expand to at most this many bytes; stage files and scripts are far
    // smaller, and a larger claim would only make a reader of the entry spin over zeros.
    static constexpr uint64_t kMaxExpandedSize = uint64_t(64) << 20;

    // `label` names the archive in warnings ("levels.pig").
    TarReader(std::span<const uint8_t> archive, std::string label);

    // The next file, or false at the end of the archive or where it is damaged. Entries that are
    // not files (folders, devices) are passed over; symbolic links, hard links to nothing before
    // them, sparse files that cannot be expanded and entries of unknown types are passed over with
    // a warning.
    [[nodiscard]] bool next(TarFile& out);

    // Set once the walk stopped at damage: where and why.
    bool damaged() const { return !damageReason.empty(); }
    uint64_t damageOffset() const { return damageAt; }
    const std::string& damage() const { return damageReason; }

private:
    struct Pending; // what extended headers and long-name records say about the next header
    bool fail(uint64_t at, std::string reason);
    bool readMetadata(char type, std::span<const uint8_t> data, uint64_t at, Pending& pending);
    void warnSkipped(const std::string& name, const std::string& why) const;

    std::span<const uint8_t> bytes;
    std::string label;
    uint64_t pos = 0;
    bool finished = false;
    uint64_t damageAt = 0;
    std::string damageReason;
    // Files met so far by name, for hard links (the latest of a name, as extraction would leave it).
    std::unordered_map<std::string, TarFile> earlier;
};

// The one reader of numbers in tar archives. A header field (`paxDecimal` false) is octal
// (leading spaces, digits, then only spaces and NULs; no digits reads as 0) or, with the top bit
// of its first byte set, big-endian base-256. A pax value (`paxDecimal` true) is decimal digits
// and nothing else. Nothing for any other text, a negative base-256 value or one past 64 bits.
std::optional<uint64_t> parseTarNumber(std::string_view text, bool paxDecimal);
