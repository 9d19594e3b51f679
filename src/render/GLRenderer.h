#pragma once
// The renderer on OpenGL 3.3: owns the camera, the frame's GPU side (GLFrameRunner), the sprite
// and line renders, the texture manager and the lighting, and runs the frame once per tick. Screen
// mode and vsync are requested at any time and applied by `resetDevice` on the next idle event,
// as is a change of the window's size. A GL context is never lost, so a reset only re-applies the
// presentation. Made by createGameRenderer (or a test, on a headless display); GUI thread only.

#include "render/BasicCamera.h"
#include "render/DeferredLighting.h"
#include "render/FrameSavings.h"
#include "render/GLFrameRunner.h"
#include "render/GLTextureManager.h"
#include "render/GameRenderer.h"
#include "render/LineRender.h"
#include "render/PointerView.h"
#include "render/SpriteRender.h"

#include <memory>
#include <string>
#include <string_view>

class GLResettableRenderer;

class GLRenderer : public GameRenderer
{
public:
    struct Options
    {
        // Start in screen mode (the display covered, cursor hidden and held).
        bool screenMode = false;
        // In screen mode, keep the 1280x720 back-buffer size instead of the display's.
        bool keepWindowSize = false;
        // The requested vsync at start (the settings' value).
        bool vsync = true;
        // Where the texture manager finds image files, and whether it watches them.
        std::string imageFolder = "./images/";
        bool watchImages = true;
        // The renders the frame drives; the OpenGL sprite and line renders when left empty. A
        // render that also implements GLResettableRenderer gets its resource calls.
        std::unique_ptr<SpriteRender> spriteRender;
        std::unique_ptr<LineRender> lineRender;
        // Told the render size and every view change; borrowed, may be null (nobody listens).
        PointerView* pointerView = nullptr;
        // The drawing savings in effect (all by default).
        FrameSavings savings;
        // Draw every state combination of the sprite render once ahead of play (warmDrawStates),
        // so that no frame of play waits for the driver to build its code: a few after each frame
        // from the second on (the first picture waits for none of them), the rest at
        // prepareForPlay. Off, none is drawn ahead.
        bool warmDrawStates = true;
    };

    // Creates the context on `display` (retrying, then the software rasteriser; the program ends
    // when all fail), the render targets and the parts' resources.
    GLRenderer(std::unique_ptr<GLDisplay> display, Options options);
    ~GLRenderer() override;

    void renderFrame() override;
    bool isResetBlocked() override { return false; }
    void prepareForLoading() override { }
    void prepareForPlay() override;
    bool needsDeviceReset() override;
    void resetDevice() override;
    void setScreenMode(bool on) override { requestedScreenMode_ = on; }
    bool getScreenMode() override { return requestedScreenMode_; }
    void setVSync(bool on) override { requestedVSync_ = on; }
    bool isVSync() override { return requestedVSync_; }
    void onLogicThreadStart() override { }
    void clearSprites() override;
    void setView(float x, float y, float width, float height) override;
    void getScreenSize(int* width, int* height) override;
    void fixedToPixels(int x, int y, int* px, int* py) override;
    void pixelsToTile(int x, int y, int cell[2]) override;
    void addLight(RenderLight light) override;
    void setAmbientColour(float r, float g, float b) override { lighting_.setAmbient(r, g, b); }
    void setAttenuation(float attenuation) override { lighting_.setMultiplier(attenuation); }
    void centreOnFixed(int x, int y) override;
    BasicCamera* getCamera() override { return &camera_; }
    void getViewPosition(int out[2]) override;
    SpriteRender* getSpriteRender() override { return spriteRender_.get(); }
    LineRender* getLineRender() override { return lineRender_.get(); }
    LineRender* getDebugLineRender() override { return nullptr; }
    void* getExtraRender() override { return nullptr; }
    TextureManager* getTextureManager() override { return &textures_; }
    void requestCapture(const CaptureRequest& request) override;
    bool isCaptureReady() override { return captureReady_; }
    void takeCapture(std::unique_ptr<CapturedImage>& out) override;
    std::string getCaptureName() override { return captureRequest_.fileName; }

    // The drawing savings the next frames use; a benchmark or a test sets them between frames.
    void setFrameSavings(const FrameSavings& savings);
    // Draws each state combination the sprite render can draw with once, into targets of its own
    // (GLSpriteRender::warmDrawStates); the frame's pictures stay as they are.
    void warmDrawStates();
    // The sprite render's state combinations the warm-up ahead of play has still to draw, now and
    // when the last frame began drawing (0 with the warm-up off).
    size_t drawStatesLeftToWarm() const { return drawStatesToWarm_ - drawStatesWarmed_; }
    size_t drawStatesLeftAtLastFrame() const { return drawStatesLeftAtLastFrame_; }
    // Combinations the warm-up draws after each frame from the second on.
    static constexpr size_t kDrawStatesWarmedPerFrame = 2;
    const FrameSavings& frameSavings() const { return savings_; }

    // The OpenGL side, for the parts that draw and for tests.
    GLTextureManager& textureManager() { return textures_; }
    GLFrameRunner& frameRunner() { return frame_; }
    DeferredLighting& lighting() { return lighting_; }
    bool appliedScreenMode() const { return frame_.appliedScreenMode; }
    bool appliedVSync() const { return frame_.appliedVSync; }
    float viewX() const { return viewX_; }
    float viewY() const { return viewY_; }
    float viewWidth() const { return viewWidth_; }
    float viewHeight() const { return viewHeight_; }

private:
    void applyWindowMode(bool on);
    // Draws the next `count` combinations of the warm-up ahead of play.
    void warmNextDrawStates(size_t count);
    void createRenderer();
    void createDevice();
    void releaseDeviceResources();

    BasicCamera camera_;
    GLFrameRunner frame_;
    std::unique_ptr<SpriteRender> spriteRender_;
    std::unique_ptr<LineRender> lineRender_;
    GLResettableRenderer* spriteResources_ = nullptr;
    GLResettableRenderer* lineResources_ = nullptr;
    GLTextureManager textures_;
    // Fixed-position origin (1/128 pixel); always 0.
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    bool requestedScreenMode_ = false;
    // In screen mode, another window has the focus and the pointer was let go.
    bool pointerReleased_ = false;
    IntRect pointerClip_;
    bool requestedVSync_ = false;
    PointerView* pointerView_ = nullptr;
    bool firstFrameDone_ = false;
    bool captureReady_ = false;
    bool captureRequested_ = false;
    CaptureRequest captureRequest_;
    std::unique_ptr<CapturedImage> captured_;
    float viewX_ = 0.0f;
    float viewY_ = 0.0f;
    float viewWidth_ = static_cast<float>(kScreenWidth);
    float viewHeight_ = static_cast<float>(kScreenHeight);
    DeferredLighting lighting_;
    FrameSavings savings_;
    // The warm-up ahead of play: combinations in all, drawn so far, and left when the last frame
    // began.
    size_t drawStatesToWarm_ = 0;
    size_t drawStatesWarmed_ = 0;
    size_t drawStatesLeftAtLastFrame_ = 0;
};
