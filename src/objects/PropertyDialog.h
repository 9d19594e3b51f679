#pragma once
// The property dialog as the object registry's editor entry points call it. The level editor, a
// layer above, implements it with its window and installs it as `Current<PropertyDialog>`; the
// stand-in confirms the rows unchanged, so tools and tests place objects without a window. GUI
// thread only.

#include "core/Current.h"
#include "objects/PropertyDescriptor.h"

#include <cstdint>
#include <vector>

class wxWindow;

class PropertyDialog
{
public:
    virtual ~PropertyDialog() = default;
    // Shows the rows for the kind's name (editing 0: a new object, the rows start from the
    // defaults; 1: from the members), writes the values on OK and answers 1, or -1 after Cancel
    // having written nothing.
    virtual int32_t show(
        std::vector<PropertyDescriptor>& properties, const char* kindName, int32_t editing, wxWindow* parent)
        = 0;
};

template <> PropertyDialog& Current<PropertyDialog>::standIn();
