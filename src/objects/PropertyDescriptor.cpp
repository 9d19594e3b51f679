/*
 * Carries values between object members and the rows of a property dialog. A descriptor's kind
 * decides how its untyped target is read and written, so it must match the member's real type.
 * initialPropertyValue gives a row its starting value, refusalOf judges an entered one, and
 * applyPropertyValue limits it and writes it back; applyUnchangedProperties joins the first and
 * last without a window. The builder functions only store the target pointer, so the object must
 * outlive its rows.
 */
#include "objects/PropertyDescriptor.h"

#include "core/SafeName.h"
#include "objects/CustomSettingObject.h"

#include <algorithm>

namespace {

// The target must not be null; initialPropertyValue checks that first. Narrow members are widened
// with their sign, so a PropByte holding the bits 0xFF reads as -1. Kinds that hold no number give
// 0.
int32_t memberNumber(const PropertyDescriptor& d)
{
    switch (d.kind) {
    case PropBool:
        return *static_cast<const uint8_t*>(d.target);
    case PropInt32:
    case PropChoice:
        return *static_cast<const int32_t*>(d.target);
    case PropImage:
    case PropInt16:
        return *static_cast<const int16_t*>(d.target);
    case PropByte:
        return *static_cast<const int8_t*>(d.target);
    default:
        return 0;
    }
}

int32_t clampToRange(const PropertyDescriptor& d, int32_t value)
{
    // A descriptor whose bounds are the wrong way round takes them as a pair.
    const int32_t lo = std::min(d.min, d.max);
    // std::clamp requires the lower bound not to exceed the upper one. A min of 10 and a max of 0
    // become 0..10, and a value of 12 is then stored as 10.
    const int32_t hi = std::max(d.min, d.max);
    return std::clamp(value, lo, hi);
}

// A max of 5 over three entries gives 3, and a negative max gives 0, so an index below this count
// is always valid in `choices`.
int32_t choiceCount(const PropertyDescriptor& d)
{
    // `max` counts the entries a row offers; never past the entries it has.
    return std::clamp<int32_t>(d.max, 0, int32_t(d.choices.size()));
}

} // namespace

PropertyValue initialPropertyValue(const PropertyDescriptor& d, bool editing)
{
    PropertyValue value;
    if (!d.target && d.kind != PropCustom)
        return value;
    switch (d.kind) {
    case PropBool:
        // A new object's default is reduced to 0 or 1, so a default of 5 starts the box checked
        // with the value 1.
        value.number = editing ? memberNumber(d) : (d.defaultValue != 0 ? 1 : 0);
        break;
    case PropInt32:
    case PropImage:
    case PropInt16:
    case PropByte:
        value.number = editing ? memberNumber(d) : d.defaultValue;
        break;
    case PropString:
        value.text = editing ? *static_cast<const std::string*>(d.target) : d.defaultText;
        break;
    case PropChoice:
        if (!editing) {
            // A default index outside the offered entries starts with no selection instead of
            // being moved to the nearest entry.
            value.choice = d.defaultValue >= 0 && d.defaultValue < choiceCount(d) ? d.defaultValue : -1;
        } else {
            const int32_t member = memberNumber(d);
            // The loop ends at the first match, because `choice` starts at -1. With entry values
            // 3, 7, 7 and a member of 7 the selection is index 1.
            for (int32_t i = 0; i < choiceCount(d) && value.choice < 0; ++i)
                if (d.choices[size_t(i)].value == member)
                    value.choice = i;
        }
        break;
    case PropChoiceString:
        if (!editing) {
            // A new object starts on the first label; neither defaultValue nor defaultText is
            // looked at for this kind.
            value.choice = choiceCount(d) > 0 ? 0 : -1;
        } else {
            const auto& member = *static_cast<const std::string*>(d.target);
            for (int32_t i = 0; i < choiceCount(d) && value.choice < 0; ++i)
                if (d.choices[size_t(i)].label == member)
                    value.choice = i;
        }
        break;
    default:
        break;
    }
    return value;
}

void applyPropertyValue(const PropertyDescriptor& d, const PropertyValue& value)
{
    // Custom rows are handled before the target check because they work through their own object
    // and may have no target.
    if (d.kind == PropCustom) {
        if (d.custom)
            d.custom->apply();
        return;
    }
    if (!d.target)
        return;
    switch (d.kind) {
    case PropBool:
        *static_cast<uint8_t*>(d.target) = value.number != 0 ? 1 : 0;
        break;
    case PropInt32:
        *static_cast<int32_t*>(d.target) = clampToRange(d, value.number);
        break;
    case PropImage:
    // The clamp works in 32 bits and the cast comes after it, so 70000 under a max of 100 is
    // stored as 100 and does not wrap. The bounds themselves must fit the member's width.
    case PropInt16:
        *static_cast<int16_t*>(d.target) = int16_t(clampToRange(d, value.number));
        break;
    case PropByte:
        *static_cast<int8_t*>(d.target) = int8_t(clampToRange(d, value.number));
        break;
    case PropString:
        // A text field's limit of 0 (or less) is no limit at all, as the text control takes it.
        *static_cast<std::string*>(d.target) = d.max > 0 ? value.text.substr(0, size_t(d.max)) : value.text;
        break;
    case PropChoice:
        // A member that matched no entry starts at -1, so confirming the dialog untouched keeps
        // its unlisted value.
        if (value.choice >= 0 && value.choice < choiceCount(d))
            *static_cast<int32_t*>(d.target) = d.choices[size_t(value.choice)].value;
        break;
    case PropChoiceString:
        if (value.choice >= 0 && value.choice < choiceCount(d))
            *static_cast<std::string*>(d.target) = d.choices[size_t(value.choice)].label;
        break;
    default:
        break;
    }
}

void applyUnchangedProperties(const std::vector<PropertyDescriptor>& descriptors, bool editing)
{
    // Unchanged does not mean that no member moves: the values still pass the limits, so an edited
    // member of 150 in a row with a max of 100 becomes 100.
    for (const PropertyDescriptor& d : descriptors)
        applyPropertyValue(d, initialPropertyValue(d, editing));
}

PropertyDescriptor numberProperty(
    int32_t kind, const char* label, int32_t min, int32_t max, void* target, int32_t defaultValue)
{
    PropertyDescriptor row;
    row.kind = kind;
    row.label = label;
    row.min = min;
    row.max = max;
    row.target = target;
    row.defaultValue = defaultValue;
    return row;
}

PropertyDescriptor textProperty(const char* label, int32_t maxLength, std::string* target, std::string defaultText)
{
    PropertyDescriptor row;
    row.kind = PropString;
    row.label = label;
    row.max = maxLength;
    row.target = target;
    row.defaultText = std::move(defaultText);
    return row;
}

PropertyDescriptor scriptNameProperty(const char* label, int32_t maxLength, std::string* target)
{
    PropertyDescriptor row = textProperty(label, maxLength, target, "");
    row.plainName = 1;
    return row;
}

// Empty text passes before the name check, so a designer can clear the field. applyPropertyValue
// does not repeat this check; a caller has to ask here before writing.
std::string refusalOf(const PropertyDescriptor& descriptor, const PropertyValue& value)
{
    if (descriptor.kind != PropString || !descriptor.plainName || value.text.empty() || isSafeDataName(value.text))
        return {};
    return "\"" + value.text
        + "\" is not a plain name (letters, digits, '_', '-', '.' and spaces, no '/' or \"..\"); no script of it "
          "would run, and the level would drop it when opened";
}

PropertyDescriptor choiceProperty(
    const char* label, int32_t* target, int32_t defaultIndex, std::vector<PropertyChoice> choices)
{
    PropertyDescriptor row;
    row.kind = PropChoice;
    row.label = label;
    // The size must be taken before the entries are moved into the row below.
    row.max = int32_t(choices.size());
    row.target = target;
    row.defaultValue = defaultIndex;
    row.choices = std::move(choices);
    return row;
}

// The first row with the caption wins. The pointer leads into `rows` and is good only until that
// vector is resized or destroyed.
PropertyDescriptor* findProperty(std::vector<PropertyDescriptor>& rows, std::string_view label)
{
    for (PropertyDescriptor& row : rows)
        if (label == row.label)
            return &row;
    return nullptr;
}

template <> Objects::CustomSettingMaker& Current<Objects::CustomSettingMaker>::standIn()
{
    // Both selectors answer null, and a custom row holding a null object is passed over by
    // applyPropertyValue.
    class None final : public Objects::CustomSettingMaker
    {
    public:
        std::shared_ptr<Objects::CustomSettingObject> animationSelector(std::string*, std::string*) override
        {
            return nullptr;
        }
        std::shared_ptr<Objects::CustomSettingObject> spritepackSelector(std::string*, uint32_t*) override
        {
            return nullptr;
        }
    };
    static None none;
    return none;
}
