#pragma once
// The one renderer every drawing subsystem goes through. Drawing code never touches the GPU: it
// submits sprites, lines, polygons and lights during its tick, and once per tick `renderFrame`
// turns the submissions into the picture (presenting the previous frame's image first). The
// renderer owns the camera, the sprite and line renders, the texture manager and the lighting.
// Created by the main window on its panel during start-up and installed as `Current<GameRenderer>`
// while the panel exists; every operation runs on the GUI thread.

#include "core/Current.h"
#include "render/RenderLight.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BasicCamera;
class LineRender;
class SpriteRender;
class TextureManager;
class wxGLCanvas;
class wxTopLevelWindow;

// Asks the next frame to save an image under `fileName` (relative to the current directory). The
// region is carried along but not applied: the capture is always the entire composed image.
struct CaptureRequest
{
    std::string fileName;
    int32_t x0 = -1;
    int32_t y0 = -1;
    int32_t x1 = -1;
    int32_t y1 = -1;
};

// A captured image as the capture hand-off keeps it: 8-bit RGBA rows from the top.
struct CapturedImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

class GameRenderer
{
public:
    // The fixed size of every render target; only the final letterboxed stretch depends on the
    // window or display.
    static constexpr int32_t kScreenWidth = 1280;
    static constexpr int32_t kScreenHeight = 720;

    virtual ~GameRenderer();

    // Presents the previous frame's image, then draws the submissions of this tick.
    virtual void renderFrame() = 0;
    // When true, `resetDevice` returns at once.
    virtual bool isResetBlocked() = 0;
    virtual void prepareForLoading() = 0;
    // Called before each frame of play (a stage, the editor, a menu over them): whatever the
    // renderer builds ahead of play behind the first frames (the title) and has not built yet is
    // built now, so that no frame of play waits for it. Cheap once it is all built.
    virtual void prepareForPlay() = 0;
    // True when the requested screen mode or vsync differs from the applied one.
    virtual bool needsDeviceReset() = 0;
    // Applies the requested screen mode and vsync.
    virtual void resetDevice() = 0;
    // Screen mode: the picture covers the entire display, letterboxed, with the cursor hidden and
    // held; off: a window of 1280x720. Both store a request that `resetDevice` applies.
    virtual void setScreenMode(bool on) = 0;
    virtual bool getScreenMode() = 0;
    virtual void setVSync(bool on) = 0;
    virtual bool isVSync() = 0;
    virtual void onLogicThreadStart() = 0;
    // Empties every submit and draw list of the sprite render (every mode change).
    virtual void clearSprites() = 0;
    // The view in world pixels (top-left corner and size), set by `BasicCamera::apply`.
    virtual void setView(float x, float y, float width, float height) = 0;
    // Always 1280 x 720.
    virtual void getScreenSize(int* width, int* height) = 0;
    // Fixed positions (1/128 pixel) to pixels, truncating toward zero.
    virtual void fixedToPixels(int x, int y, int* px, int* py) = 0;
    // Pixels to a 32-pixel cell.
    virtual void pixelsToTile(int x, int y, int cell[2]) = 0;
    // Takes a light in world pixels for this tick's frame.
    virtual void addLight(RenderLight light) = 0;
    // Ambient light, each channel 0 to 1.
    virtual void setAmbientColour(float r, float g, float b) = 0;
    // The multiplier of every light pass.
    virtual void setAttenuation(float attenuation) = 0;
    // Centres the view on a fixed position (1/128 pixel).
    virtual void centreOnFixed(int x, int y) = 0;
    virtual BasicCamera* getCamera() = 0;
    // The view's top-left corner, truncated to integers.
    virtual void getViewPosition(int out[2]) = 0;
    virtual SpriteRender* getSpriteRender() = 0;
    virtual LineRender* getLineRender() = 0;
    // Null: no debug line render exists.
    virtual LineRender* getDebugLineRender() = 0;
    // Null: no extra render exists.
    virtual void* getExtraRender() = 0;
    virtual TextureManager* getTextureManager() = 0;
    // F11 asks for "quickshot.png" with the region (-1, -1, -1, -1). The file holds the image of
    // the frame before the one that handles the request.
    virtual void requestCapture(const CaptureRequest& request) = 0;
    virtual bool isCaptureReady() = 0;
    // Moves the captured image (if any) into `out` and clears the ready flag.
    virtual void takeCapture(std::unique_ptr<CapturedImage>& out) = 0;
    virtual std::string getCaptureName() = 0;
};

// The stand-in draws nothing and has no camera, sprite, line or texture side, as if there were no
// renderer: tools and tests that install none run their drawing code to no effect.
template <> GameRenderer& Current<GameRenderer>::standIn();

// The renderer every drawing subsystem submits to.
inline GameRenderer& gameRenderer() { return Current<GameRenderer>::get(); }
// Its sprite render: null when it has none (the stand-in).
inline SpriteRender* currentSpriteRender() { return gameRenderer().getSpriteRender(); }
