// The level file around its header: the objects chunk and its damaged forms, the writer, the
// compressed form and the names a stage may have.
#include "world/LevelFile.h"

#include "support/AllocationWatch.h"
#include "support/LogCapture.h"
#include "support/StageEdit.h"
#include "support/StageFolder.h"
#include "support/TempFolder.h"
#include "tiles/TileMap.h"
#include "world/BaseWorld.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

ObjectRecord record(ObjectType kind, int32_t col, int32_t row, std::string blob)
{
    return {kind, col, row, Bytes(blob.begin(), blob.end())};
}

// The reader's cases take their bytes from the real writer, so the two are tested against each
// other. The layout is eight bytes of head (tag and count), then 16 bytes and the blob for each
// record: three records with four-byte blobs make 8 + 3 * 20 = 68 bytes.
Bytes chunkOf(const std::vector<ObjectRecord>& records)
{
    Bytes out;
    writeObjectsChunk(out, records);
    return out;
}

// Overwrites four bytes in place, lowest byte first, as the objects chunk and the gzip trailer
// store their words: 5 becomes 05 00 00 00. It does not grow the buffer, so at + 4 must not pass
// the end.
void putWord(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// zlib's own compressor, with a gzip header (31) or a zlib one (15).
Bytes deflated(const Bytes& plain, int windowBits)
{
    z_stream z {};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound depends on the settings just given, so it is asked after deflateInit2. With
    // that much room a single call with Z_FINISH ends the stream, and no loop for further output
    // is needed.
    Bytes out(deflateBound(&z, uLong(plain.size())) + 32);
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = uInt(plain.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace

TEST(LevelFile, ObjectsChunkReadsEveryRecordAndStopsBeforeTheTail)
{
    Bytes file = {0xAA, 0xBB}; // the chunk need not start the buffer
    const Bytes chunk = chunkOf({record(15, 3, 4, "gem"), record(44, -1, 7, ""), record(91, 0, 0, "lore!")});
    file.insert(file.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(std::string(chunk.begin(), chunk.begin() + 4), "1jbo");
    const size_t tailAt = file.size();
    // The tail must be neither taken for a fourth record nor skipped: end has to name its first
    // byte, for whoever reads on from there.
    file.insert(file.end(), {'t', 'a', 'i', 'l'});

    const auto read = readObjectsChunk(file, 2, "ok.dat");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->complete);
    EXPECT_EQ(read->end, tailAt);
    ASSERT_EQ(read->records.size(), 3u);
    EXPECT_EQ(read->records[0].kind, 15);
    EXPECT_EQ(read->records[0].col, 3);
    EXPECT_EQ(std::string(read->records[0].blob.begin(), read->records[0].blob.end()), "gem");
    EXPECT_EQ(read->records[1].col, -1);
    EXPECT_TRUE(read->records[1].blob.empty());
    EXPECT_EQ(std::string(read->records[2].blob.begin(), read->records[2].blob.end()), "lore!");
}

TEST(LevelFile, DamagedObjectsChunksAreRefusedOrCutWithAWarning)
{
    const Bytes good = chunkOf({record(1, 0, 0, "abcd"), record(2, 1, 1, "efgh"), record(3, 2, 2, "ijkl")});
    constexpr size_t kFirst = 8; // first record
    constexpr size_t kRecord = 16 + 4;
    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool refused; // nothing comes back
        size_t kept; // records kept when not refused
        const char* warning;
    };
    // The records start at 8, 28 and 48. A record's length word lies 12 bytes into its head, so
    // the second one's is at 40. Cutting to 8 + 40 + 10 = 58 bytes ends inside the third head,
    // while dropping one byte leaves that head whole and its blob short. A damaged tag or chunk
    // head gives nothing; damage further on keeps the records before it.
    const Case cases[] = {
        {"tag that is not obj1", [](Bytes& b) { b[0] = 'x'; }, true, 0, "instead of \"obj1\""},
        {"head cut inside the count", [](Bytes& b) { b.resize(6); }, true, 0, "head is cut short"},
        {"no bytes at all", [](Bytes& b) { b.clear(); }, true, 0, "head is cut short"},
        {"count larger than the records", [](Bytes& b) { putWord(b, 4, 5); }, false, 3,
            "object record 3 at byte 68 runs past the end"},
        {"count near 2^32 with nothing behind it",
            [](Bytes& b) {
                b.resize(8);
                putWord(b, 4, 0xFFFFFFFF);
            },
            false, 0, "announces 4294967295 records, more than the 65536 any stage may hold"},
        {"second record's length runs past the end", [](Bytes& b) { putWord(b, kFirst + kRecord + 12, 1000); }, false,
            1, "object record 1 at byte 28 runs past the end"},
        {"length of 2^32-1", [](Bytes& b) { putWord(b, kFirst + 12, 0xFFFFFFFF); }, false, 0,
            "object record 0 at byte 8"},
        {"last record's head cut", [](Bytes& b) { b.resize(kFirst + 2 * kRecord + 10); }, false, 2,
            "object record 2 at byte 48"},
        {"last record's blob one byte short", [](Bytes& b) { b.pop_back(); }, false, 2, "object record 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        c.damage(bytes);
        LogCapture log;
        const auto read = readObjectsChunk(bytes, 0, "bad.dat");
        EXPECT_TRUE(log.contains("bad.dat")) << log.joined();
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        if (c.refused) {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->complete) << "a cut chunk leaves nothing that could be a replay";
        EXPECT_EQ(read->records.size(), c.kept);
        EXPECT_LE(read->end, bytes.size());
    }
}

TEST(LevelFile, WriterLaysOutHeaderTilesObjectsAndTail)
{
    BaseWorld world;
    world.tiles().resize(3, 2);
    TileCell cell;
    cell.type = 5;
    world.tiles().setTileCell(2, 1, cell);
    editStage(world, [&](StageSettings& s) {
        s.startCol = 1;
        s.music = 9;
    });
    // Two of the three objects are of kind 15, the kind counted as gem holder, with another kind
    // between them, so the header must say 2 and not the number of objects.
    const std::vector<ObjectRecord> objects = {record(15, 0, 0, ""), record(1, 1, 0, "x"), record(15, 2, 0, "")};
    const Bytes file = writeLevelFile(world, objects);

    const auto header = LevelHeader::read(file, "w.dat");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->gemHolderCount, 2u) << "the writer counts the gem holders";
    EXPECT_EQ(header->startCol, 1u);
    EXPECT_EQ(header->music, 9);
    TileMap tiles;
    // The parts are found by walking the file: the tiles begin behind the long header, and load
    // returns where they end, which is where the objects chunk must begin.
    const auto end = tiles.load(file, LevelHeader::kLongSize, TileMap::OnLoad::Skip);
    ASSERT_TRUE(end);
    EXPECT_EQ(tiles.tileAt(2, 1).type, 5);
    const auto chunk = readObjectsChunk(file, *end, "w.dat");
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->records.size(), 3u);
    EXPECT_EQ(chunk->end, file.size());

    const Bytes tail = {1, 2, 3};
    const Bytes withTail = writeLevelFile(*header, tiles, objects, tail);
    EXPECT_EQ(withTail.size(), file.size() + 3);
    EXPECT_EQ(std::memcmp(withTail.data(), file.data(), file.size()), 0);

    TempFolder folder;
    ASSERT_TRUE(saveLevelFile(folder.file("w.dat"), file));
    EXPECT_EQ(readLevelPath(folder.file("w.dat")), file);
}

TEST(LevelFile, GzipLevelsAreInflatedWhateverTheirHeader)
{
    const Bytes level = levelBytes(LevelHeader(), "..##..\n######");
    TempFolder folder;
    // windowBits tells zlib two things: 15 is the largest window, and 16 added to it asks for a
    // gzip header in place of the zlib one. Both streams are stored under the same .gzip name, so
    // the reader has to tell them apart by content.
    for (int windowBits : {15 + 16, 15}) {
        const Bytes packed = deflated(level, windowBits);
        folder.write("a.gzip", std::string(packed.begin(), packed.end()));
        EXPECT_EQ(readLevelPath(folder.file("a.gzip")), level) << windowBits;
    }
    // Any other extension is read as it is.
    folder.write("a.bin", std::string(level.begin(), level.end()));
    EXPECT_EQ(readLevelPath(folder.file("a.bin")), level);
    EXPECT_FALSE(readLevelPath(folder.file("missing.gzip")));
}

// The packer the demo content and the benchmarks use writes the header asked for, at any effort,
// and what it packs reads back whole; an effort zlib does not know is refused with a warning.
TEST(LevelFile, PackedLevelsReadBackWithEitherHeader)
{
    Bytes level = levelBytes(LevelHeader(), "..##..\n######\n#....#");
    level.resize(level.size() + 5000, 0x5A);
    for (int effort : {0, 6, 9}) {
        const auto gzip = deflateLevel(level, effort);
        ASSERT_TRUE(gzip) << effort;
        // A gzip stream starts with 1F 8B. A zlib stream has no such mark; the low four bits of
        // its first byte hold the method, 8 for deflate, which is what the check further down
        // looks at.
        EXPECT_EQ(Bytes(gzip->begin(), gzip->begin() + 2), (Bytes {0x1F, 0x8B})) << effort;
        EXPECT_EQ(inflateLevel(*gzip, "a.gzip"), level) << effort;
        const auto zlib = deflateLevel(level, effort, PackedHeader::Zlib);
        ASSERT_TRUE(zlib) << effort;
        EXPECT_EQ((*zlib)[0] & 0x0F, Z_DEFLATED) << effort;
        EXPECT_EQ(inflateLevel(*zlib, "a.gzip"), level) << effort;
    }
    // Empty input is still valid: it packs to a stream without content and reads back as an empty
    // level that is present, unlike the empty optional of a refusal.
    EXPECT_TRUE(deflateLevel(Bytes {}).has_value());
    EXPECT_EQ(inflateLevel(*deflateLevel(Bytes {}), "empty.gzip"), Bytes {});
    LogCapture log;
    EXPECT_FALSE(deflateLevel(level, 42));
    EXPECT_TRUE(log.contains("could not be packed")) << log.joined();
}

TEST(LevelFile, BrokenOrOversizedCompressedLevelsAreRefused)
{
    const Bytes level = levelBytes(LevelHeader(), "####\n####");
    const Bytes packed = deflated(level, 31);
    struct Case
    {
        const char* what;
        Bytes input;
        size_t limit;
        const char* warning;
    };
    Bytes cut = packed;
    cut.resize(cut.size() / 2);
    Bytes flipped = packed;
    flipped[flipped.size() / 2] ^= 0xFF;
    // A mebibyte of zeros packs to a small fraction of its size, so a short input runs far past
    // the 4096-byte limit. After the loop the same data is read with a limit of exactly its
    // length, which must succeed: the limit is inclusive.
    const Bytes zeros(1 << 20, 0);
    const Case cases[] = {
        {"stream cut in half", cut, kMaxLevelBytes, "broken or cut short"},
        {"damaged in the middle", flipped, kMaxLevelBytes, "not read"},
        {"not compressed at all", level, kMaxLevelBytes, "broken or cut short"},
        {"empty", {}, kMaxLevelBytes, "broken or cut short"},
        {"inflates past the limit", deflated(zeros, 31), 4096, "past the size limit"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(inflateLevel(c.input, "x.gzip", c.limit)) << c.what;
        EXPECT_TRUE(log.contains(c.warning)) << c.what << ": " << log.joined();
    }
    EXPECT_EQ(inflateLevel(deflated(zeros, 31), "x.gzip", zeros.size()), zeros) << "exactly the limit is allowed";
}

// A small stream that inflates past the level size limit is refused without the output ever
// being given more than the limit in one allocation (growing by plain doubling, the vector would
// take up to twice what it grows to).
TEST(LevelFile, InflatingPastTheLimitNeverAllocatesPastIt)
{
    const Bytes zeros(kMaxLevelBytes + (1 << 20), 0);
    const Bytes packed = deflateLevel(zeros, 1).value();
    ASSERT_LT(packed.size(), size_t(1) << 20) << "a small file that lies about its size";
    LogCapture log;
    // The watch starts after zeros is made, since that buffer is itself larger than the limit and
    // would break the bound if it were counted.
    AllocationWatch watch;
    EXPECT_FALSE(inflateLevel(packed, "lie.gzip"));
    // Taken before the log is searched, so that strings built for the checks and their messages do
    // not count.
    const size_t largest = watch.largestAllocation();
    EXPECT_TRUE(log.contains("inflates past the size limit")) << log.joined();
    if (AllocationWatch::available()) {
        EXPECT_LE(largest, kMaxLevelBytes);
    }
}

// A gzip level's output is sized once from the length its trailer gives. The trailer is the
// file's to lie about: a wrong one must cost neither a wrong level nor an allocation larger than
// the stream could fill (zlib refuses a stream whose trailer does not match what it inflated).
TEST(LevelFile, GzipTrailerSizesTheOutputOnceAndALyingOneCostsNothing)
{
    TileMap map(256, 256);
    for (int32_t row = 0; row < 256; ++row)
        for (int32_t col = 0; col < 256; ++col) {
            TileCell cell;
            cell.type = uint16_t((col * 7 + row) % 5);
            map.setTileCell(col, row, cell);
        }
    const Bytes level = writeLevelFile(LevelHeader(), map, {});
    const Bytes packed = deflated(level, 31);
    const auto size = uint32_t(level.size());
    // A gzip stream ends with the unpacked length in four bytes, lowest first. The file is taken
    // by value, so packed keeps its true trailer for the other cases.
    const auto claiming = [](Bytes file, uint32_t length) {
        putWord(file, file.size() - 4, length);
        return file;
    };
    const Bytes tiny = deflated(Bytes(64, 7), 31);
    // A second member after the level: the reader takes the first, the trailer is the second's.
    Bytes twoMembers = packed;
    // The last four bytes now say 64, the length of tiny's content, while the first member unpacks
    // to the whole level; the output has to grow past that size and still come out right.
    twoMembers.insert(twoMembers.end(), tiny.begin(), tiny.end());
    ASSERT_LT(packed.size() * 4, size_t(size) / 3) << "the guess alone would not reach the level's size";
    struct Case
    {
        const char* what;
        Bytes file;
        bool read;
        size_t mostAllocated;
    };
    // The bounds follow what the trailer can be believed to say. A true length allows one exact
    // allocation. A length that is too short, zero or past the limit is no help, so growth may
    // reach twice the level. Three times the level may be taken at its word until the stream ends.
    // Deflate gives about 1032 bytes for one at most, so tiny cannot fill kMaxLevelBytes and may
    // cost no more than 64 KiB.
    const Case cases[] = {
        {"the true length", packed, true, size},
        {"a shorter length", claiming(packed, size / 3), false, size_t(size) * 2},
        {"a longer length", claiming(packed, size * 3), false, size_t(size) * 3},
        {"no length", claiming(packed, 0), false, size_t(size) * 2},
        {"a length past the size limit", claiming(packed, uint32_t(kMaxLevelBytes) + 1), false, size_t(size) * 2},
        {"a length the stream could not give", claiming(tiny, uint32_t(kMaxLevelBytes)), false, 1 << 16},
        {"the length of a second member", twoMembers, true, size_t(size) * 2},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        folder.write("t.gzip", std::string(c.file.begin(), c.file.end()));
        LogCapture log;
        AllocationWatch watch;
        const auto read = readLevelPath(folder.file("t.gzip"));
        const size_t largest = watch.largestAllocation();
        if (c.read) {
            EXPECT_EQ(read, level) << c.what;
        } else {
            EXPECT_FALSE(read) << c.what;
            EXPECT_TRUE(log.contains("t.gzip: the compressed level is broken")) << c.what << ": " << log.joined();
        }
        if (AllocationWatch::available()) {
            EXPECT_LE(largest, c.mostAllocated) << c.what;
        }
    }
    if (AllocationWatch::available()) {
        AllocationWatch watch;
        // Called on bytes in memory, without reading a file, so an exact size can be demanded
        // where the loop only sets an upper bound.
        ASSERT_TRUE(inflateLevel(packed, "t.gzip"));
        EXPECT_EQ(watch.largestAllocation(), level.size()) << "a true length is allocated once, exactly";
    }
}

// A count past the most objects a stage may hold is refused before a record is read or any
// memory is reserved for them, even when the records are really there.
TEST(LevelFile, ObjectCountPastTheStageLimitIsRefusedUnread)
{
    // Empty blobs keep each record at 16 bytes, so the chunk is 8 + 65537 * 16 = 1048600 bytes
    // long with every record present. The refusal can therefore come only from the count, not from
    // a chunk that ends early.
    std::vector<ObjectRecord> records(kMaxLevelObjects + 1, record(1, 0, 0, ""));
    const Bytes many = chunkOf(records);
    LogCapture log;
    const auto read = readObjectsChunk(many, 0, "many.dat");
    // The result is present but flagged and empty, which lets a caller tell this case from a chunk
    // with a bad tag, which gives nothing.
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->tooMany);
    EXPECT_TRUE(read->records.empty());
    EXPECT_TRUE(log.contains("many.dat: the objects chunk announces 65537 records")) << log.joined();

    records.pop_back();
    const auto most = readObjectsChunk(chunkOf(records), 0, "most.dat");
    ASSERT_TRUE(most);
    EXPECT_FALSE(most->tooMany);
    EXPECT_EQ(most->records.size(), size_t(kMaxLevelObjects)) << "exactly the limit is read";
}

TEST(LevelFile, StageNamesFromDataArePlainNames)
{
    struct Case
    {
        const char* name;
        bool plain;
        bool path;
    };
    // plain and path are not opposites. An extension or a slash of either kind makes a path, but
    // an empty name, ".." and a name with a line break are neither, and both functions must turn
    // them down.
    const Case cases[] = {
        {"op01", true, false},
        {"w1", true, false},
        {"fast_travel", true, false},
        {"a stage-2", true, false},
        {"", false, false},
        {"w1.dat", false, true},
        {"levels/w1", false, true},
        {"./levels/w1.dat", false, true},
        {"../secret", false, true},
        {"..", false, false},
        {"/etc/passwd", false, true},
        {"dir\\w1", false, true},
        {"cave.gzip", false, true},
        {"w1\n", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPlainStageName(c.name), c.plain) << c.name;
        EXPECT_EQ(isLevelPath(c.name), c.path) << c.name;
    }
    EXPECT_FALSE(isPlainStageName(std::string(200, 'a'))) << "bounded length";
    EXPECT_EQ(stageNameOfPath("./levels/cave.gzip"), "cave");
    EXPECT_EQ(stageNameOfPath("w1"), "w1");
}
