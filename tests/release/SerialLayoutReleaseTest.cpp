// Built with NDEBUG, as the game ships: the layouts' check of their steps must stop a list that
// would make the copy by offset touch memory outside its record, or write bytes over a text or a
// list, in this build too, and must accept lists whose members merely lie before the record's
// Serializable part.
#include "core/FatalError.h"
#include "core/SerialLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#ifndef NDEBUG
#error "this test stands for the shipped build and must be compiled with NDEBUG"
#endif

namespace {

int32_t gOutside = 0;

// A record whose layout names `Kind`'s list: the bad lists each name one wrong target among
// members that are fine.
enum class Kind
{
    Global,
    HeapElement,
    IntOverText,
    TextOverList,
};

template <Kind K> struct Bad : Serializable
{
    int32_t number = 0;
    std::string name;
    std::vector<std::string> names {"a", "b"};
    std::vector<int32_t> heap {1, 2, 3};
    SerialFieldList fields() override
    {
        SerialFieldList out {makeInt32Field(number)};
        if constexpr (K == Kind::Global)
            out.push_back(makeInt32Field(gOutside));
        if constexpr (K == Kind::HeapElement)
            out.push_back(makeInt32Field(heap[1]));
        out.push_back(makeStringField(name));
        if constexpr (K == Kind::IntOverText)
            out.push_back(makeInt32Field(*reinterpret_cast<int32_t*>(&name)));
        if constexpr (K == Kind::TextOverList)
            out.push_back(makeStringField(*reinterpret_cast<std::string*>(&names)));
        out.push_back(makeStringListField(names));
        return out;
    }
    SerialLayout* fieldLayout() override { return &SerialLayout::of<Bad>(); }
};

// A base before the Serializable part, so some members sit at negative offsets from it.
struct Front
{
    virtual ~Front() = default;
    std::array<int32_t, 4> front {};
};

struct Shifted : Front, Serializable
{
    std::string name;
    int32_t back = 0;
    SerialFieldList fields() override
    {
        SerialFieldList out;
        for (int32_t& v : front)
            out.push_back(makeInt32Field(v));
        out.push_back(makeStringField(name));
        out.push_back(makeInt32Field(back));
        return out;
    }
    SerialLayout* fieldLayout() override { return &SerialLayout::of<Shifted>(); }
};

class SerialLayoutRelease : public ::testing::Test
{
protected:
    ThrowingFatalErrors throwing;
    const Current<FatalErrorHandler>::Scope fatalErrorsThrow {throwing};
};

} // namespace

namespace {

// The first use reading or writing is refused, and so is every later one: a refused layout is never
// stored.
template <Kind K> void expectRefused(const char* name)
{
    const Bytes blob {7, 0, 0, 0, 9, 0, 0, 0, 'x', 0, 1, 0};
    Bad<K> record;
    Bytes out;
    EXPECT_THROW(deserializeFields(record, blob), FatalErrorException) << name;
    EXPECT_THROW(serializeFields(out, record), FatalErrorException) << name;
    EXPECT_THROW(deserializeFields(record, blob), FatalErrorException) << name;
    EXPECT_EQ(record.number, 0) << name;
    EXPECT_EQ(record.heap, (std::vector<int32_t> {1, 2, 3})) << name;
}

} // namespace

TEST_F(SerialLayoutRelease, ListsThatCannotBeCopiedByOffsetAreRefusedBeforeAnyByteMoves)
{
    expectRefused<Kind::Global>("a global");
    expectRefused<Kind::HeapElement>("an element of a member vector");
    expectRefused<Kind::IntOverText>("an int over a text");
    expectRefused<Kind::TextOverList>("a text over a list");
    EXPECT_EQ(gOutside, 0);
}

TEST_F(SerialLayoutRelease, MembersBeforeTheSerializablePartAreInsideTheRecord)
{
    Shifted source;
    source.front = {1, -2, 3, -4};
    source.name = "shifted";
    source.back = 55;
    Bytes blob;
    serializeFields(blob, source);

    Shifted read;
    deserializeFields(read, blob);
    EXPECT_EQ(read.front, source.front);
    EXPECT_EQ(read.name, "shifted");
    EXPECT_EQ(read.back, 55);
    ASSERT_NE(read.fieldLayout()->stepsFor(read), nullptr) << "read by its steps, not by its list";
}
