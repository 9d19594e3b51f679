/*
 * Times named sections and pokes each stopped timer to a connected monitor. A wxTimer drives the
 * connection attempts until one succeeds or the failure limit is reached, and a disconnect starts
 * them again.
 */
#include "platform/PerfMonInternal.h"

#include "core/ByteIO.h"

PerfMonInternal::PerfMonInternal()
    : PerfMonInternal(Options {})
{
}

PerfMonInternal::PerfMonInternal(Options opts)
    : options(std::move(opts))
{
    reconnect();
}

PerfMonInternal::~PerfMonInternal()
{
    timer.Stop();
    // Deleting the connection closes it; the monitor sees the link go.
    delete connection;
}

// The first use of a name creates its stopwatch, so end() without begin() still finds one.
Stopwatch& PerfMonInternal::stopwatch(const char* name) { return timers[NameHash(name)]; }

void PerfMonInternal::begin(const char* name) { stopwatch(name).start(); }

void PerfMonInternal::end(const char* name)
{
    Stopwatch& watch = stopwatch(name);
    watch.stop();
    if (!connection)
        return;
    ByteWriter out;
    out.write(static_cast<uint32_t>(watch.stopCount()));
    out.write(static_cast<uint32_t>(watch.elapsedMilliseconds()));
    // A failed poke means the link is going; its disconnect event starts the reconnection.
    connection->Poke(wxString::FromUTF8(name ? name : ""), out.bytes().data(), out.bytes().size(), wxIPC_PRIVATE);
}

void PerfMonInternal::reconnect()
{
    connection = nullptr;
    timer.Start(options.retryMillis, wxTIMER_CONTINUOUS);
}

void PerfMonInternal::attemptConnection()
{
    wxConnectionBase* made = MakeConnection(
        wxString::FromUTF8(options.host), wxString::FromUTF8(options.service), wxString::FromUTF8(options.topic));
    // The downcast holds because OnMakeConnection creates nothing but RemoteMonitorConnection.
    if (made) {
        connection = static_cast<RemoteMonitorConnection*>(made);
        failures = 0;
        timer.Stop();
        return;
    }
    ++failures;
    // With a limit of 16, the 15th failure still schedules another attempt and the 16th stops the
    // timer.
    if (failures < options.maxFailures)
        timer.StartOnce(options.retryMillis);
    else
        timer.Stop();
}

wxConnectionBase* PerfMonInternal::OnMakeConnection() { return new RemoteMonitorConnection(*this); }

bool PerfMonInternal::RemoteMonitorConnection::OnDisconnect()
{
    // Must precede the delete: it reads a member of this object, and it clears the owner's pointer
    // so that neither end() nor the destructor touches a deleted connection.
    monitor.reconnect();
    delete this;
    return true;
}
