#include "editor/PropertySelectors.h"

#include "editor/AtlasWindow.h"
#include "editor/designer/DesignerParts.h"
#include "render/SpriteRegistry.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

#include <vector>

namespace {

using Designer::kBorder;

wxComboBox* makePackCombo(wxWindow* parent, wxSizer* row)
{
    auto* combo = new wxComboBox(
        parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN | wxCB_READONLY);
    Designer::setMinWidth(combo, AnimationSelector::kMinWidth);
    row->Add(combo, 1, wxALIGN_RIGHT | wxALL, kBorder);
    return combo;
}

// Fills `combo` with the names that have an animation set holding an animation, in the order
// given, and selects `current` when it is among them, else the first. Answers the chosen text.
std::string fillPacks(wxComboBox* combo, const std::vector<std::string>& names, const std::string& current)
{
    SpriteRegistry& sprites = getSpriteRegistry();
    int chosen = 0;
    for (const std::string& name : names) {
        if (sprites.getAnimationSet(name.c_str()).animationCount() == 0)
            continue;
        const int at = combo->Append(wxString::FromUTF8(name));
        if (name == current)
            chosen = at;
    }
    if (combo->GetCount() > 0)
        combo->SetSelection(chosen);
    return combo->GetValue().utf8_string();
}

// The two empty cells after a row's first control: the next control opens the row's second line
// under it.
void skipToNextLine(wxSizer* row)
{
    row->Add(1, 1, 0, 0, 0);
    row->Add(1, 1, 0, 0, 0);
}

} // namespace

AnimationSelector::AnimationSelector(std::string* pack, std::string* animation)
    : targetPack(pack)
    , targetAnimation(animation)
{
}

void AnimationSelector::createControls(wxSizer* row, wxWindow* parent)
{
    packCombo = makePackCombo(parent, row);
    packCombo->Bind(wxEVT_COMBOBOX, &AnimationSelector::onComboChanged, this);
    packName = fillPacks(packCombo, getSpriteRegistry().listAnimationSetNames(), targetPack ? *targetPack : "");
    skipToNextLine(row);
    animationCombo = new wxComboBox(
        parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN | wxCB_READONLY);
    Designer::setMinWidth(animationCombo, kMinWidth);
    fillAnimations();
    row->Add(animationCombo, 1, wxALIGN_RIGHT | wxALL, kBorder);
}

void AnimationSelector::fillAnimations()
{
    if (!animationCombo)
        return;
    animationCombo->Clear();
    const std::string wanted = targetAnimation ? *targetAnimation : "";
    int chosen = 0;
    // In the order of the names' hashes.
    for (const auto& [hash, name] : getSpriteRegistry().getAnimationSet(packName.c_str()).animationNames()) {
        const int at = animationCombo->Append(wxString::FromUTF8(name));
        if (name == wanted)
            chosen = at;
    }
    if (animationCombo->GetCount() > 0)
        animationCombo->SetSelection(chosen);
}

void AnimationSelector::onComboChanged(wxCommandEvent& event)
{
    packName = packCombo->GetValue().utf8_string();
    fillAnimations();
    event.Skip();
}

void AnimationSelector::apply()
{
    if (!packCombo || !animationCombo)
        return;
    if (targetPack)
        *targetPack = packCombo->GetValue().utf8_string();
    if (targetAnimation)
        *targetAnimation = animationCombo->GetValue().utf8_string();
}

SpritepackSelector::SpritepackSelector(std::string* pack, uint32_t* image)
    : imageId(image ? *image : 0)
    , targetPack(pack)
    , targetImage(image)
{
}

void SpritepackSelector::createControls(wxSizer* row, wxWindow* parentWindow)
{
    parent = parentWindow;
    packCombo = makePackCombo(parent, row);
    packCombo->Bind(wxEVT_COMBOBOX, &SpritepackSelector::onComboChanged, this);
    // A sheet is offered only with an animation set of its name that holds an animation.
    packName = fillPacks(packCombo, getSpriteRegistry().listSheetNames(), targetPack ? *targetPack : "");
    skipToNextLine(row);
    pickButton = new wxButton(parent, wxID_ANY, kPickLabel);
    Designer::setMinWidth(pickButton, kMinWidth);
    pickButton->Bind(wxEVT_BUTTON, &SpritepackSelector::onPickImage, this);
    row->Add(pickButton, 1, wxALIGN_RIGHT | wxALL, kBorder);
}

void SpritepackSelector::onComboChanged(wxCommandEvent& event)
{
    // The image stays: a pack chosen without a pick keeps the id picked before.
    packName = packCombo->GetValue().utf8_string();
    event.Skip();
}

void SpritepackSelector::onPickImage(wxCommandEvent&)
{
    AtlasWindow atlas(parent, packName);
    atlas.ShowModal();
    // The modal result is not read: the toolkit's own close paths end the run with codes that
    // would pass for a sprite's id.
    if (const uint32_t picked = atlas.pickedSprite(); picked != 0)
        imageId = picked;
}

void SpritepackSelector::apply()
{
    if (!packCombo)
        return;
    if (targetPack)
        *targetPack = packCombo->GetValue().utf8_string();
    if (targetImage)
        *targetImage = imageId;
}

std::shared_ptr<Objects::CustomSettingObject> EditorCustomSettings::animationSelector(
    std::string* pack, std::string* animation)
{
    return std::make_shared<AnimationSelector>(pack, animation);
}

std::shared_ptr<Objects::CustomSettingObject> EditorCustomSettings::spritepackSelector(
    std::string* pack, uint32_t* image)
{
    return std::make_shared<SpritepackSelector>(pack, image);
}
