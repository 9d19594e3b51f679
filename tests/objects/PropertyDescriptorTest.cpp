/*
 * Checks how a property row yields its starting value and how a value is written back to the
 * member it points at. initialPropertyValue takes the row's default for a new object (false) or
 * the member's value for an existing one (true). applyUnchangedProperties confirms whole rows with
 * that choice, while applyPropertyValue writes one given value. The target is an untyped pointer,
 * so the row's kind must match the member's real type.
 */
#include "objects/PropertyDescriptor.h"

#include "objects/CustomSettingObject.h"

#include <gtest/gtest.h>

namespace {

// `max` depends on the kind: the upper end for numbers, the character limit for texts, the number
// of entries offered for choices. The target must outlive the row.
PropertyDescriptor row(int32_t kind, void* target, int32_t min = 0, int32_t max = 0, int32_t defaultValue = 0)
{
    PropertyDescriptor d;
    d.kind = kind;
    d.label = "row";
    d.min = min;
    d.max = max;
    d.target = target;
    d.defaultValue = defaultValue;
    return d;
}

PropertyValue numberValue(int32_t n)
{
    PropertyValue v;
    v.number = n;
    return v;
}

PropertyValue choice(int32_t index)
{
    PropertyValue v;
    v.choice = index;
    return v;
}

// Builds no controls, so it needs no window, and counts how often it is applied.
class CountingSetting : public Objects::CustomSettingObject
{
public:
    void createControls(wxSizer*, wxWindow*) override { }
    void apply() override { ++applied; }
    int applied = 0;
};

} // namespace

TEST(PropertyDescriptor, NumbersStartFromTheDefaultOrTheMemberAndWriteWithTheMembersWidth)
{
    // Each member starts at a value other than its row's default (0 and 1, 9 and 3, 44 and 43, -4
    // and 5), so the two sources cannot be confused.
    uint8_t flag = 0;
    int32_t number = 9;
    int16_t image = 44;
    int8_t byte = -4;
    const auto boolRow = row(PropBool, &flag, 0, 1, 1);
    const auto intRow = row(PropInt32, &number, -10, 10, 3);
    const auto imageRow = row(PropImage, &image, 0, 1023, 43);
    const auto byteRow = row(PropByte, &byte, -100, 100, 5);

    EXPECT_EQ(initialPropertyValue(boolRow, false).number, 1);
    EXPECT_EQ(initialPropertyValue(boolRow, true).number, 0);
    EXPECT_EQ(initialPropertyValue(intRow, true).number, 9);
    EXPECT_EQ(initialPropertyValue(imageRow, false).number, 43);
    EXPECT_EQ(initialPropertyValue(byteRow, true).number, -4);

    applyUnchangedProperties({boolRow, intRow, imageRow, byteRow}, false);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(image, 43) << "a new object takes the rows' defaults";
    EXPECT_EQ(byte, 5);

    // Values past a spin control's range come in at its ends.
    applyPropertyValue(intRow, numberValue(500));
    EXPECT_EQ(number, 10);
    applyPropertyValue(byteRow, numberValue(-128));
    EXPECT_EQ(byte, -100);
    applyPropertyValue(boolRow, numberValue(7));
    EXPECT_EQ(flag, 1) << "a check box writes 0 or 1";
}

TEST(PropertyDescriptor, TextsHaveTheirOwnDefaultAndAreCutToTheLimit)
{
    std::string text = "member";
    auto textRow = row(PropString, &text, 0, 16);
    textRow.defaultText = "a default that is longer than sixteen";
    EXPECT_EQ(initialPropertyValue(textRow, true).text, "member");
    applyUnchangedProperties({textRow}, false);
    // "a default that " is 15 characters long, so the sixteenth and last is the i of "is".
    EXPECT_EQ(text, "a default that i") << "at most 16 characters";
    EXPECT_EQ(text.size(), 16u);

    // A limit of 0 (or below) is none: the text is kept whole, never emptied.
    for (const int32_t unlimited : {0, -1}) {
        std::string kept = "a text of any length is kept";
        const auto unlimitedRow = row(PropString, &kept, 0, unlimited);
        applyUnchangedProperties({unlimitedRow}, true);
        EXPECT_EQ(kept, "a text of any length is kept") << "max " << unlimited;
    }
}

TEST(PropertyDescriptor, ChoicesSelectByValueOrLabelAndKeepTheMemberWithoutASelection)
{
    int32_t value = 20;
    auto choiceRow = row(PropChoice, &value, 0, 3, 1);
    choiceRow.choices = {{"zero", 0}, {"ten", 10}, {"twenty", 20}};
    // The default is an index, not a value: 1 picks "ten", which writes 10. The member's 20 is
    // looked up among the values and found at index 2.
    EXPECT_EQ(initialPropertyValue(choiceRow, false).choice, 1);
    EXPECT_EQ(initialPropertyValue(choiceRow, true).choice, 2);
    applyUnchangedProperties({choiceRow}, false);
    EXPECT_EQ(value, 10);

    value = 99; // matches no entry
    EXPECT_EQ(initialPropertyValue(choiceRow, true).choice, -1) << "no selection";
    applyUnchangedProperties({choiceRow}, true);
    EXPECT_EQ(value, 99) << "confirming without a selection keeps the member";

    // "twenty" is still in the list at index 2, but with a count of 2 only indices 0 and 1 are
    // searched.
    choiceRow.max = 2; // the row offers only the first two entries
    value = 20;
    EXPECT_EQ(initialPropertyValue(choiceRow, true).choice, -1);

    std::string label = "green";
    auto labelRow = row(PropChoiceString, &label, 0, 2);
    // Both entries carry the value 0, so only the label can tell them apart.
    labelRow.choices = {{"red", 0}, {"green", 0}};
    EXPECT_EQ(initialPropertyValue(labelRow, true).choice, 1);
    EXPECT_EQ(initialPropertyValue(labelRow, false).choice, 0) << "a new object takes the first entry";
    applyUnchangedProperties({labelRow}, false);
    EXPECT_EQ(label, "red");
    labelRow.choices.clear();
    labelRow.max = 5; // a count past the entries it has
    // Index 3 is below the count of 5, but the list is empty, so the list's own size has to limit
    // the lookup too. The member keeps its text.
    applyPropertyValue(labelRow, choice(3));
    EXPECT_EQ(label, "red");
}

TEST(PropertyDescriptor, CustomRowsApplyTheirOwnControls)
{
    auto setting = std::make_shared<CountingSetting>();
    PropertyDescriptor custom = row(PropCustom, nullptr);
    custom.custom = setting;
    // The custom row has no target and leaves the work to its setting. The number row has no
    // target either and must be passed over, not written through null.
    applyUnchangedProperties({custom, row(PropInt32, nullptr)}, true);
    EXPECT_EQ(setting->applied, 1);
}
