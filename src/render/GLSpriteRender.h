#pragma once
// The OpenGL sprite render: draws the tick's sprites instanced into the G-buffer.
//
// Minimal form: holds no sprites and draws nothing; the sprite-render work replaces it.

#include "render/GLResettableRenderer.h"
#include "render/SpriteRender.h"

class GLSpriteRender : public SpriteRender, public GLResettableRenderer
{
public:
    void setView(float, float, float, float) override {}
    void clear() override {}
    void swapBuffers() override {}
    void draw(int) override {}
    void createResources(int, int) override {}
    void onDeviceReset(int, int) override {}
    void onDeviceLost() override {}
};
