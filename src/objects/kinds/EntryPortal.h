#pragma once
// An arrival point (kind "portal_entry"): invisible, it only names where players coming from a
// stage (or through one door of it, "stage?entry") are placed. The stage loader looks it up by
// that name. Owned by its world's object list; GUI thread only.

#include "objects/BaseDoor.h"
#include "objects/EditorMapFiles.h"
#include "objects/GameObject.h"

class EntryPortal : public Objects::GameObject, public Objects::BaseDoor
{
public:
    static constexpr int32_t kMaxTargetLength = 32;
    static constexpr uint32_t kLabelColour = 0x4000FFFFu;

    using Widget = Objects::TargetLevelWidget<EntryPortal>;

    EntryPortal(int32_t col, int32_t row)
        : GameObject(col, row)
    {
    }

    SerialFieldList fields() override { return {makeStringField(target)}; }
    std::vector<PropertyDescriptor> editorProperties() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;
    bool createEditorWidget(std::shared_ptr<Objects::BaseGameObjectEditorWidget>& out) override;
};
