/*
 * Turns a centre and a zoom into the world rectangle on screen, and maps screen points back to
 * world pixels. setCentre and setZoom only store values; nothing reaches the renderer until apply
 * is called. The queries compute from the stored values and the current screen size, so they
 * reflect a new centre even before apply.
 */
#include "render/BasicCamera.h"

#include "render/GameRenderer.h"

// The screen size comes from the renderer at every call (the stand-in's is the fixed virtual size).
void BasicCamera::screenSize(int& w, int& h)
{
    w = GameRenderer::kScreenWidth;
    h = GameRenderer::kScreenHeight;
    gameRenderer().getScreenSize(&w, &h);
}

void BasicCamera::setCentre(int x, int y)
{
    centreX_ = x;
    centreY_ = y;
}

void BasicCamera::setZoom(int mode, int factor)
{
    zoomMode_ = mode;
    zoomFactor_ = factor;
}

void BasicCamera::getViewSize(int& w, int& h) const
{
    screenSize(w, h);
    if (zoomMode_ == kZoomIn) {
        // On a 1280x720 screen a factor of 2 gives a 640x360 view. effectiveFactor keeps a factor
        // of 0 from dividing by zero.
        w /= effectiveFactor();
        h /= effectiveFactor();
    } else if (zoomMode_ == kZoomOut) {
        w *= zoomFactor_;
        h *= zoomFactor_;
    }
}

void BasicCamera::apply() const
{
    int w = 0;
    int h = 0;
    getViewSize(w, h);
    // The view's corner is a whole pixel: halves round toward zero.
    const int left = centreX_ - w / 2;
    // With a centre y of 100 and a view 720 high, the top is 100 - 360 = -260.
    const int top = centreY_ - h / 2;
    gameRenderer().setView(
        static_cast<float>(left), static_cast<float>(top), static_cast<float>(w), static_cast<float>(h));
}

void BasicCamera::screenToWorld(float sx, float sy, int& wx, int& wy) const
{
    int sw = 0;
    int sh = 0;
    screenSize(sw, sh);
    const int halfWidth = sw / 2;
    const int halfHeight = sh / 2;
    float dx = sx - static_cast<float>(halfWidth);
    float dy = sy - static_cast<float>(halfHeight);
    if (zoomMode_ == kZoomIn) {
        dx /= static_cast<float>(effectiveFactor());
        dy /= static_cast<float>(effectiveFactor());
    } else if (zoomMode_ == kZoomOut) {
        dx *= static_cast<float>(zoomFactor_);
        dy *= static_cast<float>(zoomFactor_);
    }
    // The cast truncates the finished sum: centre 10 with an offset of -12.5 gives -2.5, hence -2.
    wx = static_cast<int>(static_cast<float>(centreX_) + dx);
    wy = static_cast<int>(static_cast<float>(centreY_) + dy);
}

void BasicCamera::getTopLeft(int& x, int& y) const { screenToWorld(0.0f, 0.0f, x, y); }

void BasicCamera::getBottomRight(int& x, int& y) const
{
    int sw = 0;
    int sh = 0;
    screenSize(sw, sh);
    // This point lies just past the last pixel: on a 1280-wide screen centred at 640 without zoom,
    // x is 1280, not 1279.
    screenToWorld(static_cast<float>(sw), static_cast<float>(sh), x, y);
}

void BasicCamera::centreToCorner(float& x, float& y) const
{
    int w = 0;
    int h = 0;
    getViewSize(w, h);
    // Halves as integers just as apply does, so the camera's own centre lands on the corner apply
    // sends.
    const int halfWidth = w / 2;
    const int halfHeight = h / 2;
    x -= static_cast<float>(halfWidth);
    y -= static_cast<float>(halfHeight);
}
