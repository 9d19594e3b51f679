#pragma once
// On-canvas handles through which the level editor drags an object's own geometry (a light's
// radius, a door's target). The selected object hands one out; the editor keeps it while the
// object stays selected. GUI thread only.

#include "objects/GameObject.h"

#include <memory>

namespace Objects {

class BaseGameObjectEditorWidget
{
public:
    virtual ~BaseGameObjectEditorWidget() = default;
    // Reacts to the editor's input of this frame; true when the widget consumed it.
    virtual bool handleInput() = 0;
    virtual void draw(float alpha) = 0;
    // Remembers the object the widget edits.
    virtual void bind(std::shared_ptr<GameObject> object) = 0;
    // False: the editor's object selection keeps the mouse.
    virtual bool claimsMouse() { return false; }
    // Whether the mouse is over the widget (and over one of its handles).
    virtual bool hitTest(bool* overHandle)
    {
        (void)overHandle;
        return false;
    }
};

// A widget for objects of class T: binding keeps the object as a T. An object of another class
// leaves the widget unbound rather than editing it as the wrong type.
template <typename T> class GameObjectEditorWidget : public BaseGameObjectEditorWidget
{
public:
    void bind(std::shared_ptr<GameObject> object) override { target = std::dynamic_pointer_cast<T>(object); }
    const std::shared_ptr<T>& object() const { return target; }

protected:
    std::shared_ptr<T> target;
};

} // namespace Objects
