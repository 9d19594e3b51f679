#pragma once
// Waiting on the toolkit in GUI tests: the X server answers resizes, focus changes and typed keys
// only through the event loop.

#include <functional>

// Runs the toolkit's pending events (and its idle handlers) until `done` holds or five seconds
// have passed; false when the time ran out.
bool pumpToolkitUntil(const std::function<bool()>& done);
