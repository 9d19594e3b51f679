#pragma once
// What the sprite render keeps between frames, and where a frame has to draw again.
//
// The model. A scene layer is drawn into a G-buffer that the frame keeps from one frame to the
// next. Before the layer is drawn, its batches are printed (LayerPrint: each batch's records,
// texture, technique, blend and bounds) and set against the prints of the layer's last finished
// draw; the target pixels where the two can differ are the change areas, and the draw clears and
// draws those alone, a pass each. Besides the G-buffer this keeps
// - the kept blocks' pictures: a block's sprites (a tile chunk) drawn once into a picture of its
//   own, then laid as it is frame after frame; drawn afresh, a picture is drawn again only where
//   its sprites differ from the ones it holds whole;
// - the quiet bottom: the layer's first batches, which changed little for a while (QuietBottom),
//   drawn apart into a G-buffer of their own, again only where they changed; a change area is
//   copied from it and only the batches above the bottom are drawn over it;
// - the HUD layer's last prints and its cover, for the frame's kept HUD picture.
// Whatever it cannot vouch for (another target size or view, a texture's texels changed, a draw
// that did not finish, a lost device) makes the whole target the one change area. GLSpriteRender
// owns it and draws the sprites; GUI thread, with the GL context current for the pictures.

#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/Matrix4.h"
#include "render/LayerChanges.h"
#include "render/SpriteOccluders.h"
#include "render/SpriteRenderQueue.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class GLTextureManager;

// The pixels (rows from the top) of a width x height target that a rectangle drawn through
// `projection` covers, out to whole pixels with one to spare on every side: the quarter-pixel
// rule and rounding never reach past it. A rectangle marked byCentres (a moved sprite's band where
// its texels step) holds only the pixels whose centres it reaches, a rounding's hair to spare
// (none when it passes between centres): a step that moved by a hair passed no pixel centre in
// most frames.
IntRect pixelsThrough(const Matrix4& projection, const ViewRect& r, int width, int height);

class KeptPictures
{
public:
    using BatchList = SpriteRenderQueue::BatchList;

    // At most this many areas are drawn again (each is one more pass over the layer's batches).
    static constexpr size_t kMaxChangedAreas = 6;
    // A scene layer's areas may be more: a body that only moved changes thin bands a few rows
    // apart (movedRecordChanges), which joined down to a few would be the strip between them again,
    // and a pass over a thin band costs little (measured on the software driver: the title's
    // G-buffer drawn again over ~135k pixels instead of ~195k).
    static constexpr size_t kMaxSceneAreas = 16;
    // The HUD's cover is made of cells of this side.
    static constexpr int kCoverCell = 16;
    // The quiet bottom holds the first batches whose changes stay within this share (one in so
    // many) of the target: drawn again there, and saved wherever else the layer changed.
    static constexpr int64_t kQuietChangeShare = 8;

    // A kept block's picture: three targets like the G-buffer's, and the fill drawn into them.
    struct Picture
    {
        GLFramebuffer target;
        uint64_t fill = 0;
        // Drawn with every texture it samples made (none still loading).
        bool whole = false;
        // The rectangles its sprites cover whole (block positions): where the laid picture hides
        // what lies under it.
        std::vector<Occluder> hides;
        // The block's size it was drawn at and the texture manager's content generation then.
        int32_t blockWidth = 0, blockHeight = 0;
        uint64_t generation = 0;
    };

    // `queue` is the render whose draw lists are compared and whose kept blocks' pictures these
    // are; `textures` (may be null) tells texture contents and opacity. Both outlive this.
    KeptPictures(SpriteRenderQueue& queue, GLTextureManager* textures);

    // Whether a scene layer is drawn again only where it changed (off: always whole).
    void setRedrawChangesOnly(bool on);
    // Whether the render can draw (its GL objects made): until it can, every layer is drawn whole
    // and nothing is printed.
    void setReady(bool on) { ready = on; }
    // The projection the layers are drawn through and the size of the target they are drawn onto.
    void setView(const Matrix4& projection, int targetWidth, int targetHeight);

    // ---- Where the coming draw of a layer draws (see GLSpriteRender::changedAreas).
    void changedAreas(int layer, int width, int height, bool targetKept, std::vector<IntRect>& areas);
    void coveredAreas(int layer, int width, int height, std::vector<IntRect>& areas) const;
    bool finerChangedAreas(std::vector<IntRect>& areas) const;
    bool fillsChangedAreas(int layer) const { return printsLayer == layer && nextBottom > 0; }
    // The areas the last changedAreas of a scene layer gave the draw to come (empty: the whole
    // target).
    const std::vector<IntRect>& areasToDraw() const { return drawAreas; }
    // How many first batches the draw to come draws into the quiet bottom's picture (0: none), and
    // the parts of that picture it draws again (none when nothing there changed).
    size_t quietBottom() const { return nextBottom; }
    const std::vector<IntRect>& bottomAreasToDraw() const { return baseAreas; }
    // The parts of kept pictures the last draw drew again in part, in picture pixels (rows from
    // the top), those of each such picture in turn; none when it drew every picture whole or none.
    const std::vector<IntRect>& pictureAreasDrawn() const { return pictureAreas; }

    // ---- A draw of a layer: begun, then finished once every batch is drawn. Until it finishes,
    // what the layer last drew is not known (a draw cut short leaves the target unknown).
    struct Draw
    {
        int layer = -1;
        bool hud = false;
        // Whether changedAreas printed the batches for this draw.
        bool printed = false;
        // The quiet bottom's bound for this draw (0: none), and the areas of the target it draws
        // (none: the whole target).
        size_t bottom = 0;
        std::span<const IntRect> areas;
        uint64_t generation = 0;
    };
    Draw beginDraw(int layer, bool hud, size_t batchCount);
    void finishDraw(const Draw& draw);
    // The print of batch `index` of the scene draw under way (null when it is not printed).
    const BatchPrint* printOf(size_t index) const;
    // The target pixels each batch of the printed draw covers (one spare round them); empty when
    // the draw is not printed.
    const std::vector<IntRect>& batchPixels() const { return batchPixels_; }

    // ---- Kept blocks' pictures.
    // The picture a block laid as it is shows (null when its slot does not hold the block's fill).
    const Picture* laid(const KeptBlockBatch& kept) const;
    // Drawing a block's picture afresh: beginRefill binds the picture (after saving the bound
    // target, viewport and scissor) and tells the passes: one over the whole picture, cleared, or
    // one for each part where its sprites changed, each cleared and scissored by beginRefillPass.
    // finishRefill restores what was bound and records the fill. False from beginRefill: nothing
    // to draw (the slot already holds the fill, or no picture can be made).
    struct Refill
    {
        Picture* picture = nullptr;
        Matrix4 projection = Matrix4::identity();
        // Drawn again in parts (pictureParts; none when nothing changed) or whole.
        bool inParts = false;
        size_t passes = 1;
        uint64_t generation = 0;
        int previous = 0;
        std::array<int, 4> viewport {}, scissorBox {};
        bool scissored = false;
    };
    bool beginRefill(const KeptBlockBatch& kept, const BatchPrint* print, Refill& refill);
    void beginRefillPass(const Refill& refill, const KeptBlockBatch& kept, size_t pass) const;
    void finishRefill(const KeptBlockBatch& kept, Refill& refill, bool complete);

    // ---- The quiet bottom's picture: three targets and a depth buffer, like the G-buffer.
    const GLFramebuffer& bottomPicture() const { return bottomPicture_; }
    GLFramebuffer& bottomPicture() { return bottomPicture_; }
    // Copies the bottom's picture onto the bound G-buffer `target` within `areas` (none: whole).
    void fillFromBottom(std::span<const IntRect> areas, uint32_t target) const;

    // The pictures go with the context's objects: nothing drawn is known any more.
    void deviceLost();
    // The target was made again: nothing drawn on it is known any more.
    void deviceReset();
    // Bytes held by the blocks' pictures (three targets each).
    size_t pictureBytes() const;

private:
    // ---- Steps of changedAreas.
    void hudChangedAreas(int width, int height, bool targetKept, std::vector<IntRect>& areas);
    // Prints the layer's batches into nextPrints and their pixels into batchPixels_.
    void printLayer(int layer, int width, int height);
    // Puts the glyph atlas' version into the print of each text batch of `batches` (`print` is
    // theirs), which then no longer counts as changed every frame.
    void printGlyphAtlas(const BatchList& batches, LayerPrint& print) const;
    // The HUD's cover (hudCover) from its batches (`print` is theirs) on a width x height target.
    void coverHud(const BatchList& batches, const LayerPrint& print, int width, int height);
    // Whether the last draw of `layer` drew what is on the target with this view and texels.
    bool sameView(int layer, int width, int height) const;
    // The changes against the last draw in target pixels (changedPixels, with the batch of each)
    // and how many first batches changed within the quiet share of the target.
    size_t compareWithDrawn(int width, int height);
    // The quiet bottom's bound for the coming draw (nextBottom), and the parts of its picture the
    // draw draws again (baseAreas: whole, where its batches changed, or none).
    void chooseBottom(bool compared, bool same, size_t quiet, int width, int height);
    // Makes the bottom's picture of width x height unless it exists; false (logged once) when GL
    // cannot. Keeps the bound target.
    bool makeBottomPicture(int width, int height);
    // The target pixels (rows from the top) a view rectangle covers.
    IntRect targetPixels(const ViewRect& r, int width, int height) const;
    // Past half a target a pass per area costs more than the share it leaves out (measured on the
    // software driver): the whole target in one pass.
    static bool pastHalf(std::span<const IntRect> parts, int width, int height);

    // ---- Steps of a refill.
    // Whether the picture can be drawn again in parts: it holds whole the sprites it was drawn
    // from, at the same size from the same texels.
    bool refillsInParts(
        const KeptBlockBatch& kept, const BatchPrint* print, const Picture& picture, uint64_t generation) const;
    // The parts of the picture where its sprites changed (pictureParts); false when they would
    // cover more than half of it.
    bool refillParts(const KeptBlockBatch& kept, const BatchPrint& print, const Matrix4& projection);
    // Binds again the target, viewport and scissor that were bound when the refill began.
    static void restoreBound(const Refill& refill);
    // The rectangles the picture's sprites cover whole, cut to the block.
    void findHides(const KeptBlockBatch& kept, Picture& picture) const;

    SpriteRenderQueue& queue;
    GLTextureManager* textureManager = nullptr;
    bool redrawChangesOnly = true;
    bool ready = false;
    Matrix4 viewProjection = Matrix4::identity();
    int renderWidth = 1280, renderHeight = 720;
    // What the sprites of a texture sample across their frames (the texture manager's texel steps
    // of the texture and of its normal and luminance maps), for movedRecordChanges.
    SampledSteps sampledSteps;

    std::array<Picture, SpriteRenderQueue::kKeptSlots> pictures;
    // By slot: the sprites each picture was last drawn whole from, in a printed draw.
    std::array<KeptPicturePrint, SpriteRenderQueue::kKeptSlots> pictureSprites;
    // The parts of the picture being drawn again (picture pixels) and those of the whole draw.
    std::vector<ViewRect> pictureRects;
    std::vector<IntRect> pictureParts, pictureAreas;

    // What the last finished draw of a scene layer drew (drawnLayer, -1: nothing known) and the
    // prints changedAreas made for the draw to come (printsLayer, -1: none).
    LayerPrint drawnPrints, nextPrints;
    int drawnLayer = -1, printsLayer = -1;
    uint64_t drawnGeneration = 0;
    Matrix4 drawnProjection = Matrix4::identity();
    // Whether nextPrints holds the prints of the scene layer's draw under way.
    bool drawPrinted = false;
    std::vector<ViewRect> changedViewRects;
    // The changed rectangles in target pixels and the place of the batch of each.
    std::vector<IntRect> changedPixels;
    std::vector<uint32_t> changedBatches;
    // The areas the coming draw draws (none: the whole target) and its batches' pixel bounds.
    std::vector<IntRect> drawAreas, batchPixels_;
    // The areas the half rule made whole (none when it did not).
    std::vector<IntRect> finerAreas;
    bool finerKnown = false;

    // The same for the HUD layer, whose picture the frame keeps apart from the G-buffer's: what
    // its last printed draw drew, the areas its coming draw draws, and the cells it covers.
    LayerPrint hudDrawnPrints;
    bool hudDrawn = false;
    uint64_t hudDrawnGeneration = 0;
    Matrix4 hudDrawnProjection = Matrix4::identity();
    std::vector<IntRect> hudCover, hudDrawAreas;
    std::vector<uint8_t> coverCells;

    // The quiet bottom: the bound chosen frame to frame, the bound of the coming draw (0: none) and
    // the parts of its picture that draw draws again (none: nothing; one whole rectangle: all of
    // it); the picture, whether it holds the first drawnBottom batches of drawnPrints, and whether
    // it could not be made.
    QuietBottom bottomChooser;
    size_t nextBottom = 0, drawnBottom = 0;
    std::vector<IntRect> baseAreas;
    std::vector<ViewRect> baseViewRects;
    GLFramebuffer bottomPicture_;
    bool bottomHeld = false, bottomFailed = false;
};
