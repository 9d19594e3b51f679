/*
 * Reduces two process signals to one flag that the handler sets and takeQuitSignal polls and
 * clears, so nothing else runs in signal context.
 */
#include "platform/QuitSignals.h"

#include <SDL.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

// Async-signal-safe: one store.
void recordQuitSignal(int signal) { pendingSignal = signal; }

} // namespace

void installQuitSignalHandlers()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action
    {
    };
    action.sa_handler = recordQuitSignal;
    sigemptyset(&action.sa_mask);
    // Blocking system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int takeQuitSignal()
{
    const int signal = pendingSignal;
    if (signal != 0)
        pendingSignal = 0;
    return signal;
}
