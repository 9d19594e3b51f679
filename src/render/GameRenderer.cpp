#include "render/GameRenderer.h"

GameRenderer* gRenderer = nullptr;
GameRenderer* gEngineRenderer = nullptr;

GameRenderer::~GameRenderer() = default;

GameRenderer* getEngineRenderer() { return gEngineRenderer; }

void destroyGameRenderer()
{
    delete gRenderer;
    gRenderer = nullptr;
    gEngineRenderer = nullptr;
}
