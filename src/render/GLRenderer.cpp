/*
 * Connects the game's calls to the frame runner, which does the GPU work. Views, lights, captures
 * and savings are recorded or forwarded as they arrive, and renderFrame then settles the pointer
 * and the capture, swaps the submission queues, hands over the view and runs the frame. Screen
 * mode and vsync exist twice, as requested and as applied: needsDeviceReset compares the two, and
 * resetDevice brings the applied side up to date. The render size stays fixed throughout, whatever
 * the window does.
 */
#include "render/GLRenderer.h"

#include "core/FatalError.h"
#include "core/Log.h"
#include "platform/SystemCursor.h"
#include "platform/gl/GLHeaders.h"
#include "render/GLLineRender.h"
#include "render/GLResettableRenderer.h"
#include "render/GLSpriteRender.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// The order in the body matters: applyWindowMode settles the applied mode that createDevice reads,
// and the savings go in once the context and resources exist. A render passed in through the
// options may be of another type, in which case the dynamic_cast leaves a null resource pointer,
// and later code tests for that.
GLRenderer::GLRenderer(std::unique_ptr<GLDisplay> display, Options options)
    : frame_(std::move(display))
    , spriteRender_(options.spriteRender ? std::move(options.spriteRender)
                                         : std::make_unique<GLSpriteRender>(&camera_, &textures_))
    , lineRender_(options.lineRender ? std::move(options.lineRender) : std::make_unique<GLLineRender>())
    , spriteResources_(dynamic_cast<GLResettableRenderer*>(spriteRender_.get()))
    , lineResources_(dynamic_cast<GLResettableRenderer*>(lineRender_.get()))
    , textures_(options.imageFolder, options.watchImages)
    , requestedScreenMode_(options.screenMode)
    , requestedVSync_(options.vsync)
    , pointerView_(options.pointerView)
{
    frame_.attach(&textures_, spriteRender_.get(), lineRender_.get(), &lighting_);
    // Pointer positions are measured against the view and the render size from the start.
    if (pointerView_) {
        pointerView_->setViewSize(kScreenWidth, kScreenHeight);
        pointerView_->setRenderSize(kScreenWidth, kScreenHeight);
    }
    frame_.renderWidth = kScreenWidth;
    frame_.renderHeight = kScreenHeight;
    frame_.keepWindowSize = options.keepWindowSize;
    frame_.appliedVSync = options.vsync;
    applyWindowMode(options.screenMode);
    createRenderer();
    setFrameSavings(options.savings);
    // Only counted here: the first picture waits for none of them.
    if (auto* sprites = dynamic_cast<GLSpriteRender*>(spriteRender_.get()); sprites && options.warmDrawStates)
        drawStatesToWarm_ = sprites->warmDrawStates(0, 0);
}

void GLRenderer::warmDrawStates()
{
    if (auto* sprites = dynamic_cast<GLSpriteRender*>(spriteRender_.get()))
        sprites->warmDrawStates();
}

// Warms at most count further states. With 10 to warm and 8 done, a count of 5 becomes 2; without
// the first check, the unsigned subtraction could wrap.
void GLRenderer::warmNextDrawStates(size_t count)
{
    if (drawStatesWarmed_ >= drawStatesToWarm_)
        return;
    count = std::min(count, drawStatesToWarm_ - drawStatesWarmed_);
    // Leaving before the counter moves means the same states are tried again by the next call.
    if (!frame_.display().makeCurrent())
        return;
    if (auto* sprites = dynamic_cast<GLSpriteRender*>(spriteRender_.get()))
        sprites->warmDrawStates(drawStatesWarmed_, count);
    drawStatesWarmed_ += count;
}

// Warms everything that is left in one go, instead of a few behind each frame.
void GLRenderer::prepareForPlay() { warmNextDrawStates(drawStatesLeftToWarm()); }

// The casts let substitute renders ignore savings they don't know: any SpriteRenderQueue takes the
// kept blocks, while the rest of the sprite savings need a GLSpriteRender. Can be called again at
// any time to replace the whole set.
void GLRenderer::setFrameSavings(const FrameSavings& savings)
{
    savings_ = savings;
    if (auto* queue = dynamic_cast<SpriteRenderQueue*>(spriteRender_.get()))
        queue->allowKeptBlocks(savings.cacheTileChunks);
    if (auto* sprites = dynamic_cast<GLSpriteRender*>(spriteRender_.get())) {
        sprites->setSkipHidden(savings.skipHidden);
        sprites->setTrimHidden(savings.trimHidden);
        sprites->setOpaqueParts(savings.opaqueParts);
        sprites->setDropClearSprites(savings.dropClearSprites);
        sprites->setRedrawChangesOnly(savings.redrawChangesOnly);
    }
    lighting_.setTiledLights(savings.tiledLights);
    lighting_.setLightTermsByCount(savings.lightTermsByCount);
    lighting_.setJoinLightTiles(savings.joinLightTiles);
    lighting_.setRelightChangesOnly(savings.relightChangesOnly);
    frame_.setKeepHud(savings.keepHud);
    frame_.setKeepScaledPicture(savings.keepScaledPicture);
}

GLRenderer::~GLRenderer()
{
    // Every GL object below dies with the context current; the display holding it goes last.
    (void)frame_.display().makeCurrent();
    textures_.releaseTextures();
}

// Updates the applied mode, the back buffer's size and the pointer; the window itself changes in
// createDevice, which must follow.
void GLRenderer::applyWindowMode(bool on)
{
    const bool wasOn = frame_.appliedScreenMode;
    frame_.appliedScreenMode = on;
    GLDisplay& display = frame_.display();
    if (on) {
        int w = 0, h = 0;
        display.desktopSize(w, h);
        frame_.backBufferWidth = frame_.keepWindowSize ? frame_.renderWidth : w;
        frame_.backBufferHeight = frame_.keepWindowSize ? frame_.renderHeight : h;
        // The pointer is held in the middle half of the desktop, hidden.
        pointerClip_ = IntRect(w / 4, h / 4, w - w / 4, h - h / 4);
        // The rectangle is left, top, right, bottom: a 1920x1080 desktop gives (480, 270, 1440,
        // 810).
        display.clipCursor(pointerClip_);
        // The cursor is hidden on entering the mode, or when a loss of focus had shown it again;
        // otherwise it is hidden already. The window branch mirrors this, so a cursor that is
        // already showing isn't shown twice.
        if (!wasOn || pointerReleased_)
            showSystemCursor(false);
        pointerReleased_ = false;
    } else {
        frame_.backBufferWidth = frame_.renderWidth;
        frame_.backBufferHeight = frame_.renderHeight;
        display.clipCursor(std::nullopt);
        if (wasOn && !pointerReleased_)
            showSystemCursor(true);
        pointerReleased_ = false;
    }
}

// Tries the same context request twice, then once with the fallback argument, and ends the program
// if all three fail. The targets need the context, and the parts' resources are made last, after
// createDevice has set up the presentation.
void GLRenderer::createRenderer()
{
    GLDisplay& display = frame_.display();
    if (!display.createContext(false)) {
        writeErrorLog("D3D device creation failed! Trying again with filled in values...");
        if (!display.createContext(false)) {
            writeErrorLog("D3D device creation failed! Trying reference renderer...");
            if (!display.createContext(true)) {
                writeErrorLog("D3D device creation failed again! Giving up...");
                fatalError("no OpenGL 3.3 core context could be created");
            }
        }
    }
    if (!frame_.createTargets())
        fatalError("the render targets cannot be created");
    createDevice();
    frame_.initResources(spriteResources_, lineResources_);
}

// Applies the mode and vsync to the display and then tells the parts about it. At start-up it runs
// before initResources, so the parts' onDeviceReset must cope with having no GPU resources yet.
void GLRenderer::createDevice()
{
    GLDisplay& display = frame_.display();
    display.setFullScreen(frame_.appliedScreenMode);
    display.setSwapInterval(frame_.appliedVSync ? 1 : 0);
    // Remembered as the size needsDeviceReset compares against; a later difference asks for a
    // reset.
    display.backBufferSize(frame_.setUpWidth, frame_.setUpHeight);
    if (!display.makeCurrent())
        return;
    if (spriteResources_)
        spriteResources_->onDeviceReset(frame_.renderWidth, frame_.renderHeight);
    if (lineResources_)
        lineResources_->onDeviceReset(frame_.renderWidth, frame_.renderHeight);
    lighting_.resetDevice();
    if (!frame_.appliedScreenMode)
        display.placeWindowed();
}

void GLRenderer::releaseDeviceResources()
{
    if (spriteResources_)
        spriteResources_->onDeviceLost();
    lighting_.onDeviceLost();
    if (lineResources_)
        lineResources_->onDeviceLost();
}

// True while a requested setting is not applied yet, or the drawable's size differs from the
// recorded one, for example 1600x900 after a set-up at 1280x720.
bool GLRenderer::needsDeviceReset()
{
    if (requestedScreenMode_ != frame_.appliedScreenMode || requestedVSync_ != frame_.appliedVSync)
        return true;
    int w = 0, h = 0;
    frame_.display().backBufferSize(w, h);
    return w != frame_.setUpWidth || h != frame_.setUpHeight;
}

// While resets are blocked nothing is applied, but the requests stay, so needsDeviceReset goes on
// returning true until one gets through. When mode and vsync have both changed, the device is set
// up twice, the second time with both in place.
void GLRenderer::resetDevice()
{
    if (isResetBlocked())
        return;
    bool presentationSet = false;
    if (requestedScreenMode_ != frame_.appliedScreenMode) {
        applyWindowMode(requestedScreenMode_);
        releaseDeviceResources();
        createDevice();
        presentationSet = true;
    }
    if (requestedVSync_ != frame_.appliedVSync) {
        frame_.appliedVSync = requestedVSync_;
        releaseDeviceResources();
        createDevice();
        presentationSet = true;
    }
    // The window changed size under us (a toolkit resize, the display's mode settling after a
    // switch): only the bookkeeping follows, since every target has the fixed render size.
    int w = 0, h = 0;
    frame_.display().backBufferSize(w, h);
    // createDevice has already recorded the size and reset the parts, so this is for a change of
    // size alone.
    if (!presentationSet && (w != frame_.setUpWidth || h != frame_.setUpHeight)) {
        frame_.setUpWidth = w;
        frame_.setUpHeight = h;
        if (spriteResources_)
            spriteResources_->onDeviceReset(frame_.renderWidth, frame_.renderHeight);
        if (lineResources_)
            lineResources_->onDeviceReset(frame_.renderWidth, frame_.renderHeight);
    }
}

void GLRenderer::renderFrame()
{
    GLDisplay& display = frame_.display();
    if (frame_.appliedScreenMode) {
        // While another window has the focus the pointer is the user's: shown, free and left
        // where it is; it is held again when the game gets the focus back.
        const bool focused = display.hasInputFocus();
        // Equal values mean the pointer is in the wrong state: focused but still released, or
        // unfocused but still held. The other two combinations need no change, so the clip and
        // cursor calls happen once per focus change.
        if (focused == pointerReleased_) {
            pointerReleased_ = !focused;
            display.clipCursor(focused ? std::optional(pointerClip_) : std::nullopt);
            showSystemCursor(!focused);
        }
        if (focused) {
            int w = 0, h = 0;
            display.backBufferSize(w, h);
            // Put back to the middle of the drawable on every focused frame, so it cannot come to
            // rest at the edge of the clip.
            display.warpCursor(w / 2, h / 2);
        }
    }

    // A capture spans frames: the request is handed over here, runFrame writes it at the start of
    // a frame, and a later call to renderFrame finds captureDone and takes the image.
    if (captureRequested_) {
        frame_.captureRequest = captureRequest_;
        frame_.capturePending = true;
        captureRequested_ = false;
        captureReady_ = false;
    } else if (frame_.captureDone) {
        frame_.captureDone = false;
        captured_ = std::move(frame_.captured);
        captureReady_ = true;
    }

    // The swaps come before runFrame so that it draws what was submitted up to now; the views are
    // set after them and apply to this same frame.
    spriteRender_->swapBuffers();
    lineRender_->swapBuffers();
    lighting_.swapLights();
    spriteRender_->setView(viewX_, viewY_, viewWidth_, viewHeight_);
    lineRender_->setView(viewX_, viewY_, viewWidth_, viewHeight_);

    // Passing the height as the bottom and 0 as the top makes y grow downwards, with (0, 0) at the
    // top left.
    frame_.projection = Matrix4::orthoOffCenter(0.0f, float(kScreenWidth), float(kScreenHeight), 0.0f, -1.0f, 1.0f);
    frame_.view = Matrix4::identity();
    // Noted before any warming below, so it tells how many states were still cold while this frame
    // was drawn.
    drawStatesLeftAtLastFrame_ = drawStatesLeftToWarm();
    frame_.runFrame();
    // Behind the picture this frame presented: none behind the first, which waits for nothing.
    if (firstFrameDone_)
        warmNextDrawStates(kDrawStatesWarmedPerFrame);
    if (!firstFrameDone_) {
        // What the first picture cost in images: start-up time is measured against their decoding.
        firstFrameDone_ = true;
        std::string files;
        for (const std::string& file : textures_.filesMade())
            files += (files.empty() ? "" : " ") + file;
        logMessage("Images made for the first frame: " + (files.empty() ? std::string("none") : files));
    }
}

void GLRenderer::clearSprites()
{
    std::lock_guard guard(frame_.rendererLock);
    spriteRender_->clear();
}

// The view takes effect at the next renderFrame, which passes it to both renders. The pointer's
// view learns of it at once; in window mode it is given a display size of 0 x 0.
void GLRenderer::setView(float x, float y, float width, float height)
{
    if (pointerView_) {
        pointerView_->setViewSize(int(width), int(height));
        // The pointer moves over the window that covers the display, whatever size the image is
        // drawn at.
        int w = 0, h = 0;
        if (frame_.appliedScreenMode)
            frame_.display().backBufferSize(w, h);
        pointerView_->setExclusiveDisplay(frame_.appliedScreenMode, w, h);
    }
    viewX_ = x;
    viewY_ = y;
    viewWidth_ = width;
    viewHeight_ = height;
}

void GLRenderer::getScreenSize(int* width, int* height)
{
    *width = kScreenWidth;
    *height = kScreenHeight;
}

// Converts 1/128-pixel units to whole pixels from the origin. The division truncates towards zero,
// so a difference of 300 gives 2 and one of -64 gives 0.
void GLRenderer::fixedToPixels(int x, int y, int* px, int* py)
{
    *px = (x - originX_) / 128;
    *py = (y - originY_) / 128;
}

// Goes from a pixel on the view to a 32-pixel tile: with an origin of 6400 (50 pixels), pixel 20
// lies at 70, which is tile 2. Truncation puts positions from -31 to 31 in tile 0.
void GLRenderer::pixelsToTile(int x, int y, int cell[2])
{
    cell[0] = (x + originX_ / 128) / 32;
    cell[1] = (y + originY_ / 128) / 32;
}

// Lights arrive in world coordinates and are stored relative to the camera's corner at the moment
// of the call: x 500 with the corner at 300 becomes 200. Moving the camera afterwards does not
// shift lights already added.
void GLRenderer::addLight(RenderLight light)
{
    int left = 0, top = 0;
    camera_.getTopLeft(left, top);
    light.x -= float(left);
    light.y -= float(top);
    lighting_.addLight(light);
}

// The shift drops the fraction of a pixel, rounding down. With a view 1280 wide, x = 12800 is
// pixel 100 and puts the left edge at -540. The view's size must be set first, since half of it is
// subtracted.
void GLRenderer::centreOnFixed(int x, int y)
{
    viewX_ = float(x >> 7) - viewWidth_ * 0.5f;
    viewY_ = float(y >> 7) - viewHeight_ * 0.5f;
}

void GLRenderer::getViewPosition(int out[2])
{
    out[0] = int(viewX_);
    out[1] = int(viewY_);
}

// Drops an image nobody has collected. A second request before the next frame replaces the first,
// as there is one slot.
void GLRenderer::requestCapture(const CaptureRequest& request)
{
    captured_.reset();
    captureRequest_ = request;
    captureRequested_ = true;
}

// Hands ownership to the caller; out becomes null when no image is waiting, and whatever it held
// before is freed.
void GLRenderer::takeCapture(std::unique_ptr<CapturedImage>& out)
{
    out = std::move(captured_);
    captureReady_ = false;
}
