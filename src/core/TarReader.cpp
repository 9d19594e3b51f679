/*
 * Walks a tar archive held in memory and hands out its files one by one, as names, sizes and
 * extents that point into the archive instead of copied contents. Each call to next() reads on
 * from the shared position: extension headers fill a Pending record, whose values then override
 * those of the entry that follows. Regular and sparse files are delivered, hard links repeat an
 * earlier file's record, and other kinds are passed over. Damage to the archive's structure ends
 * the walk through fail(), while an entry that merely can't be used is skipped with a warning.
 */
#include "core/TarReader.h"

#include "core/Log.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint64_t kBlock = 512;

struct Field
{
    size_t at;
    size_t length;
};
constexpr Field kName {0, 100};
constexpr Field kSize {124, 12};
constexpr Field kChecksum {148, 8};
constexpr size_t kTypeAt = 156;
constexpr Field kLinkName {157, 100};
constexpr Field kMagic {257, 6};
constexpr Field kPrefix {345, 155};

// The old GNU sparse header: four (offset, length) pairs, a flag saying whether extension blocks
// of 21 more pairs follow the header, and the file's real size. Each extension block ends with the
// same flag.
constexpr size_t kOldGnuSparseAt = 386;
constexpr size_t kOldGnuSparsePairs = 4;
constexpr size_t kOldGnuExtendedAt = 482;
constexpr Field kOldGnuRealSize {483, 12};
// A pair is two 12-byte numbers. Four of them from 386 end at 482 and 21 from 0 end at 504, in
// both cases exactly where the flag sits.
constexpr size_t kSparsePairBytes = 24;
constexpr size_t kExtensionPairs = 21;
constexpr size_t kExtensionExtendedAt = 504;

constexpr char kRegular = '0';
constexpr char kRegularOld = '\0';
constexpr char kHardLink = '1';
constexpr char kSymLink = '2';
constexpr char kCharDevice = '3';
constexpr char kBlockDevice = '4';
constexpr char kFolder = '5';
constexpr char kFifo = '6';
constexpr char kContiguous = '7';
constexpr char kPaxHeader = 'x';
constexpr char kPaxGlobal = 'g';
constexpr char kGnuLongName = 'L';
constexpr char kGnuLongLink = 'K';
constexpr char kGnuSparse = 'S';
constexpr char kGnuDumpDir = 'D';
constexpr char kGnuVolume = 'V';

using SparseMap = std::vector<std::pair<uint64_t, uint64_t>>;

// The view points into the archive and is not bounds-checked here, so the block passed in must
// hold the whole field.
std::string_view raw(std::span<const uint8_t> block, Field f)
{
    return {reinterpret_cast<const char*>(block.data()) + f.at, f.length};
}

// A header text field: its bytes up to the first NUL.
std::string_view text(std::span<const uint8_t> block, Field f)
{
    const std::string_view field = raw(block, f);
    return field.substr(0, field.find('\0'));
}

bool allZero(std::span<const uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// The outer remainder leaves exact multiples alone: 700 becomes 700 + 324 = 1024, while 1024 gets
// (512 - 0) % 512 = 0 added.
uint64_t roundToBlock(uint64_t n) { return n + (kBlock - n % kBlock) % kBlock; }

// The header's sum with its checksum field read as spaces, unsigned as the format says or signed
// as some old writers made it.
bool checksumMatches(std::span<const uint8_t> header)
{
    const auto stored = parseTarNumber(raw(header, kChecksum), false);
    if (!stored)
        return false;
    // The two sums differ only when a byte is 0x80 or above: 0xE9 adds 233 to one and takes 23
    // from the other. A negative signed sum is ruled out before the cast, which would turn it into
    // a huge number.
    uint64_t unsignedSum = 0;
    int64_t signedSum = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        const bool inField = i >= kChecksum.at && i < kChecksum.at + kChecksum.length;
        const uint8_t b = inField ? uint8_t(' ') : header[i];
        unsignedSum += b;
        signedSum += int8_t(b);
    }
    return *stored == unsignedSum || (signedSum >= 0 && *stored == uint64_t(signedSum));
}

// Types whose size field says nothing about data: no data follows their header, whatever it claims.
bool carriesData(char type)
{
    switch (type) {
    case kHardLink:
    case kSymLink:
    case kCharDevice:
    case kBlockDevice:
    case kFolder:
    case kFifo:
        return false;
    default:
        // Unknown types count as having data, so that next() steps over their contents and finds
        // the following header.
        return true;
    }
}

// Drops the leading "/" and "./" parts and a trailing "/" (which marks a folder).
std::string normalName(std::string_view name, bool& folder)
{
    // For example "./a/b/" gives "a/b" with `folder` set. The trailing slashes go first, so "./"
    // is already "." when the loop runs; the last line turns that into an empty name.
    folder = !name.empty() && name.back() == '/';
    while (!name.empty() && name.back() == '/')
        name.remove_suffix(1);
    for (;;) {
        if (name.starts_with('/'))
            name.remove_prefix(1);
        else if (name.starts_with("./"))
            name.remove_prefix(2);
        else
            break;
    }
    return name == "." ? std::string() : std::string(name);
}

std::string headerName(std::span<const uint8_t> header)
{
    // Only POSIX ustar headers ("ustar" and a NUL) have the prefix field; GNU headers use those
    // bytes for other things.
    const std::string_view name = text(header, kName);
    const std::string_view prefix = text(header, kPrefix);
    // The explicit length of 6 keeps the NUL in the comparison; without it the view would stop
    // after "ustar". Prefix "usr/share" and name "doc/a.txt" join to "usr/share/doc/a.txt".
    if (raw(header, kMagic) == std::string_view("ustar\0", 6) && !prefix.empty())
        return std::string(prefix) + "/" + std::string(name);
    return std::string(name);
}

// Appends the pairs of a comma-separated "offset,length,..." list; false when it is not one.
bool parseSparseList(std::string_view list, SparseMap& map)
{
    // The numbers are gathered before any pair is appended, so a malformed list leaves `map`
    // untouched. "0,512,4096,100" yields (0, 512) and (4096, 100); an odd count is refused.
    std::vector<uint64_t> numbers;
    for (;;) {
        const size_t comma = list.find(',');
        const auto n = parseTarNumber(list.substr(0, comma), true);
        if (!n)
            return false;
        numbers.push_back(*n);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    if (numbers.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < numbers.size(); i += 2)
        map.emplace_back(numbers[i], numbers[i + 1]);
    return true;
}

// Reads the (offset, length) pairs of an old GNU sparse header or extension block; the list ends
// at the first pair whose offset field is empty. False when a pair is not made of numbers.
bool readOldGnuPairs(std::span<const uint8_t> block, size_t at, size_t count, SparseMap& map)
{
    for (size_t i = 0; i < count; ++i) {
        const size_t pair = at + i * kSparsePairBytes;
        if (block[pair] == 0)
            break;
        const auto offset = parseTarNumber(raw(block, {pair, 12}), false);
        const auto length = parseTarNumber(raw(block, {pair + 12, 12}), false);
        if (!offset || !length)
            return false;
        map.emplace_back(*offset, *length);
    }
    return true;
}

// One decimal number and its line feed from the map at the start of a sparse file's data (the
// pax 1.0 form); advances `p`.
std::optional<uint64_t> readMapLine(std::span<const uint8_t> data, uint64_t& p)
{
    const auto* begin = reinterpret_cast<const char*>(data.data());
    const std::string_view rest(begin + p, data.size() - p);
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    // Moves past the line feed even when the line turns out not to be a number. `p` never exceeds
    // the size of the data, so the next view is valid, if perhaps empty.
    p += end + 1;
    return parseTarNumber(rest.substr(0, end), true);
}

// Lays the stored bytes (`stored` of them from `source` in the archive) out as the extents of a
// file of `realSize` bytes; an empty text when it fits, else why not.
std::string expandSparse(const SparseMap& map, uint64_t realSize, uint64_t source, uint64_t stored, TarFile& file)
{
    if (realSize > TarReader::kMaxExpandedSize)
        return "is a sparse file that would expand to " + std::to_string(realSize) + " bytes";
    // `end` is where the previous pair stopped in the expanded file, `used` the archive bytes
    // handed out so far. With 612 bytes stored from 1536, the pairs (0, 512) and (4096, 100)
    // become extents that read from 1536 and from 2048; the gap between them belongs to no extent.
    uint64_t end = 0;
    uint64_t used = 0;
    std::vector<TarExtent> extents;
    for (const auto& [offset, length] : map) {
        // Offsets must rise, since one below the previous end is refused. The size test subtracts
        // because offset + length could wrap around 64 bits; length is compared with realSize
        // first so that the subtraction can't wrap either.
        if (offset < end || length > realSize || offset > realSize - length)
            return "is a sparse file whose map overlaps itself or runs past its size";
        if (length > stored - used)
            return "is a sparse file whose map claims more bytes than it stores";
        // A pair of length zero needs no extent, but it has passed the same checks and still moves
        // `end`.
        if (length > 0)
            extents.push_back({offset, length, source + used});
        used += length;
        end = offset + length;
    }
    if (used != stored)
        return "is a sparse file whose map and stored bytes disagree";
    // The file is filled in only after the whole map has been accepted, so a refused map leaves it
    // unchanged.
    file.size = realSize;
    file.extents = std::make_shared<const std::vector<TarExtent>>(std::move(extents));
    return {};
}

} // namespace

// Reads either a pax decimal, where each character must be a digit and an empty text is refused,
// or a header number, which is octal text or base-256. Values that don't fit 64 bits give no
// result.
std::optional<uint64_t> parseTarNumber(std::string_view text, bool paxDecimal)
{
    uint64_t value = 0;
    if (paxDecimal) {
        if (text.empty())
            return std::nullopt;
        for (const char c : text) {
            // Tests before multiplying whether value * 10 + digit would still fit.
            if (c < '0' || c > '9' || value > (UINT64_MAX - uint64_t(c - '0')) / 10)
                return std::nullopt;
            value = value * 10 + uint64_t(c - '0');
        }
        return value;
    }
    if (!text.empty() && (uint8_t(text[0]) & 0x80)) {
        // Base-256: the bits after the marker bit, big-endian; the second bit set means negative.
        if (uint8_t(text[0]) & 0x40)
            return std::nullopt;
        value = uint8_t(text[0]) & 0x3F;
        for (size_t i = 1; i < text.size(); ++i) {
            // A set bit in the top byte would be lost by the shift below.
            if (value >> 56)
                return std::nullopt;
            value = (value << 8) | uint8_t(text[i]);
        }
        return value;
    }
    // Octal text may have leading spaces and end in spaces or NULs: "00000001750" and a NUL is 512
    // + 7 * 64 + 5 * 8 = 1000. A blank field reads as 0, not as an error.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '7'; ++i) {
        // Multiplying by 8 shifts by three bits, so the top three must still be clear.
        if (value >> 61)
            return std::nullopt;
        value = value * 8 + uint64_t(text[i] - '0');
    }
    for (; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\0')
            return std::nullopt;
    return value;
}

// What the extension headers have said about the next entry. An unset value means that the entry's
// own header decides.
struct TarReader::Pending
{
    std::optional<std::string> longName; // GNU long-name record
    std::optional<std::string> longLink;
    std::optional<std::string> path; // pax records
    std::optional<std::string> linkPath;
    // Counts the bytes stored in the archive; `realSize` below is the length of the expanded
    // sparse file.
    std::optional<uint64_t> size;
    // pax sparse records: any of them makes the next file sparse
    bool sparse = false;
    // A bad sparse record costs only its own file: the reason is kept here until next() reaches
    // that entry, so the rest of the archive can still be read.
    std::string sparseProblem;
    std::optional<std::string> sparseName;
    std::optional<uint64_t> realSize;
    std::optional<uint64_t> major;
    std::optional<uint64_t> minor;
    SparseMap map;
    std::optional<uint64_t> pendingOffset; // an offset record waiting for its length record
};

// The archive is borrowed, not copied, so it must stay alive and unchanged while the reader walks
// it. The label only introduces warnings.
TarReader::TarReader(std::span<const uint8_t> archive, std::string archiveLabel)
    : bytes(archive)
    , label(std::move(archiveLabel))
{
}

// Returns false so that callers can write `return fail(...)`. Setting `finished` makes each later
// call to next() return false at once; `at` is the offset of the header where the trouble began.
bool TarReader::fail(uint64_t at, std::string reason)
{
    damageAt = at;
    damageReason = std::move(reason);
    finished = true;
    return false;
}

void TarReader::warnSkipped(const std::string& name, const std::string& why) const
{
    logWarning(label + ": the entry \"" + name + "\" " + why + "; it is skipped");
}

bool TarReader::readMetadata(char type, std::span<const uint8_t> data, uint64_t at, Pending& pending)
{
    const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
    // The name is cut at its first NUL, as the stored data may include a terminator.
    if (type == kGnuLongName || type == kGnuLongLink) {
        (type == kGnuLongName ? pending.longName : pending.longLink) = std::string(all.substr(0, all.find('\0')));
        return true;
    }
    if (type != kPaxHeader)
        return true; // global pax records set nothing this store uses
    // Records are "<length> <key>=<value>\n", the length counting the whole record.
    std::string_view rest = all;
    while (!rest.empty() && rest[0] != '\0') {
        const size_t space = rest.find(' ');
        const auto length
            = space == std::string_view::npos ? std::nullopt : parseTarNumber(rest.substr(0, space), true);
        // The shortest record has a one-letter key and an empty value, which is the space's index
        // plus four bytes. The length is checked against `rest` before it is used as an index.
        if (!length || *length > rest.size() || *length < space + 4 || rest[*length - 1] != '\n')
            return fail(at, "an extended header holds a malformed record");
        // Leaves out the length, the space and the line feed: in "12 path=a/b\n" the space is at
        // 2, so 12 - 2 - 2 = 8 characters remain, "path=a/b".
        const std::string_view record = rest.substr(space + 1, *length - space - 2);
        rest.remove_prefix(*length);
        const size_t equals = record.find('=');
        if (equals == std::string_view::npos || equals == 0)
            return fail(at, "an extended header holds a malformed record");
        const std::string_view key = record.substr(0, equals);
        const std::string_view value = record.substr(equals + 1);
        // Parsed for every key, but a value that is not a number matters only to the keys that
        // need one.
        const auto number = parseTarNumber(value, true);
        // An empty value withdraws an earlier record of the same key, so the header's field
        // applies again.
        const auto setText = [&](std::optional<std::string>& target) {
            target = value.empty() ? std::nullopt : std::optional<std::string>(value);
        };
        if (key == "path") {
            setText(pending.path);
        } else if (key == "linkpath") {
            setText(pending.linkPath);
        } else if (key == "size") {
            if (value.empty())
                pending.size.reset();
            else if (!number)
                return fail(at, "an extended header gives the size \"" + std::string(value) + "\"");
            else
                pending.size = number;
        } else if (key.starts_with("GNU.sparse.")) {
            pending.sparse = true;
            const std::string_view what = key.substr(11);
            const bool numeric = what != "name" && what != "map";
            if (numeric && !number) {
                pending.sparseProblem = "is a sparse file with the record \"" + std::string(record) + "\"";
            } else if (what == "name") {
                setText(pending.sparseName);
            } else if (what == "realsize" || what == "size") {
                pending.realSize = number;
            } else if (what == "major") {
                pending.major = number;
            } else if (what == "minor") {
                pending.minor = number;
            } else if (what == "map") {
                if (!parseSparseList(value, pending.map))
                    pending.sparseProblem = "is a sparse file with a malformed map";
            } else if (what == "offset") {
                // This form of the map comes as alternating records: an offset of 4096 followed by
                // numbytes of 100 adds the pair (4096, 100). The offset is dropped once used, so a
                // second length without a new offset is a problem.
                pending.pendingOffset = number;
            } else if (what == "numbytes") {
                if (!pending.pendingOffset)
                    pending.sparseProblem = "is a sparse file with a length record before its offset";
                else
                    pending.map.emplace_back(*pending.pendingOffset, *number);
                pending.pendingOffset.reset();
            }
        }
    }
    return true;
}

// Returns true with `out` filled for a file, and false at the end or on damage, which fail()
// records. Extension headers and skipped entries are consumed inside the loop, so one call may
// pass many headers.
bool TarReader::next(TarFile& out)
{
    Pending pending;
    while (!finished) {
        const uint64_t at = pos;
        // An archive may stop without an end block, as long as what is left is empty or zero.
        // `pos` never passes the end, so the subtraction can't wrap.
        if (bytes.size() - pos < kBlock) {
            finished = true;
            if (!allZero(bytes.subspan(pos)))
                return fail(at, "the archive ends inside a header");
            return false;
        }
        const auto header = bytes.subspan(pos, kBlock);
        if (allZero(header)) {
            finished = true; // the end-of-archive block; whatever follows is not read
            return false;
        }
        if (!checksumMatches(header))
            return fail(at, "a header's checksum does not match");
        pos += kBlock; // every header moves the walk forward by at least one block
        const char type = char(header[kTypeAt]);
        const bool metadata = type == kPaxHeader || type == kPaxGlobal || type == kGnuLongName || type == kGnuLongLink;

        auto size = parseTarNumber(raw(header, kSize), false);
        if (!size)
            return fail(at, "a header's size field is not a number");
        // A pax size replaces the header's, but not for another extension header, whose own length
        // must be used to step over it.
        if (!metadata && pending.size)
            size = pending.size;

        SparseMap oldGnuMap;
        bool oldGnuMapOk = true;
        if (type == kGnuSparse) {
            oldGnuMapOk = readOldGnuPairs(header, kOldGnuSparseAt, kOldGnuSparsePairs, oldGnuMap);
            // Extension blocks lie between the header and the data, so each is stepped over even
            // after a bad pair; otherwise the data would start at the wrong place.
            for (bool extended = header[kOldGnuExtendedAt] != 0; extended;) {
                if (bytes.size() - pos < kBlock)
                    return fail(at, "the archive ends inside a sparse file's map");
                const auto block = bytes.subspan(pos, kBlock);
                pos += kBlock;
                oldGnuMapOk = oldGnuMapOk && readOldGnuPairs(block, 0, kExtensionPairs, oldGnuMap);
                extended = block[kExtensionExtendedAt] != 0;
            }
        }

        const uint64_t dataSize = carriesData(type) ? *size : 0;
        const uint64_t left = bytes.size() - pos;
        if (dataSize > left)
            return fail(at,
                "an entry claims " + std::to_string(dataSize) + " bytes of data where " + std::to_string(left)
                    + " are left");
        const uint64_t dataStart = pos;
        const auto data = bytes.subspan(pos, dataSize);
        // 700 bytes of data move the walk by 1024. Moving on here, before the entry is judged,
        // lets every `continue` below land on the next header.
        pos += std::min(roundToBlock(dataSize), left); // the last entry's padding may be cut off

        if (metadata) {
            if (!readMetadata(type, data, at, pending))
                return false;
            continue;
        }

        std::string stored;
        // The sparse name goes first because GNU tar stores a made-up path for sparse files in pax
        // archives.
        if (pending.sparseName)
            stored = *pending.sparseName;
        else if (pending.path)
            stored = *pending.path;
        else if (pending.longName)
            stored = *pending.longName;
        else
            stored = headerName(header);
        bool folder = false;
        std::string name = normalName(stored, folder);
        const std::string link = pending.linkPath ? *pending.linkPath
            : pending.longLink                    ? *pending.longLink
                                                  : std::string(text(header, kLinkName));
        // The records belong to this entry alone. They are cleared before the switch so that a
        // skipped entry doesn't pass them on to the next one.
        const Pending entry = std::move(pending);
        pending = Pending {};

        switch (type) {
        case kFolder:
        case kGnuDumpDir:
        case kGnuVolume:
            continue;
        case kSymLink:
            warnSkipped(name, "is a symbolic link to \"" + link + "\"");
            continue;
        case kCharDevice:
        case kBlockDevice:
        case kFifo:
            warnSkipped(name, "is a device or a pipe");
            continue;
        case kHardLink: {
            bool ignored = false;
            // Names are stored in `earlier` in normal form, so the link's target is normalised the
            // same way. Only files already delivered are found there, including links, so a link
            // to a link works.
            const auto target = earlier.find(normalName(link, ignored));
            if (target == earlier.end()) {
                warnSkipped(name, "is a link to \"" + link + "\", which is no file before it in the archive");
                continue;
            }
            TarFile file = target->second;
            file.name = name;
            earlier[name] = file;
            out = std::move(file);
            return true;
        }
        case kRegular:
        case kRegularOld:
        case kContiguous:
        case kGnuSparse:
            break;
        default:
            warnSkipped(name, std::string("has the unknown type '") + type + "'");
            continue;
        }
        if (folder)
            continue; // old archives mark folders by a trailing slash only
        // A stored name such as "." ends up empty here, so the warning shows the stored form.
        if (name.empty()) {
            warnSkipped(stored, "has no usable name");
            continue;
        }

        TarFile file;
        file.name = name;
        std::string problem;
        if (type == kGnuSparse) {
            const auto realSize = parseTarNumber(raw(header, kOldGnuRealSize), false);
            problem = !oldGnuMapOk || !realSize ? "is a sparse file with a malformed map"
                                                : expandSparse(oldGnuMap, *realSize, dataStart, dataSize, file);
        } else if (entry.sparse) {
            SparseMap map = entry.map;
            uint64_t source = dataStart;
            uint64_t storedBytes = dataSize;
            if (!entry.sparseProblem.empty()) {
                problem = entry.sparseProblem;
            } else if (entry.major && (*entry.major != 1 || entry.minor.value_or(0) != 0)) {
                problem = "is a sparse file of an unknown version";
            } else if (entry.major) {
                // Version 1.0 keeps its map at the start of the data, in decimal lines, padded to a block.
                uint64_t p = 0;
                const auto count = readMapLine(data, p);
                // The count comes from the archive and may be huge, but each pass uses up lines of
                // the data, so the loop stops with a problem once they run out.
                for (uint64_t i = 0; count && i < *count && problem.empty(); ++i) {
                    const auto offset = readMapLine(data, p);
                    const auto length = offset ? readMapLine(data, p) : std::nullopt;
                    if (!length)
                        problem = "is a sparse file with a malformed map";
                    else
                        map.emplace_back(*offset, *length);
                }
                if (!count)
                    problem = "is a sparse file with a malformed map";
                // The file's bytes start at the next block after the map: a map of 30 bytes moves
                // `source` on by 512 and leaves dataSize - 512 stored bytes.
                const uint64_t mapBytes = roundToBlock(p);
                if (problem.empty() && mapBytes > dataSize)
                    problem = "is a sparse file with a malformed map";
                source += mapBytes;
                // The minimum keeps the count from wrapping below zero when the map was found too
                // long.
                storedBytes -= std::min(mapBytes, storedBytes);
            }
            if (problem.empty() && !entry.realSize)
                problem = "is a sparse file without its real size";
            if (problem.empty())
                problem = expandSparse(map, *entry.realSize, source, storedBytes, file);
        } else {
            file.size = dataSize;
            if (dataSize > 0)
                file.extents = std::make_shared<const std::vector<TarExtent>>(1, TarExtent {0, dataSize, dataStart});
        }
        if (!problem.empty()) {
            warnSkipped(name, problem);
            continue;
        }
        // Recorded under its name for later hard links; a repeated name replaces the earlier file,
        // so links after it get the newer one.
        earlier[name] = file;
        out = std::move(file);
        return true;
    }
    return false;
}
