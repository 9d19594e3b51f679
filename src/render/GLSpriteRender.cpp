#include "render/GLSpriteRender.h"

#include "core/FatalError.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "platform/gl/EmbeddedShaders.h"
#include "platform/gl/GLDrawStates.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "render/GBuffer.h"
#include "render/GLTextureManager.h"
#include "render/GameRenderer.h"
#include "render/LightChanges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The quad: positions (x, y, z) and texture coordinates of the unit square, drawn as two triangles.
const float kQuadVertices[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
const uint16_t kQuadIndices[6] = {0, 2, 1, 0, 3, 2};

// Attribute locations of the sprite program (shaders/sprite.glsl).
constexpr GLuint kFirstInstanceLocation = 2; // TEXCOORD1; TEXCOORD2.. follow
constexpr GLuint kColourLocation = 6;

// The kinds of technique, each drawn by its own program, and the define that program is compiled
// with (shaders/sprite.glsl).
// The fourth draws a complex batch with no turned and no overlaid record.
constexpr int kTextKind = 0, kComplexKind = 1, kTileKind = 2, kUprightKind = 3;
const char* const kKindDefines[] = {"TECH_TEXT", "TECH_COMPLEX", "TECH_TILE", "TECH_COMPLEX\n#define TECH_UPRIGHT"};

int programKind(SpriteTechniqueId id)
{
    switch (id) {
    case SpriteTechniqueId::Text:
        return kTextKind;
    case SpriteTechniqueId::Complex:
    case SpriteTechniqueId::ComplexBG:
    case SpriteTechniqueId::ComplexOvr:
        return kComplexKind;
    case SpriteTechniqueId::Tile:
    case SpriteTechniqueId::TileOvr:
    case SpriteTechniqueId::TileOvrBG:
        return kTileKind;
    }
    return kTextKind;
}

// Every record goes to the GPU in the widest record's layout (ComplexOvr's: TEXCOORD1..4 as
// float4, then the colour word), so that all techniques share one vertex layout: a software driver
// builds its vertex fetch for each layout it meets. Every record ends with its colour word.
const SpriteTechnique& streamLayout() { return SpriteTechnique::get(SpriteTechniqueId::ComplexOvr); }
constexpr size_t kStreamRecordBytes = sizeof(ComplexOverlaySpriteInstanceData);

// A complex record's rotation, and where its stream record carries the rotation's cosine and sine
// (TEXCOORD4.zw, words no complex record has): worked out once per record here, where a software
// driver's vertex shader would work them out for each of the record's four corners.
constexpr size_t kRotationOffset = offsetof(ComplexSpriteInstanceData, rotation);
constexpr size_t kTurnOffset = offsetof(ComplexOverlaySpriteInstanceData, unused2);
static_assert(offsetof(ComplexOverlaySpriteInstanceData, rotation) == kRotationOffset);
static_assert(offsetof(ComplexOverlaySpriteInstanceData, unused3) == kTurnOffset + sizeof(float));
static_assert(offsetof(ComplexOverlaySpriteInstanceData, frame) == offsetof(ComplexSpriteInstanceData, frame));

// Places a complex record in the stream. A turned one gets its turn; an upright one has its pivot
// folded into its position (the top-left corner) and its origin zeroed, so the corners are the
// position plus the corner times the size whichever program draws it. Answers whether it is turned.
bool placeComplex(uint8_t* to, const uint8_t* from)
{
    float rotation = 0;
    std::memcpy(&rotation, from + kRotationOffset, sizeof rotation);
    float turn[2] = {1.0f, 0.0f};
    const bool turned = rotation != 0.0f;
    if (turned) {
        turn[0] = std::cos(rotation);
        turn[1] = std::sin(rotation);
    } else {
        float position[2];
        SpriteFrame frame;
        std::memcpy(position, from + offsetof(ComplexSpriteInstanceData, x), sizeof position);
        std::memcpy(&frame, from + offsetof(ComplexSpriteInstanceData, frame), sizeof frame);
        position[0] += frame.originX * frame.width;
        position[1] += frame.originY * frame.height;
        frame.originX = frame.originY = 0;
        std::memcpy(to + offsetof(ComplexSpriteInstanceData, x), position, sizeof position);
        std::memcpy(to + offsetof(ComplexSpriteInstanceData, frame), &frame, sizeof frame);
    }
    std::memcpy(to + kTurnOffset, turn, sizeof turn);
    return turned;
}

// Writes `count` records of `size` bytes as stream records: the words in place, zeros up to the
// colour, the colour last; records of the complex kind (`turns`) are then placed (placeComplex).
// Answers whether any record is turned.
bool widenRecords(uint8_t* to, const uint8_t* from, size_t count, size_t size, bool turns)
{
    bool turned = false;
    if (size == kStreamRecordBytes) {
        std::memcpy(to, from, count * size);
        if (turns)
            for (size_t i = 0; i < count; ++i)
                turned |= placeComplex(to + i * kStreamRecordBytes, from + i * size);
        return turned;
    }
    const size_t words = size - sizeof(uint32_t);
    for (size_t i = 0; i < count; ++i, to += kStreamRecordBytes, from += size) {
        std::memcpy(to, from, words);
        std::memset(to + words, 0, kStreamRecordBytes - sizeof(uint32_t) - words);
        std::memcpy(to + kStreamRecordBytes - sizeof(uint32_t), from + words, sizeof(uint32_t));
        if (turns)
            turned |= placeComplex(to, from);
    }
    return turned;
}

std::span<const uint8_t> bytesOf(const void* data, size_t size) { return {static_cast<const uint8_t*>(data), size}; }

// The texture unit of each sampler.
constexpr int kColourUnit = 0, kNormalUnit = 1, kLumUnit = 2;
// How this part's draws are named among the renderer's (GLDrawStates).
constexpr std::string_view kDrawStatePart = "sprites";

// The clip-space depth of batch `index` of `count` (or of its occluders): later batches lie
// nearer, and a batch's occluders just behind the batch itself, so they hide only earlier batches
// whatever the depth buffer's rounding (the steps are far wider than its precision).
float batchDepth(size_t index, size_t count, bool occluder)
{
    const double step = 1.0 / (2.0 * double(count) + 4.0);
    const double window = (2.0 * double(index) + (occluder ? 1.0 : 2.0)) * step;
    return float(window * 2.0 - 1.0);
}

// Whether the framebuffer bound for drawing has a depth buffer.
bool drawTargetHasDepth()
{
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    if (bound == 0)
        return false;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(
        GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    return type != GL_NONE;
}

void bindUnit(int unit, uint32_t id)
{
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id);
}

} // namespace

GLSpriteRender::GLSpriteRender(const BasicCamera* camera, GLTextureManager* textures, InstanceBinding binding)
    : SpriteRenderQueue(camera)
    , textureManager(textures)
    , binding(binding)
{
    sampledSteps = [this](uint32_t texture, bool additive, const SpriteFrame& frame, std::vector<float>& columns,
                       std::vector<float>& rows) {
        GLTextureManager* manager = textureManager;
        if (manager == nullptr)
            return false;
        // Every texture drawn must be known; a texture with no companion is drawn with a uniform
        // fallback (drawBatch).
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

GLSpriteRender::~GLSpriteRender()
{
    // The owner keeps the context current while its renders go (the GL objects need it too).
    if (sampler != 0)
        glDeleteSamplers(1, &sampler);
}

Matrix4 targetProjection(float left, float top, float width, float height, int targetWidth, int targetHeight)
{
    Matrix4 shift = Matrix4::identity();
    shift.m[12] = 1.0f / static_cast<float>(targetWidth);
    shift.m[13] = -1.0f / static_cast<float>(targetHeight);
    return shift * Matrix4::orthoOffCenter(left, left + width, top + height, top, -1, 1);
}

void GLSpriteRender::setView(float, float, float width, float height)
{
    // x and y are not used: every add call has already made its position relative to the camera.
    viewWidth = width;
    viewHeight = height;
    setShownView(width, height);
    viewProjection = targetProjection(0, 0, width, height, renderWidth, renderHeight);
}

void GLSpriteRender::swapBuffers()
{
    SpriteRenderQueue::swapBuffers();
    if (!dropClearSprites)
        return;
    // A layer that received nothing keeps the list dropped from at an earlier swap; it is gone
    // over again, as a texture made since may tell more of its records to be clear.
    for (int layer = 0; layer < kSpriteLayerCount; ++layer) {
        if (layer == kSpriteHudLayer)
            continue;
        for (const auto& batch : drawList(layer))
            if (batch->asKept() == nullptr)
                (void)dropClearRecords(
                    *batch, textureManager != nullptr ? textureManager->opacityOf(NameHash(batch->texture)) : nullptr);
    }
}

void GLSpriteRender::setRedrawChangesOnly(bool on)
{
    if (on != redrawChangesOnly)
        drawnLayer = -1;
    redrawChangesOnly = on;
}

void GLSpriteRender::setKeepQuietBottom(bool on)
{
    keepQuietBottom = on;
    if (!on)
        bottomHeld = false;
}

bool GLSpriteRender::fillsChangedAreas(int layer) const { return printsLayer == layer && nextBottom > 0; }

bool GLSpriteRender::makeBottomPicture(int width, int height)
{
    if (bottomPicture.id() != 0 && bottomPicture.width() == width && bottomPicture.height() == height)
        return true;
    if (bottomFailed)
        return false;
    // Making a target binds it: the target being drawn is bound again.
    GLint previous = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    bottomHeld = false;
    const bool made = bottomPicture.create(width, height, kGBufferTargets);
    if (made && !bottomPicture.attachDepth())
        logWarning("The scene's quiet bottom has no depth buffer: its hidden sprites are drawn in full");
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!made) {
        // Every changed area is then drawn from the first batch, as without the saving.
        logWarning("The scene's quiet bottom cannot be kept apart: changed areas draw every batch");
        bottomFailed = true;
    }
    return made;
}

namespace {

// How far past a band marked ViewRect::byCentres a pixel centre may lie and still be counted, in
// target pixels: more than the rasteriser's snapping of corners (a sixteenth of a pixel at the
// coarsest GL allows) and the rounding of the texture coordinates it interpolates.
constexpr double kCentreReach = 1.0 / 8.0;

// The pixels (rows from the top) of a width x height target that a rectangle drawn through
// `projection` covers, out to whole pixels with one to spare on every side: the quarter-pixel
// rule and rounding never reach past it. With `byCentres`, a rectangle marked so holds only the
// pixels whose centres it reaches, kCentreReach to spare (none when it passes between centres).
IntRect pixelsThrough(const Matrix4& projection, const ViewRect& r, int width, int height, bool byCentres)
{
    const auto& m = projection.m;
    const auto toX = [&](float x) { return (double(m[0]) * x + double(m[12]) + 1.0) * 0.5 * width; };
    const auto toY = [&](float y) { return (1.0 - (double(m[5]) * y + double(m[13]))) * 0.5 * height; };
    const auto clampTo = [](double v, int limit) { return int32_t(std::clamp(v, 0.0, double(limit))); };
    if (!(r.x0 < r.x1 && r.y0 < r.y1))
        return IntRect();
    const double ax = toX(r.x0), bx = toX(r.x1), ay = toY(r.y0), by = toY(r.y1);
    if (byCentres && r.byCentres) {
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

int64_t pixelsOf(std::span<const IntRect> areas)
{
    int64_t pixels = 0;
    for (const IntRect& a : areas)
        pixels += int64_t(a.width()) * a.height();
    return pixels;
}

// Cuts each of `parts` to `window`; what lies outside it goes to `outside` (up to four
// rectangles a part: the rows above and below the window, then the columns beside it).
void splitByWindow(std::vector<IntRect>& parts, const IntRect& window, std::vector<IntRect>& outside)
{
    const auto keep = [&](const IntRect& r) {
        if (r.hasArea())
            outside.push_back(r);
    };
    size_t held = 0;
    for (const IntRect& r : parts) {
        const int32_t top = std::clamp(window.y0, r.y0, r.y1), bottom = std::clamp(window.y1, r.y0, r.y1);
        keep(IntRect(r.x0, r.y0, r.x1, top));
        keep(IntRect(r.x0, bottom, r.x1, r.y1));
        const int32_t left = std::clamp(window.x0, r.x0, r.x1), right = std::clamp(window.x1, r.x0, r.x1);
        keep(IntRect(r.x0, top, left, bottom));
        keep(IntRect(right, top, r.x1, bottom));
        const IntRect inside(left, top, right, bottom);
        if (inside.hasArea())
            parts[held++] = inside;
    }
    parts.resize(held);
}

} // namespace

IntRect GLSpriteRender::targetPixels(const ViewRect& r, int width, int height) const
{
    return pixelsThrough(viewProjection, r, width, height, movedBandsByPixelCentres);
}

void GLSpriteRender::hudChangedAreas(int width, int height, bool targetKept, std::vector<IntRect>& areas)
{
    // Matched whenever the frame keeps the HUD's picture (the frame's own saving), apart from the
    // scene layer's prints and areas, which stay readable after it (areasToDraw).
    const IntRect whole(0, 0, width, height);
    areas.assign(1, whole);
    nextPrints.clear();
    hudDrawAreas.clear();
    hudCover.assign(1, whole);
    printsLayer = -1;
    if (!resourcesMade)
        return;
    printsLayer = kSpriteHudLayer;
    const BatchList& batches = drawList(kSpriteHudLayer);
    GLTextureManager* manager = textureManager;
    printBatches(
        batches, kTileCellPixels,
        [manager](uint32_t texture) { return manager != nullptr && manager->writtenElsewhere(NameHash(texture)); },
        nextPrints);
    printGlyphAtlas(batches, nextPrints);
    coverHud(batches, nextPrints, width, height);
    batchPixels.clear();
    for (const BatchPrint& print : nextPrints.batches)
        batchPixels.push_back(targetPixels(print.bounds, width, height));
    if (!targetKept || !hudDrawn || width != renderWidth || height != renderHeight
        || hudDrawnProjection.m != viewProjection.m
        || (manager != nullptr && manager->contentGeneration() != hudDrawnGeneration))
        return;
    changedViewRects.clear();
    (void)changedRects(hudDrawnPrints, nextPrints, kTileCellPixels, changedViewRects);
    areas.clear();
    for (const ViewRect& r : changedViewRects)
        areas.push_back(targetPixels(r, width, height));
    joinAreas(areas, kMaxChangedAreas);
    // Past half the target a pass per area costs more than the share it leaves out.
    int64_t changed = 0;
    for (const IntRect& a : areas)
        changed += int64_t(a.width()) * a.height();
    if (changed * 2 > int64_t(width) * height) {
        areas.assign(1, whole);
        return;
    }
    hudDrawAreas = areas;
}

void GLSpriteRender::printGlyphAtlas(const BatchList& batches, LayerPrint& print)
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

void GLSpriteRender::coverHud(const BatchList& batches, const LayerPrint& print, int width, int height)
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

void GLSpriteRender::coveredAreas(int layer, int width, int height, std::vector<IntRect>& areas) const
{
    if (layer == kSpriteHudLayer && printsLayer == layer && width == renderWidth && height == renderHeight)
        areas = hudCover;
    else
        areas.assign(1, IntRect(0, 0, width, height));
}

void GLSpriteRender::changedAreas(int layer, int width, int height, bool targetKept, std::vector<IntRect>& areas)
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
    extendFrom = 0;
    finerKnown = false;
    printsLayer = -1;
    if (!redrawChangesOnly || !resourcesMade || layer < 0 || layer >= kSpriteLayerCount || layer == kSpriteHudLayer)
        return;
    printsLayer = layer;
    GLTextureManager* manager = textureManager;
    printBatches(
        drawList(layer), kTileCellPixels,
        [manager](uint32_t texture) { return manager != nullptr && manager->writtenElsewhere(NameHash(texture)); },
        nextPrints);
    batchPixels.clear();
    for (const BatchPrint& print : nextPrints.batches)
        batchPixels.push_back(targetPixels(print.bounds, width, height));
    const bool sameView = drawnLayer == layer && width == renderWidth && height == renderHeight
        && drawnProjection.m == viewProjection.m
        && (manager == nullptr || manager->contentGeneration() == drawnGeneration);
    // The layer's changes against the last draw: where the target must be drawn again, and how far
    // up the batches changed only within a small part of it.
    const size_t count = nextPrints.batches.size();
    size_t quiet = 0;
    const bool compared = sameView && (targetKept || bottomHeld);
    changedPixels.clear();
    if (compared) {
        changedViewRects.clear();
        (void)changedRects(drawnPrints, nextPrints, kTileCellPixels, changedViewRects, pictureSprites, SIZE_MAX,
            &changedBatches, movedByTexelSteps ? &sampledSteps : nullptr, changeRules);
        for (const ViewRect& r : changedViewRects)
            changedPixels.push_back(targetPixels(r, width, height));
        quiet = quietPrefix(
            changedPixels, changedBatches, count, width, height, int64_t(width) * height / kQuietChangeShare);
    }
    // Past half a target a pass per area costs more than the share it leaves out (measured on the
    // software driver): the whole target in one pass.
    const auto pastHalf
        = [&](const std::vector<IntRect>& parts) { return pixelsOf(parts) * 2 > int64_t(width) * height; };
    if (keepQuietBottom && width == renderWidth && height == renderHeight) {
        const size_t bound = compared ? bottomChooser.next(quiet) : bottomChooser.bottom();
        if (bound > 0 && makeBottomPicture(width, height))
            nextBottom = std::min(bound, count);
    }
    if (nextBottom > 0) {
        // The bottom's picture again where its own batches changed, or whole. A bound moved up is
        // extended: the batches the picture holds again where they changed, then those up to the
        // new bound over all of it.
        baseAreas.assign(1, whole);
        const bool held = sameView && bottomHeld && drawnBottom > 0;
        const bool extends = held && extendQuietBottom && drawnBottom < nextBottom;
        if (held && (drawnBottom == nextBottom || extends)) {
            baseViewRects.clear();
            (void)changedRects(drawnPrints, nextPrints, kTileCellPixels, baseViewRects, pictureSprites, drawnBottom,
                nullptr, movedByTexelSteps ? &sampledSteps : nullptr, changeRules);
            baseAreas.clear();
            for (const ViewRect& r : baseViewRects)
                baseAreas.push_back(targetPixels(r, width, height));
            joinAreas(baseAreas, kMaxChangedAreas);
            if (pastHalf(baseAreas))
                baseAreas.assign(1, whole);
            else if (extends)
                extendFrom = drawnBottom;
        }
    }
    if (!targetKept || !compared)
        return;
    areas = changedPixels;
    joinAreas(areas, movedByTexelSteps ? kMaxSceneAreas : kMaxChangedAreas);
    if (pastHalf(areas)) {
        finerAreas = areas;
        finerKnown = true;
        areas.assign(1, whole);
        return;
    }
    drawAreas = areas;
}

bool GLSpriteRender::finerChangedAreas(std::vector<IntRect>& areas) const
{
    if (finerKnown)
        areas = finerAreas;
    return finerKnown;
}

void GLSpriteRender::onDeviceReset(int width, int height)
{
    drawnLayer = -1;
    hudDrawn = false;
    bottomHeld = false;
    if (width > 0 && height > 0) {
        renderWidth = width;
        renderHeight = height;
    }
    setView(0, 0, static_cast<float>(renderWidth), static_cast<float>(renderHeight));
}

void GLSpriteRender::createResources(int width, int height)
{
    onDeviceReset(width, height);
    if (resourcesMade)
        return;
    if (binding == InstanceBinding::Automatic)
        binding = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance")
            ? InstanceBinding::BaseInstance
            : InstanceBinding::Pointers;
    const auto source = findEmbeddedShader("sprite");
    if (!source)
        fatalError("the sprite program is not embedded");
    if (!quadVertices.create(
            GLBuffer::Kind::Vertices, sizeof kQuadVertices, bytesOf(kQuadVertices, sizeof kQuadVertices))
        || !quadIndices.create(GLBuffer::Kind::Indices, sizeof kQuadIndices, bytesOf(kQuadIndices, sizeof kQuadIndices))
        || !stream.create(GLBuffer::Kind::Vertices, kInstanceBufferBytes, {}, true))
        fatalError("the sprite render's buffers cannot be created");

    for (int kind = 0; kind < kKindCount; ++kind) {
        Program& p = programs[size_t(kind)];
        const std::string define = kKindDefines[kind];
        if (!p.program.build("sprite " + define, "#define " + define + "\n" + std::string(*source)))
            fatalError("the sprite program " + define + ": " + p.program.error());
        p.viewProj = p.program.uniform("g_ViewProj");
        p.tileSheetParam = p.program.uniform("tileSheetParam");
        p.normalFlipOK = p.program.uniform("g_normalFlipOK");
        p.additive = p.program.uniform("g_additive");
        p.flatNormal = p.program.uniform("g_flatNormal");
        p.overlay = p.program.uniform("g_overlay");
        p.direct = p.program.uniform("g_direct");
        p.depth = p.program.uniform("g_depth");
        p.program.use();
        glUniform4f(p.tileSheetParam, 1024.0f, kTileCellPixels, 1.0f / 1024.0f, 0.0f);
        glUniform1i(p.program.uniform("ColorTexture"), kColourUnit);
        glUniform1i(p.program.uniform("NormalTexture"), kNormalUnit);
        glUniform1i(p.program.uniform("LumTexture"), kLumUnit);
    }
    for (int i = 0; i < kSpriteTechniqueCount; ++i) {
        const auto id = static_cast<SpriteTechniqueId>(i);
        Technique& t = techniques[size_t(i)];
        t.flatNormal = id == SpriteTechniqueId::ComplexBG || id == SpriteTechniqueId::TileOvrBG;
        t.overlay = id == SpriteTechniqueId::ComplexOvr || id == SpriteTechniqueId::TileOvr
            || id == SpriteTechniqueId::TileOvrBG;
        t.kind = programKind(id);
    }
    // The quad on stream 0; the instance attributes point at the stream's start (base instances)
    // or at each batch when it is drawn.
    if (!vertexArray.create())
        fatalError("the sprite render's vertex array cannot be created");
    vertexArray.floatAttribute(quadVertices, 0, 3, 20, 0);
    vertexArray.floatAttribute(quadVertices, 1, 2, 20, 12);
    vertexArray.bind();
    quadIndices.bind();
    GLuint location = kFirstInstanceLocation;
    for (const auto& element : streamLayout().elements) {
        const GLuint at = element.colour ? kColourLocation : location++;
        glEnableVertexAttribArray(at);
        glVertexAttribDivisor(at, 1);
    }
    if (binding == InstanceBinding::BaseInstance) {
        // The stream keeps its name when it grows, so these pointers stay valid.
        glBindBuffer(GL_ARRAY_BUFFER, stream.id());
        pointInstances(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    glBindVertexArray(0);
    glUseProgram(0);

    if (!occluderProgram.buildEmbedded("occluder"))
        fatalError("the occluder program: " + occluderProgram.error());
    occluderViewProj = occluderProgram.uniform("g_ViewProj");
    if (!occluderVertices.create(GLBuffer::Kind::Vertices, size_t(64) << 10, {}, true) || !occluderArray.create())
        fatalError("the sprite render's occluder buffers cannot be created");
    occluderArray.floatAttribute(occluderVertices, 0, 3, 3 * sizeof(float), 0);

    const uint8_t transparent[4] = {0, 0, 0, 0}, flat[4] = {128, 128, 255, 255}, dark[4] = {0, 0, 0, 255};
    if (!noColour.create(1, 1, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes, transparent)
        || !flatNormal.create(1, 1, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes, flat)
        || !noLuminance.create(1, 1, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes, dark))
        fatalError("the sprite render's fallback textures cannot be created");

    // Point sampling with wrapping, whatever the textures' own settings: every sprite is drawn
    // texel for texel.
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    resourcesMade = true;
    enableKeptBlocks(true);
}

void GLSpriteRender::pointInstances(size_t offset)
{
    GLuint location = kFirstInstanceLocation;
    const auto stride = static_cast<GLsizei>(kStreamRecordBytes);
    for (const auto& element : streamLayout().elements) {
        const void* at = reinterpret_cast<const void*>(offset + element.offset);
        if (element.colour)
            glVertexAttribPointer(kColourLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
        else
            glVertexAttribPointer(location++, 4, GL_FLOAT, GL_FALSE, stride, at);
    }
}

void GLSpriteRender::findOccluders(const BatchList& batches, Run& run)
{
    std::vector<Occluder>& found = run.hiding.occluders;
    found.clear();
    run.hiding.lastHiding = -1;
    if (textureManager == nullptr)
        return;
    for (size_t i = run.from; i < run.to; ++i) {
        // A texture first drawn this frame is made now rather than by the batch: its opacity is
        // known from the image it is made from.
        if (const KeptBlockBatch* kept = batches[i]->asKept()) {
            appendKeptOccluders(*kept, uint32_t(i), found);
            continue;
        }
        const NameHash texture(batches[i]->texture);
        (void)textureManager->getTexture(texture);
        appendOccluders(*batches[i], uint32_t(i), textureManager->opacityOf(texture), kTileCellPixels, found,
            trimHidden && opaqueParts);
    }
    // Occluders of the run's first batch hide no batch of the run: at most earlier records of it.
    std::erase_if(found, [&](const Occluder& o) { return o.batch == run.from && o.record == 0; });
    for (const Occluder& o : found)
        run.hiding.lastHiding = std::max(run.hiding.lastHiding, long(o.batch));
}

void GLSpriteRender::appendKeptOccluders(const KeptBlockBatch& kept, uint32_t index, std::vector<Occluder>& out) const
{
    // Only a picture laid as it is: one drawn afresh this frame may yet fail to be made.
    if (kept.refill || kept.slot < 0 || size_t(kept.slot) >= keptPictures.size())
        return;
    const KeptPicture& picture = keptPictures[size_t(kept.slot)];
    if (picture.fill != kept.fill)
        return;
    // The picture shows what lies at a block position a quarter pixel short of where the view
    // shows it, as drawing the sprites straight would. Only the covered rectangles are laid.
    const float dx = kept.viewX + 0.25f, dy = kept.viewY + 0.25f;
    for (const Occluder& h : picture.hides)
        for (const KeptRect& r : kept.covered) {
            const Occluder o {std::max(h.x0 + dx, kept.viewX + float(r.x0)),
                std::max(h.y0 + dy, kept.viewY + float(r.y0)), std::min(h.x1 + dx, kept.viewX + float(r.x1)),
                std::min(h.y1 + dy, kept.viewY + float(r.y1)), index};
            if (o.x1 > o.x0 && o.y1 > o.y0)
                out.push_back(o);
        }
}

void GLSpriteRender::findDepthReaders(const BatchList& batches, Run& run) const
{
    Hiding& h = run.hiding;
    std::vector<bool>& depthReaders = h.depthReaders;
    long& firstReader = h.firstReader;
    ViewRect& readersReach = h.readersReach;
    depthReaders.assign(batches.size(), false);
    firstReader = -1;
    readersReach = ViewRect {1e30f, 1e30f, -1e30f, -1e30f};
    for (size_t i = run.from; i < run.to && long(i) < h.lastHiding; ++i) {
        if (batches[i]->asKept())
            continue;
        const BaseRenderList& batch = *batches[i];
        const auto* records = static_cast<const uint8_t*>(batch.data());
        const size_t size = batch.instanceSize();
        const SpriteTechniqueId id = batch.technique->id;
        bool reads = true;
        if (trimHidden && (id == SpriteTechniqueId::Complex || id == SpriteTechniqueId::ComplexBG)) {
            reads = false;
            for (uint32_t r = 0; r < batch.count() && !reads; ++r)
                reads = !isTrimmable(records + r * size, size);
        }
        if (!reads || batch.count() == 0)
            continue;
        depthReaders[i] = true;
        if (firstReader < 0)
            firstReader = long(i);
        for (uint32_t r = 0; r < batch.count(); ++r) {
            const ViewRect box = recordBounds(id, records + r * size, size, kTileCellPixels);
            readersReach.x0 = std::min(readersReach.x0, box.x0);
            readersReach.y0 = std::min(readersReach.y0, box.y0);
            readersReach.x1 = std::max(readersReach.x1, box.x1);
            readersReach.y1 = std::max(readersReach.y1, box.y1);
        }
    }
    if (firstReader >= 0 && !marksPay(batches, h))
        firstReader = -1;
}

bool GLSpriteRender::marksPay(const BatchList& batches, const Hiding& hiding) const
{
    const std::vector<bool>& depthReaders = hiding.depthReaders;
    // Target pixels a view pixel squared.
    const double scale = std::abs(double(viewProjection.m[0]) * 0.5 * renderWidth)
        * std::abs(double(viewProjection.m[5]) * 0.5 * renderHeight);
    const IntRect reach = targetPixels(hiding.readersReach, renderWidth, renderHeight);
    const double cost = double(reach.width()) * double(reach.height());
    // The readers' pixels under occluders of later batches (overlapping occluders count twice: an
    // estimate), until they are enough.
    double rejected = 0;
    for (size_t i = 0; i < depthReaders.size(); ++i) {
        if (!depthReaders[i])
            continue;
        const BaseRenderList& batch = *batches[i];
        const auto* records = static_cast<const uint8_t*>(batch.data());
        const size_t size = batch.instanceSize();
        for (uint32_t r = 0; r < batch.count(); ++r) {
            const ViewRect box = recordBounds(batch.technique->id, records + r * size, size, kTileCellPixels);
            for (const Occluder& o : hiding.occluders) {
                const float w = std::min(o.x1, box.x1) - std::max(o.x0, box.x0);
                const float h = std::min(o.y1, box.y1) - std::max(o.y0, box.y0);
                if (o.batch > i && w > 0 && h > 0)
                    rejected += double(w) * double(h) * scale;
            }
            if (rejected * kMarksPayback >= cost)
                return true;
        }
    }
    return false;
}

long GLSpriteRender::markOccluders(size_t batchCount, const IntRect* area, const Hiding& hiding)
{
    const long firstReader = hiding.firstReader;
    if (hiding.occluders.empty() || firstReader < 0)
        return -1;
    IntRect cleared = targetPixels(hiding.readersReach, renderWidth, renderHeight);
    if (area)
        cleared.clipTo(*area);
    if (!cleared.hasArea())
        return -1;

    // Two triangles a rectangle, each corner at its batch's occluder depth. Occluders of the first
    // reader or before hide no reader; outside the readers' rectangle no one reads the marks.
    const ViewRect& reach = hiding.readersReach;
    occluderCorners.clear();
    long last = -1;
    for (const Occluder& found : hiding.occluders) {
        if (long(found.batch) <= firstReader)
            continue;
        const Occluder o {std::max(found.x0, reach.x0), std::max(found.y0, reach.y0), std::min(found.x1, reach.x1),
            std::min(found.y1, reach.y1), found.batch};
        if (!(o.x0 < o.x1 && o.y0 < o.y1))
            continue;
        const float z = batchDepth(o.batch, batchCount, true);
        for (const auto& [x, y] :
            {std::pair {o.x0, o.y0}, {o.x1, o.y0}, {o.x1, o.y1}, {o.x0, o.y0}, {o.x1, o.y1}, {o.x0, o.y1}})
            occluderCorners.insert(occluderCorners.end(), {x, y, z});
        last = std::max(last, long(o.batch));
    }
    if (last < 0)
        return -1;
    const size_t bytes = occluderCorners.size() * sizeof(float);
    if (bytes > occluderVertices.size()) {
        size_t grown = occluderVertices.size();
        while (grown < bytes)
            grown *= 2;
        if (!occluderVertices.create(GLBuffer::Kind::Vertices, grown, {}, true))
            return -1;
        occluderArray.floatAttribute(occluderVertices, 0, 3, 3 * sizeof(float), 0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, occluderVertices.id());
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), occluderCorners.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Depth only: the nearest occluder of each pixel, over a buffer cleared to the farthest where
    // the readers lie (elsewhere it holds what earlier frames left, which nothing reads).
    glEnable(GL_SCISSOR_TEST);
    glScissor(cleared.x0, renderHeight - cleared.y1, cleared.width(), cleared.height());
    glDepthMask(GL_TRUE);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    occluderProgram.use();
    glUniformMatrix4fv(occluderViewProj, 1, GL_FALSE, viewProjection.m.data());
    occluderArray.bind();
    GLDrawStates::note(kDrawStatePart);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(occluderCorners.size() / 3));
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The batches test against it without writing it.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    if (area)
        glScissor(area->x0, renderHeight - area->y1, area->width(), area->height());
    else
        glDisable(GL_SCISSOR_TEST);
    return last;
}

void GLSpriteRender::beginSprites(DrawState& state)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    useGBufferBlend(false);
    for (int unit : {kColourUnit, kNormalUnit, kLumUnit})
        glBindSampler(GLuint(unit), sampler);
    for (Program& p : programs) {
        p.viewProjSet = false;
        p.lastNormalFlipOK = -1;
        p.lastAdditive = -1;
        p.lastFlatNormal = -1;
        p.lastOverlay = -1;
        p.lastDirect = -1;
        p.lastDepth = -2.0f;
        p.lastTileSheetParam = {-1, -1, -1, -1};
    }
    glDisable(GL_DEPTH_TEST);
    state = DrawState {};
    vertexArray.bind();
}

bool GLSpriteRender::drawBatch(
    const PlacedBatch& placed, const Matrix4& projection, int direct, DrawState& state, const float* depth)
{
    const BaseRenderList& batch = *placed.batch;
    GLTextureManager* manager = textureManager;
    auto resolve = [&](uint32_t hash) -> const ResolvedTexture& {
        ResolvedTexture& slot = state.cache[(hash ^ (hash >> 7)) & 15];
        if (slot.valid && slot.hash == hash)
            return slot;
        slot = ResolvedTexture {};
        slot.hash = hash;
        slot.valid = true;
        if (manager) {
            const GLTexture* texture = manager->getTexture(NameHash(hash));
            slot.colour = texture ? texture->id() : 0;
            slot.normalHash = manager->normalMapOf(NameHash(hash)).value;
            slot.lumHash = manager->lumMapOf(NameHash(hash)).value;
            int w = 0, h = 0;
            manager->getTextureSize(NameHash(hash), &w, &h);
            if (w > 0 && h > 0) {
                slot.width = float(w);
                slot.height = float(h);
            }
        }
        return slot;
    };

    const ResolvedTexture colour = resolve(batch.texture);
    if (!state.colourBound || batch.texture != state.lastColour) {
        bindUnit(kColourUnit, colour.colour ? colour.colour : noColour.id());
        state.lastColour = batch.texture;
        state.colourBound = true;
    }
    const bool additive = batch.blendMode == kBlendAdditive;
    const uint32_t noNormal = NameHash("nonormal").value;
    const uint32_t normalHash = additive ? noNormal : colour.normalHash;
    if (!state.normalBound || normalHash != state.lastNormal) {
        const uint32_t id = normalHash ? resolve(normalHash).colour : 0;
        bindUnit(kNormalUnit, id ? id : (additive ? noLuminance.id() : flatNormal.id()));
        state.lastNormal = normalHash;
        state.normalBound = true;
    }
    if (batch.blendMode != state.lastBlend) {
        useGBufferBlend(additive);
        state.lastBlend = batch.blendMode;
    }
    if (!state.lumBound || colour.lumHash != state.lastLum) {
        const uint32_t id = colour.lumHash ? resolve(colour.lumHash).colour : 0;
        bindUnit(kLumUnit, id ? id : noLuminance.id());
        state.lastLum = colour.lumHash;
        state.lumBound = true;
    }
    if (placed.count == 0)
        return true;

    const Technique& t = techniques[static_cast<size_t>(batch.technique->id)];
    // A software driver works the vertex program for each corner: a batch that turns and
    // overlays nothing is drawn by the program that reads and works out neither.
    const int kind = t.kind == kComplexKind && !t.overlay && !placed.turned ? kUprightKind : t.kind;
    Program& p = programs[size_t(kind)];
    if (kind != state.lastKind) {
        p.program.use();
        state.lastKind = kind;
    }
    if (!p.viewProjSet) {
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, projection.m.data());
        p.viewProjSet = true;
    }
    const std::array<float, 4> sheet = {colour.width, kTileCellPixels, 1.0f / colour.width, 1.0f / colour.height};
    if (t.kind == kTileKind && sheet != p.lastTileSheetParam) {
        glUniform4f(p.tileSheetParam, sheet[0], sheet[1], sheet[2], sheet[3]);
        p.lastTileSheetParam = sheet;
    }
    const int flipOK = additive ? 0 : 1;
    if (flipOK != p.lastNormalFlipOK) {
        glUniform1i(p.normalFlipOK, flipOK);
        p.lastNormalFlipOK = flipOK;
    }
    if (int(additive) != p.lastAdditive) {
        glUniform1i(p.additive, int(additive));
        p.lastAdditive = int(additive);
    }
    if (int(t.flatNormal) != p.lastFlatNormal) {
        glUniform1i(p.flatNormal, int(t.flatNormal));
        p.lastFlatNormal = int(t.flatNormal);
    }
    if (int(t.overlay) != p.lastOverlay) {
        glUniform1i(p.overlay, int(t.overlay));
        p.lastOverlay = int(t.overlay);
    }
    if (direct != p.lastDirect) {
        glUniform1i(p.direct, direct);
        p.lastDirect = direct;
    }
    const bool test = depth != nullptr;
    if (test != state.depthTest) {
        if (test) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_GREATER);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        state.depthTest = test;
    }
    if (test && *depth != p.lastDepth) {
        glUniform1f(p.depth, *depth);
        p.lastDepth = *depth;
    }
    if (binding == InstanceBinding::BaseInstance) {
        GLDrawStates::note(kDrawStatePart);
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, GLsizei(placed.count),
            GLuint(placed.offset / kStreamRecordBytes));
    } else {
        pointInstances(placed.offset);
        GLDrawStates::note(kDrawStatePart);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, GLsizei(placed.count));
    }
    ++drawCalls;
    return colour.colour != 0;
}

const BatchPrint* GLSpriteRender::printOf(size_t index) const
{
    return drawPrinted && index < nextPrints.batches.size() ? &nextPrints.batches[index] : nullptr;
}

void GLSpriteRender::fillKept(const KeptBlockBatch& kept, size_t& next, const BatchPrint* print)
{
    const size_t first = next;
    next += kept.sprites.size();
    if (kept.slot < 0 || size_t(kept.slot) >= keptPictures.size())
        return;
    KeptPicture& picture = keptPictures[size_t(kept.slot)];
    // A picture drawn from this fill already (the layer is drawn again when nothing new came).
    if (picture.fill == kept.fill)
        return;
    const uint64_t generation = textureManager != nullptr ? textureManager->contentGeneration() : 0;
    const Matrix4 projection
        = targetProjection(0, 0, float(kept.width), float(kept.height), kept.pictureWidth, kept.pictureHeight);
    // A picture holding whole the sprites it was drawn from, at the same size from the same
    // texels, differs from one drawn afresh only where the sprites do: drawn again there alone
    // (cleared first), it is the picture drawn whole. Past half of it one whole pass is cheaper.
    const KeptPicturePrint& held = pictureSprites[size_t(kept.slot)];
    bool inParts = refillChangesOnly && print != nullptr && print->kept && print->refill && picture.whole
        && picture.fill != 0 && held.fill == picture.fill && picture.target.width() == kept.pictureWidth
        && picture.target.height() == kept.pictureHeight && picture.blockWidth == kept.width
        && picture.blockHeight == kept.height && picture.generation == generation;
    pictureParts.clear();
    if (inParts) {
        pictureRects.clear();
        pictureChanges(held, nextPrints, *print, kTileCellPixels, pictureRects,
            movedByTexelSteps ? &sampledSteps : nullptr, changeRules);
        for (const ViewRect& r : pictureRects)
            pictureParts.push_back(
                pixelsThrough(projection, r, kept.pictureWidth, kept.pictureHeight, movedBandsByPixelCentres));
        // Parts of the sprites' changes out of this frame's view (view pixels to spare round it)
        // are left; those left before are drawn all at once when the view reaches one of them
        // (a view moving over them would have the block drawn afresh frame after frame, a strip
        // at a time), and left again while it reaches none.
        leftBefore.swap(picture.outOfView);
        picture.outOfView.clear();
        if (refillInViewOnly) {
            // A view pixel past what the queue looks at: the parts left, rounded out to block
            // pixels for it, stay out of its reach until the view moves towards them.
            constexpr float kSpare = kKeptViewSpare + 1.0f;
            const ViewRect view {-kept.viewX - kSpare, -kept.viewY - kSpare, viewWidth - kept.viewX + kSpare,
                viewHeight - kept.viewY + kSpare};
            const IntRect window = pixelsThrough(projection, view, kept.pictureWidth, kept.pictureHeight, false);
            splitByWindow(pictureParts, window, picture.outOfView);
            const bool reached = std::ranges::any_of(leftBefore, [&](const IntRect& r) { return r.overlaps(window); });
            (reached ? pictureParts : picture.outOfView)
                .insert((reached ? pictureParts : picture.outOfView).end(), leftBefore.begin(), leftBefore.end());
            joinAreas(picture.outOfView, kMaxChangedAreas);
        } else {
            pictureParts.insert(pictureParts.end(), leftBefore.begin(), leftBefore.end());
        }
        joinAreas(pictureParts, kMaxChangedAreas);
        inParts = pixelsOf(pictureParts) * 2 <= int64_t(kept.pictureWidth) * kept.pictureHeight;
    }
    // Drawn whole, the picture holds every sprite of this fill.
    if (!inParts)
        picture.outOfView.clear();
    picture.fill = 0;
    // Making a target binds it: the target being drawn is read first.
    // The picture is drawn whatever part of the target the layer draws again.
    GLint previous = 0;
    GLint viewport[4] = {};
    GLint scissorBox[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    const auto restore = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        if (scissored)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    };
    if (picture.target.width() != kept.pictureWidth || picture.target.height() != kept.pictureHeight) {
        picture.target.release();
        if (!picture.target.create(kept.pictureWidth, kept.pictureHeight, kGBufferTargets)) {
            restore();
            return;
        }
    }
    picture.target.bindForDrawing();
    if (!inParts)
        picture.target.clear(0, 0, 0, 0);
    DrawState state;
    bool complete = true;
    const size_t passes = inParts ? pictureParts.size() : 1;
    for (size_t pass = 0; pass < passes; ++pass) {
        if (inParts) {
            const IntRect& area = pictureParts[pass];
            picture.target.clear(0, 0, 0, 0, area);
            glEnable(GL_SCISSOR_TEST);
            glScissor(area.x0, kept.pictureHeight - area.y1, area.width(), area.height());
        }
        beginSprites(state);
        for (size_t i = first; i < next; ++i)
            complete = drawBatch(placedBatches[i], projection, 0, state, nullptr) && complete;
    }
    if (inParts)
        pictureAreas.insert(pictureAreas.end(), pictureParts.begin(), pictureParts.end());
    restore();
    picture.fill = kept.fill;
    picture.whole = complete;
    picture.blockWidth = kept.width;
    picture.blockHeight = kept.height;
    picture.generation = generation;
    // What the picture covers whole, in block positions within the picture, for the frames that
    // lay it as it is to hide what lies under it.
    picture.hides.clear();
    if (complete && textureManager != nullptr) {
        for (size_t i = first; i < next; ++i) {
            const NameHash texture(placedBatches[i].batch->texture);
            appendOccluders(
                *placedBatches[i].batch, 0, textureManager->opacityOf(texture), kTileCellPixels, picture.hides);
        }
        const float w = float(kept.width), h = float(kept.height);
        for (Occluder& o : picture.hides) {
            o.x0 = std::max(o.x0, 0.0f);
            o.y0 = std::max(o.y0, 0.0f);
            o.x1 = std::min(o.x1, w);
            o.y1 = std::min(o.y1, h);
        }
        std::erase_if(picture.hides, [](const Occluder& o) { return o.x1 <= o.x0 || o.y1 <= o.y0; });
    }
    // A picture drawn while one of its textures was still decoding is laid this frame but not kept;
    // one with parts left out of the view is drawn afresh once the view reaches them.
    keptLeft.clear();
    for (const IntRect& r : picture.outOfView)
        keptLeft.push_back({int32_t(int64_t(r.x0) * kept.width / kept.pictureWidth),
            int32_t(int64_t(r.y0) * kept.height / kept.pictureHeight),
            int32_t((int64_t(r.x1) * kept.width + kept.pictureWidth - 1) / kept.pictureWidth),
            int32_t((int64_t(r.y1) * kept.height + kept.pictureHeight - 1) / kept.pictureHeight)});
    setKeptPictureDrawn(kept.slot, complete ? kept.fill : 0, keptLeft);
}

void GLSpriteRender::makeKeptResources()
{
    if (keptMade)
        return;
    if (!keptProgram.buildEmbedded("kept_block"))
        fatalError("the kept block program: " + keptProgram.error());
    if (!keptCorners.create(GLBuffer::Kind::Vertices, kKeptRectsPerDraw * 6 * 4 * sizeof(float), {}, true)
        || !keptArray.create())
        fatalError("the kept block buffers cannot be created");
    keptArray.floatAttribute(keptCorners, 0, 4, 4 * sizeof(float), 0);
    keptMade = true;
}

size_t GLSpriteRender::warmDrawStates(size_t first, size_t count)
{
    if (!resourcesMade)
        return 0;
    // The combinations are numbered in the order below; only those in [first, first + count) are
    // drawn, and the rest only counted.
    size_t index = 0;
    const auto take = [&index, first, count] {
        const size_t at = index++;
        return at >= first && at - first < count;
    };
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    std::array<GLint, 4> viewport {};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    // Between frames, the texture units are left as the frame left them: a pass that binds its
    // image once and samples it again in later frames (the scaled picture) finds it as it was.
    struct Units
    {
        GLint active = GL_TEXTURE0;
        std::array<GLint, 3> textures {}, samplers {};
        GLboolean scissor = GL_FALSE;
        Units()
        {
            glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
            scissor = glIsEnabled(GL_SCISSOR_TEST);
            for (GLuint unit = 0; unit < 3; ++unit) {
                glActiveTexture(GL_TEXTURE0 + unit);
                glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures[unit]);
                glGetIntegerv(GL_SAMPLER_BINDING, &samplers[unit]);
            }
        }
        Units(const Units&) = delete;
        Units& operator=(const Units&) = delete;
        ~Units()
        {
            for (GLuint unit = 0; unit < 3; ++unit) {
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, GLuint(textures[unit]));
                glBindSampler(unit, GLuint(samplers[unit]));
            }
            glActiveTexture(GLenum(active));
            if (scissor == GL_TRUE)
                glEnable(GL_SCISSOR_TEST);
        }
    } const units;
    // Targets of the formats draw() draws into: the G-buffer's three with a depth buffer (the
    // G-buffer, the quiet bottom's picture), the same without (a kept picture) and one alone (the
    // HUD's picture, or the lit picture it is drawn straight onto).
    constexpr int kSide = 2;
    GLFramebuffer deep, flat, single;
    if (!deep.create(kSide, kSide, kGBufferTargets) || !deep.attachDepth()
        || !flat.create(kSide, kSide, kGBufferTargets) || !single.create(kSide, kSide, 1))
        return 0;
    // The text kind reads a glyph atlas (one alpha byte a texel); the others an image's colours.
    const uint8_t clear[1] = {0};
    GLTexture glyphs;
    if (!glyphs.create(1, 1, GLTexture::Format::Alpha8, GLTexture::Pixels::AlphaBytes, clear))
        return 0;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    // The G-buffer's formats first (every stage draws there), then the HUD's, then a kept
    // picture's.
    for (const GLFramebuffer* target : {&deep, &single, &flat}) {
        target->bindForDrawing();
        DrawState state;
        beginSprites(state);
        if (binding == InstanceBinding::Pointers) {
            glBindBuffer(GL_ARRAY_BUFFER, stream.id());
            pointInstances(0);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        // Batches test the occluders' marks only where the target has a depth buffer.
        const int tests = target->hasDepth() ? 2 : 1;
        for (int kind = 0; kind < kKindCount; ++kind) {
            programs[size_t(kind)].program.use();
            bindUnit(kColourUnit, kind == kTextKind ? glyphs.id() : noColour.id());
            bindUnit(kLumUnit, noLuminance.id());
            for (const bool additive : {false, true}) {
                useGBufferBlend(additive);
                bindUnit(kNormalUnit, additive ? noLuminance.id() : flatNormal.id());
                for (int t = 0; t < tests; ++t) {
                    if (!take())
                        continue;
                    if (t == 1) {
                        glEnable(GL_DEPTH_TEST);
                        glDepthFunc(GL_GREATER);
                    } else {
                        glDisable(GL_DEPTH_TEST);
                    }
                    GLDrawStates::note(kDrawStatePart);
                    if (binding == InstanceBinding::BaseInstance)
                        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1, 0);
                    else
                        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1);
                }
            }
        }
        glDisable(GL_DEPTH_TEST);
    }
    glBindVertexArray(0);

    // The occluders' marks, on the G-buffer's formats.
    const bool marks = take();
    deep.bindForDrawing();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    occluderProgram.use();
    occluderArray.bind();
    if (marks) {
        GLDrawStates::note(kDrawStatePart);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // Kept pictures laid on the G-buffer: a picture's size is its block's, and the driver builds
    // other code for a texture whose side is a power of two than for one whose side is not.
    makeKeptResources();
    keptProgram.use();
    for (int unit : {kColourUnit, kNormalUnit, kLumUnit})
        glBindSampler(GLuint(unit), sampler);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    keptProgram.set("g_ViewProj", viewProjection);
    keptArray.bind();
    // Over the whole view, as a block's picture is laid: the draw shades every pixel of the target.
    const float w = float(renderWidth), h = float(renderHeight);
    const float corners[6][4] = {{0, 0, 0, 1}, {w, h, 1, 0}, {w, 0, 1, 1}, {0, 0, 0, 1}, {0, h, 0, 0}, {w, h, 1, 0}};
    const bool laid = keptCorners.write(0, bytesOf(&corners[0][0], sizeof corners));
    for (const auto& [width, height] : {std::pair {2, 2}, {3, 2}, {2, 3}, {3, 3}}) {
        GLFramebuffer picture;
        if (!take() || !laid || !picture.create(width, height, kGBufferTargets))
            continue;
        picture.bindForDrawing();
        picture.clear(1, 1, 1, 1);
        deep.bindForDrawing();
        keptProgram.use();
        keptProgram.setTexture("gKeptColour", kColourUnit, picture.target(kGBufferColour).id());
        keptProgram.setTexture("gKeptNormal", kNormalUnit, picture.target(kGBufferNormal).id());
        keptProgram.setTexture("gKeptLuminance", kLumUnit, picture.target(kGBufferLuminance).id());
        GLDrawStates::note(kDrawStatePart);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    restoreDefaultBlend();
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return index;
}

void GLSpriteRender::layKept(const KeptBlockBatch& kept)
{
    if (kept.slot < 0 || size_t(kept.slot) >= keptPictures.size() || kept.covered.empty())
        return;
    const KeptPicture& picture = keptPictures[size_t(kept.slot)];
    if (picture.fill != kept.fill)
        return;
    makeKeptResources();
    keptProgram.set("g_ViewProj", viewProjection);
    keptProgram.setTexture("gKeptColour", kColourUnit, picture.target.target(kGBufferColour).id());
    keptProgram.setTexture("gKeptNormal", kNormalUnit, picture.target.target(kGBufferNormal).id());
    keptProgram.setTexture("gKeptLuminance", kLumUnit, picture.target.target(kGBufferLuminance).id());
    for (int unit : {kColourUnit, kNormalUnit, kLumUnit})
        glBindSampler(GLuint(unit), sampler);
    // Premultiplied "over" on every target, over all that lies under it.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    keptArray.bind();
    const float w = float(kept.width), h = float(kept.height);
    for (size_t start = 0; start < kept.covered.size(); start += kKeptRectsPerDraw) {
        const size_t end = std::min(kept.covered.size(), start + kKeptRectsPerDraw);
        keptVertices.clear();
        for (size_t i = start; i < end; ++i) {
            const KeptRect& r = kept.covered[i];
            // The pictures hold their rows from the bottom, as GL does.
            const float x0 = kept.viewX + float(r.x0), x1 = kept.viewX + float(r.x1);
            const float y0 = kept.viewY + float(r.y0), y1 = kept.viewY + float(r.y1);
            const float u0 = float(r.x0) / w, u1 = float(r.x1) / w;
            const float v0 = 1.0f - float(r.y0) / h, v1 = 1.0f - float(r.y1) / h;
            const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y1, u1, v1}, {x1, y0, u1, v0}, {x0, y0, u0, v0},
                {x0, y1, u0, v1}, {x1, y1, u1, v1}};
            for (const auto& c : corners)
                keptVertices.insert(keptVertices.end(), c, c + 4);
        }
        if (!keptCorners.write(0, bytesOf(keptVertices.data(), keptVertices.size() * sizeof(float))))
            break;
        GLDrawStates::note(kDrawStatePart);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(keptVertices.size() / 4));
        ++drawCalls;
    }
    glBindVertexArray(0);
}

void GLSpriteRender::drawRun(const BatchList& batches, const Run& run, std::span<const IntRect> areas, int direct)
{
    // One pass over the batches, or one for each area with the scissor on it, skipping the batches
    // that lie wholly outside it. The areas do not overlap, so no pixel is drawn twice.
    const bool inParts = !areas.empty() && batchPixels.size() == batches.size();
    const size_t passes = inParts ? areas.size() : 1;
    long lastOccluder = -1;
    for (size_t pass = 0; pass < passes; ++pass) {
        const IntRect* area = inParts ? &areas[pass] : nullptr;
        if (area) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(area->x0, renderHeight - area->y1, area->width(), area->height());
        }
        glDisable(GL_DEPTH_TEST);
        // Batches up to the last one with occluders test the depth; those after lie in front of all.
        lastOccluder = run.depthMarks ? markOccluders(batches.size(), area, run.hiding) : -1;
        DrawState state;
        beginSprites(state);
        size_t next = run.firstPlaced;
        for (size_t i = run.from; i < run.to; ++i) {
            const bool outside = area != nullptr && !batchPixels[i].overlaps(*area);
            if (const KeptBlockBatch* kept = batches[i]->asKept()) {
                // A picture drawn afresh is drawn (whole, or where its sprites changed) in the first
                // pass that meets it.
                if (kept->refill)
                    fillKept(*kept, next, printOf(i));
                if (outside)
                    continue;
                layKept(*kept);
                beginSprites(state);
                continue;
            }
            const float depth = batchDepth(i, batches.size(), false);
            const PlacedBatch& placed = placedBatches[next++];
            if (!outside)
                (void)drawBatch(placed, viewProjection, direct, state,
                    long(i) < lastOccluder && run.hiding.depthReaders[i] ? &depth : nullptr);
        }
    }
    if (inParts)
        glDisable(GL_SCISSOR_TEST);
    if (lastOccluder >= 0) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }
}

void GLSpriteRender::fillRunPictures(const BatchList& batches, const Run& run)
{
    // The next frames lay these pictures as kept: they must hold their sprites.
    size_t next = run.firstPlaced;
    for (size_t i = run.from; i < run.to; ++i) {
        if (const KeptBlockBatch* kept = batches[i]->asKept()) {
            if (kept->refill)
                fillKept(*kept, next, printOf(i));
        } else {
            ++next;
        }
    }
}

void GLSpriteRender::fillFromBottom(std::span<const IntRect> areas, uint32_t target) const
{
    // Target by target, texel for texel; a blit is far cheaper than a draw reading three textures
    // on a software driver.
    const IntRect whole(0, 0, renderWidth, renderHeight);
    const std::span<const IntRect> parts = areas.empty() ? std::span<const IntRect>(&whole, 1) : areas;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, bottomPicture.id());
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

void GLSpriteRender::draw(int layer)
{
    drawCalls = 0;
    if (!resourcesMade || layer < 0 || layer >= kSpriteLayerCount)
        return;
    GLTextureManager* manager = textureManager;
    // The HUD layer goes onto the lit picture or the frame's kept HUD picture (the frame binds
    // it), not into the G-buffer.
    const int direct = layer == kSpriteHudLayer ? 1 : 0;
    // This frame's batches become the ones drawn once the draw has finished; a texture made
    // during it counts as a change for the next frame.
    const bool printed = printsLayer == layer;
    const uint64_t generation = manager != nullptr ? manager->contentGeneration() : 0;
    const size_t bottom = printed && direct == 0 ? nextBottom : 0;
    printsLayer = -1;
    if (direct == 0) {
        drawnLayer = -1;
        bottomHeld = false;
    } else {
        hudDrawn = false;
    }
    const auto finished = [&] {
        if (!printed)
            return;
        if (direct != 0) {
            std::swap(hudDrawnPrints, nextPrints);
            hudDrawn = true;
            hudDrawnGeneration = generation;
            hudDrawnProjection = viewProjection;
            return;
        }
        // The sprites of every picture drawn afresh whole, for comparing with the next fill.
        for (const BatchPrint& print : nextPrints.batches) {
            if (!print.kept || !print.refill || print.slot < 0 || size_t(print.slot) >= keptPictures.size())
                continue;
            const KeptPicture& picture = keptPictures[size_t(print.slot)];
            KeptPicturePrint& kept = pictureSprites[size_t(print.slot)];
            if (picture.fill == print.fill && picture.whole)
                keepPicturePrint(nextPrints, print, kept);
            else
                kept.fill = 0;
        }
        std::swap(drawnPrints, nextPrints);
        drawnLayer = layer;
        drawnGeneration = generation;
        drawnProjection = viewProjection;
        drawnBottom = bottom;
        bottomHeld = bottom > 0;
    };
    const BatchList& batches = drawList(layer);
    pictureAreas.clear();
    drawPrinted = printed && direct == 0 && nextPrints.batches.size() == batches.size();
    if (batches.empty()) {
        finished();
        return;
    }

    // The runs drawn together: the quiet bottom into its own picture and the batches above it, or
    // the whole layer. What a run's later opaque sprites hide is cut out of its complex records and
    // marked in the depth buffer for the rest; a bottom batch is hidden only by bottom ones, so its
    // picture does not depend on the batches above.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const bool targetDepth = direct == 0 && drawTargetHasDepth();
    const size_t runCount = bottom > 0 ? 2 : 1;
    runs[0].from = 0;
    runs[0].to = bottom > 0 ? bottom : batches.size();
    runs[0].depthMarks = skipHidden && (bottom > 0 ? bottomPicture.hasDepth() : targetDepth);
    runs[1].from = runs[0].to;
    runs[1].to = batches.size();
    runs[1].depthMarks = skipHidden && targetDepth;
    placedBatches.clear();
    trimmedRecords.clear();
    size_t total = 0;
    const auto place = [&](const BaseRenderList& batch, size_t index, long lastHiding) {
        PlacedBatch placed {&batch, total, false, static_cast<const uint8_t*>(batch.data()), batch.count()};
        // With opaque parts, the last batch with an occluder may hide its own earlier records.
        const bool trims = trimHidden && (long(index) < lastHiding || (opaqueParts && long(index) == lastHiding))
            && batch.instanceSize() >= sizeof(ComplexSpriteInstanceData)
            && (batch.technique->id == SpriteTechniqueId::Complex
                || batch.technique->id == SpriteTechniqueId::ComplexBG);
        if (trims) {
            // The records' place in trimmedRecords for now: it may still grow.
            placed.trimmedAt = trimmedRecords.size();
            placed.count = appendTrimmedRecords(placed.records, batch.count(), batch.instanceSize(), uint32_t(index),
                runs[index < runs[0].to ? 0 : 1].hiding.occluders, trimmedRecords);
            placed.records = nullptr;
        }
        placedBatches.push_back(placed);
        total += size_t(placed.count) * kStreamRecordBytes;
    };
    // The HUD hides nothing: the scene's occluders stay the last found.
    if (direct == 0)
        occluders.clear();
    for (size_t r = 0; r < runCount; ++r) {
        Run& run = runs[r];
        run.hiding.lastHiding = -1;
        run.hiding.occluders.clear();
        if (direct == 0 && (run.depthMarks || trimHidden))
            findOccluders(batches, run);
        if (run.depthMarks)
            findDepthReaders(batches, run);
        else
            run.hiding.firstReader = -1;
        occluders.insert(occluders.end(), run.hiding.occluders.begin(), run.hiding.occluders.end());
        run.firstPlaced = placedBatches.size();
        // Every instance of the layer in one upload (a kept block's sprites too, when it is drawn
        // afresh); each batch then draws from its own offset.
        for (size_t i = run.from; i < run.to; ++i) {
            if (const KeptBlockBatch* kept = batches[i]->asKept()) {
                for (const auto& inner : kept->sprites)
                    place(*inner, batches.size(), -1);
            } else {
                place(*batches[i], i, run.hiding.lastHiding);
            }
        }
    }
    for (PlacedBatch& placed : placedBatches)
        if (placed.records == nullptr)
            placed.records = trimmedRecords.data() + placed.trimmedAt;
    if (total > stream.size()) {
        size_t grown = stream.size();
        while (grown < total)
            grown *= 2;
        if (!stream.create(GLBuffer::Kind::Vertices, grown, {}, true))
            return;
    }
    if (total > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, stream.id());
        void* mapped
            = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(total), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        if (!mapped) {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            return;
        }
        for (PlacedBatch& placed : placedBatches)
            placed.turned = widenRecords(static_cast<uint8_t*>(mapped) + placed.offset, placed.records, placed.count,
                placed.batch->instanceSize(), programKind(placed.batch->technique->id) == kComplexKind);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }

    // Textures not made yet start decoding on the helpers before the first batch is drawn: on a
    // software driver that first batch may spend a long while compiling its program.
    if (manager)
        for (const PlacedBatch& placed : placedBatches)
            manager->prefetch(NameHash(placed.batch->texture));

    const std::span<const IntRect> areas
        = printed ? std::span<const IntRect>(direct != 0 ? hudDrawAreas : drawAreas) : std::span<const IntRect>();
    if (bottom > 0) {
        // The bottom's picture where its batches changed (cleared there first), then the changed
        // areas of the target filled from it and the batches above drawn over them.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        bottomPicture.bindForDrawing();
        const IntRect whole(0, 0, renderWidth, renderHeight);
        const bool bottomWhole = baseAreas.size() == 1 && baseAreas[0] == whole;
        // Extended: the batches up to the bound it held are drawn where they changed, and those
        // above them up to the new bound over all of it (the held batches' records are cut, and
        // their hidden pixels skipped, where the new ones hide them, as when drawn whole).
        const bool extended = extendFrom > 0 && extendFrom < runs[0].to;
        Run held, above;
        if (extended) {
            held = runs[0];
            above = runs[0];
            held.to = extendFrom;
            above.from = extendFrom;
            for (size_t i = runs[0].from; i < extendFrom; ++i) {
                const KeptBlockBatch* kept = batches[i]->asKept();
                above.firstPlaced += kept != nullptr ? kept->sprites.size() : 1;
            }
        }
        const Run& own = extended ? held : runs[0];
        if (baseAreas.empty()) {
            fillRunPictures(batches, own);
        } else {
            if (bottomWhole)
                bottomPicture.clear(0, 0, 0, 0);
            else
                for (const IntRect& area : baseAreas)
                    bottomPicture.clear(0, 0, 0, 0, area);
            drawRun(
                batches, own, bottomWhole ? std::span<const IntRect>() : std::span<const IntRect>(baseAreas), direct);
        }
        if (extended)
            drawRun(batches, above, {}, direct);
        fillFromBottom(areas, GLuint(target));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        drawRun(batches, runs[1], areas, direct);
    } else {
        drawRun(batches, runs[0], areas, direct);
    }

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    for (int unit : {kColourUnit, kNormalUnit, kLumUnit}) {
        glBindSampler(GLuint(unit), 0);
        bindUnit(unit, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    restoreDefaultBlend();
    finished();
}

void GLSpriteRender::onDeviceLost()
{
    drawnLayer = -1;
    hudDrawn = false;
    bottomHeld = false;
    bottomPicture.release();
    for (size_t i = 0; i < keptPictures.size(); ++i) {
        keptPictures[i].target.release();
        keptPictures[i].fill = 0;
        keptPictures[i].hides.clear();
        keptPictures[i].outOfView.clear();
        setKeptPictureDrawn(int(i), 0);
    }
}

size_t GLSpriteRender::keptPictureBytes() const
{
    size_t bytes = 0;
    for (const KeptPicture& picture : keptPictures)
        bytes += size_t(picture.target.width()) * size_t(picture.target.height()) * 4 * kGBufferTargets;
    return bytes;
}
