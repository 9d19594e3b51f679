#pragma once
// The GPU side of the renderer: the display (GL context and window), the G-buffer and the composed
// image, the projection, the applied screen mode and vsync, and the capture that is written at the
// start of a frame. `runFrame` is the frame's GPU work in order: write a pending capture, present
// the previous image, texture updates and new glyphs, the G-buffer pass, lighting into the composed
// image (drawn onto the G-buffer's emitted target, which holds the image from then on), the
// sprites' HUD layer over the lit image, and the letterboxed stretch onto the back buffer; when the
// back buffer has the image's size, lighting draws onto it directly and there is no stretch. With
// the lit image kept (FrameSavings::relightChangesOnly) lighting draws into a kept image only
// where the picture can differ; with the HUD kept (FrameSavings::keepHud) the HUD is drawn into a
// picture of its own only where it changed. The framed picture, the kept image with the HUD laid
// over it, is made again only where either changed, then copied onto the back buffer or scaled
// onto it (FrameSavings::keepScaledPicture: into a kept scaled picture, only where the framed one
// changed, which is then copied onto the back buffer). The G-buffer has a depth buffer for the
// sprites to mark what opaque sprites hide (GLSpriteRender). Part of GLRenderer; GUI thread only.

#include "core/IntRect.h"
#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLDisplay.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/Matrix4.h"
#include "render/GameRenderer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

class BaseRender;
class DeferredLighting;
class GLResettableRenderer;
class TextureManager;

class GLFrameRunner
{
public:
    explicit GLFrameRunner(std::unique_ptr<GLDisplay> display);
    ~GLFrameRunner();

    // What the frame drives; all outlive the frame runner's use of them.
    void attach(TextureManager* textures, BaseRender* sprites, BaseRender* lines, DeferredLighting* lighting);
    // Creates the G-buffer (once; a GL context keeps it across resets); false when GL cannot make
    // the targets. The composed image and the stretch program are made by the first frame that
    // stretches.
    [[nodiscard]] bool createTargets();
    // The parts' GPU resources, once the context exists.
    void initResources(GLResettableRenderer* spriteResources, GLResettableRenderer* lineResources);
    void runFrame();

    // The letterbox rectangle (top-left origin) of the 1280x720 image on a back buffer of
    // backWidth x backHeight: as large as fits, centred, the rest left black.
    static IntRect letterboxRect(int backWidth, int backHeight);

    GLDisplay& display() { return *display_; }
    const GLFramebuffer& gBuffer() const { return gBuffer_; }
    // The last frame's composed picture (1280x720 RGBA, top row first), from the composed image or,
    // when the back buffer had the picture's size, from the back buffer before the next present.
    std::vector<uint8_t> readImageTopDown() const;
    // Whether the last frame lit its picture straight onto the back buffer (no stretch).
    bool imageOnBackBuffer() const { return imageOnBackBuffer_; }
    // The parts of the kept lit image the last frame lit again (empty: none; meaningful only while
    // the image is kept).
    const std::vector<IntRect>& relitAreas() const { return relit_; }
    bool litImageKept() const { return litKept_; }
    // Whether the HUD is drawn into a kept picture of its own and laid over the lit picture
    // (FrameSavings::keepHud).
    void setKeepHud(bool on);
    // Whether the last frame laid the kept HUD picture, and the parts of it the last frame drew
    // again (empty: none).
    bool hudKept() const { return hudKept_; }
    const std::vector<IntRect>& hudRedrawnAreas() const { return hudAreas_; }
    // The parts of the picture (the lit picture with the HUD over it) the last frame made again
    // while the lit picture is kept (else the whole picture).
    const std::vector<IntRect>& pictureAreas() const { return pictureAreas_; }
    // Whether a picture scaled onto a back buffer of another size is kept at the back buffer's
    // size and scaled again only where the picture changed (FrameSavings::keepScaledPicture).
    void setKeepScaledPicture(bool on);
    // Whether the last frame scaled into the kept picture, and the parts of the back buffer it
    // scaled again (the letterbox rectangle when it scaled the picture whole).
    bool scaledPictureKept() const { return scaledKept_; }
    const std::vector<IntRect>& rescaledAreas() const { return rescaled_; }

    Matrix4 projection = Matrix4::identity();
    Matrix4 view = Matrix4::identity();
    std::mutex rendererLock;

    // The back buffer's size as the device sees it: the display's in screen mode (the render size
    // when keepWindowSize is set), the render size in window mode.
    int backBufferWidth = GameRenderer::kScreenWidth;
    int backBufferHeight = GameRenderer::kScreenHeight;
    // The drawable's size when the presentation was last set up; a change asks for a reset.
    int setUpWidth = 0;
    int setUpHeight = 0;
    int renderWidth = GameRenderer::kScreenWidth;
    int renderHeight = GameRenderer::kScreenHeight;
    bool appliedScreenMode = false;
    bool appliedVSync = false;
    bool keepWindowSize = false;

    bool capturePending = false;
    bool captureDone = false;
    CaptureRequest captureRequest;
    // The image the last capture saved; handed to the renderer when it notices the capture is done.
    std::unique_ptr<CapturedImage> captured;

private:
    void writeCapture();
    // The stretch program and, when `composed`, the composed image it reads without the lit image
    // kept.
    void createStretchTarget(bool composed);
    // Makes the kept lit image at the first frame that keeps it; false (logged once) when GL
    // cannot.
    bool createLitTarget();
    // Makes the kept HUD picture and the program that lays it at the first frame that keeps it;
    // false (logged once) when GL cannot.
    bool createHudTarget();
    // Draws the HUD into its kept picture where it changed.
    void redrawKeptHud();
    // Lays the kept HUD picture over `framebuffer` (width x height) on `areas`, which do not
    // overlap.
    void layHud(uint32_t framebuffer, int width, int height, std::span<const IntRect> areas);
    // Makes the framed picture (the kept lit picture, the HUD over it) again where it can differ
    // from the last frame's, or whole.
    void composeFramed(bool hudKeep);
    // Makes (or makes again at a new size) the kept scaled picture; false (logged once) when GL
    // cannot.
    bool createScaledTarget(int backWidth, int backHeight);
    // The letterboxed stretch of the picture onto the back buffer, through the kept scaled picture
    // where it can be kept.
    void stretchPicture(int backWidth, int backHeight);

    // Declared first: it holds the GL context, which must outlive every GL object below.
    std::unique_ptr<GLDisplay> display_;
    GLFramebuffer gBuffer_;
    // Draws into the G-buffer's emitted target, where lighting composes the image before a stretch
    // when the lit image is not kept.
    GLFramebuffer composed_;
    // With the lit image kept: the kept image with the HUD over it, made again only where either
    // changed while both are kept (framedKept_), then copied onto the back buffer or scaled; the
    // parts of it made again this frame, and the parts of the HUD laid on them.
    GLFramebuffer framed_;
    bool framedKept_ = false;
    std::vector<IntRect> pictureAreas_, hudLaid_, changedScratch_;
    // Draws the composed image into the letterbox rectangle.
    GLProgram stretch_;
    GLVertexArray emptyArray_;
    TextureManager* textures_ = nullptr;
    BaseRender* sprites_ = nullptr;
    BaseRender* lines_ = nullptr;
    DeferredLighting* lighting_ = nullptr;
    // The first frame has nothing to present yet.
    bool drawnOnce_ = false;
    bool presentedOnce_ = false;
    bool imageOnBackBuffer_ = false;
    // The G-buffer holds what the last frame's sprites drew there, and nothing else since.
    bool gBufferKept_ = false;
    // The parts of the G-buffer this frame draws again.
    std::vector<IntRect> areas_;
    // The lit picture kept between frames (without the HUD), when the saving is on; copied into
    // the framed picture where it changed.
    GLFramebuffer lit_;
    bool litFailed_ = false;
    // The kept image holds the last frame's lit picture.
    bool litKept_ = false;
    // The parts of the kept image this frame lights again, and the sprites' finer changes.
    std::vector<IntRect> relit_, finerAreas_;
    // The HUD's picture kept between frames (premultiplied colour and coverage over transparent
    // black), the program and corners that lay it, and the parts drawn again and laid this frame.
    GLFramebuffer hud_;
    GLProgram hudLay_;
    GLBuffer hudCorners_;
    GLVertexArray hudArray_;
    std::vector<float> hudVertices_;
    bool keepHud_ = true;
    bool hudFailed_ = false;
    // The kept picture holds what the last draw of the HUD drew, and nothing else since.
    bool hudKept_ = false;
    std::vector<IntRect> hudAreas_, hudCover_;
    // The picture scaled to the back buffer's size, kept from frame to frame; the letterbox and
    // filter it was scaled with, and the parts of it scaled again this frame.
    GLFramebuffer scaled_;
    bool keepScaled_ = true;
    bool scaledFailed_ = false;
    bool scaledKept_ = false;
    IntRect scaledBox_;
    int scaledFilter_ = 0;
    std::vector<IntRect> rescaled_;
};
