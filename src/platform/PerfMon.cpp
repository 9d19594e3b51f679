#include "platform/PerfMon.h"

#include "platform/PerfMonInternal.h"

namespace {

std::unique_ptr<PerfMon>& monitorSlot()
{
    static std::unique_ptr<PerfMon> monitor;
    return monitor;
}

} // namespace

void createPerfMon(bool enabled)
{
    // The old monitor goes first, so two never hold a connection or a timer at once.
    monitorSlot().reset();
    if (enabled)
        monitorSlot() = std::make_unique<PerfMonInternal>();
    else
        monitorSlot() = std::make_unique<NullPerfMon>();
}

void destroyPerfMon() { monitorSlot().reset(); }

PerfMon* perfMon() { return monitorSlot().get(); }

void perfMonBegin(const char* timer)
{
    if (PerfMon* monitor = perfMon())
        monitor->begin(timer);
}

void perfMonEnd(const char* timer)
{
    if (PerfMon* monitor = perfMon())
        monitor->end(timer);
}
