#pragma once
// The check every name from data goes through before it becomes part of a file path (stage names,
// door targets, script names, audit names, resume points): a plain name of letters, digits, '_',
// '-', '.' and spaces, with no separator, no "..", no NUL, not empty and at most kMaxDataNameLength
// bytes. Paths the user picks in the developer's editor dialogs do not come through here.

#include <string_view>

constexpr size_t kMaxDataNameLength = 128;

bool isSafeDataName(std::string_view name);
