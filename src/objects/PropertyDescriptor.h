#pragma once
// The editable-member list of an object class: one plain descriptor per row of the level editor's
// property dialog, pointing at the member it edits. Lists are made afresh each time they are asked
// for and live as long as the dialog; descriptors never own their targets. GUI thread only.
// The rules by which a row starts and writes back are here as plain functions, so that the dialog
// and the tests share them without a window.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class wxSizer;
class wxWindow;

namespace Objects {
class CustomSettingObject;
}

// The kind of a row; the numbers are fixed.
enum PropertyKind : int32_t
{
    PropBool = 0, // u8 0/1, check box
    PropInt32 = 1, // i32, spin control over [min, max]
    PropImage = 2, // i16, spin control and the image picker on the objects sheet
    PropInt16 = 3, // i16, spin control over [min, max]
    PropString = 4, // std::string, text field of at most `max` characters
    PropByte = 5, // i8, spin control over [min, max]
    PropChoice = 6, // i32 holding the chosen entry's value
    PropChoiceString = 7, // std::string holding the chosen entry's label
    PropCustom = 8, // the custom setting object's own controls
};

struct PropertyChoice
{
    std::string label;
    int32_t value = 0;
};

struct PropertyDescriptor
{
    int32_t kind = PropBool;
    const char* label = ""; // a static caption; may contain a line break
    int32_t min = 0;
    // Upper bound (numbers), number of choices (choice kinds), longest text (PropString).
    int32_t max = 0;
    void* target = nullptr;
    // Shown for a new object: the number (bool as 0/1) or the index of the selected choice.
    int32_t defaultValue = 0;
    // Shown for a new object in a PropString row. Kept apart from `defaultValue`: a text never
    // travels through a 32-bit integer.
    std::string defaultText;
    // A PropString row whose text names a file the game reads (a script): empty or a plain name.
    // The dialog refuses another text, which the next load of the level would drop.
    uint8_t plainName = 0;
    std::shared_ptr<Objects::CustomSettingObject> custom;
    std::vector<PropertyChoice> choices;
};

// A number or bool row (PropBool, PropInt32, PropImage, PropInt16, PropByte) over [min, max].
PropertyDescriptor numberProperty(
    int32_t kind, const char* label, int32_t min, int32_t max, void* target, int32_t defaultValue);
// A text row of at most `maxLength` characters.
PropertyDescriptor textProperty(const char* label, int32_t maxLength, std::string* target, std::string defaultText);
// A text row naming a script: empty or a plain name (core/SafeName.h), at most `maxLength` long.
PropertyDescriptor scriptNameProperty(const char* label, int32_t maxLength, std::string* target);
// A PropChoice row over the entries; `defaultIndex` is the entry a new object starts with.
PropertyDescriptor choiceProperty(
    const char* label, int32_t* target, int32_t defaultIndex, std::vector<PropertyChoice> choices);

// The row captioned `label` (exact), or null: how code outside an object's class reaches a member
// the object lets a designer edit, by the caption the dialog shows (the script commands do).
PropertyDescriptor* findProperty(std::vector<PropertyDescriptor>& rows, std::string_view label);

// What one row's control holds: a number, a text, or the index of the selected choice (-1 for no
// selection).
struct PropertyValue
{
    int32_t number = 0;
    std::string text;
    int32_t choice = -1;
};

// The value a row's control starts from: the descriptor's default for a new object, the member's
// current value when an existing object is edited. A PropChoice whose member matches no entry, and
// a PropChoiceString whose member matches no label, start with no selection.
PropertyValue initialPropertyValue(const PropertyDescriptor& descriptor, bool editing);
// Why a row refuses the value its control holds (a name row's text that is not a plain name), or
// empty when the row takes it.
std::string refusalOf(const PropertyDescriptor& descriptor, const PropertyValue& value);
// Writes a control's value into the member with the member's width. Numbers are clamped to
// [min, max] as the spin control would, texts cut to `max` characters (a `max` of 0 or less is no
// limit, as for the text control), a choice row without a
// selection leaves its member as it was, and a custom row calls `apply`.
void applyPropertyValue(const PropertyDescriptor& descriptor, const PropertyValue& value);
// The dialog confirmed without a change: every row written from its starting value.
void applyUnchangedProperties(const std::vector<PropertyDescriptor>& descriptors, bool editing);
