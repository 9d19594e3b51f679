#pragma once
// The one way out for conditions the program treats as impossible (a missing built-in shader, a
// grid access outside a tile layer from our own code). Never called for bad data from files.

#include <stdexcept>
#include <string>

// Thrown instead of aborting when tests or fuzz builds ask for it.
struct FatalErrorException : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Logs the message and aborts (or throws FatalErrorException when enabled).
[[noreturn]] void fatalError(const std::string& message);

void setFatalErrorThrows(bool throws);
