#pragma once
// The OpenGL line render: outlines and filled polygons into the G-buffer after the sprites.
//
// Minimal form: keeps every submission (LineRenderQueue) but draws nothing yet; the GL drawing
// replaces it.

#include "render/GLResettableRenderer.h"
#include "render/LineRenderQueue.h"

class GLLineRender : public LineRenderQueue, public GLResettableRenderer
{
public:
    void setView(float, float, float, float) override {}
    void setViewOriginFixed(int, int) override {}
    void draw(int) override {}
    void createResources(int, int) override {}
    void onDeviceReset(int, int) override {}
    void onDeviceLost() override {}
};
