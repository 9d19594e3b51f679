/*
 * Sets one signal's disposition, which all threads share and exec preserves.
 */
#include "platform/FileSizeLimit.h"

#include <csignal>

void failWritesPastFileSizeLimit()
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}
