// One-shot effects: an animation of the "fx" sheet played once at a cell on one pass, after which
// the object leaves the world. Made by spawnFrontEffect / spawnBackEffect, or placed in a level.
#include "objects/AnimeDeco.h"
#include "objects/DecorationPasses.h"
#include "objects/ObjectTypeRegistry.h"

namespace {

class EffectObject : public AnimeDeco
{
public:
    using AnimeDeco::AnimeDeco;

    // Keeps the played ticks while the animation runs on the logic clock; leaves the world on the
    // tick after the clock passed its end (or at once when it never had an animation).
    void update() override
    {
        if (!clock || clock->finished)
            remove();
        else
            AnimeDeco::update();
    }

    // Draws like a decoration; the drawn sprite is let go once it has passed its end.
    void drawAnim(float alpha, int32_t elapsed) override
    {
        AnimeDeco::drawAnim(alpha, elapsed);
        if (sprite && sprite->finished)
            sprite.reset();
    }
};

template <DecorationPass Pass> using EffectOn = DecorationOnPass<EffectObject, &EffectObject::drawAnim, Pass>;

const ObjectKindRegistration kBackest("effect_backest", objectFactory<EffectOn<DecorationPass::Backest>>());
const ObjectKindRegistration kBack("effect_back", objectFactory<EffectOn<DecorationPass::Back>>());
const ObjectKindRegistration kFront("effect_front", objectFactory<EffectOn<DecorationPass::Front>>());

} // namespace
