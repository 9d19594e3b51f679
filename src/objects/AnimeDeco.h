#pragma once
// A free-standing picture that plays one named animation of an animation pack at the bottom centre
// of its cell. The three decoration kinds differ only in the pass they draw on; the effect objects
// build on it and pick their animation while they play. Owned by its world's object list; GUI
// thread only.

#include "objects/GameObject.h"
#include "render/AnimatedSprite.h"

#include <cstdint>
#include <memory>
#include <string>

class AnimeDeco : public Objects::GameObject
{
public:
    AnimeDeco(int32_t col, int32_t row);
    ~AnimeDeco() override;

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Plays one logic tick of the animation on the clock and keeps the played ticks in "Start on
    // Frame", so a copy or a checkpoint resumes there.
    void update() override;
    // A new sprite for the pack playing the animation; an animation the pack lacks removes the
    // object.
    void buildVisuals() override;

    // Plays `name` from its start.
    void playAnimation(const std::string& name);
    // Advances the animation by the frame's time and draws it at the cell's bottom centre.
    virtual void drawAnim(float alpha, int32_t elapsed);

    const AnimatedSprite* animation() const { return sprite.get(); }

    int32_t startTick = 0;
    std::string packName;
    std::string animationName;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    bool flipX = false;

protected:
    // The drawn animation, advanced by the drawn frames' time.
    std::unique_ptr<AnimatedSprite> sprite;
    // The same animation advanced by logic ticks: what the game keeps and decides from.
    std::unique_ptr<AnimatedSprite> clock;
};
