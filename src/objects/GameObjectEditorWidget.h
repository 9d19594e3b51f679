#pragma once
// On-canvas handles through which the level editor drags an object's own geometry (a light's
// radius, a door's target). The selected object hands one out; the editor keeps it while the
// object stays selected. GUI thread only.

#include "objects/GameObject.h"

#include <memory>
#include <utility>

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
    // True when the widget draws its own marks on the object: the editor then draws no focus box
    // around it.
    virtual bool claimsMouse() { return false; }
    // Asked every frame before the page's tool: true when the widget took a press for itself (the
    // editor then leaves it alone); `grab` is set when the press takes the object itself, so that
    // the editor drags it to another cell, and otherwise left as it is.
    virtual bool hitTest(bool* grab)
    {
        (void)grab;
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

// A new widget W bound to `object`, for an object's createEditorWidget; false (out untouched) for
// an object no shared pointer holds.
template <typename W> bool makeBoundWidget(GameObject& object, std::shared_ptr<BaseGameObjectEditorWidget>& out)
{
    std::shared_ptr<GameObject> held = object.weak_from_this().lock();
    if (!held)
        return false;
    auto widget = std::make_shared<W>();
    widget->bind(std::move(held));
    out = widget;
    return true;
}

} // namespace Objects
