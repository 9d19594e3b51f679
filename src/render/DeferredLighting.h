#pragma once
// Turns the three G-buffer targets of a frame into the composed 1280x720 image: an ambient pass
// over the screen, then every light of the frame added on top as geometry: arc (cone) lights one
// by one as fans, point lights instanced as circles of three mesh sizes (LightMeshTier). With
// tiled lights on (setTiledLights), the ambient and the point lights are one pass over tiles of the
// screen instead (render/LightTiles.h): every pixel reads the G-buffer once and adds up the lights
// that reach its tile, the same picture up to the rounding of each light's sum. Onto an image kept
// from the frame before, relightAreas() and draw(areas) light only where the picture can differ
// (render/LightChanges.h). Lights
// collect during a tick and are sorted into those lists once per frame. The renderer owns the one
// instance and drives it from the frame. GUI thread only, with the GL context current for the GPU
// calls.

#include "core/IntRect.h"
#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/Matrix4.h"
#include "render/LightMeshTier.h"
#include "render/RenderLight.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One vertex of a light's geometry: position (screen pixels), texture coordinate, ARGB colour.
struct LightVertex
{
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    uint32_t colour = 0;
};
static_assert(sizeof(LightVertex) == 24);

// One point light as its instanced draw reads it: (x, y, height, radius) in screen pixels, then
// the colour from 0 to 1 and the radius that the circle mesh is scaled by.
struct LightInstance
{
    float x = 0, y = 0, height = 0, radius = 0;
    float red = 0, green = 0, blue = 0, meshRadius = 0;
};
static_assert(sizeof(LightInstance) == 32);

// A circle of n segments round the origin: the centre, then n points on the unit circle; n
// triangles from the centre.
struct CircleMesh
{
    std::vector<LightVertex> vertices;
    std::vector<uint16_t> indices;
};

// The triangle fan of one arc light: the centre and 37 outer vertices, the arc first, then the
// rim that closes the circle behind it.
struct ArcFan
{
    static constexpr int kOuterVertices = 37;
    static constexpr int kVertices = kOuterVertices + 1;

    std::array<LightVertex, kVertices> vertices {};
    int arcVertices = 0;
    int rimVertices = 0;
};

struct LightPrint;
struct LightTiles;
struct TileQuadRecord;

class DeferredLighting
{
public:
    static constexpr int kRotatingBuffers = 16;
    static constexpr size_t kRotatingBufferBytes = 8192;
    // Instances one rotating buffer holds: one instanced draw.
    static constexpr int kInstancesPerDraw = int(kRotatingBufferBytes / sizeof(LightInstance));
    static constexpr float kInitialAmbient = 128.0f;

    // The tier of a draw of tiled lights' quads (`instances` is their count).
    static constexpr int kTiledDraw = -2;

    // One draw of the last frame's light passes, for tests and statistics: an arc fan (tier -1),
    // one instanced draw of a tier's mesh or one of tiles (kTiledDraw).
    struct Draw
    {
        int tier = -1;
        int instances = 1;
    };

    DeferredLighting();
    ~DeferredLighting();
    DeferredLighting(const DeferredLighting&) = delete;
    DeferredLighting& operator=(const DeferredLighting&) = delete;

    // Builds the buffers, meshes and programs once the context exists; any that cannot be made
    // ends the program.
    void createResources();
    void resetDevice();
    void onDeviceLost();

    // Callers pass 0 to 1; the ambient pass uses at most 1 per channel.
    void setAmbient(float r, float g, float b);
    void setMultiplier(float multiplier) { multiplier_ = multiplier; }
    // Whether the ambient and the point lights are drawn in one pass over tiles of the screen
    // (when any point light is on screen); off, each light is drawn over its own circle.
    void setTiledLights(bool on) { tiled_ = on; }
    bool tiledLights() const { return tiled_; }
    // Whether a tile of the tiled pass holding one or two lights is lit by a program that adds only
    // that many light terms (the same picture: the terms left out add exactly nothing); off, every
    // lit tile's program adds four.
    void setLightTermsByCount(bool on) { termsByCount_ = on; }
    // Whether neighbouring tiles of the tiled pass that hold the same lights are drawn as one quad
    // (LightTiles::binWithin): the same terms added to the same pixels, in fewer, larger quads.
    void setJoinLightTiles(bool on) { joinTiles_ = on; }
    // Whether the frame keeps the lit image between frames and asks relightAreas() where to light
    // it again (the frame runner keeps the image); off, every frame lights the whole image.
    void setRelightChangesOnly(bool on) { relightChangesOnly_ = on; }
    bool relightChangesOnly() const { return relightChangesOnly_; }
    // Light positions are view pixels (the renderer has taken the camera off), doubled when drawn.
    void addLight(const RenderLight& light) { submitted_.push_back(light); }
    // Takes this tick's lights as the frame's: makes the arc list and the instance records of the
    // point lights on screen (tierInstances), dropping kinds other than point and arc and point
    // lights of negative radius, and starts an empty submit list. Costs one pass over the lights
    // and no allocation once the lists have grown to the frame's size.
    void swapLights();
    void setViewMatrix(const Matrix4& view);
    void setViewProjection(const Matrix4& viewProjection);
    // Where the frame's emitted light is when draw() runs: in the G-buffer's third target, to be
    // read and laid over every pixel of the framebuffer drawn onto (whatever it held), or already
    // in the framebuffer drawn onto (the emitted target itself), so the ambient pass adds only the
    // reflected light and reads one target instead of two.
    enum class Emitted
    {
        Read,
        InTarget,
    };
    // G-buffer textures 0, 1 and 2 (GL names); with Emitted::InTarget, `luminance` is the target
    // drawn onto and is never bound for reading.
    void setGBuffer(uint32_t colour, uint32_t normal, uint32_t luminance, Emitted emitted = Emitted::Read);
    // Draws into the bound framebuffer (any, or the emitted target, as setGBuffer said); leaves
    // straight alpha blending set. Onto any framebuffer but the emitted target, the tiled pass or
    // the ambient pass writes every pixel once, whatever it held, and the light passes add onto it.
    void draw();
    // Where this frame must light an image that holds the picture of the last draw(areas) (when
    // `imageKept`) so that it becomes this frame's picture: `changed` (where the G-buffer differs
    // from the one that picture was lit from; the whole target when drawn whole) and the reach of
    // every light that moved, came, went or changed, old and new; the whole image when the ambient,
    // multiplier, matrices or pass changed, the image was not kept, or the saving is off. Whole
    // tiles of the tiled pass; areas that never overlap. Called after setGBuffer and the matrices,
    // before draw(areas); width x height is the image's size.
    void relightAreas(
        std::span<const IntRect> changed, bool imageKept, int width, int height, std::vector<IntRect>& areas);
    // Lights only `areas` (pixels, rows from the top, as relightAreas made them: none overlapping)
    // of the bound framebuffer, which must not be the emitted target; pixels elsewhere keep what
    // they held. No areas: nothing drawn.
    void draw(std::span<const IntRect> areas);
    // The image kept by the frame no longer holds the last draw's picture (a device reset).
    void forgetKeptImage();

    // The culled instances of one tier's bucket, in bucket order; made by swapLights(), or made
    // again from the buckets by cullInstances().
    void cullInstances();
    const std::vector<LightInstance>& tierInstances(int tier) const { return instances_[size_t(tier)]; }

    const float* ambient() const { return ambient_; }
    float multiplier() const { return multiplier_; }
    const std::vector<RenderLight>& submittedLights() const { return submitted_; }
    const std::vector<RenderLight>& arcLights() const { return arcs_; }
    // The frame's point lights of one tier, in submission order, on screen or not. Made at the
    // first call after a swap: the drawing needs only the instance records.
    const std::vector<RenderLight>& tierLights(int tier) const;
    const std::vector<Draw>& lastDraws() const { return draws_; }

    // Whether a light's square round its doubled position overlaps the 1280x720 screen (edges
    // that only touch do not count). Positions are truncated to whole pixels before doubling.
    static bool isVisible(const RenderLight& light);
    static LightInstance makeInstance(const RenderLight& light);
    static CircleMesh makeCircleMesh(int segments);
    // The fan of an arc light. A span of more than 360 degrees is cut to 360 (the fan has room for
    // no more); an arc or rim of one vertex puts it at the start of its sweep.
    static ArcFan makeArcFan(const RenderLight& light);

private:
    // The lighting techniques, one program each, by their effect names; the ambient pass has a
    // second program for an image drawn onto the emitted target.
    enum class Technique : int
    {
        Ambient = 0, // "ambient_pass"
        Arc = 1, // "normal_mapping"
        Point = 2, // "inst_normal_mapping"
        AmbientOverEmitted = 3, // "ambient_pass" onto the emitted light
    };
    struct Program
    {
        GLProgram program;
        int wvp = -1, view = -1, worldView = -1, lightPos = -1, ambiColor = -1, lightColor = -1, atten = -1;
        int screenRows = -1, texelSize = -1;
    };

    void buildProgram();
    void bindGBuffer(Technique technique);
    void drawAmbient();
    GLBuffer& nextBuffer();
    // The arcs that reach into `area` (pixels, rows from the top).
    void drawArcs(const IntRect& area);
    void drawPointLights();
    // The ambient and the point lights in one pass over tiles; false (nothing drawn) when no point
    // light is on screen or the pass's programs cannot be built.
    bool drawTiled(std::span<const IntRect> areas);
    // Sets the scissor on one area of a partial draw; none for a whole one.
    void scissorTo(std::span<const IntRect> areas, size_t index) const;
    // Makes `print` this frame's lighting as draw() would light it.
    void printFrame(LightPrint& print) const;
    struct TiledProgram
    {
        GLProgram program;
        int ambient = -1;
    };
    // One of the tiled programs (DeferredLighting.cpp), built at its first use.
    bool buildTiledProgram(int which);

    bool created_ = false;
    std::array<Program, 4> programs_; // by Technique
    Program* bound_ = &programs_[0]; // the technique bindGBuffer chose last
    // The nearest sampler the G-buffer is read through.
    uint32_t sampler_ = 0;
    GLVertexArray fanArray_;
    std::array<GLVertexArray, LightMeshTier::kCount> meshArrays_;
    std::array<GLBuffer, LightMeshTier::kCount> meshVertices_, meshIndices_;
    std::array<int, LightMeshTier::kCount> meshIndexCounts_ {};
    std::array<GLBuffer, kRotatingBuffers> rotating_;
    // The ambient pass's one instance record (zeros, never read): written once.
    GLBuffer ambientInstance_;
    int nextBuffer_ = 0;

    uint32_t gBuffer_[3] = {0, 0, 0};
    Emitted emitted_ = Emitted::Read;
    Matrix4 view_ = Matrix4::identity();
    Matrix4 viewProjection_ = Matrix4::identity();
    std::vector<RenderLight> submitted_;
    // The lights of the frame the last swap took, as they were submitted.
    std::vector<RenderLight> frame_;
    std::vector<RenderLight> arcs_;
    // tierLights' lists of frame_, made when first asked for.
    mutable std::array<std::vector<RenderLight>, LightMeshTier::kCount> buckets_;
    mutable bool bucketsMade_ = false;
    std::array<std::vector<LightInstance>, LightMeshTier::kCount> instances_;
    std::vector<Draw> draws_;
    float ambient_[3] = {kInitialAmbient, kInitialAmbient, kInitialAmbient};
    float multiplier_ = 1.0f;

    bool tiled_ = false;
    // Set when the tiled programs failed to build: the frames fall back to the light passes.
    bool tiledFailed_ = false;
    std::array<TiledProgram, 9> tiledPrograms_;
    bool termsByCount_ = false;
    bool joinTiles_ = false;
    GLVertexArray tileArray_;
    GLBuffer tileCorners_, tileBuffer_;
    std::vector<LightInstance> tiledLights_;
    std::unique_ptr<LightTiles> tiles_;
    std::vector<TileQuadRecord> tileRecords_;

    bool relightChangesOnly_ = false;
    // The lighting of the last draw into the kept image, and this frame's (made by relightAreas).
    std::unique_ptr<LightPrint> drawnPrint_, nextPrint_;
    bool nextPrinted_ = false;
    std::vector<IntRect> lightAreas_;
};
