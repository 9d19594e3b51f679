// The performance monitor against a monitoring peer that the test starts on loopback: a server of
// the toolkit's IPC that records what it is poked with.
#include "platform/PerfMonInternal.h"

#include "core/ByteIO.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/sckipc.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Poke
{
    std::string topic;
    std::string item;
    std::vector<uint8_t> data;
    wxIPCFormat format;
};

class MonitorPeer : public wxTCPServer
{
public:
    class Link : public wxTCPConnection
    {
    public:
        explicit Link(MonitorPeer& peer)
            : peer(peer)
        {
        }
        ~Link() override
        {
            if (peer.link == this)
                peer.link = nullptr;
        }
        bool OnPoke(
            const wxString& topic, const wxString& item, const void* data, size_t size, wxIPCFormat format) override
        {
            const auto* bytes = static_cast<const uint8_t*>(data);
            peer.pokes.push_back({topic.utf8_string(), item.utf8_string(), {bytes, bytes + size}, format});
            return true;
        }

    private:
        MonitorPeer& peer;
    };

    ~MonitorPeer() override { delete link; }

    // Listens on a free port of its own, so parallel runs do not meet.
    bool listen()
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int port = 20000 + int((getpid() * 7 + attempt * 131) % 30000);
            if (Create(std::to_string(port))) {
                service = std::to_string(port);
                return true;
            }
        }
        return false;
    }

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        topics.push_back(topic.utf8_string());
        if (topic != "timers")
            return nullptr;
        link = new Link(*this);
        return link;
    }

    // Closes the monitor's end of the link, as a monitoring program that quits does.
    void dropLink()
    {
        if (!link)
            return;
        link->Disconnect();
        delete link;
    }

    std::string service;
    std::vector<std::string> topics;
    std::vector<Poke> pokes;
    Link* link = nullptr;
};

class PerfMonGuiTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(peer.listen()); }

    PerfMonInternal::Options options(int retryMillis = 10) const
    {
        PerfMonInternal::Options o;
        o.service = peer.service;
        o.retryMillis = retryMillis;
        return o;
    }

    bool pumpUntil(const std::function<bool()>& done, int seconds = 5)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pumpOnce();
        }
        return true;
    }
    // Socket events reach their handlers as the application's pending events, which the game's
    // running loop handles when it goes idle.
    void pumpOnce()
    {
        while (loop.Pending())
            loop.Dispatch();
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active {&loop};
    MonitorPeer peer;
};

} // namespace

TEST_F(PerfMonGuiTest, StoppedTimersArePokedAsCounterAndMilliseconds)
{
    FakeClock clock; // microsecond ticks
    PerfMonInternal monitor(options());
    EXPECT_FALSE(monitor.isConnected());
    EXPECT_TRUE(monitor.isRetrying());
    ASSERT_TRUE(pumpUntil([&] { return monitor.isConnected(); }));
    EXPECT_FALSE(monitor.isRetrying());
    EXPECT_EQ(peer.topics, (std::vector<std::string> {"timers"}));

    // The stop counter does not fit 32 bits: only its low half travels.
    clock.set(0x1'0000'0000 + 1'000'000);
    monitor.begin("tiles");
    clock.advance(2'500'000);
    monitor.begin("objects");
    clock.advance(7'000);
    monitor.end("objects");
    monitor.end("tiles");
    ASSERT_TRUE(pumpUntil([&] { return peer.pokes.size() == 2; }));

    const struct
    {
        const char* item;
        uint32_t counter;
        uint32_t millis;
    } expected[] = {{"objects", 3'507'000, 7}, {"tiles", 3'507'000, 2507}};
    for (size_t i = 0; i < 2; ++i) {
        const Poke& poke = peer.pokes[i];
        EXPECT_EQ(poke.topic, "timers");
        EXPECT_EQ(poke.item, expected[i].item);
        EXPECT_EQ(poke.format, wxIPC_PRIVATE);
        ASSERT_EQ(poke.data.size(), 8u);
        ByteReader in(poke.data);
        EXPECT_EQ(in.get<uint32_t>(), expected[i].counter);
        EXPECT_EQ(in.get<uint32_t>(), expected[i].millis);
    }
}

TEST_F(PerfMonGuiTest, AMonitorThatQuitsIsLookedForAgain)
{
    PerfMonInternal monitor(options());
    ASSERT_TRUE(pumpUntil([&] { return monitor.isConnected(); }));
    peer.dropLink();
    ASSERT_TRUE(pumpUntil([&] { return !monitor.isConnected(); }));
    // The peer still listens, so the next attempt finds it again.
    ASSERT_TRUE(pumpUntil([&] { return monitor.isConnected(); }));
    EXPECT_EQ(peer.topics.size(), 2u);
    monitor.end("again");
    ASSERT_TRUE(pumpUntil([&] { return peer.pokes.size() == 1; }));
    EXPECT_EQ(peer.pokes[0].item, "again");
}

TEST_F(PerfMonGuiTest, RequestsFromTheMonitorAreRefused)
{
    PerfMonInternal monitor(options());
    ASSERT_TRUE(pumpUntil([&] { return monitor.isConnected() && peer.link; }));
    size_t size = 99;
    EXPECT_EQ(peer.link->Request("timers", &size), nullptr);
}

TEST_F(PerfMonGuiTest, GivesUpAfterSixteenFailuresUntilAskedAgain)
{
    PerfMonInternal::Options o = options(5);
    o.topic = "nobody"; // the peer refuses this topic, so every attempt fails
    PerfMonInternal monitor(o);
    ASSERT_TRUE(pumpUntil([&] { return monitor.failedAttempts() == PerfMonInternal::kMaxFailures; }));
    EXPECT_FALSE(monitor.isRetrying());
    for (int i = 0; i < 20; ++i) // several retry periods pass without another attempt
        pumpOnce();
    EXPECT_EQ(monitor.failedAttempts(), PerfMonInternal::kMaxFailures);
    EXPECT_EQ(peer.topics.size(), size_t(PerfMonInternal::kMaxFailures));
    monitor.end("unsent"); // not connected: measured, nothing sent
    EXPECT_TRUE(peer.pokes.empty());

    monitor.reconnect();
    EXPECT_TRUE(monitor.isRetrying());
    ASSERT_TRUE(pumpUntil([&] { return monitor.failedAttempts() == PerfMonInternal::kMaxFailures + 1; }));
}

TEST_F(PerfMonGuiTest, TheGlobalMonitorIsMadeOnRequest)
{
    createPerfMon(true);
    auto* internal = dynamic_cast<PerfMonInternal*>(perfMon());
    ASSERT_NE(internal, nullptr);
    EXPECT_TRUE(internal->isRetrying());
    createPerfMon(false);
    EXPECT_NE(dynamic_cast<NullPerfMon*>(perfMon()), nullptr);
    perfMonBegin("a");
    perfMonEnd("a");
    destroyPerfMon();
    EXPECT_EQ(perfMon(), nullptr);
    perfMonBegin("a"); // without a monitor nothing happens
    perfMonEnd("a");
}
