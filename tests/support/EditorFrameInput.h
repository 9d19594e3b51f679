#pragma once
// The game's own input records for an editor driven frame by frame without windows: a mouse of
// the test's own installed (the previous state is put back when the object goes) and the key
// table emptied, then each frame aged as the game controller ages them before the editor's tick.
// Tests only; GUI thread.

#include "editor/MapEditor.h"
#include "input/RawInputState.h"
#include "input/WXMouse.h"

#include <memory>

class EditorFrameInput
{
public:
    EditorFrameInput()
    {
        rawInput().init();
        setMouse(mouse);
    }
    ~EditorFrameInput()
    {
        rawInput().init();
        setMouse(std::make_shared<WXMouse>());
    }
    EditorFrameInput(const EditorFrameInput&) = delete;
    EditorFrameInput& operator=(const EditorFrameInput&) = delete;

    // One frame: the keys and the mouse aged, then the editor.
    void frame(MapEditor& editor)
    {
        rawInput().advanceTick();
        mouse->update();
        editor.tick();
    }

    std::shared_ptr<WXMouse> mouse = std::make_shared<WXMouse>();
};
