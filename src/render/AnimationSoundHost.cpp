#include "render/AnimationSoundHost.h"

namespace {

class SilentAnimationSoundHost final : public AnimationSoundHost
{
public:
    void playOneShot(const char*, float, float) override { }
};

AnimationSoundHost* gInstalledHost = nullptr;

} // namespace

AnimationSoundHost& animationSoundHost()
{
    static SilentAnimationSoundHost silent;
    return gInstalledHost ? *gInstalledHost : silent;
}

void setAnimationSoundHost(AnimationSoundHost* host) { gInstalledHost = host; }
