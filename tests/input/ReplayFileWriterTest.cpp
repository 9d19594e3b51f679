// The recording's writer thread: pieces land in the order given, a shared piece is written as it
// is and let go, a file that exists is never replaced, and a write that comes short is reported by
// the finish rather than taken for a complete file.
#include "input/ReplayFileWriter.h"

#include "core/FileUtil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

TEST(ReplayFileWriter, PiecesLandInOrderAndSharedBytesAreLetGo)
{
    TempFolder folder;
    const std::string path = folder.file("r.rpy");
    auto level = std::make_shared<const Bytes>(Bytes {1, 2, 3, 4, 5, 6});
    {
        ReplayFileWriter writer;
        ASSERT_TRUE(writer.create(path));
        EXPECT_FALSE(writer.create(path)) << "one file at a time";
        writer.append(level, std::span<const uint8_t>(*level).first(4));
        writer.append(Bytes {9, 8});
        writer.append(Bytes {});
        writer.append(Bytes {7});
        EXPECT_TRUE(writer.finish());
        EXPECT_FALSE(writer.isOpen());
        EXPECT_FALSE(writer.finish()) << "nothing open any more";
    }
    EXPECT_EQ(level.use_count(), 1);
    EXPECT_EQ(readWholeFile(path), (Bytes {1, 2, 3, 4, 9, 8, 7}));

    ReplayFileWriter again;
    EXPECT_FALSE(again.create(path)) << "an existing file is never replaced";
    EXPECT_EQ(readWholeFile(path)->size(), 7u);
}

// A task (the folder's cap) runs off the caller's thread, after the pieces queued before it and
// before those queued after, and the finish waits for it.
TEST(ReplayFileWriter, ATaskRunsOnTheWritingThreadInItsTurn)
{
    TempFolder folder;
    const std::string path = folder.file("t.rpy");
    std::vector<size_t> sizesSeen;
    std::vector<std::thread::id> threads;
    const auto task = [&] {
        sizesSeen.push_back(readWholeFile(path).value_or(Bytes {}).size());
        threads.push_back(std::this_thread::get_id());
    };
    ReplayFileWriter writer;
    writer.run(task);
    ASSERT_TRUE(writer.create(path));
    writer.append(Bytes {1, 2, 3});
    writer.run(task);
    writer.append(Bytes {4, 5});
    writer.run(task);
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(sizesSeen, (std::vector<size_t> {3, 5})) << "none before the file is open; each in its turn";
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    writer.run(task);
    EXPECT_EQ(sizesSeen.size(), 2u) << "nothing once the file is finished";
}

// The file-size limit makes the kernel refuse writes past it (the signal it would send is
// ignored for the test), as a full disk does.
TEST(ReplayFileWriter, AShortWriteIsReportedAndDropsWhatFollows)
{
    TempFolder folder;
    const std::string path = folder.file("full.rpy");
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ReplayFileWriter writer;
    const bool created = writer.create(path);
    if (created) {
        writer.append(Bytes(6, 0xaa));
        writer.append(Bytes(6, 0xbb)); // crosses the limit
        writer.append(Bytes(2, 0xcc)); // would fit, but follows a failed write
    }
    const bool finished = created && writer.finish();
    const bool failed = writer.failed();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(created);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(failed);
    const auto written = readWholeFile(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), 8u) << "the first piece and what of the second fitted; nothing after";
    EXPECT_EQ(written->back(), 0xbb);
}

} // namespace
