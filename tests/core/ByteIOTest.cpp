/*
 * Checks the byte buffers used for stored data: what a ByteWriter puts down, a ByteReader must
 * take back in the same order and with the same types. Numbers lie low byte first, and a failed
 * read makes the reader refuse all later ones. The tag tests show how that byte order turns
 * four-letter codes around.
 */
#include "core/ByteIO.h"
#include "core/FourCC.h"

#include <gtest/gtest.h>

TEST(ByteIO, LittleEndianRoundTrip)
{
    ByteWriter w;
    w.write<uint32_t>(0x11223344u);
    w.write<int16_t>(-2);
    w.write<uint8_t>(7);
    w.write(1.5f);
    w.writeCString("ab");
    w.writeSizedString("xyz");
    const Bytes expectedStart = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0x07};
    // The comparison below reads seven bytes from the writer, so a shorter buffer has to stop the
    // test here.
    ASSERT_GE(w.size(), expectedStart.size());
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), w.bytes().begin()));

    ByteReader r(w.bytes());
    EXPECT_EQ(r.get<uint32_t>(), 0x11223344u);
    EXPECT_EQ(r.get<int16_t>(), -2);
    EXPECT_EQ(r.get<uint8_t>(), 7);
    EXPECT_EQ(r.get<float>(), 1.5f);
    std::string s;
    EXPECT_TRUE(r.readCString(s));
    EXPECT_EQ(s, "ab");
    EXPECT_TRUE(r.readSizedString(s));
    EXPECT_EQ(s, "xyz");
    EXPECT_TRUE(r.atEnd());
    EXPECT_TRUE(r.ok());
}

TEST(ByteIO, ShortReadsFailAndStayFailed)
{
    const Bytes data = {1, 2, 3};
    ByteReader r(data);
    uint32_t v = 99;
    EXPECT_FALSE(r.read(v));
    // A failed read leaves the target as it was.
    EXPECT_EQ(v, 99u);
    EXPECT_TRUE(r.failed());
    uint8_t b;
    EXPECT_FALSE(r.read(b)); // sticky, even though a byte is left

    ByteReader noNul(data);
    std::string s;
    EXPECT_FALSE(noNul.readCString(s));

    // A length larger than the data is refused before anything is allocated.
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    ByteReader sized(huge);
    EXPECT_FALSE(sized.readSizedString(s));
    EXPECT_TRUE(sized.failed());

    ByteReader skipper(data);
    EXPECT_TRUE(skipper.skip(3));
    EXPECT_FALSE(skipper.skip(1));
    EXPECT_FALSE(ByteReader(data).seek(4));
}

TEST(ByteIO, PatchAndAppendToExistingBuffer)
{
    Bytes out = {9};
    ByteWriter w(out);
    const size_t at = w.size();
    w.write<uint32_t>(0);
    // The patch overwrites the four reserved bytes at offset 1, and the 9 already there stays.
    w.patch32(at, 0xAABBCCDDu);
    EXPECT_EQ(out, (Bytes {9, 0xDD, 0xCC, 0xBB, 0xAA}));
}

TEST(FourCC, TagLiesInFileReversed)
{
    // The first letter is the highest byte, so writing low byte first puts 'h' in front.
    static_assert(fourCC("savh") == 0x73617668u);
    ByteWriter w;
    w.write(fourCC("savh"));
    EXPECT_EQ(std::string(w.bytes().begin(), w.bytes().end()), "hvas");
    EXPECT_EQ(fourCCText(fourCC("obj1")), "obj1");
    EXPECT_EQ(fourCCText(0x01020304u), "????");
}
