#pragma once
// A small picture of the "objects" sheet that hangs on a tile: it follows its tile when the tile
// is pushed (sticky), drops one row a tick when its support goes (falling), breaks into crumbs
// when it can neither, and answers the player touching it. Laid over its own tile (attach side 0)
// it shows that tile's damage. The base of the pickups, bombs, chests, holders and mushrooms that
// share this tick and this picture. Owned by its world's object list; GUI thread only.

#include "objects/GameObject.h"

#include <cstdint>

struct SpriteFrame;
class ObjectHost;

class DecoObject : public Objects::GameObject
{
public:
    // Where the supporting tile is.
    enum AttachSide : int32_t
    {
        AttachNone = 0, // drawn over its own tile
        AttachLeft = 1,
        AttachRight = 2,
        AttachAbove = 3,
        AttachBelow = 4,
    };
    static constexpr uint16_t kDefaultImage = 44;
    // The "Render ID" row of a new object.
    static constexpr uint16_t kDialogImage = 43;
    // The "objects" sheet: 1024 x 1024 pixels of 32-pixel cells, 32 a row.
    static constexpr int32_t kSheetCells = 1024;
    static constexpr int32_t kSheetColumns = 32;
    static constexpr float kSheetPixels = 1024.0f;
    static constexpr float kCellPixels = 32.0f;
    // The damage cells laid over a tile: kMostDamageCell for a tile at health 0, nine steps up to
    // kMostDamageCell - kDamageSteps for one just below full health.
    static constexpr int32_t kMostDamageCell = 489;
    static constexpr int32_t kDamageSteps = 9;
    // The picture's pixel offsets stay within one cell.
    static constexpr int32_t kMaxOffset = 32;

    DecoObject(int32_t col, int32_t row, int32_t attachSide);

    SerialFieldList fields() override;
    // The support test, asked as a tile pile asks (tiles and blocking objects count, miners do
    // not): what it hangs on is there and its own cell is free (attach side 0: its own cell holds
    // one of them). Outside the map: false.
    bool isValid() override;
    // The decoration's tick: touched or broken by the player, kept, landed, following its tile,
    // falling a row, or broken.
    void update() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Breaks apart and leaves.
    bool onDisturbed(int32_t how) override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawFront(float alpha, int32_t elapsed) override;

    // Crumbs of the picture where it stands, and the object leaves the world.
    virtual void breakApart();
    // The player stands on a decoration that may be touched; every tick it stands there.
    virtual void onTouch() { }
    // False when a tile moving this tick is carried into the decoration's cell (it is crushed);
    // always true over a tile and outside the tiles' active region.
    virtual bool isSupportIntact();

    // Submits the picture between its previous and current cell and returns the top-left pixel
    // position it used, for subclasses that draw parts around it.
    void drawImage(float alpha, float* outX, float* outY);
    // The top-left pixel of a picture with these offsets on an object moving from its previous to
    // its current cell, `alpha` of the way (exactly the current cell's when it did not move).
    static void picturePosition(
        const Objects::GameObject& object, int32_t xOffset, int32_t yOffset, float alpha, float* outX, float* outY);
    // The damage cell laid over the picture of an attach-side-0 decoration, from the tile in its
    // cell: 0 for an undamaged cell, else kMostDamageCell minus the health's step, growing over
    // the tick while the tile is being hit.
    int32_t damageCell(float alpha);

    uint16_t imageId = kDefaultImage;
    int32_t attachSide = AttachNone;
    bool willFall = false;
    bool canTouch = true;
    bool willStick = true;
    bool falling = false; // fell one row in the last tick
    bool landed = false; // came to rest after falling, for one tick
    bool drawInBG = false; // the back pass instead of the front pass
    bool breakWhenDug = true; // stored and edited; nothing consults it
    uint32_t colour = 0xFFFFFFFF; // tint; subclasses animate it; not stored
    int8_t xOffset = 0;
    int8_t yOffset = 0;

protected:
    // The cell the decoration hangs on, for attach sides 1 to 4 (false for side 0).
    bool supportCell(int32_t* outCol, int32_t* outRow) const;

private:
    // Sticky decorations follow their tile one cell when it moved this tick; true when it did.
    bool followSupport(ObjectHost& stage);
};
