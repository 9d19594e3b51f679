#include "render/DeferredLighting.h"

#include "core/FatalError.h"
#include "core/Log.h"
#include "platform/gl/EmbeddedShaders.h"
#include "platform/gl/GLDrawStates.h"
#include "platform/gl/GLHeaders.h"
#include "render/ColourF.h"
#include "render/GBuffer.h"
#include "render/GameRenderer.h"
#include "render/LayerChanges.h"
#include "render/LightChanges.h"
#include "render/LightTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

// One quad as the tiled programs read it: its corner and size, then per light its place and its
// colour times the multiplier (shaders/tiled_lights.glsl); a light slot not used is all zeros.
struct TileQuadRecord
{
    float tile[4] = {};
    float lights[LightTiles::kLightsPerQuad][8] = {};
};
static_assert(sizeof(TileQuadRecord) == 144);

namespace {

// The screen the lights are culled against and whose texture coordinates the fans carry.
constexpr int64_t kScreenRight = GameRenderer::kScreenWidth - 1;
constexpr int64_t kScreenBottom = GameRenderer::kScreenHeight - 1;
// How far past its radius an arc light's fan reaches along the arc.
constexpr float kArcOverreach = 20.0f;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// At most this many areas are relit, each its own pass of the ambient and every light when the
// tiled pass is not used.
constexpr size_t kMaxRelitAreas = 8;
// With the tiled pass only the arcs are drawn per area (and only over the areas they reach).
constexpr size_t kMaxTiledAreas = 24;
// A position beyond this many pixels is off every screen; it also keeps the truncation to int
// defined for any float the game hands in.
constexpr float kFarAway = 1.0e8f;

// Attribute locations of the lighting programs (shaders/deferred.glsl).
constexpr GLuint kPositionLocation = 0, kTexCoordLocation = 1, kColourLocation = 2;
constexpr GLuint kInstanceLightLocation = 3, kInstanceColourLocation = 4;
constexpr int kColourUnit = 0, kNormalUnit = 1, kLumUnit = 2;

std::span<const uint8_t> bytesOf(const void* data, size_t size) { return {static_cast<const uint8_t*>(data), size}; }

// Points the light-vertex attributes of the bound vertex array at `buffer`.
void pointLightVertices(const GLBuffer& buffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id());
    constexpr auto stride = GLsizei(sizeof(LightVertex));
    glEnableVertexAttribArray(kPositionLocation);
    glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(kTexCoordLocation);
    glVertexAttribPointer(kTexCoordLocation, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(kColourLocation);
    glVertexAttribPointer(
        kColourLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(20));
}

// Points the instance attributes of the bound vertex array at `buffer`, one record per instance.
void pointInstances(const GLBuffer& buffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id());
    constexpr auto stride = GLsizei(sizeof(LightInstance));
    for (GLuint location : {kInstanceLightLocation, kInstanceColourLocation}) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(size_t(location - kInstanceLightLocation) * 16));
        glVertexAttribDivisor(location, 1);
    }
}

uint32_t opaqueGrey(float level)
{
    const uint32_t b = ColourF::channelByte(level);
    return 0xFF000000u | b << 16 | b << 8 | b;
}

LightVertex screenVertex(float x, float y, uint32_t colour)
{
    return {x, y, 0.0f, x / float(kScreenRight), y / float(kScreenBottom), colour};
}

} // namespace

DeferredLighting::DeferredLighting() = default;

DeferredLighting::~DeferredLighting()
{
    if (sampler_ != 0)
        glDeleteSamplers(1, &sampler_);
}

bool DeferredLighting::isVisible(const RenderLight& light)
{
    if (!(std::fabs(light.x) < kFarAway) || !(std::fabs(light.y) < kFarAway))
        return false;
    const int64_t x = 2 * int64_t(int32_t(light.x));
    const int64_t y = 2 * int64_t(int32_t(light.y));
    // The square is normalised: a negative radius (arc lights keep theirs) spans the same square.
    const int64_t r = std::llabs(int64_t(light.radius));
    return x + r > 0 && x - r < kScreenRight && y + r > 0 && y - r < kScreenBottom;
}

LightInstance DeferredLighting::makeInstance(const RenderLight& light)
{
    constexpr float k = 1.0f / 255.0f;
    static const float meshScale = 1.0f / std::cos(std::numbers::pi_v<float> / 64.0f);
    const float radius = float(light.radius);
    return {2.0f * light.x, 2.0f * light.y, light.height, radius, float(light.red) * k, float(light.green) * k,
        float(light.blue) * k, radius * meshScale};
}

CircleMesh DeferredLighting::makeCircleMesh(int segments)
{
    CircleMesh mesh;
    if (segments < 3)
        return mesh;
    mesh.vertices.reserve(size_t(segments) + 1);
    mesh.vertices.push_back({0, 0, 0, 0, 0, kWhite});
    for (int k = 0; k < segments; ++k) {
        const float a = float(k) / float(segments) * 2.0f * std::numbers::pi_v<float>;
        const float c = std::cos(a), s = std::sin(a);
        mesh.vertices.push_back({c, s, 0, c, s, kWhite});
    }
    mesh.indices.reserve(size_t(segments) * 3);
    for (int k = 0; k < segments; ++k) {
        mesh.indices.push_back(0);
        mesh.indices.push_back(uint16_t(k + 1));
        mesh.indices.push_back(uint16_t((k + 1) % segments + 1));
    }
    return mesh;
}

ArcFan DeferredLighting::makeArcFan(const RenderLight& light)
{
    ArcFan fan;
    const float cx = 2.0f * light.x, cy = 2.0f * light.y;
    const float radius = float(light.radius);
    const int start = light.startAngle;
    int span = int(light.endAngle) - start;
    if (span > 360)
        span = 360;
    else if (span < -360)
        span = -360;
    const int end = start + span;
    const int sweep = std::abs(span);
    const int na = ArcFan::kOuterVertices * sweep / 360;
    const int nr = ArcFan::kOuterVertices - na;
    const int k = 32 * sweep / 360;
    fan.arcVertices = na;
    fan.rimVertices = nr;

    // t runs from 0 to 1 along a sweep of n vertices; a sweep of one vertex stays at its start.
    auto along = [](int i, int n) { return n > 1 ? float(i) / float(n - 1) : 0.0f; };
    size_t at = 0;
    fan.vertices[at++] = screenVertex(cx, cy, kWhite);
    for (int i = 0; i < na; ++i) {
        const float t = along(i, na);
        const float angle = (float(start) + float(end - start) * t) * kDegrees;
        const float reach = radius + kArcOverreach;
        fan.vertices[at++] = screenVertex(cx + reach * std::cos(angle), cy + reach * std::sin(angle),
            opaqueGrey(std::sin(std::numbers::pi_v<float> * (1.0f - t))));
    }
    for (int j = 0; j < nr; ++j) {
        const float t = along(j, nr);
        const float angle = (float(end) + float(start + 360 - end) * t) * kDegrees;
        // Shrinks toward the centre halfway round and meets the arc's radius at both ends.
        const float reach = radius / (33.0f - 32.0f * std::fabs(2.0f * t - 1.0f)) + float(k);
        fan.vertices[at++] = screenVertex(cx + reach * std::cos(angle), cy + reach * std::sin(angle), 0);
    }
    return fan;
}

void DeferredLighting::createResources()
{
    if (created_)
        return;
    for (GLBuffer& buffer : rotating_)
        if (!buffer.create(GLBuffer::Kind::Vertices, kRotatingBufferBytes, {}, true))
            fatalError("the lighting's vertex buffers cannot be created");
    const LightInstance unused {};
    if (!ambientInstance_.create(GLBuffer::Kind::Vertices, sizeof unused, bytesOf(&unused, sizeof unused)))
        fatalError("the lighting's vertex buffers cannot be created");
    if (!fanArray_.create())
        fatalError("the lighting's vertex arrays cannot be created");
    // The G-buffer is read texel for texel at texel centres: a nearest sampler of its own, whatever
    // filter the targets carry (a software driver reads 8-bit texels through a nearest sampler
    // faster than by texel fetch).
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const auto tiers = LightMeshTier::table();
    for (size_t t = 0; t < tiers.size(); ++t) {
        const CircleMesh mesh = makeCircleMesh(tiers[t].segments);
        if (!meshVertices_[t].create(GLBuffer::Kind::Vertices, mesh.vertices.size() * sizeof(LightVertex),
                bytesOf(mesh.vertices.data(), mesh.vertices.size() * sizeof(LightVertex)))
            || !meshIndices_[t].create(GLBuffer::Kind::Indices, mesh.indices.size() * sizeof(uint16_t),
                bytesOf(mesh.indices.data(), mesh.indices.size() * sizeof(uint16_t)))
            || !meshArrays_[t].create())
            fatalError("the lighting's circle meshes cannot be created");
        meshIndexCounts_[t] = int(mesh.indices.size());
        meshArrays_[t].bind();
        pointLightVertices(meshVertices_[t]);
        meshIndices_[t].bind();
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    created_ = true;
    resetDevice();
}

void DeferredLighting::buildProgram()
{
    const auto source = findEmbeddedShader("deferred");
    if (!source)
        fatalError("the lighting program is not embedded");
    for (size_t technique = 0; technique < programs_.size(); ++technique) {
        Program& p = programs_[technique];
        const bool overEmitted = Technique(technique) == Technique::AmbientOverEmitted;
        const size_t number = overEmitted ? size_t(Technique::Ambient) : technique;
        const std::string define = "#define LIGHT_TECHNIQUE " + std::to_string(number) + "\n"
            + (overEmitted ? "#define EMITTED_IN_TARGET\n" : "") + "#line 1\n";
        if (!p.program.build("deferred " + std::to_string(technique), define + std::string(*source)))
            fatalError("the lighting program: " + p.program.error());
        p.wvp = p.program.uniform("gWvpXf");
        p.view = p.program.uniform("gViewXf");
        p.worldView = p.program.uniform("gWorldViewXf");
        p.lightPos = p.program.uniform("gLightPos");
        p.ambiColor = p.program.uniform("gAmbiColor");
        p.lightColor = p.program.uniform("gLightColor");
        p.atten = p.program.uniform("gAtten");
        p.screenRows = p.program.uniform("gScreenRows");
        p.texelSize = p.program.uniform("gTexelSize");
        p.program.use();
        glUniform1i(p.program.uniform("gColorTexture"), kColourUnit);
        glUniform1i(p.program.uniform("gGBufferTexture"), kNormalUnit);
        glUniform1i(p.program.uniform("gGBuffer2Texture"), kLumUnit);
    }
    glUseProgram(0);
}

void DeferredLighting::resetDevice()
{
    // What the frame kept may not have survived the presentation's change.
    forgetKeptImage();
    // A GL context keeps its programs across every presentation change: built once.
    if (!created_ || programs_[0].program.id() != 0)
        return;
    buildProgram();
}

// GL keeps programs and buffers across every presentation change; nothing to let go. The kept
// image may be gone with the presentation.
void DeferredLighting::onDeviceLost() { forgetKeptImage(); }

void DeferredLighting::forgetKeptImage()
{
    if (drawnPrint_)
        drawnPrint_->valid = false;
}

void DeferredLighting::printFrame(LightPrint& print) const
{
    print.valid = true;
    std::copy(std::begin(ambient_), std::end(ambient_), print.ambient);
    print.multiplier = multiplier_;
    print.view = view_.m;
    print.viewProjection = viewProjection_.m;
    print.points.clear();
    bool lit = false;
    for (const std::vector<LightInstance>& tier : instances_)
        for (const LightInstance& light : tier) {
            print.points.push_back(light);
            lit = lit || light.radius > 0.0f;
        }
    print.tiled = tiled_ && !tiledFailed_ && lit;
    print.arcs = arcs_;
}

void DeferredLighting::relightAreas(
    std::span<const IntRect> changed, bool imageKept, int width, int height, std::vector<IntRect>& areas)
{
    if (!drawnPrint_) {
        drawnPrint_ = std::make_unique<LightPrint>();
        nextPrint_ = std::make_unique<LightPrint>();
    }
    printFrame(*nextPrint_);
    nextPrinted_ = true;
    areas.assign(1, IntRect(0, 0, width, height));
    if (!relightChangesOnly_ || !imageKept || emitted_ != Emitted::Read)
        return;
    // Never overlapping: the light passes add over each area, and a pixel in two would be lit twice.
    lightAreas_.assign(changed.begin(), changed.end());
    if (!changedLightAreas(*drawnPrint_, *nextPrint_, width, height, lightAreas_))
        return;
    if (nextPrint_->tiled) {
        // The tiled pass pays per tile, only the arcs per area: the tiles themselves, joined only
        // where few are wasted.
        tilesOf(lightAreas_, LightTiles::kTilePixels, width, height, areas);
        joinAreas(areas, kMaxTiledAreas);
        return;
    }
    snapToTiles(lightAreas_, LightTiles::kTilePixels, width, height);
    joinAreas(lightAreas_, kMaxRelitAreas);
    areas = lightAreas_;
}

void DeferredLighting::scissorTo(std::span<const IntRect> areas, size_t index) const
{
    const IntRect& a = areas[index];
    if (areas.size() == 1 && a.x0 <= 0 && a.y0 <= 0 && a.x1 >= GameRenderer::kScreenWidth
        && a.y1 >= GameRenderer::kScreenHeight) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // GL counts rows from the bottom.
    glEnable(GL_SCISSOR_TEST);
    glScissor(a.x0, GameRenderer::kScreenHeight - a.y1, a.width(), a.height());
}

void DeferredLighting::setAmbient(float r, float g, float b)
{
    ambient_[0] = r;
    ambient_[1] = g;
    ambient_[2] = b;
}

void DeferredLighting::swapLights()
{
    // The tick's list becomes the frame's as it is (no light is copied); the emptied list of the
    // frame before takes the next tick's lights in the storage it already has.
    std::swap(submitted_, frame_);
    submitted_.clear();
    arcs_.clear();
    for (auto& instances : instances_)
        instances.clear();
    bucketsMade_ = false;
    // One pass: an on-screen point light's instance record is made while the light is at hand.
    for (const RenderLight& light : frame_) {
        if (light.kind == RenderLight::kPoint) {
            const int tier = LightMeshTier::forRadius(light.radius);
            if (tier >= 0 && isVisible(light))
                instances_[size_t(tier)].push_back(makeInstance(light));
        } else if (light.kind == RenderLight::kArc) {
            arcs_.push_back(light);
        }
    }
}

const std::vector<RenderLight>& DeferredLighting::tierLights(int tier) const
{
    if (!bucketsMade_) {
        for (auto& bucket : buckets_)
            bucket.clear();
        for (const RenderLight& light : frame_) {
            const int t = LightMeshTier::forRadius(light.radius);
            if (light.kind == RenderLight::kPoint && t >= 0)
                buckets_[size_t(t)].push_back(light);
        }
        bucketsMade_ = true;
    }
    return buckets_[size_t(tier)];
}

void DeferredLighting::setViewMatrix(const Matrix4& view) { view_ = view; }

void DeferredLighting::setViewProjection(const Matrix4& viewProjection) { viewProjection_ = viewProjection; }

void DeferredLighting::setGBuffer(uint32_t colour, uint32_t normal, uint32_t luminance, Emitted emitted)
{
    gBuffer_[0] = colour;
    gBuffer_[1] = normal;
    // The target drawn onto is never bound for reading as well.
    gBuffer_[2] = emitted == Emitted::Read ? luminance : 0;
    emitted_ = emitted;
}

void DeferredLighting::cullInstances()
{
    for (int t = 0; t < LightMeshTier::kCount; ++t) {
        const std::vector<RenderLight>& bucket = tierLights(t);
        std::vector<LightInstance>& out = instances_[size_t(t)];
        out.clear();
        out.reserve(bucket.size());
        for (const RenderLight& light : bucket)
            if (isVisible(light))
                out.push_back(makeInstance(light));
    }
}

GLBuffer& DeferredLighting::nextBuffer()
{
    nextBuffer_ = (nextBuffer_ + 1) % kRotatingBuffers;
    return rotating_[size_t(nextBuffer_)];
}

void DeferredLighting::bindGBuffer(Technique technique)
{
    Program& p = programs_[size_t(technique)];
    bound_ = &p;
    p.program.use();
    const int units[3] = {kColourUnit, kNormalUnit, kLumUnit};
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + units[i]));
        glBindTexture(GL_TEXTURE_2D, gBuffer_[i]);
        glBindSampler(GLuint(units[i]), sampler_);
    }
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(p.wvp, 1, GL_FALSE, viewProjection_.m.data());
    glUniformMatrix4fv(p.view, 1, GL_FALSE, view_.m.data());
    glUniformMatrix4fv(p.worldView, 1, GL_FALSE, view_.m.data());
    glUniform3f(p.atten, multiplier_, 0.0f, 0.0f);
    glUniform1f(p.screenRows, float(GameRenderer::kScreenHeight));
    glUniform2f(p.texelSize, 1.0f / float(GameRenderer::kScreenWidth), 1.0f / float(GameRenderer::kScreenHeight));
}

void DeferredLighting::drawAmbient()
{
    // Over the whole image: one triangle the vertex shader makes from the vertex numbers. It is
    // drawn through the point lights' vertex arrays (one instance, not read), so the driver sees
    // the same vertex layout as for point lights.
    bindGBuffer(emitted_ == Emitted::Read ? Technique::Ambient : Technique::AmbientOverEmitted);
    glUniform3f(bound_->lightColor, ambient_[0], ambient_[1], ambient_[2]);
    meshArrays_[0].bind();
    pointInstances(ambientInstance_);
    GLDrawStates::note("lighting");
    glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DeferredLighting::drawArcs(const IntRect& area)
{
    bool bound = false;
    for (const RenderLight& light : arcs_) {
        if (!arcLightReach(light, GameRenderer::kScreenWidth, GameRenderer::kScreenHeight).overlaps(area))
            continue;
        if (!bound) {
            bindGBuffer(Technique::Arc);
            fanArray_.bind();
            bound = true;
        }
        GLBuffer& buffer = nextBuffer();
        glUniform4f(bound_->lightPos, 2.0f * light.x, 2.0f * light.y, light.height, float(light.radius));
        glUniform3f(
            bound_->lightColor, float(light.red) / 255.0f, float(light.green) / 255.0f, float(light.blue) / 255.0f);
        const ArcFan fan = makeArcFan(light);
        if (!buffer.write(0, bytesOf(fan.vertices.data(), sizeof fan.vertices)))
            fatalError("an arc light's fan does not fit its vertex buffer");
        pointLightVertices(buffer);
        // 36 triangles from the centre over the 37 outer vertices.
        GLDrawStates::note("lighting");
        glDrawArrays(GL_TRIANGLE_FAN, 0, ArcFan::kVertices);
        draws_.push_back({-1, 1});
    }
    if (bound) {
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void DeferredLighting::drawPointLights()
{
    bool bound = false;
    for (size_t t = 0; t < instances_.size(); ++t) {
        const std::vector<LightInstance>& visible = instances_[t];
        if (visible.empty())
            continue;
        if (!bound) {
            bindGBuffer(Technique::Point);
            bound = true;
        }
        meshArrays_[t].bind();
        // Every visible light is drawn: a bucket larger than one buffer takes several draws.
        size_t first = 0;
        do {
            GLBuffer& buffer = nextBuffer();
            const size_t count = std::min(visible.size() - first, size_t(kInstancesPerDraw));
            if (count == 0)
                break;
            if (!buffer.write(0, bytesOf(visible.data() + first, count * sizeof(LightInstance))))
                fatalError("point lights do not fit their instance buffer");
            pointInstances(buffer);
            GLDrawStates::note("lighting");
            glDrawElementsInstanced(GL_TRIANGLES, meshIndexCounts_[t], GL_UNSIGNED_SHORT, nullptr, GLsizei(count));
            draws_.push_back({int(t), int(count)});
            first += count;
        } while (first < visible.size());
    }
    if (bound) {
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

namespace {

// The tiled programs: unlit and lit base quads onto the back buffer, the same onto the emitted
// target, and added quads; then lit base quads of one and of two light terms, onto each.
constexpr int kTiledUnlit = 0, kTiledLit = 1, kTiledUnlitInTarget = 2, kTiledLitInTarget = 3, kTiledAdded = 4;
constexpr int kTiledLit1 = 5, kTiledLit2 = 6, kTiledLit1InTarget = 7, kTiledLit2InTarget = 8;
constexpr const char* kTiledDefines[] = {
    "#define TILED_BASE\n#define TILED_LIGHTS 0\n",
    "#define TILED_BASE\n#define TILED_LIGHTS 4\n",
    "#define TILED_BASE\n#define EMITTED_IN_TARGET\n#define TILED_LIGHTS 0\n",
    "#define TILED_BASE\n#define EMITTED_IN_TARGET\n#define TILED_LIGHTS 4\n",
    "#define TILED_LIGHTS 4\n",
    "#define TILED_BASE\n#define TILED_LIGHTS 1\n",
    "#define TILED_BASE\n#define TILED_LIGHTS 2\n",
    "#define TILED_BASE\n#define EMITTED_IN_TARGET\n#define TILED_LIGHTS 1\n",
    "#define TILED_BASE\n#define EMITTED_IN_TARGET\n#define TILED_LIGHTS 2\n",
};
static_assert(std::size(kTiledDefines) == 9);

// The light terms a base quad's program adds: as many as it carries with `byCount` (three take
// the program of four, with a light of colour 0), else always four.
int baseTerms(const LightTiles::Quad& quad, bool byCount) { return byCount && quad.count <= 2 ? quad.count : 4; }

} // namespace

bool DeferredLighting::buildTiledProgram(int which)
{
    TiledProgram& p = tiledPrograms_[size_t(which)];
    if (p.program.id() != 0)
        return true;
    if (tiledFailed_)
        return false;
    const auto source = findEmbeddedShader("tiled_lights");
    if (!source
        || !p.program.build("tiled lights " + std::to_string(which),
            kTiledDefines[which] + std::string("#line 1\n") + std::string(*source))) {
        logWarning("The tiled lighting program cannot be built; lights are drawn one by one: "
            + (source ? p.program.error() : std::string("it is not embedded")));
        tiledFailed_ = true;
        return false;
    }
    p.ambient = p.program.uniform("gAmbient");
    p.program.use();
    glUniform1i(p.program.uniform("gColorTexture"), kColourUnit);
    glUniform1i(p.program.uniform("gGBufferTexture"), kNormalUnit);
    glUniform1i(p.program.uniform("gGBuffer2Texture"), kLumUnit);
    glUniform2f(p.program.uniform("gTexelSize"), 1.0f / float(GameRenderer::kScreenWidth),
        1.0f / float(GameRenderer::kScreenHeight));
    glUniform2f(
        p.program.uniform("gScreenSize"), float(GameRenderer::kScreenWidth), float(GameRenderer::kScreenHeight));
    if (tileArray_.id() == 0) {
        const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        if (!tileArray_.create()
            || !tileCorners_.create(GLBuffer::Kind::Vertices, sizeof corners, bytesOf(corners, sizeof corners))) {
            logWarning("The tiled lighting's buffers cannot be made; lights are drawn one by one");
            tiledFailed_ = true;
            return false;
        }
        tileArray_.floatAttribute(tileCorners_, 0, 2, sizeof corners[0], 0);
    }
    return true;
}

bool DeferredLighting::drawTiled(std::span<const IntRect> areas)
{
    // The point lights on screen that light anything; a radius of 0 lights nothing.
    tiledLights_.clear();
    for (const std::vector<LightInstance>& tier : instances_)
        for (const LightInstance& light : tier)
            if (light.radius > 0.0f)
                tiledLights_.push_back(light);
    if (tiledLights_.empty())
        return false;
    const bool inTarget = emitted_ == Emitted::InTarget;
    const int unlit = inTarget ? kTiledUnlitInTarget : kTiledUnlit;
    const int lit = inTarget ? kTiledLitInTarget : kTiledLit;
    const int lit1 = termsByCount_ ? (inTarget ? kTiledLit1InTarget : kTiledLit1) : lit;
    const int lit2 = termsByCount_ ? (inTarget ? kTiledLit2InTarget : kTiledLit2) : lit;
    if (!buildTiledProgram(unlit) || !buildTiledProgram(lit) || !buildTiledProgram(lit1) || !buildTiledProgram(lit2)
        || !buildTiledProgram(kTiledAdded))
        return false;

    if (!tiles_)
        tiles_ = std::make_unique<LightTiles>();
    tiles_->binWithin(tiledLights_, GameRenderer::kScreenWidth, GameRenderer::kScreenHeight, areas, joinTiles_);
    // Every quad of the frame in one upload, the base quads by the terms their program adds; each
    // draw points the instances at its own part.
    std::vector<TileQuadRecord>& records = tileRecords_;
    records.clear();
    const float rows = float(GameRenderer::kScreenHeight);
    size_t baseCounts[3] = {0, 0, 0}; // of one, two and four terms
    const auto put = [&](const std::vector<LightTiles::Quad>& part, int terms) {
        for (const LightTiles::Quad& quad : part) {
            if (&part == &tiles_->base) {
                if (baseTerms(quad, termsByCount_) != terms)
                    continue;
                ++baseCounts[terms == 4 ? 2 : terms - 1];
            }
            TileQuadRecord& record = records.emplace_back();
            record.tile[0] = float(quad.x);
            record.tile[1] = float(quad.y);
            record.tile[2] = float(quad.width);
            record.tile[3] = float(quad.height);
            for (int k = 0; k < quad.count; ++k) {
                const LightInstance& light = tiledLights_[quad.lights[k]];
                // As the light passes hand a light on to their pixels.
                const float words[8] = {light.x + 0.5f, light.y + 0.5f - rows, light.height, 1.0f / light.radius,
                    light.red * multiplier_, light.green * multiplier_, light.blue * multiplier_, 0.0f};
                std::copy(std::begin(words), std::end(words), record.lights[k]);
            }
        }
    };
    put(tiles_->unlit, 0);
    for (int terms : {1, 2, 4})
        put(tiles_->base, terms);
    put(tiles_->added, 4);
    const size_t bytes = records.size() * sizeof(TileQuadRecord);
    if (!tileBuffer_.create(
            GLBuffer::Kind::Vertices, std::max(bytes, tileBuffer_.size()), bytesOf(records.data(), bytes), true))
        return false;

    for (int unit : {kColourUnit, kNormalUnit, kLumUnit}) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, gBuffer_[unit]);
        glBindSampler(GLuint(unit), sampler_);
    }
    glActiveTexture(GL_TEXTURE0);
    tileArray_.bind();
    size_t offset = 0;
    const auto drawQuads = [&](size_t count, int which, int terms) {
        if (count == 0)
            return;
        TiledProgram& p = tiledPrograms_[size_t(which)];
        p.program.use();
        glUniform3f(p.ambient, std::min(ambient_[0], 1.0f), std::min(ambient_[1], 1.0f), std::min(ambient_[2], 1.0f));
        const size_t at = offset * sizeof(TileQuadRecord);
        tileArray_.floatAttribute(tileBuffer_, 1, 4, sizeof(TileQuadRecord), at, 1);
        for (int slot = 0; slot < 2 * LightTiles::kLightsPerQuad; ++slot)
            if (slot < 2 * terms)
                tileArray_.floatAttribute(
                    tileBuffer_, 2 + slot, 4, sizeof(TileQuadRecord), at + 16 + size_t(slot) * 16, 1);
            else
                // Not read by this program: no array left pointing past this draw's records.
                glDisableVertexAttribArray(GLuint(2 + slot));
        GLDrawStates::note("lighting");
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
        draws_.push_back({kTiledDraw, int(count)});
        offset += count;
    };
    // The base quads write every pixel: onto the back buffer as they are, onto the emitted target
    // added to the light already there. Added quads add.
    if (inTarget)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    drawQuads(tiles_->unlit.size(), unlit, 0);
    drawQuads(baseCounts[0], lit1, 1);
    drawQuads(baseCounts[1], lit2, 2);
    drawQuads(baseCounts[2], lit, 4);
    glEnable(GL_BLEND);
    drawQuads(tiles_->added.size(), kTiledAdded, 4);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void DeferredLighting::draw()
{
    const IntRect whole(0, 0, GameRenderer::kScreenWidth, GameRenderer::kScreenHeight);
    draw(std::span(&whole, 1));
}

void DeferredLighting::draw(std::span<const IntRect> areas)
{
    draws_.clear();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    // What the kept image holds after this draw: this frame's lighting when relightAreas made the
    // areas, nothing known otherwise.
    const auto drawn = [this](bool tiled) {
        if (nextPrinted_) {
            nextPrint_->tiled = tiled;
            std::swap(drawnPrint_, nextPrint_);
        } else {
            forgetKeptImage();
        }
        nextPrinted_ = false;
    };
    if (!created_ || programs_[0].program.id() == 0) {
        // Nothing lays the image: it must not show what the framebuffer held before.
        if (emitted_ == Emitted::Read) {
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            for (size_t i = 0; i < areas.size(); ++i) {
                scissorTo(areas, i);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        }
        drawn(false);
        forgetKeptImage();
        return;
    }
    if (areas.empty()) {
        drawn(nextPrinted_ && nextPrint_->tiled);
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);

    // The tiled pass lays the ambient with the point lights, or the ambient goes first alone. Read
    // from the G-buffer, the ambient covers every pixel with its whole sum, so it is written as it
    // is over whatever the framebuffer held (no clear: a full-screen pass saved); over the emitted
    // target it adds to the light there. The light passes after it add. Over part of the image the
    // tiled pass lays the areas (whole tiles, or its quads cut to them) and every other pass runs
    // once per area, scissored to it.
    const bool tiled = tiled_ && drawTiled(areas);
    for (size_t i = 0; i < areas.size(); ++i) {
        scissorTo(areas, i);
        if (!tiled) {
            if (emitted_ == Emitted::Read)
                glDisable(GL_BLEND);
            drawAmbient();
            glEnable(GL_BLEND);
        }
        drawArcs(areas[i]);
        if (!tiled)
            drawPointLights();
    }
    glDisable(GL_SCISSOR_TEST);

    glUseProgram(0);
    for (int unit : {kColourUnit, kNormalUnit, kLumUnit}) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindSampler(GLuint(unit), 0);
    }
    glActiveTexture(GL_TEXTURE0);
    restoreDefaultBlend();
    drawn(tiled);
}
