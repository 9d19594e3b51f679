/*
 * The installed handler goes first: if it throws, the exception leaves fatalError before anything
 * is printed, logged or aborted; if it returns, the process ends here.
 */
#include "core/FatalError.h"

#include "core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace {

class EndingFatalErrors final : public FatalErrorHandler
{
public:
    void onFatalError(const std::string&) override { }
};

} // namespace

template <> FatalErrorHandler& Current<FatalErrorHandler>::standIn()
{
    static EndingFatalErrors ending;
    return ending;
}

void fatalError(const std::string& message)
{
    Current<FatalErrorHandler>::get().onFatalError(message);
    std::fprintf(stderr, "fatal error: %s\n", message.c_str());
    logError("Fatal error: " + message);
    std::abort();
}
