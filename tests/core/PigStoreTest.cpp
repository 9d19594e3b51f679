/*
 * Checks how a PigStore finds levels and scripts: in a tar archive when one loads, otherwise as
 * loose files in the levels and scripts folders. Tests that use an archive file build it first,
 * with makeTar for GNU tar's own output or TarBuilder for hand-made headers, and only then
 * construct the store, because the constructor reads the archives. The helpers level and script
 * turn a lookup into one string, and LogCapture collects the warnings. The makeTar tests need a
 * Unix shell with GNU tar.
 */
#include "core/PigStore.h"
#include "support/AllocationWatch.h"
#include "support/LogCapture.h"
#include "support/TarBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/stream.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Runs GNU tar in `folder` to make `archive` (relative to the folder) from `members`.
void makeTar(const TempFolder& folder, const std::string& archive, const std::string& options,
    const std::vector<std::string>& members)
{
    // Paths are in single quotes, so spaces and non-ASCII bytes pass through the shell, but a name
    // must not hold a single quote itself. The options stay unquoted so that they split into
    // separate arguments. Members are read relative to src, while the archive goes to the folder
    // above it.
    std::string command = "cd '" + folder.path() + "/src' && tar " + options + " -f '" + folder.file(archive) + "'";
    for (const auto& m : members)
        command += " '" + m + "'";
    // A fatal assertion leaves only this helper, not the calling test, which runs on after a
    // failed tar.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Collects a stream to its end in pieces of up to 256 bytes. LastRead says how much of the buffer
// is valid, and a read that yields nothing ends the loop. With full reads, an entry of 3000 bytes
// takes eleven pieces of 256 and one of 184.
std::string readAll(const std::shared_ptr<wxInputStream>& in)
{
    std::string text;
    char buffer[256];
    while (in->CanRead() || !in->Eof()) {
        in->Read(buffer, sizeof buffer);
        if (in->LastRead() == 0)
            break;
        text.append(buffer, in->LastRead());
    }
    return text;
}

// Gives the contents of a level, or a marker when the lookup fails, so that one string comparison
// checks both outcomes.
std::string level(PigStore& store, const std::string& name)
{
    std::shared_ptr<wxInputStream> in;
    if (!store.openLevel(name, in))
        return "<not found>";
    return readAll(in);
}

std::string script(PigStore& store, const std::string& name)
{
    std::shared_ptr<wxInputStream> in;
    if (!store.openScript(name, in))
        return "<not found>";
    return readAll(in);
}

// With ".dat" added, the part after the slash is 124 bytes, more than the 100 of ustar's name
// field, and ustar can split only at a slash. The next name splits into 80 and 64 bytes, which fit
// the prefix and the name.
const std::string kLongName = std::string(90, 'd') + "/" + std::string(120, 'n'); // past both ustar fields
// Too long for the name field alone: ustar splits it into its prefix and name fields.
const std::string kPrefixedName = std::string(80, 'p') + "/" + std::string(60, 'q');

// Writes `segments` (offset, text) into a file of `size` bytes that is otherwise a hole.
void writeSparse(const std::string& path, off_t size, const std::vector<std::pair<off_t, std::string>>& segments)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).close();
    std::filesystem::resize_file(path, size);
    // Opening for both reading and writing keeps the contents and the size. Opening for writing
    // alone would truncate the file and lose the hole.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& [offset, text] : segments) {
        f.seekp(offset);
        f << text;
    }
}

// Builds in memory what a reader must see once the holes are filled with zeros. Each text replaces
// as many bytes as it has, so the result keeps `size` bytes as long as each segment ends within
// it.
std::string expectedSparse(size_t size, const std::vector<std::pair<off_t, std::string>>& segments)
{
    std::string bytes(size, '\0');
    for (const auto& [offset, text] : segments)
        bytes.replace(size_t(offset), text.size(), text);
    return bytes;
}

} // namespace

TEST(PigStore, ArchiveFormatsFromGnuTar)
{
    struct Format
    {
        const char* options;
        // ustar has no way to store kLongName, so this keeps that member out of its run; the other
        // formats hold it in extra headers.
        bool longNames;
    };
    for (const Format f :
        {Format {"--format=ustar -c", false}, Format {"--format=gnu -c", true}, Format {"--format=pax -c", true},
            Format {"--format=posix -c --pax-option=exthdr.name=%d/PaxHeaders/%f", true}}) {
        SCOPED_TRACE(f.options);
        TempFolder dir;
        dir.write("src/w1.dat", "stage one");
        dir.write("src/world2/w2.dat", "stage two");
        dir.write("src/world2/deeper/w3.dat", "stage three");
        dir.write("src/intro.txt", "say hello");
        dir.write("src/st\xC3\xA4ge.dat", "umlaut");
        dir.write("src/latin\xE4.dat", "not UTF-8");
        dir.write("src/" + kPrefixedName + ".dat", "prefixed");
        // The leading "./" must not become part of the name, since the file is looked up as w1.
        // Naming the folder world2 makes tar add everything below it.
        std::vector<std::string> members {
            "./w1.dat", "world2", "intro.txt", "st\xC3\xA4ge.dat", "latin\xE4.dat", kPrefixedName + ".dat"};
        if (f.longNames) {
            dir.write("src/" + kLongName + ".dat", "long");
            members.push_back(kLongName + ".dat");
        }
        makeTar(dir, "levels.pig", f.options, members);
        dir.write("levels/loose.dat", "loose only");
        PigStore store(dir.path());
        ASSERT_TRUE(store.levels().loaded);
        EXPECT_FALSE(store.scripts().loaded);
        EXPECT_EQ(level(store, "w1"), "stage one");
        EXPECT_EQ(level(store, "world2/w2"), "stage two");
        EXPECT_EQ(level(store, "world2/deeper/w3"), "stage three");
        EXPECT_EQ(level(store, "w2"), "<not found>"); // inside a folder: found only with the folder
        EXPECT_EQ(level(store, "w1.dat"), "<not found>");
        EXPECT_EQ(level(store, "loose"), "<not found>"); // the archive hides the loose files
        if (f.longNames) {
            EXPECT_EQ(level(store, kLongName), "long");
        }
        EXPECT_EQ(level(store, kPrefixedName), "prefixed");
        EXPECT_EQ(level(store, "st\xC3\xA4ge"), "umlaut"); // names are hashed as the bytes stored
        EXPECT_EQ(level(store, "latin\xE4"), "not UTF-8");
        // Folders are not entries; every file is, under its path with forward slashes.
        EXPECT_EQ(store.entryNames(store.levels()).size(), f.longNames ? 8u : 7u);
    }
}

TEST(PigStore, LinksAndSparseFilesFromGnuTar)
{
    // Holes of 8 KiB and more between the data, so tar stores the file sparse on any block size;
    // six data stretches need more than the four pairs an old GNU header holds.
    std::vector<std::pair<off_t, std::string>> segments;
    // Data starts at 12288, 28672 and so on up to 94208, six bytes each, so the holes between two
    // stretches are 16378 bytes. The file size of 98404 leaves another hole after the last
    // stretch.
    for (int i = 0; i < 6; ++i)
        segments.emplace_back(off_t(i) * 16384 + 12288, "part " + std::to_string(i));
    const size_t sparseSize = 6 * 16384 + 100;
    const std::string sparseBytes = expectedSparse(sparseSize, segments);

    for (const char* options : {"--format=gnu --sparse -c", "--format=pax --sparse --sparse-version=0.0 -c",
             "--format=pax --sparse --sparse-version=0.1 -c", "--format=pax --sparse --sparse-version=1.0 -c",
             "--format=ustar -c"}) {
        SCOPED_TRACE(options);
        TempFolder dir;
        dir.write("src/w1.dat", "stage one");
        writeSparse(dir.file("src/sp.dat"), off_t(sparseSize), segments);
        std::filesystem::create_hard_link(dir.file("src/w1.dat"), dir.file("src/w1copy.dat"));
        std::filesystem::create_hard_link(dir.file("src/sp.dat"), dir.file("src/spcopy.dat"));
        std::filesystem::create_symlink("w1.dat", dir.file("src/w1link.dat"));
        const bool sparse = std::string(options).find("sparse") != std::string::npos;
        // tar stores the first name of a file with its data and later names as hard links to it,
        // so w1.dat and sp.dat must come before their copies.
        makeTar(dir, "levels.pig", options, {"w1.dat", "w1copy.dat", "w1link.dat", "sp.dat", "spcopy.dat"});
        // Makes sure tar really left the holes out; otherwise these runs would pass without
        // touching the sparse formats. The ustar run has no --sparse option and stores the zeros.
        if (sparse) {
            ASSERT_LT(std::filesystem::file_size(dir.file("levels.pig")), sparseSize) << "not stored sparse";
        }
        LogCapture log;
        PigStore store(dir.path());
        ASSERT_TRUE(store.levels().loaded);
        EXPECT_EQ(level(store, "w1"), "stage one");
        EXPECT_EQ(level(store, "w1copy"), "stage one"); // tar stores the second name as a hard link
        EXPECT_EQ(level(store, "w1link"), "<not found>");
        EXPECT_TRUE(
            log.contains("levels.pig: the entry \"w1link.dat\" is a symbolic link to \"w1.dat\"; it is skipped"))
            << log.joined();
        EXPECT_EQ(level(store, "sp"), sparseBytes); // expanded under its own name
        EXPECT_EQ(level(store, "spcopy"), sparseBytes);
        EXPECT_EQ(store.entryNames(store.levels()).size(), 4u)
            << ::testing::PrintToString(store.entryNames(store.levels()));
        EXPECT_FALSE(log.contains("damaged")) << log.joined();
    }
}

TEST(PigStore, EntriesThatCannotBeReadAreSkipped)
{
    TempFolder dir;
    // A sparse file expanding past what the store accepts, made by tar itself.
    writeSparse(dir.file("src/huge.dat"), off_t(TarReader::kMaxExpandedSize) + 1, {{100, "data"}});
    dir.write("src/w1.dat", "stage one");
    makeTar(dir, "tool.tar", "--format=pax --sparse -c", {"huge.dat", "w1.dat"});
    const std::string huge = dir.read("tool.tar");
    // huge.dat is one byte over the 67108864 the store accepts, yet its archive is small. The
    // refusal must therefore come from the size the entry claims, not from the amount of data
    // stored.
    ASSERT_LT(huge.size(), 100000u);

    const std::string w1 = TarBuilder().file("w1.dat", "stage one").bytes();
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* warning;
    };
    // Each archive has a readable w1.dat beside the entry to be refused. In the overlapping map
    // the pieces cover bytes 0 to 3 and 2 to 5; the map claiming too much gives one piece of 90
    // bytes while five are stored. The hand-built sparse cases expect the warning to use the name
    // from GNU.sparse.name, not the one in the file's header.
    const Case cases[] = {
        {"a sparse file too large to expand", huge,
            "\"huge.dat\" is a sparse file that would expand to 67108865 bytes"},
        {"a hard link to nothing before it",
            TarBuilder()
                .header("w2.dat", '1', TarBuilder::octal(0), "later.dat")
                .raw(w1)
                .file("later.dat", "x")
                .bytes(),
            "\"w2.dat\" is a link to \"later.dat\", which is no file before it"},
        {"a sparse map that overlaps itself",
            TarBuilder(w1)
                .pax({{"GNU.sparse.size", "100"}, {"GNU.sparse.map", "0,4,2,4"}, {"GNU.sparse.name", "w2.dat"}})
                .file("GNUSparseFile.1/w2.dat", "abcdefgh")
                .bytes(),
            "\"w2.dat\" is a sparse file whose map overlaps itself"},
        {"a sparse map claiming more than is stored",
            TarBuilder(w1)
                .pax({{"GNU.sparse.major", "1"}, {"GNU.sparse.minor", "0"}, {"GNU.sparse.realsize", "100"},
                    {"GNU.sparse.name", "w2.dat"}})
                .file("GNUSparseFile.1/w2.dat", TarBuilder::padded("1\n0\n90\n") + "short")
                .bytes(),
            "\"w2.dat\" is a sparse file whose map claims more bytes than it stores"},
        {"a sparse map with a count that lies",
            TarBuilder(w1)
                .pax({{"GNU.sparse.major", "1"}, {"GNU.sparse.minor", "0"}, {"GNU.sparse.realsize", "100"},
                    {"GNU.sparse.name", "w2.dat"}})
                .file("GNUSparseFile.1/w2.dat", "999999999999\n0\n5\n")
                .bytes(),
            "\"w2.dat\" is a sparse file with a malformed map"},
        {"a sparse file of an unknown version",
            TarBuilder(w1)
                .pax({{"GNU.sparse.major", "2"}, {"GNU.sparse.realsize", "4"}, {"GNU.sparse.name", "w2.dat"}})
                .file("GNUSparseFile.1/w2.dat", "abcd")
                .bytes(),
            "\"w2.dat\" is a sparse file of an unknown version"},
        {"a device", TarBuilder(w1).header("w2.dat", '3', TarBuilder::octal(0)).bytes(), "\"w2.dat\" is a device"},
        {"an unknown type", TarBuilder(w1).file("w2.dat", "abc", 'Q').bytes(), "\"w2.dat\" has the unknown type 'Q'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("levels.pig", TarBuilder(c.bytes).end().bytes());
        LogCapture log;
        PigStore store(dir.path());
        ASSERT_TRUE(store.levels().loaded);
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        // Damage ends the reading of an archive, whereas a refused entry costs only itself: w1 is
        // found even where it follows the bad one.
        EXPECT_FALSE(log.contains("damaged")) << log.joined();
        EXPECT_EQ(level(store, "w1"), "stage one");
        EXPECT_EQ(level(store, "w2"), "<not found>");
        EXPECT_EQ(level(store, "huge"), "<not found>");
    }

    // Types whose size carries no data: what follows a link or a device claiming data is the next header.
    dir.write("levels.pig",
        TarBuilder(w1)
            .header("w1again.dat", '1', TarBuilder::octal(4096), "w1.dat")
            .header("dev", '4', TarBuilder::octal(4096))
            .file("w2.dat", "stage two")
            .end()
            .bytes());
    // Skipping the 4096 bytes the link claims would carry the walk past the device header and
    // w2.dat, so finding w2 shows that the size was ignored.
    LogCapture log;
    PigStore store(dir.path());
    EXPECT_EQ(level(store, "w1again"), "stage one");
    EXPECT_EQ(level(store, "w2"), "stage two");
    EXPECT_FALSE(log.contains("damaged")) << log.joined();
}

// Hard links to a sparse file of many pieces share the file's one list of pieces: linking it sixty
// times costs no more than the file itself, and indexing the archive asks for memory in proportion
// to the archive's own size (each link copied the whole list twice before).
TEST(PigStore, HardLinksShareTheirTargetsPieces)
{
    constexpr int kPieces = 20'000;
    constexpr int kLinks = 60;
    // One byte stored at every other offset: a piece of 1 byte after a hole of 1 byte.
    std::string map = std::to_string(kPieces) + "\n";
    // The pieces sit at offsets 1, 3, 5 and so on up to 39999, so the last one ends exactly at the
    // real size of 40000.
    for (int i = 0; i < kPieces; ++i)
        map += std::to_string(2 * i + 1) + "\n1\n";
    const std::string stored(kPieces, 'x');
    TarBuilder tar;
    tar.pax({{"GNU.sparse.major", "1"}, {"GNU.sparse.minor", "0"}, {"GNU.sparse.realsize", std::to_string(2 * kPieces)},
                {"GNU.sparse.name", "sp.dat"}})
        .file("GNUSparseFile.1/sp.dat", TarBuilder::padded(map) + stored);
    for (int i = 0; i < kLinks; ++i)
        tar.header("link" + std::to_string(i) + ".dat", '1', TarBuilder::octal(0), "sp.dat");
    const std::string archive = tar.end().bytes();

    TempFolder dir;
    // The folder holds no archive, so the store starts unloaded and the bytes go straight to
    // indexArchiveBytes. This keeps file reading out of the measured memory.
    PigStore store(dir.path());
    LogCapture log;
    // Started after the archive text is built, with the peak read before any lookup, so that the
    // figure covers the indexing and the Bytes copy made for the call.
    AllocationWatch watch;
    store.indexArchiveBytes(store.levels(), Bytes(archive.begin(), archive.end()));
    const size_t peak = watch.peakBytes();
    ASSERT_TRUE(store.levels().loaded) << log.joined();
    ASSERT_EQ(store.levels().entries.size(), size_t(kLinks + 1));
    const TarFile& target = store.levels().entries.at(NameHash("sp.dat"));
    ASSERT_EQ(target.extents->size(), size_t(kPieces));
    for (int i = 0; i < kLinks; ++i)
        EXPECT_EQ(store.levels().entries.at(NameHash("link" + std::to_string(i) + ".dat")).extents, target.extents)
            << "link " << i << " shares the list";
    // The archive is a little over 200,000 bytes, so the limit is about 3.3 million. Sixty copies
    // of the list would hold 1.2 million pieces, which leaves under three bytes for each. The
    // check is skipped where allocations cannot be watched.
    if (AllocationWatch::available()) {
        EXPECT_LT(peak, 16 * archive.size()) << "the archive holds " << archive.size() << " bytes";
    }
    std::string expected(2 * kPieces, '\0');
    for (int i = 0; i < kPieces; ++i)
        expected[size_t(2 * i + 1)] = 'x';
    EXPECT_EQ(level(store, "link59"), expected);
}

TEST(PigStore, LastEntryOfAHashWins)
{
    TempFolder dir;
    dir.write("src/w1.dat", "first");
    dir.write("src/xq2zdo5q5i.dat", "colliding A");
    dir.write("src/1yudeea4se.dat", "colliding B");
    // The lookups below say something about collisions only if these two names really share a
    // hash.
    ASSERT_EQ(NameHash("xq2zdo5q5i.dat"), NameHash("1yudeea4se.dat"));
    makeTar(dir, "levels.pig", "-c", {"w1.dat", "xq2zdo5q5i.dat", "1yudeea4se.dat"});
    dir.write("src/w1.dat", "second");
    makeTar(dir, "levels.pig", "-r", {"w1.dat"}); // the same name appended later
    PigStore store(dir.path());
    EXPECT_EQ(level(store, "w1"), "second");
    // The index keeps one entry for a hash and does not compare names, so the later file answers
    // for both names and "colliding A" can no longer be reached.
    EXPECT_EQ(level(store, "xq2zdo5q5i"), "colliding B");
    EXPECT_EQ(level(store, "1yudeea4se"), "colliding B");
}

TEST(PigStore, EntriesCanBeReopenedInAnyOrder)
{
    TempFolder dir;
    dir.write("src/a.txt", std::string(3000, 'a'));
    dir.write("src/b.txt", "bee");
    makeTar(dir, "scripts.pig", "-c", {"a.txt", "b.txt"});
    PigStore store(dir.path());
    std::shared_ptr<wxInputStream> in;
    ASSERT_TRUE(store.openScript("a", in));
    char half[1500];
    // Takes 1500 of the 3000 bytes and leaves the stream open. Later lookups must not depend on
    // where this stream stands, and the next reading of a must start at its first byte.
    in->Read(half, sizeof half); // a caller that stops half-way
    EXPECT_EQ(script(store, "b"), "bee");
    EXPECT_EQ(script(store, "a"), std::string(3000, 'a'));
    EXPECT_EQ(script(store, "c"), "<not found>");

    // A stream handed out keeps its bytes even when the store goes away.
    ASSERT_TRUE(store.openScript("b", in));
    {
        // The stream now comes from a second store that is destroyed at the end of the block, so
        // it must keep the bytes alive by itself.
        PigStore gone(dir.path());
        ASSERT_TRUE(gone.openScript("a", in));
    }
    EXPECT_EQ(readAll(in), std::string(3000, 'a'));
}

TEST(PigStore, LooseFilesWithoutArchives)
{
    TempFolder dir;
    dir.write("levels/w1.dat", "loose one");
    dir.write("scripts/intro.txt", "hello");
    PigStore store(dir.path());
    EXPECT_FALSE(store.levels().loaded);
    EXPECT_FALSE(store.scripts().loaded);
    EXPECT_EQ(level(store, "w1"), "loose one");
    EXPECT_EQ(level(store, "world9/w1.old"), "loose one"); // folder and extension replaced
    EXPECT_EQ(level(store, "missing"), "<not found>");
    EXPECT_EQ(script(store, "intro"), "hello");
    {
        LogCapture log;
        EXPECT_EQ(script(store, "missing"), "<not found>");
        EXPECT_TRUE(log.contains("there is no such script")) << log.joined();
    }
    {
        LogCapture log;
        EXPECT_EQ(level(store, ".."), "<not found>");
        EXPECT_EQ(script(store, "a\\.."), "<not found>");
        EXPECT_TRUE(log.contains("not a plain file name"));
    }
    // A name from data never leaves the levels folder: only its file part is used.
    dir.write("secret.dat", "outside");
    EXPECT_EQ(level(store, "../secret"), "<not found>");
    dir.write("levels/secret.dat", "inside");
    // The same store finds a file written after it was constructed: loose files are looked for at
    // each call, not indexed beforehand.
    EXPECT_EQ(level(store, "../secret"), "inside");
}

TEST(PigStore, DamagedArchivesWarnAndFallBack)
{
    TempFolder dir;
    dir.write("src/w1.dat", "stage one");
    dir.write("src/w2.dat", std::string(5000, 'x'));
    dir.write("src/w3.dat", "stage three");
    makeTar(dir, "whole.tar", "--format=gnu -c", {"w1.dat", "w2.dat", "w3.dat"});
    const std::string whole = dir.read("whole.tar");
    makeTar(dir, "pax.tar", "--format=pax -c", {"w1.dat", "w2.dat"});
    const std::string pax = dir.read("pax.tar");
    ASSERT_EQ(pax[156], 'x'); // the first header is an extended one
    // Shows which source is in use: w1 reads "loose one" only when the archive did not load.
    dir.write("levels/w1.dat", "loose one");

    // The first piece is left open and the second is closed by end(), so a case can put a bad
    // header between them and show whether the walk goes on past it.
    const std::string w1 = TarBuilder().file("w1.dat", "stage one").bytes();
    const std::string w2 = TarBuilder().file("w2.dat", "stage two").end().bytes();
    std::string cutSparse = TarBuilder().header("w2.dat", 'S', TarBuilder::octal(0)).bytes();
    cutSparse[482] = 1; // an extension block of the sparse map follows, but the archive ends
    // Changing the byte makes the stored checksum wrong; without a new one the header would be
    // refused for that and the sparse map never reached.
    TarBuilder::fixChecksum(cutSparse, 0);
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loaded;
        const char* w1;
        const char* w2;
        const char* reason;
    };
    // Entries read before the damage are kept and hide the loose files, while damage before the
    // first entry leaves the store unloaded, and w1 comes from the levels folder. In the archive
    // from tar, w1 takes a 512-byte header and one 512-byte block, so the second header starts at
    // 1024. The size 18446744073709551625 is 2^64 + 9: wrapped to 64 bits it would be 9, the very
    // length of "stage two", and the entry would look right.
    const Case cases[] = {
        {"cut inside the second entry's data", whole.substr(0, 512 + 512 + 512 + 100), true, "stage one", "<not found>",
            "claims 5000 bytes of data where 100 are left"},
        {"cut inside the second header", whole.substr(0, 1024 + 200), true, "stage one", "<not found>",
            "ends inside a header"},
        {"not an archive", std::string(2000, '\x7f'), false, "loose one", "<not found>", "checksum"},
        {"an extended header claiming 8 GiB", TarBuilder::withSizeField(pax, 0, "77777777777"), false, "loose one",
            "<not found>", "claims 8589934591 bytes"},
        {"a later header claiming more than the file holds", TarBuilder::withSizeField(whole, 1024, "00000177777"),
            true, "stage one", "<not found>", "claims 65535 bytes"},
        {"a header with a bad checksum", std::string(whole).replace(148, 8, "9999999 "), false, "loose one",
            "<not found>", "checksum"},
        // An extended header giving the next entry 2^64 - 2048 bytes: a reader taking it as a signed
        // -2048 seeks back to the same header and loops for ever.
        {"an extended size of 2^64 - 2048",
            TarBuilder(w1).pax({{"size", "18446744073709549568"}}).raw(w2).raw(std::string(2048, '\0')).bytes(), true,
            "stage one", "<not found>", "claims 18446744073709549568 bytes"},
        // A folder claims data of its own, behind which an extended header claims 64 GiB: folders
        // carry no data, so the walk meets that header and refuses it.
        {"a folder with data hiding a 64 GiB extended header",
            TarBuilder(w1)
                .header("sub/", '5', TarBuilder::octal(1024))
                .header("PaxHeaders/x", 'x', "777777777777")
                .raw(std::string(512, 'x'))
                .raw(w2)
                .bytes(),
            true, "stage one", "<not found>", "claims 68719476735 bytes"},
        {"an extended size with letters after its digits", TarBuilder(w1).pax({{"size", "12abc"}}).raw(w2).bytes(),
            true, "stage one", "<not found>", "gives the size \"12abc\""},
        {"an extended size past 64 bits", TarBuilder(w1).pax({{"size", "18446744073709551625"}}).raw(w2).bytes(), true,
            "stage one", "<not found>", "gives the size \"18446744073709551625\""},
        {"a negative extended size", TarBuilder(w1).pax({{"size", "-5"}}).raw(w2).bytes(), true, "stage one",
            "<not found>", "gives the size \"-5\""},
        {"a negative base-256 size", TarBuilder(w1).header("w2.dat", '0', std::string(12, '\xff')).raw(w2).bytes(),
            true, "stage one", "<not found>", "size field is not a number"},
        {"a size field with letters", TarBuilder(w1).header("w2.dat", '0', "0000012abc").raw(w2).bytes(), true,
            "stage one", "<not found>", "size field is not a number"},
        {"an extended record whose length runs past the header",
            TarBuilder(w1)
                .header("PaxHeaders/x", 'x', TarBuilder::octal(10))
                .raw(TarBuilder::padded("99 path=x\n"))
                .raw(w2)
                .bytes(),
            true, "stage one", "<not found>", "malformed record"},
        {"an old sparse header cut before its extension block", TarBuilder(w1).raw(cutSparse).bytes(), true,
            "stage one", "<not found>", "ends inside a sparse file's map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("levels.pig", c.bytes);
        LogCapture log;
        PigStore store(dir.path());
        EXPECT_EQ(store.levels().loaded, c.loaded);
        EXPECT_TRUE(log.contains("levels.pig: the archive is damaged at byte ")) << log.joined();
        EXPECT_TRUE(log.contains(c.reason)) << log.joined();
        EXPECT_EQ(level(store, "w1"), c.w1);
        // Missing in every case: nothing after the damage is indexed, and there is no loose w2.dat
        // to fall back on.
        EXPECT_EQ(level(store, "w2"), c.w2);
    }

    // An archive that ends cleanly without entries is a valid, empty archive.
    dir.write("levels.pig", std::string(10240, '\0'));
    LogCapture log;
    PigStore empty(dir.path());
    // Twenty blocks of zeros are just the end mark of a tar file. The store counts as loaded, so
    // it still hides levels/w1.dat, which is there from the cases above.
    EXPECT_TRUE(empty.levels().loaded);
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    EXPECT_EQ(level(empty, "w1"), "<not found>");
}

TEST(PigStore, GlobalStore)
{
    std::shared_ptr<wxInputStream> in;
    {
        // Needs a process in which setPigStore has not been called yet; with a store installed
        // this warning would not come.
        LogCapture log;
        EXPECT_FALSE(openLevel("w1", in));
        EXPECT_FALSE(openScript("intro", in));
        EXPECT_TRUE(log.contains("before the archive store exists"));
    }
    TempFolder dir;
    dir.write("levels/w1.dat", "one");
    // The global keeps this store after the test ends, so a later test in the same process starts
    // with it.
    setPigStore(std::make_shared<PigStore>(dir.path()));
    ASSERT_TRUE(openLevel("w1", in));
    EXPECT_EQ(readAll(in), "one");
    EXPECT_FALSE(openScript("intro", in)) << "no such script";
    dir.write("scripts/intro.txt", "hello");
    ASSERT_TRUE(openScript("intro", in));
    EXPECT_EQ(readAll(in), "hello");
}
