// Text sources and compiled tables: the compiler's bytes against hand-written goldens, the source
// decoder and scanner as tables of cases, and the table reader on every truncation of a table.
#include "render/TextTableFormat.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Builds raw inputs by hand, runs them through the text format in both directions and compares the
// results with literal expectations. Source bytes are decoded to characters, scanned into entries,
// encoded to a table and parsed back. Entries fresh from the scanner still carry their terminators
// and pad, while parsed ones compare equal to bare keys and texts, so the two forms can't be
// swapped in an expectation; scan() strips the first form down to the second. Expected warnings
// are found by looking for the source's name in the captured log.
Bytes bytesOf(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

// UTF-16LE bytes of a text, optionally behind a byte-order mark.
std::string utf16le(const std::u16string& text, bool bom = false)
{
    std::string out = bom ? std::string("\xFF\xFE") : std::string();
    for (char16_t c : text) {
        // Low byte first, split by hand so that the bytes don't depend on the byte order of the
        // machine running the test.
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    return out;
}

using Pairs = std::vector<std::pair<std::string, std::u16string>>;

// The entries of source characters as bare (key, text) pairs, checking the written form on the way.
Pairs scan(const std::u16string& characters)
{
    std::vector<TextEntry> list;
    scanTextEntries(characters, list, "test.txt");
    Pairs out;
    for (const TextEntry& e : list) {
        const std::string key = e.key.substr(0, e.key.find('\0'));
        EXPECT_EQ(e.key.size() % 2, 0u) << "key, terminator and pad have an even length";
        // One NUL ends the key and a second pads it when its length is even: "ab" and "abc" both
        // take 4 bytes, an empty key takes 2. This keeps the 16-bit text behind the key on an even
        // offset.
        EXPECT_EQ(e.key.size(), key.size() + (key.size() % 2 == 0 ? 2 : 1));
        EXPECT_EQ(e.text.back(), u'\0');
        out.emplace_back(key, e.text.substr(0, e.text.size() - 1));
    }
    return out;
}

} // namespace

TEST(TextTableFormat, CompiledBytesAreTheGoldenOnes)
{
    TempFolder temp;
    const std::string source
        = temp.write("a.txt", utf16le(u"free comment\r\n#ab\tHi\r\n#abc\tHi\r\n#x y\tLine 1\nLine 2\n\n#e\t\r\n"));
    std::vector<TextEntry> list;
    ASSERT_TRUE(readUtf16TextFile(source.c_str(), list));
    const std::string table = temp.file("en.bin");
    ASSERT_TRUE(writeCompiledText(table.c_str(), list));
    const std::string got = temp.read("en.bin");
    // There is no header and no entry count: a table is just key bytes, NULs up to an even length,
    // the text's units and a two-byte zero, repeated. A change to any of these bytes changes the
    // file format.
    const Bytes want = bytesOf({
        0x61, 0x62, 0x00, 0x00, 0x48, 0x00, 0x69, 0x00, 0x00, 0x00, // "ab" "Hi"
        0x61, 0x62, 0x63, 0x00, 0x48, 0x00, 0x69, 0x00, 0x00, 0x00, // "abc" "Hi"
        0x78, 0x20, 0x79, 0x00, 0x4C, 0x00, 0x69, 0x00, 0x6E, 0x00, 0x65, 0x00, 0x20, 0x00, 0x31, 0x00, 0x0A, 0x00,
        0x4C, 0x00, 0x69, 0x00, 0x6E, 0x00, 0x65, 0x00, 0x20, 0x00, 0x32, 0x00, 0x0A, 0x00, 0x00,
        0x00, // "x y" "Line 1\nLine 2\n" (one of the two closing line feeds removed)
        0x65, 0x00, 0x00, 0x00, // "e" with an empty text
    });
    EXPECT_EQ(Bytes(got.begin(), got.end()), want);

    // The same path is written a second time, so bytes left over from the first table would show
    // up here.
    ASSERT_TRUE(writeCompiledText(table.c_str(), {}));
    EXPECT_EQ(temp.read("en.bin"), "") << "an empty list gives an empty table";
}

TEST(TextTableFormat, SourcesDecodeByTheirByteOrderMark)
{
    // In the CR LF case the final "\r\r\n" becomes "\r\n": the first CR has no LF straight after
    // it and stays, the second is merged with its LF.
    const struct
    {
        const char* what;
        std::string bytes;
        std::u16string want;
        bool warns;
    } cases[] = {
        {"UTF-16LE without a mark", utf16le(u"#k\tv\u3042"), u"#k\tv\u3042", false},
        {"UTF-16LE with its mark", utf16le(u"#k\tv", true), u"#k\tv", false},
        {"UTF-8 with its mark", "\xEF\xBB\xBF#k\tv\xE3\x81\x82\r\nw", u"#k\tv\u3042\nw", false},
        {"CR LF to LF, a lone CR kept", utf16le(u"a\r\nb\rc\r\r\n"), u"a\nb\rc\r\n", false},
        {"odd last byte dropped", utf16le(u"ab") + "x", u"ab", true},
        {"UTF-16BE refused", "\xFE\xFF\x00#", u"", true},
        {"empty", "", u"", false},
    };
    for (const auto& c : cases) {
        // A capture for each case, so that the warning of one can't satisfy or spoil the check of
        // the next.
        LogCapture log;
        const Bytes bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(decodeTextSource(bytes, "t.txt"), c.want) << c.what;
        EXPECT_EQ(log.contains("t.txt"), c.warns) << c.what << ": " << log.joined();
    }
}

TEST(TextTableFormat, ScanningSplitsKeysAndTexts)
{
    // Characters are comment up to the first '#', key up to the next tab, then text up to the next
    // '#'. In u"x#a#b\tAB\n#c\tC" the second '#' therefore belongs to the key "a#b", while the one
    // after the line feed opens a new entry. A key character such as U+0100 has a zero low byte,
    // which would end the key early in a table.
    const struct
    {
        const char* what;
        std::u16string characters;
        Pairs want;
    } cases[] = {
        {"comment before the first entry", u"notes\n\tfree\n#k\tv", {{"k", u"v"}}},
        {"a '#' inside a key", u"x#a#b\tAB\n#c\tC", {{"a#b", u"AB"}, {"c", u"C"}}},
        {"tabs inside a text vanish", u"#k\tone\ttwo\t\n", {{"k", u"onetwo"}}},
        {"inner line feeds stay, one closing one goes", u"#k\n\tl1\n\nl3\n\n#j\tx",
            {{"k\n", u"l1\n\nl3\n"}, {"j", u"x"}}},
        {"a tab straight before '#' gives an empty text", u"#empty\t#next\tN", {{"empty", u""}, {"next", u"N"}}},
        // A compiled text ends at a zero, so a NUL is left out wherever it stands; what follows it
        // is still read.
        {"a NUL inside a text is left out", std::u16string(u"#a\tA\0#b\tB", 10), {{"a", u"A"}, {"b", u"B"}}},
        {"NULs in a key, a text and a comment", std::u16string(u"x\0#k\0ey\tt\0e\0xt#c\tC", 18),
            {{"key", u"text"}, {"c", u"C"}}},
        {"a file ending inside a key drops it", u"#a\tA\n#half", {{"a", u"A"}}},
        {"key characters keep their low byte", u"#\u0141\u00E9\tx", {{"\x41\xE9", u"x"}}},
        {"a key character with a zero low byte is left out", u"#a\u0100b\tx", {{"ab", u"x"}}},
        {"no '#' at all", u"just words", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scan(c.characters), c.want) << c.what;

    // One warning counts every NUL of a source, and the compiled table keeps every entry.
    LogCapture log;
    std::vector<TextEntry> list;
    // The explicit length 11 takes in the embedded and closing NULs; without it the literal would
    // end at the first one. Two NULs after "A" and one after "B" make the three of the warning.
    EXPECT_EQ(scanTextEntries(std::u16string(u"#a\tA\0\0#b\tB\0", 11), list, "nul.txt"), 2u);
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_TRUE(log.contains("nul.txt: 3 NUL characters are left out of the texts")) << log.joined();
    EXPECT_EQ(parseCompiledText(encodeCompiledText(list)), (std::vector<TextEntry> {{"a", u"A"}, {"b", u"B"}}));
}

TEST(TextTableFormat, UnreadableSourcesAreReportedAndAddNothing)
{
    LogCapture log;
    std::vector<TextEntry> list;
    EXPECT_FALSE(readUtf16TextFile("/nonexistent/folder/a.txt", list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.contains("/nonexistent/folder/a.txt"));
}

TEST(TextTableFormat, ReadingStopsCleanlyAtEveryTruncation)
{
    std::vector<TextEntry> list;
    // The entries take 4+6, 4+6, 2+20 and 2+2 bytes, which puts their ends at 10, 20, 42 and 46.
    // The third has an empty key, so a reader can't take a leading NUL as the end of the table.
    scanTextEntries(u"#ab\tHi#abc\t\u3042\u3044#\tempty key#z\t", list, "t");
    const Bytes table = encodeCompiledText(list);
    bool complete = false;
    const std::vector<TextEntry> all = parseCompiledText(table, &complete);
    EXPECT_TRUE(complete);
    const std::vector<TextEntry> want {{"ab", u"Hi"}, {"abc", u"\u3042\u3044"}, {"", u"empty key"}, {"z", u""}};
    EXPECT_EQ(all, want);

    // Entry boundaries.
    const std::vector<size_t> ends {10, 20, 42, 46};
    ASSERT_EQ(table.size(), ends.back());
    for (size_t length = 0; length <= table.size(); ++length) {
        // Counts the entries that fit whole: a cut at 19 leaves one entry and an incomplete table,
        // a cut at 20 leaves two and a complete one.
        const size_t whole = size_t(std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= length; }));
        const std::vector<TextEntry> got = parseCompiledText(std::span(table).first(length), &complete);
        EXPECT_EQ(got, std::vector<TextEntry>(want.begin(), want.begin() + ptrdiff_t(whole))) << length;
        // A cut exactly between entries can't be told from a shorter table, so it counts as
        // complete, and so does no data at all.
        EXPECT_EQ(complete, length == 0 || std::find(ends.begin(), ends.end(), length) != ends.end()) << length;
    }
}
