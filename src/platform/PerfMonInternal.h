#pragma once
// The performance monitor that reports to the monitoring program through the toolkit's IPC, which
// on this platform is a TCP connection on loopback. Every stopped timer is poked to the monitor as
// its name with 8 bytes: the low 32 bits of the stop counter and of the elapsed milliseconds,
// little-endian. Without a monitor it retries every 8 seconds and gives up after 16 failures until
// reconnect() is asked again. Owned by whoever creates it (the global slot); GUI thread, which must
// run the toolkit's event loop for the timer and the connection's events.

#include "core/NameHash.h"
#include "core/Stopwatch.h"
#include "platform/PerfMon.h"

#include <wx/sckipc.h>
#include <wx/timer.h>

#include <cstdint>
#include <string>
#include <unordered_map>

class PerfMonInternal : public PerfMon, public wxTCPClient
{
public:
    // The monitoring program's service. The toolkit's TCP IPC addresses a service by port, so
    // kService is the port it listens on.
    static constexpr const char* kHost = "localhost";
    static constexpr const char* kService = "48517";
    static constexpr const char* kTopic = "timers";
    static constexpr int kRetryMillis = 8000;
    static constexpr int kMaxFailures = 16;

    struct Options
    {
        std::string host = kHost;
        std::string service = kService;
        std::string topic = kTopic;
        int retryMillis = kRetryMillis;
        int maxFailures = kMaxFailures;
    };

    // Starts looking for the monitor at once (the first attempt comes after one retry period).
    PerfMonInternal();
    explicit PerfMonInternal(Options options);
    ~PerfMonInternal() override;
    PerfMonInternal(const PerfMonInternal&) = delete;
    PerfMonInternal& operator=(const PerfMonInternal&) = delete;

    void begin(const char* timer) override;
    void end(const char* timer) override;
    void reconnect() override;

    // One attempt to reach the monitor, as the reconnect timer makes it: success stops the timer
    // and clears the failure count; a failure counts and, below the limit, tries again after one
    // retry period; at the limit the timer stays stopped.
    void attemptConnection();

    bool isConnected() const { return connection != nullptr; }
    bool isRetrying() const { return timer.IsRunning(); }
    int failedAttempts() const { return failures; }

    wxConnectionBase* OnMakeConnection() override;

private:
    class ReconTimer : public wxTimer
    {
    public:
        explicit ReconTimer(PerfMonInternal& monitor)
            : monitor(monitor)
        {
        }
        void Notify() override { monitor.attemptConnection(); }

    private:
        PerfMonInternal& monitor;
    };

    // The monitor's end of the link: it only takes pokes, so everything the monitor asks of us is
    // refused. Deletes itself when the monitor goes away, after asking the owner to reconnect.
    class RemoteMonitorConnection : public wxTCPConnection
    {
    public:
        explicit RemoteMonitorConnection(PerfMonInternal& monitor)
            : monitor(monitor)
        {
        }
        bool OnDisconnect() override;
        bool OnExecute(const wxString&, const void*, size_t, wxIPCFormat) override { return false; }
        const void* OnRequest(const wxString&, const wxString&, size_t* size, wxIPCFormat) override
        {
            if (size)
                *size = 0;
            return nullptr;
        }
        bool OnPoke(const wxString&, const wxString&, const void*, size_t, wxIPCFormat) override { return false; }
        bool OnAdvise(const wxString&, const wxString&, const void*, size_t, wxIPCFormat) override { return false; }

    private:
        PerfMonInternal& monitor;
    };

    Stopwatch& stopwatch(const char* timer);

    Options options;
    std::unordered_map<NameHash, Stopwatch> timers;
    ReconTimer timer {*this};
    RemoteMonitorConnection* connection = nullptr;
    int failures = 0;
};
