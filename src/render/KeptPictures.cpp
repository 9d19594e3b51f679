#include "render/KeptPictures.h"

#include "core/Log.h"
#include "core/NameHash.h"
#include "platform/gl/GLHeaders.h"
#include "render/GBuffer.h"
#include "render/GLSpriteRender.h"
#include "render/GLTextureManager.h"
#include "render/LightChanges.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kTileCellPixels = GLSpriteRender::kTileCellPixels;

// How far past a band marked ViewRect::byCentres a pixel centre may lie and still be counted, in
// target pixels: more than the rasteriser's snapping of corners (a sixteenth of a pixel at the
// coarsest GL allows) and the rounding of the texture coordinates it interpolates.
constexpr double kCentreReach = 1.0 / 8.0;

} // namespace

IntRect pixelsThrough(const Matrix4& projection, const ViewRect& r, int width, int height)
{
    const auto& m = projection.m;
    const auto toX = [&](float x) { return (double(m[0]) * x + double(m[12]) + 1.0) * 0.5 * width; };
    const auto toY = [&](float y) { return (1.0 - (double(m[5]) * y + double(m[13]))) * 0.5 * height; };
    const auto clampTo = [](double v, int limit) { return int32_t(std::clamp(v, 0.0, double(limit))); };
    if (!(r.x0 < r.x1 && r.y0 < r.y1))
        return IntRect();
    const double ax = toX(r.x0), bx = toX(r.x1), ay = toY(r.y0), by = toY(r.y1);
    if (r.byCentres) {
        // Pixel j's centre is j + 0.5: the first whose centre is not short of the band's start and
        // the last not past its end.
        const auto first = [](double from) { return std::ceil(from - 0.5 - kCentreReach); };
        const auto last = [](double to) { return std::floor(to - 0.5 + kCentreReach); };
        const IntRect centres(clampTo(first(std::min(ax, bx)), width), clampTo(first(std::min(ay, by)), height),
            clampTo(last(std::max(ax, bx)) + 1.0, width), clampTo(last(std::max(ay, by)) + 1.0, height));
        return centres.hasArea() ? centres : IntRect();
    }
    return IntRect(clampTo(std::floor(std::min(ax, bx)) - 1.0, width),
        clampTo(std::floor(std::min(ay, by)) - 1.0, height), clampTo(std::ceil(std::max(ax, bx)) + 1.0, width),
        clampTo(std::ceil(std::max(ay, by)) + 1.0, height));
}

namespace {

int64_t pixelsOf(std::span<const IntRect> areas)
{
    int64_t pixels = 0;
    for (const IntRect& a : areas)
        pixels += int64_t(a.width()) * a.height();
    return pixels;
}

} // namespace

KeptPictures::KeptPictures(SpriteRenderQueue& queue, GLTextureManager* textures)
    : queue(queue)
    , textureManager(textures)
{
    sampledSteps = [this](uint32_t texture, bool additive, const SpriteFrame& frame, std::vector<float>& columns,
                       std::vector<float>& rows) {
        GLTextureManager* manager = textureManager;
        if (manager == nullptr)
            return false;
        // Every texture drawn must be known; a texture with no companion is drawn with a uniform
        // fallback (GLSpriteRender::drawBatch).
        const NameHash colour(texture);
        const NameHash normal = additive ? NameHash("nonormal") : manager->normalMapOf(colour);
        const NameHash companions[] = {colour, normal, manager->lumMapOf(colour)};
        const size_t given = columns.size(), givenRows = rows.size();
        for (const NameHash hash : companions) {
            if (hash.value == 0)
                continue;
            const TexelSteps* steps = manager->stepsOf(hash);
            if (steps == nullptr || !steps->stepsUv(frame.u, frame.v, frame.uSize, frame.vSize, columns, rows)) {
                columns.resize(given);
                rows.resize(givenRows);
                return false;
            }
        }
        // The steps of the three textures in one order.
        std::sort(columns.begin() + std::ptrdiff_t(given), columns.end());
        std::sort(rows.begin() + std::ptrdiff_t(givenRows), rows.end());
        return true;
    };
}

void KeptPictures::setRedrawChangesOnly(bool on)
{
    if (on != redrawChangesOnly)
        drawnLayer = -1;
    redrawChangesOnly = on;
}

void KeptPictures::setView(const Matrix4& projection, int targetWidth, int targetHeight)
{
    viewProjection = projection;
    renderWidth = targetWidth;
    renderHeight = targetHeight;
}

IntRect KeptPictures::targetPixels(const ViewRect& r, int width, int height) const
{
    return pixelsThrough(viewProjection, r, width, height);
}

bool KeptPictures::pastHalf(std::span<const IntRect> parts, int width, int height)
{
    return pixelsOf(parts) * 2 > int64_t(width) * height;
}

// ---- Change areas

void KeptPictures::printLayer(int layer, int width, int height)
{
    GLTextureManager* manager = textureManager;
    printBatches(
        queue.drawList(layer), kTileCellPixels,
        [manager](uint32_t texture) { return manager != nullptr && manager->writtenElsewhere(NameHash(texture)); },
        nextPrints);
    if (layer == kSpriteHudLayer)
        printGlyphAtlas(queue.drawList(layer), nextPrints);
    batchPixels_.clear();
    for (const BatchPrint& print : nextPrints.batches)
        batchPixels_.push_back(targetPixels(print.bounds, width, height));
}

void KeptPictures::hudChangedAreas(int width, int height, bool targetKept, std::vector<IntRect>& areas)
{
    // Matched whenever the frame keeps the HUD's picture (the frame's own saving), apart from the
    // scene layer's prints and areas, which stay readable after it (areasToDraw).
    const IntRect whole(0, 0, width, height);
    areas.assign(1, whole);
    nextPrints.clear();
    hudDrawAreas.clear();
    hudCover.assign(1, whole);
    printsLayer = -1;
    if (!ready)
        return;
    printsLayer = kSpriteHudLayer;
    printLayer(kSpriteHudLayer, width, height);
    coverHud(queue.drawList(kSpriteHudLayer), nextPrints, width, height);
    if (!targetKept || !hudDrawn || width != renderWidth || height != renderHeight
        || hudDrawnProjection.m != viewProjection.m
        || (textureManager != nullptr && textureManager->contentGeneration() != hudDrawnGeneration))
        return;
    changedViewRects.clear();
    (void)changedRects(hudDrawnPrints, nextPrints, kTileCellPixels, changedViewRects);
    areas.clear();
    for (const ViewRect& r : changedViewRects)
        areas.push_back(targetPixels(r, width, height));
    joinAreas(areas, kMaxChangedAreas);
    if (pastHalf(areas, width, height)) {
        areas.assign(1, whole);
        return;
    }
    hudDrawAreas = areas;
}

void KeptPictures::printGlyphAtlas(const BatchList& batches, LayerPrint& print) const
{
    // Text samples the glyph atlas, an in-memory texture whose texels change without the records
    // showing it (new glyphs are uploaded next to the old ones, a full atlas starts over), and is
    // written only by uploads: a text batch is the same only while no texel of its texture was
    // written, so its texture's version goes into its print, and a batch printed with another
    // version matches nothing and counts whole.
    if (textureManager == nullptr || print.batches.size() != batches.size())
        return;
    for (size_t i = 0; i < batches.size(); ++i) {
        BatchPrint& batch = print.batches[i];
        if (batch.technique != SpriteTechniqueId::Text || batch.kept)
            continue;
        const GLTexture* texture = textureManager->getTexture(NameHash(batches[i]->texture));
        if (texture == nullptr || !texture->valid())
            continue;
        batch.hash = batch.hash * 0x9E3779B97F4A7C15ull + texture->version();
        batch.changesUnseen = false;
    }
}

void KeptPictures::coverHud(const BatchList& batches, const LayerPrint& print, int width, int height)
{
    // A batch's bounds are far too coarse for a HUD (a text's glyphs spread over lines, a dialog
    // and a hint far apart in one batch), and laying a pixel costs about as much as drawing a
    // sprite's there: the cover is the grid cells the records' own rectangles meet.
    const int cols = (width + kCoverCell - 1) / kCoverCell, rows = (height + kCoverCell - 1) / kCoverCell;
    coverCells.assign(size_t(cols) * size_t(rows), 0);
    const auto mark = [&](const IntRect& r) {
        if (!r.hasArea())
            return;
        const int x0 = r.x0 / kCoverCell, x1 = (r.x1 - 1) / kCoverCell;
        for (int y = r.y0 / kCoverCell; y <= (r.y1 - 1) / kCoverCell; ++y)
            std::fill_n(coverCells.begin() + ptrdiff_t(y) * cols + x0, x1 - x0 + 1, uint8_t(1));
    };
    for (size_t i = 0; i < batches.size() && i < print.batches.size(); ++i) {
        BaseRenderList& batch = *batches[i];
        if (batch.asKept() != nullptr || batch.instanceSize() == 0) {
            mark(targetPixels(print.batches[i].bounds, width, height));
            continue;
        }
        const auto* records = static_cast<const uint8_t*>(batch.data());
        for (uint32_t k = 0; k < batch.count(); ++k)
            mark(targetPixels(recordBounds(batch.technique->id, records + size_t(k) * batch.instanceSize(),
                                  batch.instanceSize(), kTileCellPixels),
                width, height));
    }
    // Runs of marked cells row by row; a run under one of the same columns extends it downward.
    cellRuns(coverCells, cols, kCoverCell, width, height, hudCover);
}

void KeptPictures::coveredAreas(int layer, int width, int height, std::vector<IntRect>& areas) const
{
    if (layer == kSpriteHudLayer && printsLayer == layer && width == renderWidth && height == renderHeight)
        areas = hudCover;
    else
        areas.assign(1, IntRect(0, 0, width, height));
}

bool KeptPictures::sameView(int layer, int width, int height) const
{
    return drawnLayer == layer && width == renderWidth && height == renderHeight
        && drawnProjection.m == viewProjection.m
        && (textureManager == nullptr || textureManager->contentGeneration() == drawnGeneration);
}

size_t KeptPictures::compareWithDrawn(int width, int height)
{
    changedViewRects.clear();
    (void)changedRects(drawnPrints, nextPrints, kTileCellPixels, changedViewRects, pictureSprites, SIZE_MAX,
        &changedBatches, &sampledSteps);
    for (const ViewRect& r : changedViewRects)
        changedPixels.push_back(targetPixels(r, width, height));
    return quietPrefix(changedPixels, changedBatches, nextPrints.batches.size(), width, height,
        int64_t(width) * height / kQuietChangeShare);
}

void KeptPictures::chooseBottom(bool compared, bool same, size_t quiet, int width, int height)
{
    if (width != renderWidth || height != renderHeight)
        return;
    const size_t bound = compared ? bottomChooser.next(quiet) : bottomChooser.bottom();
    if (bound == 0 || !makeBottomPicture(width, height))
        return;
    nextBottom = std::min(bound, nextPrints.batches.size());
    if (nextBottom == 0)
        return;
    // The bottom's picture again where its own batches changed, or whole when it holds other
    // batches or nothing known.
    const IntRect whole(0, 0, width, height);
    baseAreas.assign(1, whole);
    if (!same || !bottomHeld || drawnBottom != nextBottom)
        return;
    baseViewRects.clear();
    (void)changedRects(
        drawnPrints, nextPrints, kTileCellPixels, baseViewRects, pictureSprites, drawnBottom, nullptr, &sampledSteps);
    baseAreas.clear();
    for (const ViewRect& r : baseViewRects)
        baseAreas.push_back(targetPixels(r, width, height));
    joinAreas(baseAreas, kMaxChangedAreas);
    if (pastHalf(baseAreas, width, height))
        baseAreas.assign(1, whole);
}

void KeptPictures::changedAreas(int layer, int width, int height, bool targetKept, std::vector<IntRect>& areas)
{
    if (layer == kSpriteHudLayer) {
        hudChangedAreas(width, height, targetKept, areas);
        return;
    }
    const IntRect whole(0, 0, width, height);
    areas.assign(1, whole);
    nextPrints.clear();
    drawAreas.clear();
    baseAreas.clear();
    nextBottom = 0;
    finerKnown = false;
    printsLayer = -1;
    if (!redrawChangesOnly || !ready || layer < 0 || layer >= kSpriteLayerCount)
        return;
    printsLayer = layer;
    printLayer(layer, width, height);
    // The layer's changes against the last draw: where the target must be drawn again, and how far
    // up the batches changed only within a small part of it.
    const bool same = sameView(layer, width, height);
    const bool compared = same && (targetKept || bottomHeld);
    changedPixels.clear();
    const size_t quiet = compared ? compareWithDrawn(width, height) : 0;
    chooseBottom(compared, same, quiet, width, height);
    if (!targetKept || !compared)
        return;
    areas = changedPixels;
    joinAreas(areas, kMaxSceneAreas);
    if (pastHalf(areas, width, height)) {
        finerAreas = areas;
        finerKnown = true;
        areas.assign(1, whole);
        return;
    }
    drawAreas = areas;
}

bool KeptPictures::finerChangedAreas(std::vector<IntRect>& areas) const
{
    if (finerKnown)
        areas = finerAreas;
    return finerKnown;
}

// ---- A draw

KeptPictures::Draw KeptPictures::beginDraw(int layer, bool hud, size_t batchCount)
{
    // This frame's batches become the ones drawn once the draw has finished; a texture made
    // during it counts as a change for the next frame.
    Draw draw;
    draw.layer = layer;
    draw.hud = hud;
    draw.printed = printsLayer == layer;
    draw.generation = textureManager != nullptr ? textureManager->contentGeneration() : 0;
    draw.bottom = draw.printed && !hud ? nextBottom : 0;
    if (draw.printed)
        draw.areas = hud ? hudDrawAreas : drawAreas;
    printsLayer = -1;
    if (hud) {
        hudDrawn = false;
    } else {
        drawnLayer = -1;
        bottomHeld = false;
    }
    pictureAreas.clear();
    drawPrinted = draw.printed && !hud && nextPrints.batches.size() == batchCount;
    return draw;
}

void KeptPictures::finishDraw(const Draw& draw)
{
    drawPrinted = false;
    if (!draw.printed)
        return;
    if (draw.hud) {
        std::swap(hudDrawnPrints, nextPrints);
        hudDrawn = true;
        hudDrawnGeneration = draw.generation;
        hudDrawnProjection = viewProjection;
        return;
    }
    // The sprites of every picture drawn afresh whole, for comparing with the next fill.
    for (const BatchPrint& print : nextPrints.batches) {
        if (!print.kept || !print.refill || print.slot < 0 || size_t(print.slot) >= pictures.size())
            continue;
        const Picture& picture = pictures[size_t(print.slot)];
        KeptPicturePrint& kept = pictureSprites[size_t(print.slot)];
        if (picture.fill == print.fill && picture.whole)
            keepPicturePrint(nextPrints, print, kept);
        else
            kept.fill = 0;
    }
    std::swap(drawnPrints, nextPrints);
    drawnLayer = draw.layer;
    drawnGeneration = draw.generation;
    drawnProjection = viewProjection;
    drawnBottom = draw.bottom;
    bottomHeld = draw.bottom > 0;
}

const BatchPrint* KeptPictures::printOf(size_t index) const
{
    return drawPrinted && index < nextPrints.batches.size() ? &nextPrints.batches[index] : nullptr;
}

// ---- Kept blocks' pictures

const KeptPictures::Picture* KeptPictures::laid(const KeptBlockBatch& kept) const
{
    if (kept.slot < 0 || size_t(kept.slot) >= pictures.size())
        return nullptr;
    const Picture& picture = pictures[size_t(kept.slot)];
    return picture.fill == kept.fill ? &picture : nullptr;
}

bool KeptPictures::refillsInParts(
    const KeptBlockBatch& kept, const BatchPrint* print, const Picture& picture, uint64_t generation) const
{
    const KeptPicturePrint& held = pictureSprites[size_t(kept.slot)];
    return print != nullptr && print->kept && print->refill && picture.whole && picture.fill != 0
        && held.fill == picture.fill && picture.target.width() == kept.pictureWidth
        && picture.target.height() == kept.pictureHeight && picture.blockWidth == kept.width
        && picture.blockHeight == kept.height && picture.generation == generation;
}

bool KeptPictures::refillParts(const KeptBlockBatch& kept, const BatchPrint& print, const Matrix4& projection)
{
    pictureRects.clear();
    pictureChanges(pictureSprites[size_t(kept.slot)], nextPrints, print, kTileCellPixels, pictureRects, &sampledSteps);
    for (const ViewRect& r : pictureRects)
        pictureParts.push_back(pixelsThrough(projection, r, kept.pictureWidth, kept.pictureHeight));
    joinAreas(pictureParts, kMaxChangedAreas);
    return !pastHalf(pictureParts, kept.pictureWidth, kept.pictureHeight);
}

bool KeptPictures::beginRefill(const KeptBlockBatch& kept, const BatchPrint* print, Refill& refill)
{
    if (kept.slot < 0 || size_t(kept.slot) >= pictures.size())
        return false;
    Picture& picture = pictures[size_t(kept.slot)];
    // A picture drawn from this fill already (the layer is drawn again when nothing new came).
    if (picture.fill == kept.fill)
        return false;
    refill.picture = &picture;
    refill.generation = textureManager != nullptr ? textureManager->contentGeneration() : 0;
    refill.projection
        = targetProjection(0, 0, float(kept.width), float(kept.height), kept.pictureWidth, kept.pictureHeight);
    // A picture holding whole the sprites it was drawn from, at the same size from the same
    // texels, differs from one drawn afresh only where the sprites do: drawn again there alone
    // (cleared first), it is the picture drawn whole. Past half of it one whole pass is cheaper.
    pictureParts.clear();
    refill.inParts
        = refillsInParts(kept, print, picture, refill.generation) && refillParts(kept, *print, refill.projection);
    refill.passes = refill.inParts ? pictureParts.size() : 1;
    picture.fill = 0;
    // Making a target binds it: the target being drawn is bound again after. The picture is drawn
    // whatever part of the target the layer draws again.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &refill.previous);
    glGetIntegerv(GL_VIEWPORT, refill.viewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, refill.scissorBox.data());
    refill.scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    if (picture.target.width() != kept.pictureWidth || picture.target.height() != kept.pictureHeight) {
        picture.target.release();
        if (!picture.target.create(kept.pictureWidth, kept.pictureHeight, kGBufferTargets)) {
            restoreBound(refill);
            return false;
        }
    }
    picture.target.bindForDrawing();
    if (!refill.inParts)
        picture.target.clear(0, 0, 0, 0);
    return true;
}

void KeptPictures::beginRefillPass(const Refill& refill, const KeptBlockBatch& kept, size_t pass) const
{
    if (!refill.inParts)
        return;
    const IntRect& area = pictureParts[pass];
    refill.picture->target.clear(0, 0, 0, 0, area);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x0, kept.pictureHeight - area.y1, area.width(), area.height());
}

void KeptPictures::findHides(const KeptBlockBatch& kept, Picture& picture) const
{
    picture.hides.clear();
    if (textureManager == nullptr)
        return;
    for (const auto& sprites : kept.sprites)
        appendOccluders(
            *sprites, 0, textureManager->opacityOf(NameHash(sprites->texture)), kTileCellPixels, picture.hides);
    const float w = float(kept.width), h = float(kept.height);
    for (Occluder& o : picture.hides) {
        o.x0 = std::max(o.x0, 0.0f);
        o.y0 = std::max(o.y0, 0.0f);
        o.x1 = std::min(o.x1, w);
        o.y1 = std::min(o.y1, h);
    }
    std::erase_if(picture.hides, [](const Occluder& o) { return o.x1 <= o.x0 || o.y1 <= o.y0; });
}

void KeptPictures::restoreBound(const Refill& refill)
{
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(refill.previous));
    glViewport(refill.viewport[0], refill.viewport[1], refill.viewport[2], refill.viewport[3]);
    glScissor(refill.scissorBox[0], refill.scissorBox[1], refill.scissorBox[2], refill.scissorBox[3]);
    if (refill.scissored)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

void KeptPictures::finishRefill(const KeptBlockBatch& kept, Refill& refill, bool complete)
{
    restoreBound(refill);
    if (refill.inParts)
        pictureAreas.insert(pictureAreas.end(), pictureParts.begin(), pictureParts.end());
    Picture& picture = *refill.picture;
    picture.fill = kept.fill;
    picture.whole = complete;
    picture.blockWidth = kept.width;
    picture.blockHeight = kept.height;
    picture.generation = refill.generation;
    // What the picture covers whole, in block positions within the picture, for the frames that
    // lay it as it is to hide what lies under it.
    if (complete)
        findHides(kept, picture);
    else
        picture.hides.clear();
    // A picture drawn while one of its textures was still decoding is laid this frame but not kept.
    queue.setKeptPictureDrawn(kept.slot, complete ? kept.fill : 0);
}

// ---- The quiet bottom

bool KeptPictures::makeBottomPicture(int width, int height)
{
    if (bottomPicture_.id() != 0 && bottomPicture_.width() == width && bottomPicture_.height() == height)
        return true;
    if (bottomFailed)
        return false;
    // Making a target binds it: the target being drawn is bound again.
    GLint previous = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    bottomHeld = false;
    const bool made = bottomPicture_.create(width, height, kGBufferTargets);
    if (made && !bottomPicture_.attachDepth())
        logWarning("The scene's quiet bottom has no depth buffer: its hidden sprites are drawn in full");
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!made) {
        // Every changed area is then drawn from the first batch, as without the bottom.
        logWarning("The scene's quiet bottom cannot be kept apart: changed areas draw every batch");
        bottomFailed = true;
    }
    return made;
}

void KeptPictures::fillFromBottom(std::span<const IntRect> areas, uint32_t target) const
{
    // Target by target, texel for texel; a blit is far cheaper than a draw reading three textures
    // on a software driver.
    const IntRect whole(0, 0, renderWidth, renderHeight);
    const std::span<const IntRect> parts = areas.empty() ? std::span<const IntRect>(&whole, 1) : areas;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, bottomPicture_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    std::array<GLenum, kGBufferTargets> buffers {};
    for (int t = 0; t < kGBufferTargets; ++t) {
        buffers.fill(GL_NONE);
        buffers[size_t(t)] = GLenum(GL_COLOR_ATTACHMENT0 + t);
        glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + t));
        glDrawBuffers(GLsizei(buffers.size()), buffers.data());
        for (const IntRect& r : parts) {
            // GL counts rows from the bottom.
            const GLint y0 = renderHeight - r.y1, y1 = renderHeight - r.y0;
            glBlitFramebuffer(r.x0, y0, r.x1, y1, r.x0, y0, r.x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    for (int t = 0; t < kGBufferTargets; ++t)
        buffers[size_t(t)] = GLenum(GL_COLOR_ATTACHMENT0 + t);
    glDrawBuffers(GLsizei(buffers.size()), buffers.data());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// ---- The device

void KeptPictures::deviceReset()
{
    drawnLayer = -1;
    hudDrawn = false;
    bottomHeld = false;
}

void KeptPictures::deviceLost()
{
    deviceReset();
    bottomPicture_.release();
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictures[i].target.release();
        pictures[i].fill = 0;
        pictures[i].hides.clear();
        queue.setKeptPictureDrawn(int(i), 0);
    }
}

size_t KeptPictures::pictureBytes() const
{
    size_t bytes = 0;
    for (const Picture& picture : pictures)
        bytes += size_t(picture.target.width()) * size_t(picture.target.height()) * 4 * kGBufferTargets;
    return bytes;
}
