// Field blobs from arbitrary bytes: every field type, read into a record and written back; what
// was written reads back to the same record and writes the same bytes again. A twin record with a
// shared layout reads every input to the same members as the list does, into fresh members and
// into members left by the previous input, and writes the same bytes.
#include "core/SerialLayout.h"

#include <wx/log.h>

#include <array>
#include <cstdlib>

namespace {

struct AllFields : Serializable
{
    bool b = false;
    int32_t i = 0;
    uint8_t byte = 0;
    int16_t s = 0;
    std::string str;
    std::vector<std::string> list;
    std::string tail;
    // Members side by side, which a layout reads as copies holding groups of bools.
    int32_t word = 0;
    bool f1 = false;
    bool f2 = false;
    uint8_t byte2 = 0;
    bool f3 = false;
    int16_t half = 0;
    // A copy of more than 16 bytes whose bools are settled as one word.
    std::array<int32_t, 4> quad {};
    std::array<bool, 3> group {};
    bool operator==(const AllFields& other) const
    {
        return b == other.b && i == other.i && byte == other.byte && s == other.s && str == other.str
            && list == other.list && tail == other.tail && word == other.word && f1 == other.f1 && f2 == other.f2
            && byte2 == other.byte2 && f3 == other.f3 && half == other.half && quad == other.quad
            && group == other.group;
    }
    SerialFieldList fields() override
    {
        return {makeBoolField(b), makeInt32Field(i), makeByteField(byte), makeInt16Field(s), makeStringField(str),
            makeStringListField(list), makeStringField(tail), makeInt32Field(word), makeBoolField(f1),
            makeBoolField(f2), makeByteField(byte2), makeBoolField(f3), makeInt16Field(half), makeInt32Field(quad[0]),
            makeInt32Field(quad[1]), makeInt32Field(quad[2]), makeInt32Field(quad[3]), makeBoolField(group[0]),
            makeBoolField(group[1]), makeBoolField(group[2])};
    }
};

struct AllFieldsWithLayout : AllFields
{
    SerialLayout* fieldLayout() override { return &SerialLayout::of<AllFieldsWithLayout>(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    AllFields record;
    deserializeFields(record, std::span(data, size));
    Bytes out;
    serializeFields(out, record);
    AllFields again;
    deserializeFields(again, out);
    Bytes twice;
    serializeFields(twice, again);
    if (!(again == record) || twice != out)
        std::abort();

    AllFieldsWithLayout fresh;
    deserializeFields(fresh, std::span(data, size));
    static AllFieldsWithLayout reused; // holds what the previous input left
    AllFields reusedByList = reused;
    deserializeFields(reused, std::span(data, size));
    deserializeFields(reusedByList, std::span(data, size));
    Bytes bySteps;
    serializeFields(bySteps, fresh);
    if (!(fresh == record) || !(reused == reusedByList) || bySteps != out)
        std::abort();
    return 0;
}
