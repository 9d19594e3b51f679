#pragma once
// The one way out for conditions the program treats as impossible (a missing built-in shader, a
// grid access outside a tile layer from our own code). Never called for bad data from files.

#include "core/Current.h"

#include <stdexcept>
#include <string>

// What a fatal error does before the program ends, installed as `Current<FatalErrorHandler>`. The
// stand-in does nothing, so the game logs and aborts; tests install ThrowingFatalErrors to expect
// the error as an exception instead.
class FatalErrorHandler
{
public:
    virtual ~FatalErrorHandler() = default;
    // May throw to leave the failing call; when it returns, the program logs the message and aborts.
    virtual void onFatalError(const std::string& message) = 0;
};

template <> FatalErrorHandler& Current<FatalErrorHandler>::standIn();

// Thrown by ThrowingFatalErrors.
struct FatalErrorException : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class ThrowingFatalErrors final : public FatalErrorHandler
{
public:
    void onFatalError(const std::string& message) override { throw FatalErrorException(message); }
};

// Tells the installed handler, then logs the message and aborts.
[[noreturn]] void fatalError(const std::string& message);
