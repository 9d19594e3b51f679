#include "core/FatalError.h"

#include "core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace {
bool gThrows = false;
}

void setFatalErrorThrows(bool throws) { gThrows = throws; }

void fatalError(const std::string& message)
{
    if (gThrows)
        throw FatalErrorException(message);
    std::fprintf(stderr, "fatal error: %s\n", message.c_str());
    logError("Fatal error: " + message);
    std::abort();
}
