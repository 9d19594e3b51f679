#pragma once
// The OpenGL sprite render: draws the tick's sprites instanced into the G-buffer.
//
// Minimal form: batches every submission (SpriteRenderQueue) but draws nothing yet; the GL
// drawing replaces it.

#include "render/GLResettableRenderer.h"
#include "render/SpriteRenderQueue.h"

class GLSpriteRender : public SpriteRenderQueue, public GLResettableRenderer
{
public:
    explicit GLSpriteRender(const BasicCamera* camera = nullptr) : SpriteRenderQueue(camera) {}
    void setView(float, float, float, float) override {}
    void draw(int) override {}
    void createResources(int, int) override {}
    void onDeviceReset(int, int) override {}
    void onDeviceLost() override {}
};
