/*
 * Alternates between testing a condition and running the toolkit's events, against a steady clock.
 */
#include "support/ToolkitPump.h"

#include <wx/app.h>

#include <chrono>
#include <thread>

bool pumpToolkitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Tested before the deadline, so a condition that already holds pumps nothing.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxYield();
        if (wxTheApp)
            wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
