#include "render/GLFrameRunner.h"

#include "core/FatalError.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/Stopwatch.h"
#include "platform/PngImage.h"
#include "platform/gl/GLDrawStates.h"
#include "platform/gl/GLHeaders.h"
#include "render/BaseRender.h"
#include "render/DeferredLighting.h"
#include "render/FreetypeRenderer.h"
#include "render/GBuffer.h"
#include "render/GLResettableRenderer.h"
#include "render/LightChanges.h"
#include "render/LightTiles.h"
#include "render/SpriteRender.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

namespace {

// Room for the corners of the rectangles the HUD is laid on at first (two triangles of two floats
// each); it grows to the most a frame lays.
constexpr size_t kHudLaidRects = 64;
constexpr size_t kHudCornerBytes = kHudLaidRects * 6 * 2 * sizeof(float);
// Past this share of the screen (in tenths) changed, the picture is scaled whole onto the back
// buffer instead of into the kept scaled picture: copying the kept picture onto the back buffer
// costs about a fifth of scaling the whole picture smoothly on the software driver.
constexpr int64_t kMostOfThePictureTenths = 8;
// The framed picture is made again in cells of this many pixels: the HUD's changes come in such
// cells, and the lit picture's in tiles of twice the size.
constexpr int kFramedCellPixels = 16;

} // namespace

GLFrameRunner::GLFrameRunner(std::unique_ptr<GLDisplay> display)
    : display_(std::move(display))
{
}

// The targets are released by their destructors, which need the context current; the display
// goes last.
GLFrameRunner::~GLFrameRunner() { (void)display_->makeCurrent(); }

void GLFrameRunner::attach(TextureManager* textures, BaseRender* sprites, BaseRender* lines, DeferredLighting* lighting)
{
    textures_ = textures;
    sprites_ = sprites;
    lines_ = lines;
    lighting_ = lighting;
}

bool GLFrameRunner::createTargets()
{
    if (gBuffer_.id() != 0)
        return true;
    if (!gBuffer_.create(renderWidth, renderHeight, kGBufferTargets) || !emptyArray_.create())
        return false;
    // The sprites mark in it what opaque sprites hide; without it they draw everything.
    if (!gBuffer_.attachDepth())
        logWarning("The G-buffer has no depth buffer: hidden sprites are drawn in full");
    gBuffer_.bindForDrawing();
    gBuffer_.clear(0, 0, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gBufferKept_ = false;
    return true;
}

void GLFrameRunner::createStretchTarget(bool composed)
{
    // Made by the first frame that stretches: a window of the picture's size never needs them.
    if (stretch_.id() == 0 && !stretch_.buildEmbedded("frame_stretch"))
        fatalError("the frame's stretch program cannot be built: " + stretch_.error());
    // Without the lit image kept, the picture is composed onto the G-buffer's emitted target.
    if (composed && composed_.id() == 0 && !composed_.createOver(gBuffer_, kGBufferLuminance))
        fatalError("the render targets cannot be created");
}

bool GLFrameRunner::createLitTarget()
{
    if (lit_.id() != 0)
        return true;
    if (litFailed_)
        return false;
    if (!lit_.create(renderWidth, renderHeight, 1) || !framed_.create(renderWidth, renderHeight, 1)) {
        // The frame goes on lighting the whole image onto the back buffer every frame.
        logWarning("The lit image cannot be kept between frames: the whole image is lit every frame");
        lit_.release();
        litFailed_ = true;
        return false;
    }
    litKept_ = false;
    framedKept_ = false;
    return true;
}

void GLFrameRunner::setKeepHud(bool on)
{
    keepHud_ = on;
    if (!on)
        hudKept_ = false;
}

bool GLFrameRunner::createHudTarget()
{
    if (hud_.id() != 0)
        return true;
    if (hudFailed_)
        return false;
    if (!hud_.create(renderWidth, renderHeight, 1) || !hudLay_.buildEmbedded("hud_lay")
        || !hudCorners_.create(GLBuffer::Kind::Vertices, kHudCornerBytes, {}, true) || !hudArray_.create()) {
        // The HUD goes on being drawn straight onto the lit picture every frame.
        logWarning("The HUD cannot be kept between frames: it is drawn whole every frame"
            + std::string(hudLay_.error().empty() ? "" : ": " + hudLay_.error()));
        hud_.release();
        hudFailed_ = true;
        return false;
    }
    hudArray_.floatAttribute(hudCorners_, 0, 2, 2 * sizeof(float), 0);
    glBindVertexArray(0);
    // Texel for texel: every pixel centre samples its own texel's centre.
    glBindTexture(GL_TEXTURE_2D, hud_.target(0).id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    hudKept_ = false;
    return true;
}

void GLFrameRunner::redrawKeptHud()
{
    const IntRect whole(0, 0, renderWidth, renderHeight);
    sprites_->changedAreas(kSpriteHudLayer, renderWidth, renderHeight, hudKept_, hudAreas_);
    sprites_->coveredAreas(kSpriteHudLayer, renderWidth, renderHeight, hudCover_);
    if (!hudAreas_.empty()) {
        hud_.bindForDrawing();
        if (hudAreas_.size() == 1 && hudAreas_[0] == whole)
            hud_.clear(0, 0, 0, 0);
        else
            for (const IntRect& area : hudAreas_)
                hud_.clear(0, 0, 0, 0, area);
        sprites_->draw(kSpriteHudLayer);
    }
    hudKept_ = true;
}

void GLFrameRunner::layHud(uint32_t framebuffer, int width, int height, std::span<const IntRect> areas)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Two triangles a rectangle; the rectangles do not overlap, so no pixel is laid twice.
    hudVertices_.clear();
    for (const IntRect& r : areas) {
        if (!r.hasArea())
            continue;
        const float x0 = float(r.x0), y0 = float(r.y0), x1 = float(r.x1), y1 = float(r.y1);
        for (const float v : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1})
            hudVertices_.push_back(v);
    }
    if (hudVertices_.empty())
        return;
    const size_t bytes = hudVertices_.size() * sizeof(float);
    if (bytes > hudCorners_.size()) {
        size_t grown = hudCorners_.size();
        while (grown < bytes)
            grown *= 2;
        if (!hudCorners_.create(GLBuffer::Kind::Vertices, grown, {}, true))
            return;
        hudArray_.floatAttribute(hudCorners_, 0, 2, 2 * sizeof(float), 0);
        glBindVertexArray(0);
    }
    const void* corners = hudVertices_.data();
    if (!hudCorners_.write(0, std::span(static_cast<const uint8_t*>(corners), hudVertices_.size() * sizeof(float))))
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    hudLay_.setTexture("gHud", 0, hud_.target(0).id());
    hudLay_.use();
    glUniform2f(hudLay_.uniform("gTargetSize"), float(renderWidth), float(renderHeight));
    hudArray_.bind();
    GLDrawStates::note("frame");
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(hudVertices_.size() / 2));
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    restoreDefaultBlend();
}

void GLFrameRunner::initResources(GLResettableRenderer* spriteResources, GLResettableRenderer* lineResources)
{
    glDisable(GL_DEPTH_TEST);
    if (spriteResources)
        spriteResources->createResources(renderWidth, renderHeight);
    if (lighting_)
        lighting_->createResources();
    if (lineResources)
        lineResources->createResources(renderWidth, renderHeight);
}

IntRect GLFrameRunner::letterboxRect(int backWidth, int backHeight)
{
    constexpr int32_t W = GameRenderer::kScreenWidth;
    constexpr int32_t H = GameRenderer::kScreenHeight;
    if (backWidth <= 0 || backHeight <= 0)
        return IntRect();
    int32_t left = 0, top = 0, right = backWidth, bottom = backHeight;
    if (float(backWidth) / float(backHeight) <= float(W) / float(H)) {
        const int32_t height = H * backWidth / W;
        if (height < backHeight) {
            top = (backHeight - height) / 2;
            bottom = height + top;
        }
    } else {
        const int32_t width = W * backHeight / H;
        if (width < backWidth) {
            left = (backWidth - width) / 2;
            right = width + left;
        }
    }
    return IntRect(left, top, right, bottom);
}

std::vector<uint8_t> GLFrameRunner::readImageTopDown() const
{
    if (!imageOnBackBuffer_) {
        const GLFramebuffer& image = litKept_ ? framed_ : composed_;
        // Before any frame has stretched, the picture is the cleared image.
        if (image.id() == 0)
            return std::vector<uint8_t>(size_t(renderWidth) * size_t(renderHeight) * 4, 0);
        return image.readRgbaTopDown(0);
    }
    const uint32_t back = display_->backBuffer();
    return readFramebufferTopDown(
        back, back == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0, 0, 0, renderWidth, renderHeight, renderHeight);
}

void GLFrameRunner::writeCapture()
{
    auto image = std::make_unique<CapturedImage>();
    image->width = renderWidth;
    image->height = renderHeight;
    image->rgba = readImageTopDown();
    Bytes png;
    if (!encodePng(image->width, image->height, image->rgba, false, png))
        logWarning(captureRequest.fileName + ": the captured image could not be encoded as PNG");
    else if (!writeFileAtomically(captureRequest.fileName, png))
        logWarning(captureRequest.fileName + ": the captured image could not be written");
    captured = std::move(image);
}

void GLFrameRunner::runFrame()
{
    // Begin the scene: without a current context nothing can be drawn or presented this frame.
    if (!display_->makeCurrent())
        return;

    // A capture takes the previous frame's picture before the present: when it was drawn straight
    // onto the back buffer, that buffer's content is undefined after a present.
    if (capturePending) {
        writeCapture();
        capturePending = false;
        captureDone = true;
    }

    // The picture shown now is the one built by the previous frame.
    if (drawnOnce_) {
        display_->present();
        if (!presentedOnce_) {
            // Start-up is measured to here: the first picture handed to the window.
            presentedOnce_ = true;
            logMessage("First frame drawn " + std::to_string(millisecondsSinceProcessStart()) + " ms after start");
        }
    }

    if (textures_)
        textures_->update();
    // Glyphs cached since the last frame go into the atlas before anything samples it.
    fontRenderer().uploadGlyphs();

    // The G-buffer pass: sprites, then lines, into the three targets cleared to transparent black.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    gBuffer_.bindForDrawing();
    // The targets still hold the last frame's G-buffer unless the image was composed onto them or
    // lines were drawn (the sprite render knows only its own batches): then only what the sprites
    // changed is cleared and drawn again.
    const bool linesNow = lines_ != nullptr && !lines_->drawsNothing(1);
    const IntRect whole(0, 0, renderWidth, renderHeight);
    const bool kept = gBufferKept_ && !linesNow;
    if (sprites_)
        sprites_->changedAreas(1, renderWidth, renderHeight, kept, areas_);
    else
        areas_.assign(1, whole);
    gBufferKept_ = false;
    if (!areas_.empty()) {
        // The sprites may lay every pixel of the areas themselves (from their quiet bottom).
        if (sprites_ == nullptr || !sprites_->fillsChangedAreas(1)) {
            if (areas_.size() == 1 && areas_[0] == whole)
                gBuffer_.clear(0, 0, 0, 0);
            else
                for (const IntRect& area : areas_)
                    gBuffer_.clear(0, 0, 0, 0, area);
        }
        if (sprites_)
            sprites_->draw(1);
        if (lines_)
            lines_->draw(1);
    }

    // Lighting composes the targets into the image. A back buffer of the image's own size takes it
    // directly: the stretch would only copy it texel for texel, a full-screen pass every frame (and
    // on a software driver one more program to compile before the first picture). With the lit
    // image kept, lighting draws into the kept image only where the picture can differ, and the
    // image is copied onto the back buffer (a present leaves the back buffer undefined), or, when
    // the picture is stretched, into the framed image that the HUD is laid on and the stretch
    // reads.
    int backWidth = 0, backHeight = 0;
    display_->backBufferSize(backWidth, backHeight);
    imageOnBackBuffer_ = backWidth == renderWidth && backHeight == renderHeight;
    const bool keepLit = lighting_ != nullptr && lighting_->relightChangesOnly() && createLitTarget();
    if (keepLit) {
        lit_.bindForDrawing();
    } else if (imageOnBackBuffer_) {
        glBindFramebuffer(GL_FRAMEBUFFER, display_->backBuffer());
        glViewport(0, 0, backWidth, backHeight);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The lighting lays every pixel of the image itself; only a frame without it clears.
        if (!lighting_) {
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    } else {
        // The image is composed onto the emitted light itself, so the ambient pass reads one
        // target instead of two.
        createStretchTarget(true);
        composed_.bindForDrawing();
    }
    // Composing onto the emitted target overwrites the G-buffer.
    const bool emittedRead = imageOnBackBuffer_ || keepLit;
    gBufferKept_ = emittedRead && !linesNow;
    if (lighting_) {
        lighting_->setViewMatrix(view);
        lighting_->setViewProjection(projection * view);
        lighting_->setGBuffer(gBuffer_.target(kGBufferColour).id(), gBuffer_.target(kGBufferNormal).id(),
            gBuffer_.target(kGBufferLuminance).id(),
            emittedRead ? DeferredLighting::Emitted::Read : DeferredLighting::Emitted::InTarget);
        if (keepLit) {
            // The lighting pays per pixel, not per pass: it takes the sprites' changes as finely as
            // they are known, though the G-buffer pass drew more.
            const bool finer = sprites_ != nullptr && !linesNow && sprites_->finerChangedAreas(finerAreas_);
            lighting_->relightAreas(finer ? finerAreas_ : areas_, litKept_, renderWidth, renderHeight, relit_);
            lighting_->draw(relit_);
        } else {
            lighting_->draw();
        }
    }
    litKept_ = keepLit;
    // The HUD over the lit picture: no light reaches it.
    const bool hudKeep = sprites_ != nullptr && keepHud_ && createHudTarget();
    if (hudKeep)
        redrawKeptHud();
    else
        hudKept_ = false;
    if (keepLit) {
        composeFramed(hudKeep);
        if (imageOnBackBuffer_) {
            // The framed picture onto the back buffer, texel for texel (a present leaves the back
            // buffer undefined).
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framed_.id());
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, display_->backBuffer());
            glBlitFramebuffer(
                0, 0, renderWidth, renderHeight, 0, 0, renderWidth, renderHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, display_->backBuffer());
            glViewport(0, 0, backWidth, backHeight);
        }
    } else {
        framedKept_ = false;
        pictureAreas_.assign(1, whole);
        // The lighting left the picture's target bound: the back buffer, or the composed image.
        if (hudKeep)
            layHud(imageOnBackBuffer_ ? display_->backBuffer() : composed_.id(),
                imageOnBackBuffer_ ? backWidth : renderWidth, imageOnBackBuffer_ ? backHeight : renderHeight,
                hudCover_);
        else if (sprites_)
            sprites_->draw(kSpriteHudLayer);
    }

    drawnOnce_ = true;
    if (imageOnBackBuffer_) {
        scaledKept_ = false;
        return;
    }
    stretchPicture(backWidth, backHeight);
}

void GLFrameRunner::composeFramed(bool hudKeep)
{
    const IntRect whole(0, 0, renderWidth, renderHeight);
    // The framed picture differs from the last frame's only where the lit picture was lit again
    // and where the HUD was drawn again, while both are kept; those parts are copied from the lit
    // picture again and the HUD laid over them (a pixel laid once: the parts do not overlap).
    if (framedKept_ && hudKeep) {
        changedScratch_.assign(relit_.begin(), relit_.end());
        changedScratch_.insert(changedScratch_.end(), hudAreas_.begin(), hudAreas_.end());
        tilesOf(changedScratch_, kFramedCellPixels, renderWidth, renderHeight, pictureAreas_);
    } else {
        pictureAreas_.assign(1, whole);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lit_.id());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framed_.id());
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (const IntRect& r : pictureAreas_) {
        // GL counts rows from the bottom.
        const int y0 = renderHeight - r.y1, y1 = renderHeight - r.y0;
        glBlitFramebuffer(r.x0, y0, r.x1, y1, r.x0, y0, r.x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (hudKeep) {
        hudLaid_.clear();
        for (const IntRect& cover : hudCover_)
            for (const IntRect& area : pictureAreas_) {
                IntRect laid = cover;
                laid.clipTo(area);
                if (laid.hasArea())
                    hudLaid_.push_back(laid);
            }
        layHud(framed_.id(), renderWidth, renderHeight, hudLaid_);
    } else {
        framed_.bindForDrawing();
        if (sprites_)
            sprites_->draw(kSpriteHudLayer);
    }
    framedKept_ = hudKeep;
}

void GLFrameRunner::setKeepScaledPicture(bool on)
{
    keepScaled_ = on;
    if (!on)
        scaledKept_ = false;
}

bool GLFrameRunner::createScaledTarget(int backWidth, int backHeight)
{
    if (scaled_.id() != 0 && scaled_.width() == backWidth && scaled_.height() == backHeight)
        return true;
    scaledKept_ = false;
    if (scaledFailed_)
        return false;
    scaled_.release();
    if (!scaled_.create(backWidth, backHeight, 1)) {
        // The frame goes on scaling the whole picture onto the back buffer every frame.
        logWarning("The scaled picture cannot be kept between frames: the whole picture is scaled every frame");
        scaledFailed_ = true;
        return false;
    }
    return true;
}

void GLFrameRunner::stretchPicture(int backWidth, int backHeight)
{
    // The letterboxed stretch onto the back buffer, black bars around it. Smooth in screen mode,
    // where the image is scaled to the display; texel-exact in a window.
    createStretchTarget(false);
    const IntRect box = letterboxRect(backWidth, backHeight);
    const GLint filter = appliedScreenMode ? GL_LINEAR : GL_NEAREST;
    const IntRect whole(0, 0, renderWidth, renderHeight);
    // Where the picture can differ from the last one scaled: the parts of the framed picture made
    // again, while it is kept; else everywhere.
    // (framedKept_ holds only while the lit picture is kept.)
    const bool known = framedKept_;
    if (known)
        rescaled_ = pictureAreas_;
    else
        rescaled_.assign(1, whole);
    // The parts of the scaled picture they reach: a smooth stretch reads the texels around a
    // pixel's own, so a margin of one texel's width on the screen and one pixel more.
    const double sx = double(box.width()) / renderWidth, sy = double(box.height()) / renderHeight;
    const int32_t mx = int32_t(std::ceil(sx)) + 1, my = int32_t(std::ceil(sy)) + 1;
    int64_t scaledPixels = 0;
    for (IntRect& r : rescaled_) {
        r = IntRect(box.x0 + int32_t(std::floor(r.x0 * sx)) - mx, box.y0 + int32_t(std::floor(r.y0 * sy)) - my,
            box.x0 + int32_t(std::ceil(r.x1 * sx)) + mx, box.y0 + int32_t(std::ceil(r.y1 * sy)) + my);
        r.clipTo(box);
        if (r.hasArea())
            scaledPixels += int64_t(r.width()) * r.height();
    }
    std::erase_if(rescaled_, [](const IntRect& r) { return !r.hasArea(); });
    // Scaled again into the kept picture and copied onto the back buffer, or, where most of the
    // picture changed (as when the view moves), scaled whole straight onto the back buffer: the
    // copy would cost more than the little it saves.
    const bool sameScale = scaledKept_ && scaledBox_ == box && scaledFilter_ == filter;
    const bool keep = keepScaled_ && known && box.hasArea()
        && scaledPixels * 10 < int64_t(box.width()) * box.height() * kMostOfThePictureTenths
        && createScaledTarget(backWidth, backHeight);
    if (keep && !sameScale) {
        // Made again whole: the bars and every part of the picture.
        rescaled_.assign(1, box);
    }
    const uint32_t target = keep ? scaled_.id() : display_->backBuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, backWidth, backHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!keep || !sameScale) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (box.hasArea() && (!keep || !rescaled_.empty())) {
        // GL counts rows from the bottom.
        glViewport(box.x0, backHeight - box.y1, box.width(), box.height());
        glDisable(GL_BLEND);
        const GLuint image = (litKept_ ? framed_ : composed_).target(0).id();
        glBindTexture(GL_TEXTURE_2D, image);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        stretch_.setTexture("gComposedImage", 0, image);
        stretch_.use();
        emptyArray_.bind();
        if (!keep) {
            GLDrawStates::note("frame");
            glDrawArrays(GL_TRIANGLES, 0, 3);
        } else {
            glEnable(GL_SCISSOR_TEST);
            for (const IntRect& r : rescaled_) {
                glScissor(r.x0, backHeight - r.y1, r.width(), r.height());
                GLDrawStates::note("frame");
                glDrawArrays(GL_TRIANGLES, 0, 3);
            }
            glDisable(GL_SCISSOR_TEST);
        }
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glViewport(0, 0, backWidth, backHeight);
    }
    scaledKept_ = keep;
    scaledBox_ = box;
    scaledFilter_ = filter;
    if (!keep) {
        rescaled_.assign(1, box);
        return;
    }
    // The kept picture onto the back buffer, pixel for pixel.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.id());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, display_->backBuffer());
    glBlitFramebuffer(0, 0, backWidth, backHeight, 0, 0, backWidth, backHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, display_->backBuffer());
}
