#include "render/GameRenderer.h"

#include "render/NullGameRenderer.h"

namespace {

// Keeps nothing that grows and takes no requests: lights, views and screen modes are dropped (so it
// never needs a reset), and there is no camera to centre.
class AbsentRenderer final : public NullGameRenderer
{
public:
    void setScreenMode(bool) override { }
    void setVSync(bool) override { }
    void setView(float, float, float, float) override { }
    void addLight(RenderLight) override { }
    BasicCamera* getCamera() override { return nullptr; }
};

} // namespace

GameRenderer::~GameRenderer() = default;

template <> GameRenderer& Current<GameRenderer>::standIn()
{
    static AbsentRenderer absent;
    return absent;
}
