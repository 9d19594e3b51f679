#pragma once
// The picture rows of the object dialog. `AnimationSelector` chooses a sprite pack and one of its
// animations (the animated decorations' "Animation" row); `SpritepackSelector` chooses a sprite
// pack and one sprite of it on the pack's atlas (the static decorations' "Image" row). Both list
// only the packs whose animation set holds an animation, and write the object's members on OK
// alone. Each is owned by its row's descriptor (and so lives as long as the dialog); its controls
// belong to the dialog. GUI thread only.

#include "objects/CustomSettingObject.h"

#include <cstdint>
#include <string>

class wxButton;
class wxComboBox;

class AnimationSelector : public Objects::CustomSettingObject
{
public:
    static constexpr int kMinWidth = 180;

    AnimationSelector(std::string* targetPack, std::string* targetAnimation);

    void createControls(wxSizer* row, wxWindow* parent) override;
    void apply() override;

    // Refills the animation list from the pack chosen now, choosing the object's animation when the
    // pack has it and the first animation otherwise.
    void fillAnimations();

    const std::string& chosenPack() const { return packName; }
    wxComboBox* packList() const { return packCombo; }
    wxComboBox* animationList() const { return animationCombo; }

protected:
    void onComboChanged(wxCommandEvent& event);

private:
    std::string packName;
    std::string* targetPack;
    std::string* targetAnimation;
    wxComboBox* packCombo = nullptr;
    wxComboBox* animationCombo = nullptr;
};

class SpritepackSelector : public Objects::CustomSettingObject
{
public:
    static constexpr int kMinWidth = 180;
    static constexpr const char* kPickLabel = "Pick an Image";

    SpritepackSelector(std::string* targetPack, uint32_t* targetImage);

    void createControls(wxSizer* row, wxWindow* parent) override;
    void apply() override;

    const std::string& chosenPack() const { return packName; }
    uint32_t chosenImage() const { return imageId; }
    wxComboBox* packList() const { return packCombo; }
    wxButton* pickImageButton() const { return pickButton; }

protected:
    void onComboChanged(wxCommandEvent& event);
    // Opens the atlas of the pack chosen now; a sprite picked there becomes the row's image, and a
    // run that picks nothing keeps the image it had.
    void onPickImage(wxCommandEvent& event);

private:
    std::string packName;
    uint32_t imageId;
    std::string* targetPack;
    uint32_t* targetImage;
    wxComboBox* packCombo = nullptr;
    wxButton* pickButton = nullptr;
    wxWindow* parent = nullptr;
};

// The level editor's maker of both, installed with the object dialog.
class EditorCustomSettings final : public Objects::CustomSettingMaker
{
public:
    std::shared_ptr<Objects::CustomSettingObject> animationSelector(std::string* pack, std::string* animation) override;
    std::shared_ptr<Objects::CustomSettingObject> spritepackSelector(std::string* pack, uint32_t* image) override;
};
