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
    , pictures(*this, textures)
{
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
    viewProjection = targetProjection(0, 0, width, height, renderWidth, renderHeight);
    pictures.setView(viewProjection, renderWidth, renderHeight);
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

void GLSpriteRender::onDeviceReset(int width, int height)
{
    pictures.deviceReset();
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
    pictures.setReady(true);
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
    const KeptPictures::Picture* picture = kept.refill ? nullptr : pictures.laid(kept);
    if (picture == nullptr)
        return;
    // The picture shows what lies at a block position a quarter pixel short of where the view
    // shows it, as drawing the sprites straight would. Only the covered rectangles are laid.
    const float dx = kept.viewX + 0.25f, dy = kept.viewY + 0.25f;
    for (const Occluder& h : picture->hides)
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
    const IntRect reach = pixelsThrough(viewProjection, hiding.readersReach, renderWidth, renderHeight);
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
    IntRect cleared = pixelsThrough(viewProjection, hiding.readersReach, renderWidth, renderHeight);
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

void GLSpriteRender::fillKept(const KeptBlockBatch& kept, size_t& next, const BatchPrint* print)
{
    const size_t first = next;
    next += kept.sprites.size();
    KeptPictures::Refill refill;
    if (!pictures.beginRefill(kept, print, refill))
        return;
    DrawState state;
    bool complete = true;
    for (size_t pass = 0; pass < refill.passes; ++pass) {
        pictures.beginRefillPass(refill, kept, pass);
        beginSprites(state);
        for (size_t i = first; i < next; ++i)
            complete = drawBatch(placedBatches[i], refill.projection, 0, state, nullptr) && complete;
    }
    pictures.finishRefill(kept, refill, complete);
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
    const KeptPictures::Picture* picture = pictures.laid(kept);
    if (picture == nullptr || kept.covered.empty())
        return;
    makeKeptResources();
    keptProgram.set("g_ViewProj", viewProjection);
    keptProgram.setTexture("gKeptColour", kColourUnit, picture->target.target(kGBufferColour).id());
    keptProgram.setTexture("gKeptNormal", kNormalUnit, picture->target.target(kGBufferNormal).id());
    keptProgram.setTexture("gKeptLuminance", kLumUnit, picture->target.target(kGBufferLuminance).id());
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
    const std::vector<IntRect>& batchPixels = pictures.batchPixels();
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
                    fillKept(*kept, next, pictures.printOf(i));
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
                fillKept(*kept, next, pictures.printOf(i));
        } else {
            ++next;
        }
    }
}

void GLSpriteRender::placeBatch(const BaseRenderList& batch, size_t index, long lastHiding, size_t& total)
{
    PlacedBatch placed {&batch, total, false, static_cast<const uint8_t*>(batch.data()), batch.count()};
    // With opaque parts, the last batch with an occluder may hide its own earlier records.
    const bool trims = trimHidden && (long(index) < lastHiding || (opaqueParts && long(index) == lastHiding))
        && batch.instanceSize() >= sizeof(ComplexSpriteInstanceData)
        && (batch.technique->id == SpriteTechniqueId::Complex || batch.technique->id == SpriteTechniqueId::ComplexBG);
    if (trims) {
        // The records' place in trimmedRecords for now: it may still grow.
        placed.trimmedAt = trimmedRecords.size();
        placed.count = appendTrimmedRecords(placed.records, batch.count(), batch.instanceSize(), uint32_t(index),
            runs[index < runs[0].to ? 0 : 1].hiding.occluders, trimmedRecords);
        placed.records = nullptr;
    }
    placedBatches.push_back(placed);
    total += size_t(placed.count) * kStreamRecordBytes;
}

size_t GLSpriteRender::placeRuns(const BatchList& batches, size_t bottom, bool direct, bool targetDepth)
{
    // The runs drawn together: the quiet bottom into its own picture and the batches above it, or
    // the whole layer. What a run's later opaque sprites hide is cut out of its complex records and
    // marked in the depth buffer for the rest; a bottom batch is hidden only by bottom ones, so its
    // picture does not depend on the batches above.
    const size_t runCount = bottom > 0 ? 2 : 1;
    runs[0].from = 0;
    runs[0].to = bottom > 0 ? bottom : batches.size();
    runs[0].depthMarks = skipHidden && (bottom > 0 ? pictures.bottomPicture().hasDepth() : targetDepth);
    runs[1].from = runs[0].to;
    runs[1].to = batches.size();
    runs[1].depthMarks = skipHidden && targetDepth;
    placedBatches.clear();
    trimmedRecords.clear();
    // The HUD hides nothing: the scene's occluders stay the last found.
    if (!direct)
        occluders.clear();
    size_t total = 0;
    for (size_t r = 0; r < runCount; ++r) {
        Run& run = runs[r];
        run.hiding.lastHiding = -1;
        run.hiding.occluders.clear();
        if (!direct && (run.depthMarks || trimHidden))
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
                    placeBatch(*inner, batches.size(), -1, total);
            } else {
                placeBatch(*batches[i], i, run.hiding.lastHiding, total);
            }
        }
    }
    for (PlacedBatch& placed : placedBatches)
        if (placed.records == nullptr)
            placed.records = trimmedRecords.data() + placed.trimmedAt;
    return total;
}

bool GLSpriteRender::uploadInstances(size_t total)
{
    if (total > stream.size()) {
        size_t grown = stream.size();
        while (grown < total)
            grown *= 2;
        if (!stream.create(GLBuffer::Kind::Vertices, grown, {}, true))
            return false;
    }
    if (total == 0)
        return true;
    glBindBuffer(GL_ARRAY_BUFFER, stream.id());
    void* mapped
        = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(total), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (!mapped) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return false;
    }
    for (PlacedBatch& placed : placedBatches)
        placed.turned = widenRecords(static_cast<uint8_t*>(mapped) + placed.offset, placed.records, placed.count,
            placed.batch->instanceSize(), programKind(placed.batch->technique->id) == kComplexKind);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    return true;
}

void GLSpriteRender::drawOverBottom(
    const BatchList& batches, std::span<const IntRect> areas, uint32_t target, int direct)
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLFramebuffer& bottom = pictures.bottomPicture();
    bottom.bindForDrawing();
    const std::vector<IntRect>& bottomAreas = pictures.bottomAreasToDraw();
    const IntRect whole(0, 0, renderWidth, renderHeight);
    if (bottomAreas.empty()) {
        // Nothing of the bottom changed; its kept pictures drawn afresh must still hold their
        // sprites for the frames that lay them.
        fillRunPictures(batches, runs[0]);
    } else if (bottomAreas.size() == 1 && bottomAreas[0] == whole) {
        bottom.clear(0, 0, 0, 0);
        drawRun(batches, runs[0], {}, direct);
    } else {
        for (const IntRect& area : bottomAreas)
            bottom.clear(0, 0, 0, 0, area);
        drawRun(batches, runs[0], bottomAreas, direct);
    }
    pictures.fillFromBottom(areas, target);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    drawRun(batches, runs[1], areas, direct);
}

void GLSpriteRender::endDraw()
{
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    for (int unit : {kColourUnit, kNormalUnit, kLumUnit}) {
        glBindSampler(GLuint(unit), 0);
        bindUnit(unit, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    restoreDefaultBlend();
}

void GLSpriteRender::draw(int layer)
{
    drawCalls = 0;
    if (!resourcesMade || layer < 0 || layer >= kSpriteLayerCount)
        return;
    // The HUD layer goes onto the lit picture or the frame's kept HUD picture (the frame binds
    // it), not into the G-buffer.
    const int direct = layer == kSpriteHudLayer ? 1 : 0;
    const BatchList& batches = drawList(layer);
    const KeptPictures::Draw kept = pictures.beginDraw(layer, direct != 0, batches.size());
    if (batches.empty()) {
        pictures.finishDraw(kept);
        return;
    }
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (!uploadInstances(placeRuns(batches, kept.bottom, direct != 0, direct == 0 && drawTargetHasDepth())))
        return;
    // Textures not made yet start decoding on the helpers before the first batch is drawn: on a
    // software driver that first batch may spend a long while compiling its program.
    if (textureManager != nullptr)
        for (const PlacedBatch& placed : placedBatches)
            textureManager->prefetch(NameHash(placed.batch->texture));
    if (kept.bottom > 0)
        drawOverBottom(batches, kept.areas, GLuint(target), direct);
    else
        drawRun(batches, runs[0], kept.areas, direct);
    endDraw();
    pictures.finishDraw(kept);
}

void GLSpriteRender::onDeviceLost() { pictures.deviceLost(); }
