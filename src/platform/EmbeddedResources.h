#pragma once
// Raw data files compiled into the executable at build time, found by resource name: the English
// face "DYNAFONT_EN" and the Japanese face "DYNAFONT_JP". The bytes live in the executable's
// read-only data for the life of the process, so callers may keep views of them. Any thread.

#include <cstdint>
#include <span>
#include <string_view>

// The bytes of the resource `name`; empty when no resource has that name.
std::span<const uint8_t> findRawResource(std::string_view name);
