#pragma once
// The save-game inspector window (developer mode): the designer-made frame under the main window,
// made hidden at start-up and toggled by the developer key. The game controller owns it (as a
// child of the main window the toolkit destroys it with that window). GUI thread only.
// Minimal form: the frame and its controls; the story-flag table, its filter and the fake gem
// count come with the inspector.

#include "editor/designer/SaveEditorFrame.h"

class SaveEditorWindow : public SaveEditorFrame
{
public:
    static constexpr int kWidth = 699;
    static constexpr int kHeight = 401;

    explicit SaveEditorWindow(wxWindow* parent);
};
