#include "core/SerialLayout.h"

#include "core/FatalError.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>

void PrintTo(const SerialStep& step, std::ostream* out)
{
    *out << "{kind " << step.kind << ", size " << step.size << ", offset " << step.offset << ", bools " << step.bools
         << " from " << step.boolsAt << "}";
}

void PrintTo(const SerialReadStep& step, std::ostream* out)
{
    *out << "{op " << step.op << ", size " << step.size << ", offset " << step.offset << ", bool mask " << std::hex
         << step.boolMask << std::dec << " at " << step.boolWord << ", loose bools " << step.bools << " from "
         << step.boolsAt << "}";
}

namespace {

// Every field type, laid out so that the steps must merge across types (ints, bools and bytes side
// by side), split at a second group of bools, at padding and at strings, and skip an unknown type
// code.
struct Mixed : Serializable
{
    std::array<int32_t, 3> ints {};
    std::array<bool, 2> flags {};
    uint8_t byte = 0;
    bool late = false;
    int16_t half = 0;
    std::string name;
    int32_t afterName = 0;
    bool lastFlag = false;
    std::vector<std::string> list;
    std::string tail;

    SerialFieldList fields() override
    {
        SerialFieldList out;
        for (int32_t& v : ints)
            out.push_back(makeInt32Field(v));
        for (bool& f : flags)
            out.push_back(makeBoolField(f));
        out.push_back(makeByteField(byte));
        out.push_back(makeBoolField(late));
        out.push_back(makeInt16Field(half));
        out.push_back(makeStringField(name));
        out.push_back(makeInt32Field(afterName));
        out.push_back({SerialFieldType(9), &afterName});
        out.push_back(makeBoolField(lastFlag));
        out.push_back(makeStringListField(list));
        out.push_back(makeStringField(tail));
        return out;
    }
    bool operator==(const Mixed& o) const
    {
        return ints == o.ints && flags == o.flags && byte == o.byte && late == o.late && half == o.half
            && name == o.name && afterName == o.afterName && lastFlag == o.lastFlag && list == o.list && tail == o.tail;
    }
};

struct MixedWithLayout : Mixed
{
    SerialLayout* fieldLayout() override { return &SerialLayout::of<MixedWithLayout>(); }
};

template <typename Record> Record withOldValues()
{
    Record r;
    r.ints = {-1, -2, -3};
    r.flags = {true, true};
    r.byte = 0xEE;
    r.late = true;
    r.half = -7;
    r.name = "an old name, longer than the new";
    r.afterName = 99;
    r.lastFlag = true;
    r.list = {"old"};
    r.tail = "old tail";
    return r;
}

Bytes sourceBlob()
{
    Mixed source;
    source.ints = {1, 0x01020304, -5};
    source.flags = {true, false};
    source.byte = 200;
    source.half = -300;
    source.name = "object_77";
    source.afterName = 123456;
    source.lastFlag = true;
    source.list = {"", "one", "twelve bytes"};
    source.tail = "the end";
    Bytes blob;
    serializeFields(blob, source);
    return blob;
}

} // namespace

// The steps must give exactly what the list gives, for every length a blob can be cut to and for
// bytes a writer never makes (a bool byte of 2, a NUL inside a name), whatever the record held.
TEST(SerialLayout, StepsReadAsTheListAtEveryCutAndOnOddBytes)
{
    const Bytes whole = sourceBlob();
    std::vector<Bytes> blobs;
    for (size_t cut = 0; cut <= whole.size(); ++cut)
        blobs.emplace_back(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
    Bytes odd = whole;
    odd[12] = 2; // the first bool
    odd[15] = 3; // the bool after the byte
    odd[20] = 0; // inside the name
    blobs.push_back(odd);

    for (const Bytes& blob : blobs) {
        Mixed byList = withOldValues<Mixed>();
        MixedWithLayout bySteps = withOldValues<MixedWithLayout>();
        deserializeFields(byList, blob);
        deserializeFields(bySteps, blob);
        EXPECT_TRUE(static_cast<Mixed&>(bySteps) == byList) << "blob of " << blob.size() << " bytes";
    }

    MixedWithLayout fresh;
    deserializeFields(fresh, whole);
    Bytes again;
    serializeFields(again, fresh);
    EXPECT_EQ(again, whole);
}

// Writing by steps gives the list's bytes, appended after what the buffer holds, with a bool that
// holds a byte other than 0 or 1 written as 1.
TEST(SerialLayout, StepsWriteAsTheList)
{
    MixedWithLayout bySteps = withOldValues<MixedWithLayout>();
    Mixed byList = withOldValues<Mixed>();
    const uint8_t two = 2;
    for (Mixed* r : {static_cast<Mixed*>(&bySteps), &byList}) {
        std::memcpy(&r->flags[1], &two, 1);
        std::memcpy(&r->late, &two, 1);
    }
    Bytes fromList {0xAB, 0xCD};
    Bytes fromSteps = fromList;
    serializeFields(fromList, byList);
    serializeFields(fromSteps, bySteps);
    EXPECT_EQ(fromSteps, fromList);
    EXPECT_EQ(fromSteps[2 + 13], 1); // the second bool
}

// One object read again and again (as checkpoints restore the same objects): nothing of an earlier
// read survives, whether the new texts are shorter or longer.
TEST(SerialLayout, ReadingIntoAUsedRecordKeepsNothingOfTheLastRead)
{
    auto blobWith = [](const std::string& name, std::vector<std::string> list) {
        MixedWithLayout r;
        r.name = name;
        r.list = std::move(list);
        r.tail = name + name;
        Bytes blob;
        serializeFields(blob, r);
        return blob;
    };
    MixedWithLayout reused;
    for (const auto& [name, list] : std::vector<std::pair<std::string, std::vector<std::string>>> {
             {"a rather long object name beyond any inline room", {"x", "yy", "zzz"}},
             {"short", {"w"}},
             {"", {}},
             {"longer again", {"", "v"}},
         }) {
        const Bytes blob = blobWith(name, list);
        deserializeFields(reused, blob);
        MixedWithLayout fresh;
        deserializeFields(fresh, blob);
        EXPECT_TRUE(static_cast<Mixed&>(reused) == fresh) << name;
        EXPECT_EQ(reused.name, name);
        EXPECT_EQ(reused.list, list);
    }
}

// The fixed-size members that lie side by side in the object become one copy, with at most one
// group of bools (a second starts a copy of its own); padding and strings end a copy; an unknown
// type code takes no step.
TEST(SerialLayout, SideBySideMembersBecomeOneCopy)
{
    MixedWithLayout r;
    const auto* base = reinterpret_cast<const uint8_t*>(static_cast<Serializable*>(&r));
    auto at = [&](const void* member) { return static_cast<const uint8_t*>(member) - base; };
    // What the ABI makes of the members, which the steps below depend on.
    ASSERT_EQ(at(&r.late), at(&r.byte) + 1);
    ASSERT_EQ(at(&r.half), at(&r.late) + 1);
    ASSERT_EQ(at(&r.lastFlag), at(&r.afterName) + 4);
    const std::vector<SerialStep> expected {
        {SerialStep::Copy, 12 + 2 + 1, at(&r.ints), 12, 2},
        {SerialStep::Copy, 1 + 2, at(&r.late), 0, 1},
        {SerialStep::String, 1, at(&r.name)},
        {SerialStep::Copy, 4 + 1, at(&r.afterName), 4, 1},
        {SerialStep::StringList, 1, at(&r.list)},
        {SerialStep::String, 1, at(&r.tail)},
    };
    EXPECT_EQ(SerialLayout::compile(r.fields(), base), expected);
}

// A derived record that appends members but names no layout of its own reads through its list, not
// through its base's steps (which would drop the appended members).
TEST(SerialLayout, DerivedRecordWithoutItsOwnLayoutUsesItsList)
{
    struct Derived : MixedWithLayout
    {
        int32_t extra = 0;
        SerialFieldList fields() override
        {
            SerialFieldList out = Mixed::fields();
            out.push_back(makeInt32Field(extra));
            return out;
        }
    };
    Derived source;
    source.name = "derived";
    source.extra = 4242;
    Bytes blob;
    serializeFields(blob, source);

    Derived read;
    EXPECT_EQ(read.fieldLayout()->stepsFor(read), nullptr);
    deserializeFields(read, blob);
    EXPECT_EQ(read.name, "derived");
    EXPECT_EQ(read.extra, 4242);
}

// A record that names a layout while its list depends on its state breaks the layout's contract;
// the test build checks every use and stops at the first list that differs.
TEST(SerialLayout, ListThatVariesFromTheLayoutFailsTheCheck)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only builds without NDEBUG check every use";
#endif
    struct Varying : Serializable
    {
        std::array<int32_t, 4> words {};
        size_t used = 2;
        SerialFieldList fields() override
        {
            SerialFieldList out;
            for (size_t i = 0; i < used; ++i)
                out.push_back(makeInt32Field(words[i]));
            return out;
        }
        SerialLayout* fieldLayout() override { return &SerialLayout::of<Varying>(); }
    };
    const Bytes blob {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    Varying first;
    deserializeFields(first, blob);
    EXPECT_EQ(first.words[1], 2);
    Varying second;
    second.used = 3;
    EXPECT_THROW(deserializeFields(second, blob), FatalErrorException);
}

namespace {

// A run of `N` bytes side by side (one copy of N bytes), with `Bools` bools from `At` on, between
// two texts so that the copy is read from inside the blob as well as at its end.
template <size_t N, size_t At = 0, size_t Bools = 0> struct Run : Serializable
{
    std::string head;
    std::array<uint8_t, N> bytes {};
    std::string tail;
    SerialFieldList fields() override
    {
        SerialFieldList out {makeStringField(head)};
        for (size_t i = 0; i < N; ++i)
            out.push_back({i >= At && i < At + Bools ? SerialBool : SerialByte, &bytes[i]});
        out.push_back(makeStringField(tail));
        return out;
    }
};
template <size_t N, size_t At = 0, size_t Bools = 0> struct RunWithLayout : Run<N, At, Bools>
{
    SerialLayout* fieldLayout() override { return &SerialLayout::of<RunWithLayout>(); }
};

// Reads every blob made from `whole` by a cut or by one odd byte into the run (values a writer
// never stores in a bool: 2, 0x80, 0x81, 0xFE, 0xFF) both ways, from fresh and from used records.
template <size_t N, size_t At, size_t Bools> void expectStepsReadAsTheList()
{
    Run<N, At, Bools> source;
    source.head = "head";
    for (size_t i = 0; i < N; ++i)
        source.bytes[i] = i >= At && i < At + Bools ? uint8_t(i % 2) : uint8_t(0x30 + i);
    source.tail = "a tail of more than sixteen bytes";
    Bytes whole;
    serializeFields(whole, source);

    std::vector<Bytes> blobs;
    for (size_t cut = 0; cut <= whole.size(); ++cut)
        blobs.emplace_back(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
    for (size_t i = 0; i < N; ++i)
        for (const uint8_t odd : {2, 0x80, 0x81, 0xFE, 0xFF}) {
            Bytes blob = whole;
            blob[5 + i] = odd;
            blobs.push_back(blob);
        }
    for (const Bytes& blob : blobs) {
        for (const bool used : {false, true}) {
            Run<N, At, Bools> byList;
            RunWithLayout<N, At, Bools> bySteps;
            if (used) {
                byList.bytes.fill(0xAA);
                bySteps.bytes.fill(0xAA);
                byList.head = bySteps.head = "an old head";
            }
            deserializeFields(byList, blob);
            deserializeFields(bySteps, blob);
            EXPECT_EQ(bySteps.head, byList.head);
            EXPECT_EQ(bySteps.bytes, byList.bytes) << N << " bytes, blob of " << blob.size();
            EXPECT_EQ(bySteps.tail, byList.tail);
        }
    }
}

} // namespace

// Copies of every size class (their moves overlap differently below 4, 8, 16, 32 and 64 bytes and
// loop above), and bools settled as a word (at the start of a copy, at its end, where the word
// must end with the copy) or one by one (more than a word of them, or a copy shorter than a word):
// every cut and every odd bool byte reads as the list reads it.
TEST(SerialLayout, EverySizeClassAndBoolPlacementReadsAsTheList)
{
    expectStepsReadAsTheList<1, 0, 0>();
    expectStepsReadAsTheList<2, 0, 0>();
    expectStepsReadAsTheList<3, 1, 1>();
    expectStepsReadAsTheList<4, 0, 0>();
    expectStepsReadAsTheList<7, 2, 3>();
    expectStepsReadAsTheList<8, 0, 8>();
    expectStepsReadAsTheList<15, 12, 3>();
    expectStepsReadAsTheList<16, 0, 0>();
    expectStepsReadAsTheList<17, 3, 9>();
    expectStepsReadAsTheList<32, 30, 2>();
    expectStepsReadAsTheList<33, 0, 0>();
    expectStepsReadAsTheList<64, 40, 8>();
    expectStepsReadAsTheList<65, 0, 0>();
    expectStepsReadAsTheList<100, 99, 1>();
}

// How the read form carries out each copy: its size class, and its bools in one word of the copy
// (starting at the first bool, or ending with the copy) or one by one; texts need their terminator.
TEST(SerialLayout, ReadFormPinsSizeClassesAndBoolWords)
{
    using R = SerialReadStep;
    const struct
    {
        SerialStep step;
        R read;
    } cases[] = {
        {{SerialStep::Copy, 3, 8}, {R::Copy1To3, 3, 8}},
        {{SerialStep::Copy, 4, 8}, {R::Copy4To8, 4, 8}},
        {{SerialStep::Copy, 8, 8}, {R::Copy8To16, 8, 8}},
        {{SerialStep::Copy, 16, 8}, {R::Copy16To32, 16, 8}},
        {{SerialStep::Copy, 32, 8}, {R::Copy16To32, 32, 8}},
        {{SerialStep::Copy, 33, 8}, {R::Copy32To64, 33, 8}},
        {{SerialStep::Copy, 64, 8}, {R::Copy32To64, 64, 8}},
        {{SerialStep::Copy, 65, 8}, {R::CopyLonger, 65, 8}},
        // bools from the word's start, and a word moved back to end with the copy
        {{SerialStep::Copy, 53, 8, 48, 3}, {R::Copy32To64BoolWord, 53, 8, 0x0000'FFFF'FF00'0000u, 45, 0, 0}},
        {{SerialStep::Copy, 20, 8, 2, 2}, {R::Copy16To32BoolWord, 20, 8, 0x0000'0000'0000'FFFFu, 2, 0, 0}},
        {{SerialStep::Copy, 15, 8, 12, 3}, {R::Copy8To16BoolWord, 15, 8, 0xFFFF'FF00'0000'0000u, 7, 0, 0}},
        {{SerialStep::Copy, 70, 8, 66, 2}, {R::CopyLongerBoolWord, 70, 8, 0x0000'FFFF'0000'0000u, 62, 0, 0}},
        // one by one: more than a word of bools, or a copy shorter than a word
        {{SerialStep::Copy, 17, 8, 3, 9}, {R::CopyLooseBools, 17, 8, 0, 0, 3, 9}},
        {{SerialStep::Copy, 7, 8, 2, 3}, {R::CopyLooseBools, 7, 8, 0, 0, 2, 3}},
        {{SerialStep::String, 1, 40}, {R::String, 1, 40}},
        {{SerialStep::StringList, 1, 72}, {R::StringList, 1, 72}},
    };
    for (const auto& c : cases) {
        const std::vector<SerialReadStep> expected {c.read, {R::End, 0, 0}};
        EXPECT_EQ(SerialLayout::readForm({c.step}), expected) << ::testing::PrintToString(c.step);
    }
}
