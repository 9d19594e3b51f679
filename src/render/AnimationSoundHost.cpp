/*
 * Supplies the host used while none is installed; its playOneShot discards every sound it is
 * given.
 */
#include "render/AnimationSoundHost.h"

namespace {

class SilentAnimationSoundHost final : public AnimationSoundHost
{
public:
    void playOneShot(const char*, float, float) override { }
};

} // namespace

template <> AnimationSoundHost& Current<AnimationSoundHost>::standIn()
{
    static SilentAnimationSoundHost silent;
    return silent;
}
