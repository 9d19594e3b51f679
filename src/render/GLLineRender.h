#pragma once
// The OpenGL line render: draws the frame's filled polygons (as triangle fans) and then its
// polylines (one pixel wide, not smoothed) into the bound G-buffer, in submission order, through
// the "fillpoly" program. Every vertex of a frame goes to the GPU in one upload. Owned by the
// renderer; GUI thread, with the GL context current for everything but the submissions, also while
// it is destroyed.

#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/Matrix4.h"
#include "render/GLResettableRenderer.h"
#include "render/LineRenderQueue.h"

#include <memory>
#include <vector>

class GLLineRender : public LineRenderQueue, public GLResettableRenderer
{
public:
    GLLineRender() = default;

    // Projection over the world rectangle (x, y, width, height).
    void setView(float x, float y, float width, float height) override;
    // The same with the corner in fixed units (1/128 pixel) and the render size as the view.
    void setViewOriginFixed(int x, int y) override;
    void draw(int layer) override;

    void createResources(int width, int height) override;
    // Keeps the render size and sets the projection over (0, 0, width, height).
    void onDeviceReset(int width, int height) override;
    void onDeviceLost() override { }

    const Matrix4& projection() const { return viewProjection; }
    // Polygons and polylines drawn by the last draw().
    int shapesLastFrame() const { return shapes; }

private:
    void setScreenSize(int width, int height);

    int renderWidth = 1280, renderHeight = 720;
    Matrix4 viewProjection = Matrix4::identity();
    std::unique_ptr<GLProgram> program;
    std::unique_ptr<GLVertexArray> vertexArray;
    std::unique_ptr<GLBuffer> vertices;
    int viewProjLocation = -1;
    std::vector<PolyVertex> staging;
    int shapes = 0;
};
