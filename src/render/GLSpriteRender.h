#pragma once
// The OpenGL sprite render: draws a layer's batches into the bound G-buffer, one instanced draw of
// the unit quad per batch, with its kind's program, the batch texture and its normal and luminance
// companions. When the bound framebuffer has a depth buffer, what a later batch's opaque sprites
// cover (render/SpriteOccluders.h) is marked in it first, and the earlier batches' fragments there
// fail the depth test before they are shaded: the same picture for less shading. The marks are
// made only within the rectangle of the batches that read them (not the kept blocks, nor records
// already cut to what shows); elsewhere the depth buffer keeps stale values nothing reads. All
// instance records of a layer go to the GPU in one upload per draw, in one layout for every
// technique, into a stream buffer that grows to the largest frame and is then reused. What is kept
// between frames (the kept blocks' pictures, the quiet bottom, where a draw has to draw again) is
// KeptPictures'; this class draws. Owned by the renderer; GUI thread with the GL context current
// for everything but the submissions, also while it is destroyed.

#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/GLTexture.h"
#include "platform/gl/Matrix4.h"
#include "render/GLResettableRenderer.h"
#include "render/KeptPictures.h"
#include "render/SpriteOccluders.h"
#include "render/SpriteRenderQueue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class GLTextureManager;

// The projection of the world rectangle (left, top, width, height) onto a target of targetWidth x
// targetHeight pixels, y downward. The quarter-pixel rule of the add calls assumes pixel centres
// at integer coordinates; GL samples them at half-integers, so the projection shifts everything by
// half a target pixel and a sprite covers exactly its pixels, each sampled inside its texel.
Matrix4 targetProjection(float left, float top, float width, float height, int targetWidth, int targetHeight);

class GLSpriteRender : public SpriteRenderQueue, public GLResettableRenderer
{
public:
    // The cell size every tile technique draws ("tileSheetParam".y).
    static constexpr float kTileCellPixels = 32.0f;

    // How a batch's instance records are found in the layer's stream buffer.
    enum class InstanceBinding
    {
        // Base instances where the context has them (GL 4.2 or ARB_base_instance), else pointers.
        Automatic,
        // The instance attributes point at the start of the stream once and a batch is selected by
        // its first instance. The vertex layout a driver sees never changes, so it builds its
        // vertex fetch once.
        BaseInstance,
        // The attributes are pointed at each batch before it is drawn (any GL 3.3 context). Mesa,
        // for one, stops treating the records as one interleaved buffer once a vertex array has
        // been re-pointed a few times, and builds its vertex fetch a second time.
        Pointers,
    };

    // Draws through `camera`'s view with the textures of `textures`; both are borrowed and
    // outlive the render. Without a texture manager every sprite draws transparent.
    GLSpriteRender(
        const BasicCamera* camera, GLTextureManager* textures, InstanceBinding binding = InstanceBinding::Automatic);
    ~GLSpriteRender() override;

    // Projection over (0, 0, width, height): positions are already relative to the camera.
    void setView(float x, float y, float width, float height) override;
    void draw(int layer) override;
    // The submitted sprites become the ones drawn, less the complex records that lay nothing
    // (dropClearRecords) in every layer but the HUD's while the saving is on.
    void swapBuffers() override;

    // Whether a layer drawn into a framebuffer with depth skips what later opaque sprites cover
    // (on unless the renderer's savings say otherwise).
    void setSkipHidden(bool on) { skipHidden = on; }
    // Whether the complex records of a scene layer are cut to what later opaque sprites leave
    // visible before they are drawn, so their hidden parts are neither rasterised nor blended (on
    // unless the renderer's savings say otherwise). Upright, unmirrored records only.
    void setTrimHidden(bool on) { trimHidden = on; }
    // Whether, so, a large sprite that is not opaque whole hides what lies under the opaque parts
    // of its frame, and the records of a batch are cut where its later records hide them, as a
    // later batch's would (on unless the renderer's savings say otherwise).
    void setOpaqueParts(bool on) { opaqueParts = on; }
    // Whether the complex records that lay nothing are dropped as the sprites are swapped in, so
    // they are neither drawn nor counted as changes (on unless the renderer's savings say
    // otherwise).
    void setDropClearSprites(bool on) { dropClearSprites = on; }
    // Whether a scene layer drawn onto a target that still holds its last picture is drawn again
    // only where its batches changed (changedArea; on unless the renderer's savings say otherwise).
    // While it is, the layer's quiet bottom (its first batches, which changed little for a while:
    // QuietBottom) is drawn apart into a kept picture of its own, drawn again only where those
    // batches changed, and the changed areas are filled from it with only the batches above drawn
    // over them; a kept block's picture drawn afresh is drawn again only where its sprites differ
    // from the ones it holds whole (a tile chunk whose one cell changed costs that cell); and a
    // sprite that only moved (upright, unmirrored, the same frame and colour) counts as changed
    // only on the pixels whose centres the bands where its sampled texel can differ pass
    // (movedRecordChanges), not its whole rectangle (a body over rows of equal texels that bobs by
    // less than a texel changes a row or none).
    void setRedrawChangesOnly(bool on) { pictures.setRedrawChangesOnly(on); }
    // The target rectangles holding every pixel where this frame's batches of `layer` can differ
    // from the ones the last draw of that layer drew: their records, texture, technique, blend or
    // place in the list changed, a kept picture is drawn afresh, or they are text or use a texture
    // written outside the texture manager. The whole target when the target was not kept, the
    // view or any texture's texels changed since, the last draw of the layer did not finish, or
    // the saving is off, or the areas would cover more than half of it; none when nothing
    // changed. Joined so that they do not overlap, at most KeptPictures::kMaxChangedAreas
    // (kMaxSceneAreas for a scene layer, whose moved sprites count their bands). The draw of the layer that
    // follows draws those areas only, each with the scissor on it, and makes this frame's batches
    // the ones drawn.
    void changedAreas(int layer, int width, int height, bool targetKept, std::vector<IntRect>& areas) override
    {
        pictures.changedAreas(layer, width, height, targetKept, areas);
    }
    // The HUD layer (kSpriteHudLayer) is matched the same way when the frame keeps the HUD's
    // picture on a target of its own, whatever the saving above says; its text batches count as
    // changed only when the glyph atlas' texels were written since.
    // After changedAreas of the HUD layer: target rectangles that do not overlap and hold every
    // pixel its records cover, made of the KeptPictures::kCoverCell-square cells their rectangles
    // meet (the whole target for any other layer or before changedAreas).
    void coveredAreas(int layer, int width, int height, std::vector<IntRect>& areas) const override
    {
        pictures.coveredAreas(layer, width, height, areas);
    }
    // The joined areas when the last changedAreas answered the whole target for covering more than
    // half of it.
    bool finerChangedAreas(std::vector<IntRect>& areas) const override { return pictures.finerChangedAreas(areas); }
    // Whether the draw to come fills every pixel of the areas changedAreas answered itself (from
    // the quiet bottom's picture), so they need no clearing first.
    bool fillsChangedAreas(int layer) const override { return pictures.fillsChangedAreas(layer); }
    // What is kept between frames: the areas the draw to come draws, the quiet bottom, the kept
    // blocks' pictures.
    const KeptPictures& keptPictures() const { return pictures; }
    // The occluders the last draw() found (none when it skipped and cut nothing); with a quiet
    // bottom drawn apart, the bottom's (which hide only bottom batches) and then the others'.
    const std::vector<Occluder>& lastOccluders() const { return occluders; }

    // Compiles the programs of the seven techniques (three, shared by kind) and makes the quad, the
    // stream buffer and the fallback textures; a program that does not compile ends the program.
    void createResources(int width, int height) override;
    void onDeviceReset(int width, int height) override;
    // The kept pictures go with the context's objects; every kept block is drawn afresh.
    void onDeviceLost() override;

    // Draws once each combination of program, blending, depth test, target formats and texture
    // formats that draw() can draw with, into small targets of its own: a driver that builds its
    // shading code for each such combination the first time it meets one (a software driver
    // compiles for tens of milliseconds) builds them all now, not in the middle of play (the first
    // depth-tested particles, the first kept picture of another size). Touches no target the frame
    // draws into; leaves the GL state as draw() expects it (no framebuffer of its own bound).
    // The combinations are numbered in the order frames need them (the G-buffer's, the HUD's, then
    // the depth marks' and the kept pictures'); only those numbered [first, first + count) are
    // drawn, so that the work can be spread over frames. Returns how many there are in all (0 when
    // there is nothing to draw them with).
    size_t warmDrawStates(size_t first = 0, size_t count = SIZE_MAX);

    const Matrix4& projection() const { return viewProjection; }
    // The binding chosen at createResources (Automatic resolved).
    InstanceBinding instanceBinding() const { return binding; }
    // Instanced draws made by the last draw().
    int drawCallsLastFrame() const { return drawCalls; }
    // Bytes held by kept pictures (three targets each); bounded by kKeptSlots pictures of at most
    // kMaxKeptPicture squared.
    size_t keptPictureBytes() const { return pictures.pictureBytes(); }

private:
    // A compiled program with its uniforms, one per kind of technique (text, complex, tile, and
    // complex with nothing turned or overlaid): the techniques of a kind differ only in their
    // overlay and flat normal, which are uniforms. A software driver compiles each program for the
    // CPU at its first draw, and a first frame draws most kinds.
    static constexpr int kKindCount = 4;
    struct Program
    {
        GLProgram program;
        int viewProj = -1, tileSheetParam = -1, normalFlipOK = -1, additive = -1, flatNormal = -1, overlay = -1,
            direct = -1, depth = -1;
        // What was last set on this program within one draw, so unchanged values are not sent.
        std::array<float, 4> lastTileSheetParam {};
        int lastNormalFlipOK = -1, lastAdditive = -1, lastFlatNormal = -1, lastOverlay = -1, lastDirect = -1;
        float lastDepth = -2.0f;
        bool viewProjSet = false;
    };
    // The program (by kind) and the uniforms that draw a technique.
    struct Technique
    {
        int kind = 0;
        bool flatNormal = false, overlay = false;
    };

    // What one texture hash resolves to, cached for the length of one draw.
    struct ResolvedTexture
    {
        uint32_t hash = 0;
        bool valid = false;
        uint32_t colour = 0, normalHash = 0, lumHash = 0;
        float width = 1024, height = 1024;
    };
    // A batch of the layer being drawn, where its records are in the stream and whether any of them
    // is turned.
    struct PlacedBatch
    {
        const BaseRenderList* batch = nullptr;
        size_t offset = 0;
        bool turned = false;
        // The records drawn: the batch's own, or what is left of them once hidden parts are cut.
        const uint8_t* records = nullptr;
        uint32_t count = 0;
        size_t trimmedAt = 0;
    };
    // Trackers of one run of batches: state is only changed when it differs from what was set last.
    struct DrawState
    {
        int lastKind = -1;
        int lastBlend = -1;
        uint32_t lastColour = 0, lastNormal = 0, lastLum = 0;
        bool colourBound = false, normalBound = false, lumBound = false;
        bool depthTest = false;
        std::array<ResolvedTexture, 16> cache {};
    };
    static constexpr size_t kKeptRectsPerDraw = 128;
    // What hides what within one run of batches drawn together: the occluders of its batches (which
    // hide only earlier batches of the run), the batches that read the depth marks, the rectangle
    // holding those, the first of them (-1: no marks made) and the last batch with an occluder.
    struct Hiding
    {
        std::vector<Occluder> occluders;
        std::vector<bool> depthReaders;
        ViewRect readersReach;
        long firstReader = -1;
        long lastHiding = -1;
    };
    // A run of batches [from, to) of the layer, the first of its placed batches, and whether it
    // marks what is hidden in its target's depth buffer.
    struct Run
    {
        size_t from = 0, to = 0, firstPlaced = 0;
        bool depthMarks = false;
        Hiding hiding;
    };

    // Points the instance attributes at the stream record at byte `offset`; the vertex array and
    // the stream are bound.
    static void pointInstances(size_t offset);
    // Finds the occluders of the run's batches (run.hiding.occluders and lastHiding: the index of
    // the last batch with an occluder, or -1 when nothing is hidden).
    void findOccluders(const BatchList& batches, Run& run);
    // Appends what a kept block laid as it is hides (its picture's opaque rectangles, within the
    // covered rectangles laid), as occluders of batch `index`.
    void appendKeptOccluders(const KeptBlockBatch& kept, uint32_t index, std::vector<Occluder>& out) const;
    // Finds which batches read the depth marks (depthReaders; kReach: the view rectangle holding
    // them, firstReader: the first, -1 for none): those before the last batch with an occluder
    // that are neither kept blocks, laid without the depth test, nor cut beforehand with every
    // record cuttable, which leaves nothing hidden to reject.
    // Readers whose marks would not pay (marksPay) read none: firstReader is -1 then.
    void findDepthReaders(const BatchList& batches, Run& run) const;
    // Whether the readers' fragments the marks would reject are worth clearing and marking their
    // rectangle: at least 1 / kMarksPayback of its pixels.
    bool marksPay(const BatchList& batches, const Hiding& hiding) const;
    // Clearing and marking a pixel costs about a third of shading a reader's fragment into the
    // three targets (measured on the software driver: marks over three quarters of the screen that
    // rejected an eighth of it made the frame dearer, marks over a twentieth that rejected a tenth
    // cheaper).
    static constexpr double kMarksPayback = 3.0;
    // Marks the occluders found in the bound depth buffer, only where a batch reads them: the
    // occluders of batches after the first reader, cut to the readers' rectangle, over a depth
    // buffer cleared within it (and within `area`, the pass's scissor, when given). Answers the
    // index of the last batch with an occluder marked, or -1 when nothing is (and nothing was
    // drawn).
    long markOccluders(size_t batchCount, const IntRect* area, const Hiding& hiding);
    // Sets the state a run of batches starts from and forgets the trackers.
    void beginSprites(DrawState& state);
    // Draws one batch through `projection`, testing the depth at `depth` when given; false when its
    // texture is not made yet.
    bool drawBatch(
        const PlacedBatch& placed, const Matrix4& projection, int direct, DrawState& state, const float* depth);
    // Draws a kept block's sprites (the placed batches from `next` on, which it steps past) into its
    // picture, unless the picture already holds that fill; the bound target is restored. With its
    // `print` in the draw's prints, only where they changed (KeptPictures::beginRefill).
    void fillKept(const KeptBlockBatch& kept, size_t& next, const BatchPrint* print);
    // Lays the covered rectangles of a kept block's picture onto the bound target.
    void layKept(const KeptBlockBatch& kept);
    // Builds the kept block program and its buffers, once.
    void makeKeptResources();
    // Draws a run of batches onto the bound target: whole (no areas) or once for each area with
    // the scissor on it, skipping the batches wholly outside it.
    void drawRun(const BatchList& batches, const Run& run, std::span<const IntRect> areas, int direct);
    // Draws afresh the kept pictures of a run none of whose pixels is drawn.
    void fillRunPictures(const BatchList& batches, const Run& run);
    // ---- Steps of draw().
    // The runs of the layer (the quiet bottom's first `bottom` batches and those above, or the
    // whole layer in the first), what hides what in each, and every record placed for the upload;
    // answers the bytes placed.
    size_t placeRuns(const BatchList& batches, size_t bottom, bool direct, bool targetDepth);
    // Places a batch's records after those placed before (cut to what shows where it trims).
    void placeBatch(const BaseRenderList& batch, size_t index, long lastHiding, size_t& total);
    // Writes every placed record into the stream buffer; false when GL cannot.
    bool uploadInstances(size_t total);
    // Draws the bottom's batches into its picture where they changed, fills the target's `areas`
    // (none: whole) from it, and draws the batches above over them.
    void drawOverBottom(const BatchList& batches, std::span<const IntRect> areas, uint32_t target, int direct);
    // Leaves the GL state as a draw found it.
    void endDraw();

    GLTextureManager* textureManager = nullptr;
    InstanceBinding binding = InstanceBinding::Automatic;
    int renderWidth = 1280, renderHeight = 720;
    Matrix4 viewProjection = Matrix4::identity();
    std::array<Technique, kSpriteTechniqueCount> techniques;
    // The quad and the instance attributes, in one layout for every technique.
    GLVertexArray vertexArray;
    std::array<Program, kKindCount> programs;
    GLBuffer quadVertices, quadIndices, stream;
    std::vector<PlacedBatch> placedBatches;
    GLProgram keptProgram;
    GLBuffer keptCorners;
    GLVertexArray keptArray;
    std::vector<float> keptVertices;
    bool keptMade = false;
    // Bound when a batch names a texture that does not exist (yet): transparent colour, a flat
    // normal, no luminance.
    GLTexture noColour, flatNormal, noLuminance;
    uint32_t sampler = 0;
    bool resourcesMade = false;
    int drawCalls = 0;
    bool skipHidden = true;
    bool trimHidden = true;
    bool opaqueParts = true;
    bool dropClearSprites = true;
    // What is kept between frames, and where the coming draw of a layer draws.
    KeptPictures pictures;
    std::vector<uint8_t> trimmedRecords;
    // The occluder pass: its program and the rectangles' vertices, reused frame to frame.
    GLProgram occluderProgram;
    int occluderViewProj = -1;
    GLVertexArray occluderArray;
    GLBuffer occluderVertices;
    std::vector<Occluder> occluders;
    std::vector<float> occluderCorners;
    // The bottom run and the one over it (or the whole layer in the first).
    std::array<Run, 2> runs;
};
