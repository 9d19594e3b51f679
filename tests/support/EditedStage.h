#pragma once
// A stage that a level editor holds, for object tests without the editor: the objects made for it
// or attached to it reach `Editor` (an EditorMapFiles double of the test's own) as their editor.

#include "objects/EditorMapFiles.h"
#include "world/BaseWorld.h"

template <typename Editor> class EditedStage : public BaseWorld, public Editor
{
public:
    EditorMapFiles* mapEditor() override { return this; }
};
