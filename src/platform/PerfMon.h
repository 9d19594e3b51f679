#pragma once
// The performance monitor: named timers whose measurements stream to a monitoring program on this
// machine. Nothing in the game measures through it yet; the global monitor is made on request only.
// GUI thread.

#include <memory>

class PerfMon
{
public:
    virtual ~PerfMon() = default;
    // Starts the named timer.
    virtual void begin(const char* timer) = 0;
    // Stops the named timer and reports it when a monitor is connected.
    virtual void end(const char* timer) = 0;
    // Drops the connection and starts looking for the monitor again.
    virtual void reconnect() = 0;
};

// Measures nothing.
class NullPerfMon final : public PerfMon
{
public:
    void begin(const char*) override { }
    void end(const char*) override { }
    void reconnect() override { }
};

// Makes the global monitor, replacing any earlier one: one that connects when enabled, else the null
// monitor.
void createPerfMon(bool enabled);
void destroyPerfMon();
// The global monitor; null before createPerfMon and after destroyPerfMon.
PerfMon* perfMon();
// Forward to the global monitor; without one they do nothing.
void perfMonBegin(const char* timer);
void perfMonEnd(const char* timer);
