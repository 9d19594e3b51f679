#pragma once
// Which part of the world is in view: a centre in world pixels and a zoom that divides or
// multiplies the 1280x720 virtual screen. The renderer owns the one camera; worlds, menus, the
// world map and the editor set it every frame and apply it. GUI thread only.

#include <cstdint>

class BasicCamera
{
public:
    enum ZoomMode : int32_t
    {
        kNoZoom = 0,
        // The view is the screen divided by the factor (magnified).
        kZoomIn = 1,
        // The view is the screen multiplied by the factor.
        kZoomOut = 2,
    };

    BasicCamera() = default;
    virtual ~BasicCamera() = default;

    void setCentre(int x, int y);
    // Any mode other than 1 and 2 behaves as no zoom; a factor of 0 behaves as 1.
    void setZoom(int mode, int factor);
    // Hands the view (top-left corner and size in world pixels) to the renderer.
    void apply() const;
    // The world pixel under a screen point, truncated toward zero.
    void screenToWorld(float sx, float sy, int& wx, int& wy) const;
    void getTopLeft(int& x, int& y) const;
    void getBottomRight(int& x, int& y) const;
    void getViewSize(int& w, int& h) const;
    // Subtracts half the view size from a point.
    void centreToCorner(float& x, float& y) const;

    int32_t zoomMode() const { return zoomMode_; }
    int32_t zoomFactor() const { return zoomFactor_; }
    int32_t centreX() const { return centreX_; }
    int32_t centreY() const { return centreY_; }

private:
    int32_t effectiveFactor() const { return zoomFactor_ == 0 ? 1 : zoomFactor_; }
    static void screenSize(int& w, int& h);

    int32_t zoomMode_ = kNoZoom;
    int32_t zoomFactor_ = 1;
    int32_t centreX_ = 0;
    int32_t centreY_ = 0;
};
