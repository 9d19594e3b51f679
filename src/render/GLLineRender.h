#pragma once
// The OpenGL line render: outlines and filled polygons into the G-buffer after the sprites.
//
// Minimal form: holds no lines and draws nothing; the line-render work replaces it.

#include "render/GLResettableRenderer.h"
#include "render/LineRender.h"

class GLLineRender : public LineRender, public GLResettableRenderer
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
