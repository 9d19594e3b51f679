#pragma once
// The two text file formats. Sources ("*.txt" in "./text/en/"): UTF-16LE, or UTF-8 / UTF-16LE
// named by a leading byte-order mark, CR LF read as LF; an entry is '#', the key up to a tab, then
// the text up to the next '#'. Compiled tables ("text/en.bin", "text/jp.bin"): no header, a
// sequence of entries, each the key's bytes, a zero byte, a zero pad byte when needed to make the
// three an even length, then the text's UTF-16LE units and a zero unit. Pure functions over bytes
// plus the two file entry points; any thread.

#include "core/ByteIO.h"

#include <string>
#include <string_view>
#include <vector>

// One table entry. In the list a compile collects, the key carries its zero terminator and pad
// byte and the text its zero unit, exactly as they are written; in a loaded table both are bare.
struct TextEntry
{
    std::string key;
    std::u16string text;

    bool operator==(const TextEntry&) const = default;
};

// The characters of a source file's bytes: the encoding its byte-order mark names (UTF-8 or
// UTF-16LE), UTF-16LE without one; each CR LF becomes LF. Problems are logged under `name` (a
// UTF-16BE mark gives no characters; an odd last byte of UTF-16 is dropped).
std::u16string decodeTextSource(std::span<const uint8_t> bytes, std::string_view name);

// Appends the entries of decoded source characters to `list`, in order. Anything before the first
// '#' is a comment; a key runs to the next tab (its characters keep their low 8 bits; one whose
// low byte is zero is left out, since the compiled key ends at its first zero byte); the text runs
// to the next '#', loses its tabs and one closing line feed. NUL characters are left out wherever
// they stand (a compiled text ends at its first zero), counted in one warning. Returns how many
// entries were added.
size_t scanTextEntries(std::u16string_view characters, std::vector<TextEntry>& list, std::string_view name);

// Reads one source file and appends its entries; false (with a warning, nothing appended) when
// the file cannot be read.
[[nodiscard]] bool readUtf16TextFile(const char* path, std::vector<TextEntry>& list);

// The compiled bytes of a list made by scanTextEntries.
Bytes encodeCompiledText(const std::vector<TextEntry>& list);
// Writes them atomically over `path`; false (with a warning) when that fails.
[[nodiscard]] bool writeCompiledText(const char* path, const std::vector<TextEntry>& list);

// Compiles every "*.txt" directly inside `folder` (regular files, no hidden ones, in bytewise name
// order, so a later file's entry wins over an earlier one's) into the table file `table`, written
// atomically. False when the folder does not exist (nothing is written) or the write fails;
// unreadable sources are left out with a warning.
[[nodiscard]] bool compileTextFolder(const std::string& folder, const std::string& table);

// The entries of a compiled table in file order, keys and texts bare. An entry cut off by the end
// of the bytes is left out; `complete` (when given) tells whether the bytes ended cleanly.
std::vector<TextEntry> parseCompiledText(std::span<const uint8_t> bytes, bool* complete = nullptr);
