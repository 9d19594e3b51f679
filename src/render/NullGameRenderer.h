/*
 * Set calls store their arguments, and the const accessors near the end hand them back, so a test
 * can drive the `GameRenderer` interface and then check what arrived. Screen mode and vsync are
 * kept as requested and applied halves: setters touch only the requested half, `needsDeviceReset`
 * compares the two and `resetDevice` copies requested over applied. `setView`, `centreOnFixed` and
 * `getViewPosition` share one view rectangle, and centring works with whatever size that rectangle
 * has at the time.
 */
#pragma once
// A renderer without any GPU: it keeps the camera, the view, the requested and applied screen mode
// and vsync, and the light settings, but draws nothing and has no sprite, line or texture side.
// Used where the game logic runs headless (tests, tools). GUI thread only.

#include "render/BasicCamera.h"
#include "render/GameRenderer.h"

class NullGameRenderer : public GameRenderer
{
public:
    NullGameRenderer() = default;
    ~NullGameRenderer() override = default;

    void renderFrame() override { ++framesRendered_; }
    bool isResetBlocked() override { return false; }
    void prepareForLoading() override { }
    void prepareForPlay() override { }
    bool needsDeviceReset() override
    {
        // Values are compared, not calls: switching a mode on and off again before a reset leaves
        // nothing to do.
        return requestedScreenMode_ != appliedScreenMode_ || requestedVSync_ != appliedVSync_;
    }
    void resetDevice() override
    {
        appliedScreenMode_ = requestedScreenMode_;
        appliedVSync_ = requestedVSync_;
    }
    void setScreenMode(bool on) override { requestedScreenMode_ = on; }
    // Answers with the requested mode, so it changes as soon as `setScreenMode` is called;
    // `appliedScreenMode` follows only at `resetDevice`.
    bool getScreenMode() override { return requestedScreenMode_; }
    void setVSync(bool on) override { requestedVSync_ = on; }
    bool isVSync() override { return requestedVSync_; }
    void onLogicThreadStart() override { }
    void clearSprites() override { }
    void setView(float x, float y, float width, float height) override
    {
        viewX_ = x;
        viewY_ = y;
        viewWidth_ = width;
        viewHeight_ = height;
    }
    void getScreenSize(int* width, int* height) override
    {
        *width = kScreenWidth;
        *height = kScreenHeight;
    }
    // Division truncates towards zero: 300 gives 2, and -100 gives 0 rather than -1.
    void fixedToPixels(int x, int y, int* px, int* py) override
    {
        *px = x / 128;
        *py = y / 128;
    }
    void pixelsToTile(int x, int y, int cell[2]) override
    {
        cell[0] = x / 32;
        cell[1] = y / 32;
    }
    // The list only grows, since `renderFrame` does not empty it: a test finds the lights of all
    // frames in call order.
    void addLight(RenderLight light) override { lights_.push_back(light); }
    void setAmbientColour(float r, float g, float b) override
    {
        ambient_[0] = r;
        ambient_[1] = g;
        ambient_[2] = b;
    }
    void setAttenuation(float attenuation) override { attenuation_ = attenuation; }
    void centreOnFixed(int x, int y) override
    {
        // The shift rounds down, unlike `fixedToPixels`: -100 gives -1. With a view 200 wide, x =
        // 12800 becomes 100 and the view starts at 0. Nothing clamps the result, so it may be
        // negative.
        viewX_ = static_cast<float>(x >> 7) - viewWidth_ * 0.5f;
        viewY_ = static_cast<float>(y >> 7) - viewHeight_ * 0.5f;
    }
    BasicCamera* getCamera() override { return &camera_; }
    void getViewPosition(int out[2]) override
    {
        out[0] = static_cast<int>(viewX_);
        out[1] = static_cast<int>(viewY_);
    }
    SpriteRender* getSpriteRender() override { return nullptr; }
    LineRender* getLineRender() override { return nullptr; }
    LineRender* getDebugLineRender() override { return nullptr; }
    void* getExtraRender() override { return nullptr; }
    TextureManager* getTextureManager() override { return nullptr; }
    void requestCapture(const CaptureRequest& request) override { captureRequest_ = request; }
    bool isCaptureReady() override { return false; }
    void takeCapture(std::unique_ptr<CapturedImage>& out) override { out.reset(); }
    // The name of the last request, although no capture ever becomes ready.
    std::string getCaptureName() override { return captureRequest_.fileName; }

    // What the null renderer was told, for tests.
    int framesRendered() const { return framesRendered_; }
    const std::vector<RenderLight>& lights() const { return lights_; }
    float ambientRed() const { return ambient_[0]; }
    float ambientGreen() const { return ambient_[1]; }
    float ambientBlue() const { return ambient_[2]; }
    float attenuation() const { return attenuation_; }
    float viewX() const { return viewX_; }
    float viewY() const { return viewY_; }
    float viewWidth() const { return viewWidth_; }
    float viewHeight() const { return viewHeight_; }
    bool appliedScreenMode() const { return appliedScreenMode_; }
    bool appliedVSync() const { return appliedVSync_; }
    const CaptureRequest& captureRequest() const { return captureRequest_; }

private:
    BasicCamera camera_;
    int framesRendered_ = 0;
    bool requestedScreenMode_ = false;
    bool appliedScreenMode_ = false;
    bool requestedVSync_ = false;
    bool appliedVSync_ = false;
    float viewX_ = 0.0f;
    float viewY_ = 0.0f;
    // Starting at the full screen size lets `centreOnFixed` work before the first `setView`.
    float viewWidth_ = static_cast<float>(kScreenWidth);
    float viewHeight_ = static_cast<float>(kScreenHeight);
    float ambient_[3] = {0.0f, 0.0f, 0.0f};
    float attenuation_ = 1.0f;
    std::vector<RenderLight> lights_;
    CaptureRequest captureRequest_;
};
