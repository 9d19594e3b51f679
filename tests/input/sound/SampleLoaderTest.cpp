/*
 * Runs a background sample loader against a fake audio backend whose decode gate can be shut, so
 * that a test decides when the worker is held inside a file and what still waits behind it. Files
 * in a temporary folder are queued for a ticket, then taken, cancelled or left to the loader's
 * end. The backend's counts of decodes started and of decoded results still held show whether a
 * file was decoded twice or never freed. With the gate shut, a test first waits for one decode to
 * start, because until then the worker may have nothing in hand.
 */
#include "input/sound/SampleLoader.h"

#include "support/FakeAudioBackend.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class SampleLoaderTest : public ::testing::Test
{
protected:
    TempFolder folder;
    FakeAudioBackend backend;
    // Declared last and so destroyed first: its decode callback reaches backend through the
    // fixture.
    std::unique_ptr<SampleLoader> loader;

    SampleLoaderTest()
    {
        EXPECT_EQ(backend.open(8), AudioBackend::OpenResult::device);
        loader = std::make_unique<SampleLoader>(
            [this](const std::string& path, float pitch) { return backend.decodeSample(path, pitch); });
    }

    SampleLoader::Ticket queue(const std::string& name)
    {
        // The name picks the outcome: "missing" leaves the file unwritten, "empty" writes it with
        // no bytes, and other names get readable content.
        if (name.find("missing") == std::string::npos)
            folder.write(name, name.find("empty") == std::string::npos ? "sample" : "");
        return loader->submit(folder.file(name), 1.0f);
    }

    // Opens the gate from another thread a little later, while the test's thread is blocked.
    std::thread openGateSoon()
    {
        // The caller must join the returned thread. The delay gives the caller time to block in
        // take() before the gate opens.
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            backend.openDecodeGate();
        });
    }
};

} // namespace

TEST_F(SampleLoaderTest, DecodesInTheBackgroundAndHandsEachResultOverOnce)
{
    struct Case
    {
        const char* file;
        bool readable;
    };
    const Case cases[] = {{"a.wav", true}, {"missing.wav", false}, {"empty.wav", false}, {"b.wav", true}};
    std::vector<SampleLoader::Ticket> tickets;
    for (const auto& c : cases)
        tickets.push_back(queue(c.file));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls the count instead of calling take(), which may decode on this thread and so hide a
    // worker that does nothing.
    while (loader->finishedCount() < tickets.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(loader->finishedCount(), tickets.size()) << "every file is decoded without anyone asking";
    EXPECT_EQ(loader->jobCount(), tickets.size());

    for (size_t i = 0; i < tickets.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_TRUE(loader->isDone(tickets[i]));
        DecodedSample decoded = loader->take(tickets[i]);
        EXPECT_EQ(decoded.data != nullptr, cases[i].readable);
        EXPECT_EQ(decoded.warning.empty(), cases[i].readable) << "the reason comes back instead of being logged";
        EXPECT_FALSE(loader->isDone(tickets[i]));
        EXPECT_EQ(loader->take(tickets[i]).data, nullptr) << "a result is handed over once";
    }
    EXPECT_EQ(loader->jobCount(), 0u);
    // Unreadable files count as started too, so four tickets make four decodes.
    EXPECT_EQ(backend.decodesStarted(), int(tickets.size()));
    EXPECT_EQ(backend.decodedPending(), 0);
}

TEST_F(SampleLoaderTest, TakingAFileNeverWaitsBehindAnother)
{
    backend.closeDecodeGate();
    const auto held = queue("held.wav");
    const auto middle = queue("middle.wav");
    const auto last = queue("last.wav");
    backend.waitForDecodesStarted(1);

    // The worker is stuck in the first file; the last one is decoded on the asking thread at once.
    DecodedSample now = loader->take(last);
    EXPECT_NE(now.data, nullptr);
    EXPECT_FALSE(loader->isDone(held));

    // The file in the worker's hands is waited for, not decoded a second time.
    std::thread opener = openGateSoon();
    EXPECT_NE(loader->take(held).data, nullptr);
    // Once the gate is open, either the worker or this thread may reach middle.wav first; both
    // ways it is decoded once.
    EXPECT_NE(loader->take(middle).data, nullptr);
    opener.join();
    EXPECT_EQ(backend.decodesStarted(), 3) << "each file decoded exactly once";
}

TEST_F(SampleLoaderTest, StoppingMidLoadFinishesOnlyTheFileInHandAndFreesEverything)
{
    backend.closeDecodeGate();
    const auto first = queue("first.wav");
    const auto cancelledWaiting = queue("second.wav");
    const auto third = queue("c.wav");
    for (const char* name : {"d.wav", "e.wav"})
        queue(name);
    backend.waitForDecodesStarted(1);
    loader->cancel(cancelledWaiting);

    // Requested while the worker is still held, so that it finds the stop when first.wav ends and
    // doesn't go on to c.wav.
    loader->requestStop();
    backend.openDecodeGate();
    loader->stop();
    EXPECT_EQ(backend.decodesStarted(), 1) << "no file is begun after a stop";
    EXPECT_TRUE(loader->isDone(first));
    // Five were queued and one cancelled, which leaves first.wav finished and c, d and e waiting.
    EXPECT_EQ(loader->jobCount(), 4u);
    EXPECT_EQ(backend.decodedPending(), 1);

    // A stopped loader still answers: a waiting file is decoded by whoever takes it.
    EXPECT_NE(loader->take(third).data, nullptr);
    EXPECT_EQ(backend.decodesStarted(), 2);
    loader.reset();
    EXPECT_EQ(backend.decodedPending(), 0) << "results nobody took are freed with the loader";
    EXPECT_EQ(backend.decodesStarted(), 2);
}

TEST_F(SampleLoaderTest, CancellingTheFileInHandFreesItWhenItsDecodeEnds)
{
    backend.closeDecodeGate();
    const auto inHand = queue("a.wav");
    const auto waiting = queue("b.wav");
    backend.waitForDecodesStarted(1);
    loader->cancel(inHand);
    loader->cancel(waiting);
    // A cancelled job leaves the count at once, even while its decode is still running.
    EXPECT_EQ(loader->jobCount(), 0u);
    backend.openDecodeGate();
    loader->stop();
    EXPECT_EQ(backend.decodedPending(), 0);
    EXPECT_EQ(backend.decodesStarted(), 1) << "a cancelled waiting file is never decoded";

    // A later submit starts a new worker.
    const auto again = queue("c.wav");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!loader->isDone(again) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(loader->isDone(again));
    EXPECT_NE(loader->take(again).data, nullptr);
}
