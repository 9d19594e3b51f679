/*
 * Turns text sources into a compiled table and reads such a table back. compileTextFolder passes
 * each file through readUtf16TextFile, which decodes and scans it, gathers all entries in one list
 * and writes that list at the end. The scan already adds the terminators and the pad byte, so the
 * encoder only copies, while parseCompiledText strips them. A parsed list therefore must not be
 * given to the encoder as it is.
 */
#include "render/TextTableFormat.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/Utf16.h"

#include <filesystem>

namespace {

// A source file is text a writer keeps open in an editor; anything larger is not one.
constexpr size_t kMaxSourceBytes = size_t(64) << 20;

} // namespace

std::u16string decodeTextSource(std::span<const uint8_t> bytes, std::string_view name)
{
    std::u16string raw;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        const auto body = bytes.subspan(3);
        raw = utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        logWarning(std::string(name) + ": UTF-16 big-endian text is not read; save it as UTF-16LE or UTF-8");
        return {};
    } else {
        const size_t start = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE ? 2 : 0;
        if ((bytes.size() - start) % 2 != 0)
            logWarning(std::string(name) + ": the last byte is half a UTF-16 character and is dropped");
        raw.reserve((bytes.size() - start) / 2);
        // Low byte first, whatever the host's byte order: 0x42 0x30 becomes 0x3042. The bound i +
        // 1 drops an odd last byte.
        for (size_t i = start; i + 1 < bytes.size(); i += 2)
            raw.push_back(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    }
    std::u16string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays in the text.
        if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')
            continue;
        out.push_back(raw[i]);
    }
    return out;
}

size_t scanTextEntries(std::u16string_view characters, std::vector<TextEntry>& list, std::string_view name)
{
    enum class State
    {
        Comment,
        Key,
        Text,
    };
    // "note#ab", a tab, then "Hi", a line feed and '#' skips "note" and adds one entry with key
    // "ab" and text "Hi", each with its terminator.
    State state = State::Comment;
    TextEntry entry;
    size_t added = 0;
    bool warnedKey = false;

    auto close = [&] {
        // One line feed goes, so a blank line before the next '#' still leaves one in the text. An
        // entry with no text becomes a single zero unit.
        if (!entry.text.empty() && entry.text.back() == u'\n')
            entry.text.pop_back();
        entry.text.push_back(u'\0');
        list.push_back(std::move(entry));
        entry = TextEntry {};
        ++added;
    };

    size_t nuls = 0;
    for (const char16_t c : characters) {
        // A compiled text ends at its first zero unit, so a NUL cannot be kept; it is dropped
        // wherever it stands and the scan goes on.
        if (c == u'\0') {
            ++nuls;
            continue;
        }
        switch (state) {
        case State::Comment:
            if (c == u'#')
                state = State::Key;
            break;
        case State::Key:
            // Only a tab ends a key; a '#' or a line feed before it becomes part of the key. "ab"
            // and its zero make 3 bytes and get a pad byte, "abc" and its zero make 4 and get
            // none.
            if (c == u'\t') {
                entry.key.push_back('\0');
                if (entry.key.size() % 2 != 0)
                    entry.key.push_back('\0');
                state = State::Text;
            } else if ((c & 0xFF) == 0) {
                // U+0100 would put a zero byte inside the key and end it early on reading. U+0141
                // is kept as its low byte 0x41, 'A'.
                if (!warnedKey)
                    logWarning(std::string(name) + ": a key character whose low byte is zero is left out of the key");
                warnedKey = true;
            } else {
                entry.key.push_back(static_cast<char>(c & 0xFF));
            }
            break;
        case State::Text:
            if (c == u'#') {
                close();
                state = State::Key;
            } else if (c != u'\t') {
                entry.text.push_back(c);
            }
            break;
        }
    }
    // The last text has no '#' after it to close it. A key that never met its tab adds no entry.
    if (state == State::Text)
        close();
    if (nuls > 0)
        logWarning(std::string(name) + ": " + std::to_string(nuls) + " NUL character" + (nuls == 1 ? " is" : "s are")
            + " left out of the texts");
    return added;
}

bool readUtf16TextFile(const char* path, std::vector<TextEntry>& list)
{
    const std::string name = path ? path : "";
    const auto bytes = readWholeFile(name, kMaxSourceBytes);
    if (!bytes) {
        logWarning("File error: the text source \"" + name + "\" cannot be read; its texts are left out");
        return false;
    }
    scanTextEntries(decodeTextSource(*bytes, name), list, name);
    return true;
}

Bytes encodeCompiledText(const std::vector<TextEntry>& list)
{
    ByteWriter out;
    for (const TextEntry& entry : list) {
        out.writeBytes(entry.key.data(), entry.key.size());
        for (const char16_t unit : entry.text)
            out.write(uint16_t(unit));
    }
    return out.take();
}

bool writeCompiledText(const char* path, const std::vector<TextEntry>& list)
{
    return writeFileAtomically(path ? path : "", encodeCompiledText(list));
}

bool compileTextFolder(const std::string& folder, const std::string& table)
{
    std::error_code error;
    // Checked before anything is written, so a missing folder leaves the old table alone. A folder
    // without sources does write a table, one with no entries.
    if (!std::filesystem::is_directory(folder, error))
        return false;
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    std::vector<TextEntry> list;
    // One unreadable source does not stop the compile: its warning is logged in readUtf16TextFile
    // and the other files still go into the table.
    for (const std::string& name : listFolderSorted(folder, ".txt")) {
        if (name.starts_with('.'))
            continue;
        (void)readUtf16TextFile((prefix + name).c_str(), list);
    }
    return writeCompiledText(table.c_str(), list);
}

std::vector<TextEntry> parseCompiledText(std::span<const uint8_t> bytes, bool* complete)
{
    std::vector<TextEntry> entries;
    ByteReader in(bytes);
    bool clean = true;
    while (!in.atEnd()) {
        TextEntry entry;
        // A key of even length has a pad byte after its terminator.
        if (!in.readCString(entry.key) || (entry.key.size() % 2 == 0 && !in.skip(1))) {
            clean = false;
            break;
        }
        // The text runs to the first zero unit; found first, so the text is sized once.
        const std::span<const uint8_t> rest = in.rest();
        size_t units = 0;
        while (2 * units + 1 < rest.size() && (rest[2 * units] | rest[2 * units + 1]) != 0)
            ++units;
        // True when the loop ran out of bytes before a zero unit. The bytes 48 00 69 00 00 00 give
        // 2 units and pass, since 5 < 6; without the last byte 5 >= 5 and the entry is left out.
        if (2 * units + 1 >= rest.size()) {
            clean = false;
            break;
        }
        entry.text.resize(units);
        for (size_t k = 0; k < units; ++k)
            entry.text[k] = char16_t(rest[2 * k] | (rest[2 * k + 1] << 8));
        (void)in.skip(2 * units + 2);
        entries.push_back(std::move(entry));
    }
    if (complete)
        *complete = clean;
    return entries;
}
