/*
 * Gives an arrival point its editor side: a text property for the source level, a one-cell label
 * showing it, and a widget for choosing the target level.
 */
#include "objects/kinds/EntryPortal.h"

#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"

namespace {

const ObjectKindRegistration kEntryPortalRegistered("portal_entry", objectFactory<EntryPortal>());

} // namespace

std::vector<PropertyDescriptor> EntryPortal::editorProperties()
{
    return {textProperty("Source Level", kMaxTargetLength, &target, "w1")};
}

void EntryPortal::drawEditorLabel(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    Objects::drawAreaLabel(col, row, 1, 1, kLabelColour, "Entry", target, true);
}

bool EntryPortal::createEditorWidget(std::shared_ptr<Objects::BaseGameObjectEditorWidget>& out)
{
    return Objects::makeTargetLevelWidget(*this, out);
}
