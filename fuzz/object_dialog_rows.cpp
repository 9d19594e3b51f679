// The "Configure Object" dialog's rows from arbitrary bytes: an object of the kind the first byte
// names is made, each of its property rows is given a value drawn from the input as its control
// would hand it over, and the value read back from the member is the one written (a number kept to
// the row's range, a text cut to its limit, a choice of the row's entries), unless the row refuses
// it as the dialog's OK does (a script name that is not a plain name). The object's fields then
// write a blob that makes the same object again: the dialog takes nothing that a load would drop.
#include "objects/GameObject.h"
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"
#include "world/BaseWorld.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdlib>

namespace {

class Input
{
public:
    explicit Input(std::span<const uint8_t> bytes)
        : bytes(bytes)
    {
    }
    uint8_t byte() { return at < bytes.size() ? bytes[at++] : 0; }
    int32_t number()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return int32_t(value);
    }
    std::string text()
    {
        const size_t length = std::min<size_t>(byte(), bytes.size() - std::min(at, bytes.size()));
        std::string out(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        return out;
    }

private:
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

int32_t inRange(const PropertyDescriptor& d, int32_t value)
{
    return std::clamp(value, std::min(d.min, d.max), std::max(d.min, d.max));
}

// The member holds what was applied, as the row reads it back.
bool readsBack(const PropertyDescriptor& d, const PropertyValue& given, const PropertyValue& before)
{
    const PropertyValue now = initialPropertyValue(d, true);
    const auto choices = int32_t(std::clamp<size_t>(size_t(std::max(d.max, 0)), 0, d.choices.size()));
    const bool chosen = given.choice >= 0 && given.choice < choices;
    switch (d.kind) {
    case PropBool:
        return now.number == (given.number != 0 ? 1 : 0);
    case PropInt32:
        return now.number == inRange(d, given.number);
    case PropImage:
    case PropInt16:
        return now.number == int16_t(inRange(d, given.number));
    case PropByte:
        return now.number == int8_t(inRange(d, given.number));
    case PropString:
        return now.text == (d.max > 0 ? given.text.substr(0, size_t(d.max)) : given.text);
    case PropChoice:
        return chosen ? now.choice >= 0 && d.choices[size_t(now.choice)].value == d.choices[size_t(given.choice)].value
                      : now.choice == before.choice;
    case PropChoiceString:
        return chosen ? now.choice >= 0 && d.choices[size_t(now.choice)].label == d.choices[size_t(given.choice)].label
                      : now.choice == before.choice;
    default:
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static BaseWorld stage;
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    Input input(std::span<const uint8_t>(data, size));
    const auto kind = ObjectType((input.byte() | (input.byte() << 8)) % kObjectTypeCount);
    const ObjectFactory factory = registry.factoryOf(kind);
    if (!factory)
        return 0;
    // Made as the editor places a new object: from the kind's own blob, so that what it does once
    // loaded (a waypoint taking its id) is done before the rows are applied.
    const std::shared_ptr<Objects::GameObject> made = factory(stage, 3, 4);
    std::shared_ptr<Objects::GameObject> object;
    if (!made || !registry.createFromProperties(stage, kind, 3, 4, objectBlob(*made), object, false))
        return 0;
    std::vector<PropertyDescriptor> rows = object->editorProperties();
    for (const PropertyDescriptor& row : rows) {
        const PropertyValue before = initialPropertyValue(row, true);
        PropertyValue given;
        given.number = input.number();
        given.text = input.text();
        given.choice = int32_t(input.byte()) - 2;
        // A text control holds no more than the row's limit.
        if (row.kind == PropString && row.max > 0 && given.text.size() > size_t(row.max))
            given.text.resize(size_t(row.max));
        if (!refusalOf(row, given).empty())
            continue;
        applyPropertyValue(row, given);
        if (!readsBack(row, given, before))
            std::abort();
    }
    // What the rows wrote is the object's blob, which makes the same object again.
    const Bytes blob = objectBlob(*object);
    std::shared_ptr<Objects::GameObject> again;
    if (registry.createFromProperties(stage, kind, 3, 4, blob, again, false) && objectBlob(*again) != blob)
        std::abort();
    return 0;
}
