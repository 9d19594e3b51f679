#pragma once
// An area that notices objects: of one kind, named by its kind name (resolved at every reset),
// or of any kind when it names none. The base of the object flag trigger. Owned by the world's
// object list; GUI thread only.

#include "objects/AreaObject.h"

#include <string>

class ObjTriggerObject : public AreaTrigger
{
public:
    ObjTriggerObject(int32_t col, int32_t row)
        : AreaTrigger(col, row, 1, 1)
    {
    }

    // The area, then the kind name and the kind.
    SerialFieldList fields() override;
    // A kind name given takes the kind it names (0 for a name no kind has).
    void reset() override;
    // Entered while another object of the kind (of any kind, for kind 0) is filed over the area.
    void update() override;

    std::string kindName;
    int32_t kind = 0;
};
