#include "core/Serializable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct Record : Serializable
{
    int32_t number = 0;
    bool flag = false;
    std::string text;
    SerialFieldList fields() override { return {makeInt32Field(number), makeBoolField(flag), makeStringField(text)}; }
};

struct Everything : Serializable
{
    bool b = false;
    int32_t i = 0;
    uint8_t byte = 0;
    int16_t s = 0;
    std::string str;
    std::vector<std::string> list;
    int32_t after = -1;
    SerialFieldList fields() override
    {
        return {makeBoolField(b), makeInt32Field(i), makeByteField(byte), makeInt16Field(s), makeStringField(str),
            makeStringListField(list), SerialField {SerialFieldType(9), &i}, makeInt32Field(after)};
    }
};

Bytes blobOf(Serializable& r)
{
    Bytes out;
    serializeFields(out, r);
    return out;
}

} // namespace

TEST(FieldBlob, ByteExactExample)
{
    Record r;
    r.number = 5;
    r.flag = true;
    r.text = "ab";
    EXPECT_EQ(blobOf(r), (Bytes {0x05, 0x00, 0x00, 0x00, 0x01, 0x61, 0x62, 0x00}));
}

TEST(FieldBlob, RoundTripEveryTypeAndSkipUnknownCodes)
{
    Everything e;
    e.b = true;
    e.i = -123456;
    e.byte = 200;
    e.s = -300;
    e.str = "hello";
    e.list = {"", "one", "two"};
    e.after = 77;
    const Bytes blob = blobOf(e);
    EXPECT_EQ(blob.size(), 1u + 4 + 1 + 2 + 6 + 4 + 1 + 4 + 4 + 4);

    Everything back;
    deserializeFields(back, blob);
    EXPECT_EQ(back.b, true);
    EXPECT_EQ(back.i, -123456);
    EXPECT_EQ(back.byte, 200);
    EXPECT_EQ(back.s, -300);
    EXPECT_EQ(back.str, "hello");
    EXPECT_EQ(back.list, e.list);
    EXPECT_EQ(back.after, 77);
}

TEST(FieldBlob, EmptyStringsAndBoolEncoding)
{
    Everything e;
    Bytes blob = blobOf(e);
    // empty string is one 0, empty list four 0s
    EXPECT_EQ(blob[8], 0);
    EXPECT_EQ(Bytes(blob.begin() + 9, blob.begin() + 13), (Bytes {0, 0, 0, 0}));

    Record r;
    uint8_t two = 2;
    std::memcpy(&r.flag, &two, 1); // a bool member holding 2 writes as 1
    EXPECT_EQ(blobOf(r)[4], 1);
    Record back;
    back.flag = true;
    deserializeFields(back, Bytes {1, 0, 0, 0, 2}); // a blob byte of 2 reads as false
    EXPECT_FALSE(back.flag);
}

TEST(FieldBlob, ShortBlobLeavesLaterMembersUnchanged)
{
    Record r;
    r.number = 11;
    r.flag = true;
    r.text = "keep";
    deserializeFields(r, Bytes {});
    EXPECT_EQ(r.number, 11);
    deserializeFields(r, Bytes {1, 2, 3}); // ends inside the int32
    EXPECT_EQ(r.number, 11);
    EXPECT_TRUE(r.flag);
    deserializeFields(r, Bytes {9, 0, 0, 0});
    EXPECT_EQ(r.number, 9);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.text, "keep");
}

TEST(FieldBlob, EmbeddedNulShiftsTheNextField)
{
    struct Two : Serializable
    {
        std::string a;
        uint8_t b = 0;
        SerialFieldList fields() override { return {makeStringField(a), makeByteField(b)}; }
    } t;
    t.a = std::string("x\0y", 3);
    const Bytes blob = blobOf(t);
    EXPECT_EQ(blob, (Bytes {'x', 0, 'y', 0, 0}));
    Two back;
    deserializeFields(back, blob);
    EXPECT_EQ(back.a, "x");
    EXPECT_EQ(back.b, 'y');
}

TEST(FieldBlob, UnterminatedStringsAndHugeCountsStopAtTheEnd)
{
    Record r;
    deserializeFields(r, Bytes {1, 0, 0, 0, 1, 'a', 'b'}); // no NUL
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.text, "ab");

    struct List : Serializable
    {
        std::vector<std::string> list {"old"};
        int32_t after = 5;
        SerialFieldList fields() override { return {makeStringListField(list), makeInt32Field(after)}; }
    } l;
    deserializeFields(l, Bytes {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0});
    EXPECT_TRUE(l.list.empty()); // a count larger than the bytes left is never allocated
    EXPECT_EQ(l.after, 5);

    List partial;
    deserializeFields(partial, Bytes {3, 0, 0, 0, 'a', 0, 'b'});
    ASSERT_EQ(partial.list.size(), 3u);
    EXPECT_EQ(partial.list[0], "a");
    EXPECT_EQ(partial.list[1], "b");
    EXPECT_EQ(partial.list[2], "");
}

// A text is found by its terminator a word at a time: bytes of 1 next to a 0 that belongs to an
// earlier field are text, wherever the text starts and ends.
TEST(FieldBlob, TextsBesideZeroBytesKeepTheirBytes)
{
    const struct
    {
        Bytes blob;
        std::string text;
    } cases[] = {
        {{0, 0, 0, 0, 0, 1, 1, 1}, "\x01\x01\x01"}, // unterminated
        {{0, 0, 0, 0, 0, 1, 1, 0}, "\x01\x01"},
        {{0, 0, 0, 0, 0, 1, 0, 1}, "\x01"},
        {{7, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B"},
        {{7, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 0, 10}, "\x01\x02\x03\x04\x05\x06\x07\x08"},
        {{7, 0, 0, 0, 1}, ""},
    };
    for (const auto& c : cases) {
        Record r;
        r.text = "previous";
        deserializeFields(r, c.blob);
        EXPECT_EQ(r.text, c.blob.size() > 5 ? c.text : "previous") << ::testing::PrintToString(c.blob);
    }
}

// A record longer than the list's inline room, extended by a derived record as the game's objects
// are: its list moves to the heap and keeps every entry through copies and moves.
TEST(FieldBlob, LongDerivedListsRoundTrip)
{
    struct Base : Serializable
    {
        std::array<int32_t, 40> words {};
        SerialFieldList fields() override
        {
            SerialFieldList list;
            for (int32_t& w : words)
                list.push_back(makeInt32Field(w));
            return list;
        }
    };
    struct Derived : Base
    {
        std::array<int16_t, 30> halves {};
        std::string name;
        SerialFieldList fields() override
        {
            SerialFieldList list = Base::fields();
            for (int16_t& h : halves)
                list.push_back(makeInt16Field(h));
            list.push_back(makeStringField(name));
            return list;
        }
    };
    Derived source;
    for (size_t i = 0; i < source.words.size(); ++i)
        source.words[i] = int32_t(i * 1000003);
    for (size_t i = 0; i < source.halves.size(); ++i)
        source.halves[i] = int16_t(-int(i));
    source.name = "deco_static_back";
    const SerialFieldList list = source.fields();
    ASSERT_EQ(list.size(), 71u);
    SerialFieldList copy = list;
    const SerialFieldList moved = std::move(copy);
    EXPECT_TRUE(std::equal(list.begin(), list.end(), moved.begin(), moved.end(),
        [](const SerialField& a, const SerialField& b) { return a.type == b.type && a.target == b.target; }));

    Derived read;
    deserializeFields(read, blobOf(source));
    EXPECT_EQ(read.words, source.words);
    EXPECT_EQ(read.halves, source.halves);
    EXPECT_EQ(read.name, source.name);
}

// Writers append many records to one buffer: its room grows geometrically, not by one record's
// worth per record (which copied the whole buffer every time).
TEST(FieldBlob, AppendingRecordsGrowsTheBufferGeometrically)
{
    Record r;
    r.text = "a name of some length";
    Bytes out;
    int moves = 0;
    const uint8_t* at = nullptr;
    for (int i = 0; i < 1000; ++i) {
        serializeFields(out, r);
        moves += out.data() != at;
        at = out.data();
    }
    EXPECT_EQ(out.size(), 1000u * 27);
    EXPECT_LT(moves, 20);
}
