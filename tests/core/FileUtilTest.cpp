/*
 * Tries the file helpers on real temporary folders: replacing a file whole or not at all, reading
 * regular files up to a size limit, listing folders in byte order, and telling plain data names
 * from paths. Failures come back as false, an empty result or a null stream, and the failed writes
 * also log the path. Folder listings double as the check that a write left no temporary file
 * behind.
 */
#include "core/FileUtil.h"
#include "core/SafeName.h"
#include "support/FifoWatch.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

TEST(AtomicWrite, ReplacesWholeFileAndLeavesNoTemporary)
{
    TempFolder dir;
    dir.write("slot.dat", "old contents");
    ASSERT_TRUE(writeFileAtomically(dir.file("slot.dat"), std::string_view("new")));
    EXPECT_EQ(dir.read("slot.dat"), "new");
    EXPECT_EQ(listFolderSorted(dir.path()), std::vector<std::string> {"slot.dat"});
    struct stat st
    {
    };
    ASSERT_EQ(::stat(dir.file("slot.dat").c_str(), &st), 0);
    // mkstemp creates files with mode 0600. The mask 0044 picks the read bits of group and others,
    // and one of them is enough, as the umask may take the other away.
    EXPECT_NE(st.st_mode & 0044, 0u) << "not left with mkstemp's private mode";
}

TEST(AtomicWrite, FailedRenameIsReportedAndLeavesNothingBehind)
{
    TempFolder dir;
    // A file cannot be renamed over a folder, so the write gets as far as its last step and fails
    // there.
    dir.write("target/inside.dat", "precious"); // the destination is a non-empty folder
    LogCapture log;
    EXPECT_FALSE(writeFileAtomically(dir.file("target"), std::string_view("x")));
    EXPECT_EQ(dir.read("target/inside.dat"), "precious");
    // The target is itself a folder and is not listed, so an empty list means that no temporary
    // file is left.
    EXPECT_EQ(listFolderSorted(dir.path()), std::vector<std::string> {}) << "temporary file left behind";
    EXPECT_TRUE(log.contains("target"));
}

TEST(AtomicWrite, ClearsTemporariesLeftByAnInterruptedWrite)
{
    TempFolder dir;
    dir.write("slot.dat.tmpAb12Cd", "half written");
    // Leftovers are known by the file's own name, ".tmp" and exactly six characters. This one has
    // eleven after ".tmp", and the next belongs to another file, so both stay.
    dir.write("slot.dat.tmpTooLongName", "not ours");
    dir.write("other.dat.tmpAb12Cd", "another file's");
    ASSERT_TRUE(writeFileAtomically(dir.file("slot.dat"), std::string_view("whole")));
    EXPECT_EQ(listFolderSorted(dir.path()),
        (std::vector<std::string> {"other.dat.tmpAb12Cd", "slot.dat", "slot.dat.tmpTooLongName"}));
}

TEST(AtomicWrite, MissingFolderFails)
{
    TempFolder dir;
    LogCapture log;
    EXPECT_FALSE(writeFileAtomically(dir.file("no/such/file"), std::string_view("x")));
    EXPECT_TRUE(log.contains("no/such/file"));
}

TEST(ReadWholeFile, ReadsAndRefusesOversized)
{
    TempFolder dir;
    dir.write("f.bin", std::string("a\0b", 3));
    auto bytes = readWholeFile(dir.file("f.bin"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (Bytes {'a', 0, 'b'}));
    // The file has three bytes, one over the limit. It is refused as a whole and not cut to two.
    EXPECT_FALSE(readWholeFile(dir.file("f.bin"), 2));
    EXPECT_FALSE(readWholeFile(dir.file("missing")));
    EXPECT_FALSE(readWholeFile(dir.path())); // a folder is not a file
}

TEST(ReadWholeFile, OnlyRegularFilesAreOpenedAndNothingWaits)
{
    TempFolder dir;
    const std::string real = dir.write("real.dat", "bytes");
    const std::string fifo = dir.file("pipe.dat");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the
    // file type has to be settled without such a wait.
    ASSERT_TRUE(makeFifo(fifo));
    const std::string link = dir.file("link.dat");
    std::filesystem::create_symlink(real, link);

    LogCapture log;
    std::optional<Bytes> read;
    EXPECT_TRUE(returnsWithoutWaitingOn(fifo, [&] { read = readWholeFile(fifo); })) << "a FIFO held the read";
    EXPECT_FALSE(read.has_value());
    EXPECT_TRUE(log.contains("pipe.dat\" is not a regular file")) << log.joined();
    EXPECT_FALSE(readWholeFile("/dev/zero").has_value()) << "a device that never ends";
    EXPECT_FALSE(readWholeFile(dir.path()).has_value()) << "a folder";

    // A refused read would count as 0 bytes here, and the real file has 5.
    EXPECT_EQ(readWholeFile(link).value_or(Bytes {}).size(), 5U) << "links are followed by default";
    EXPECT_FALSE(readWholeFile(link, 100, FollowLinks::No).has_value());
    EXPECT_TRUE(readWholeFile(real, 100, FollowLinks::No).has_value());

    std::FILE* stream = nullptr;
    EXPECT_TRUE(returnsWithoutWaitingOn(fifo, [&] { stream = openRegularFileStream(fifo); }));
    EXPECT_EQ(stream, nullptr);
    // The stream belongs to the caller, who has to close it.
    stream = openRegularFileStream(real);
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
}

TEST(FolderListing, SortedBytewiseAndFiltered)
{
    TempFolder dir;
    for (const char* name : {"b.json", "B.json", "a.json", "\xC3\xA9.json", "c.txt", "_x.json"})
        dir.write(name, "{}");
    dir.write("sub.json/inner.json", "{}"); // folders are not listed
    // Byte order puts 'B' (0x42) before '_' (0x5F), 'a' (0x61) and the two-byte letter that starts
    // with 0xC3. No locale takes part.
    EXPECT_EQ(listFolderSorted(dir.path(), ".json"),
        (std::vector<std::string> {"B.json", "_x.json", "a.json", "b.json", "\xC3\xA9.json"}));
    EXPECT_TRUE(listFolderSorted(dir.file("missing")).empty());
    dir.write("a dir/x", "");
    // A link to a folder counts as a subfolder and is listed under its own name.
    std::filesystem::create_directory_symlink(dir.file("a dir"), dir.file("link"));
    EXPECT_EQ(listSubfoldersSorted(dir.path()), (std::vector<std::string> {"a dir", "link", "sub.json"}));
    EXPECT_TRUE(listSubfoldersSorted(dir.file("missing")).empty());
}

TEST(SafeName, AcceptsPlainNamesOnly)
{
    for (const char* good : {"level01", "Cave 2", "a-b_c.d", "x"})
        EXPECT_TRUE(isSafeDataName(good)) << good;
    // The limit itself is still allowed, as the last check shows, and one character more is not.
    const std::string tooLong(kMaxDataNameLength + 1, 'a');
    for (const std::string& bad :
        {std::string(""), std::string("../etc"), std::string("a/b"), std::string("a\\b"), std::string(".."),
            std::string("a\0b", 3), std::string("/abs"), tooLong, std::string("tab\t"), std::string("x:y")})
        EXPECT_FALSE(isSafeDataName(bad)) << bad;
    EXPECT_TRUE(isSafeDataName(std::string(kMaxDataNameLength, 'a')));
}
