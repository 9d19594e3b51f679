#pragma once
// The base of every stage object: a cell position and a persisted field list (the object's blob in
// level files, checkpoints and the editor's copies), with the virtual operations that the world,
// the level editor and the drawing passes call. Every default is trivial, so a class overrides only
// what it needs. Made by the kind's factory for a stage (the play world or the editor's map), then
// shared between the stage's object list, its pending list, its index and the editor; GUI thread
// only. The stage it was made for gives it its address (WorldMember).

#include "core/Serializable.h"
#include "objects/PropertyDescriptor.h"
#include "world/WorldMember.h"

#include <cstdint>
#include <memory>
#include <vector>

class WorldObjects;

namespace Objects {

class BaseGameObjectEditorWidget;
class GameObject;

// One cell coordinate of a stage object (`col`, `row`): it reads as an int32_t, and only the
// object's setters write it, so every move reaches the index of the world that holds the object.
class ObjectCell
{
public:
    ObjectCell(const ObjectCell&) = default;
    ~ObjectCell() = default;
    constexpr operator int32_t() const { return value; }

private:
    friend class GameObject;
    constexpr explicit ObjectCell(int32_t v)
        : value(v)
    {
    }
    ObjectCell& operator=(const ObjectCell&) = default;
    int32_t value;
};

// Held by shared pointers once made (shared_from_this lets an editor widget keep the object it
// edits).
class GameObject : public Serializable, public WorldMember, public std::enable_shared_from_this<GameObject>
{
public:
    // The object at a cell; `prevCol`/`prevRow` start there too.
    GameObject(int32_t col, int32_t row);
    ~GameObject() override = default;

    // The persistent members; the base has none (the cell travels beside the blob). A kind whose
    // list names only its own members also names its layout (`fieldLayout`), so checkpoints and the
    // editor's copies read its blob without building the list.
    SerialFieldList fields() override { return {}; }

    // May the object exist where it is now (a decoration asks for its support).
    virtual bool isValid() { return true; }
    // Asked once after every creation through a factory; false deletes the object.
    virtual bool isValidOnLoad() { return isValid(); }
    // One logic tick, for objects near the camera.
    virtual void update() { }
    // One logic tick of the object's animations, just after its update: whatever the game decides
    // from an animation (it ended, it came round) advances here by the tick, never by drawn frames.
    virtual void playAnimationTick() { }
    // The members a level designer may edit, in dialog order.
    virtual std::vector<PropertyDescriptor> editorProperties() { return {}; }
    // The object's area of cells, its top-left cell being (col, row). A kind whose width or height
    // changes while a world holds it calls areaChanged(), so the world's index files it again.
    virtual bool occupies(int32_t atCol, int32_t atRow) { return atCol == col && atRow == row; }
    virtual void getSize(int32_t& outWidth, int32_t& outHeight)
    {
        outWidth = 1;
        outHeight = 1;
    }
    virtual int32_t width() { return 1; }
    virtual int32_t height() { return 1; }
    // A disturbance reached the object; true when it stays.
    virtual bool onDisturbed(int32_t how)
    {
        (void)how;
        return true;
    }
    // Start-of-play set-up, after a load or a checkpoint restore (after buildVisuals).
    virtual void reset() { }
    // Rebuilds what the object derives from its properties for drawing.
    virtual void buildVisuals() { }
    // The object is a copy made by the editor's clone command (before afterLoad).
    virtual void onCloned() { }
    // The properties are in place (constructor, blob or dialog); before isValidOnLoad.
    virtual void afterLoad() { }
    // The draw passes: alpha is the elapsed fraction of the logic tick, elapsed the frame's
    // microseconds. A pass only submits sprites or lights.
    virtual void drawBackest(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawBack(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawFront(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawEditorLabel(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    virtual void drawOverlay(float alpha, int32_t elapsed) { (void)alpha, (void)elapsed; }
    // The lights pass. The base submits none and marks the object lightless, after which the world
    // stops asking it; a kind with lights overrides it without calling the base.
    virtual void drawLight(float alpha, int32_t elapsed)
    {
        (void)alpha, (void)elapsed;
        lightless = true;
    }
    // Hands out an on-canvas editing handle bound to this object; false (out untouched) when the
    // object has none.
    virtual bool createEditorWidget(std::shared_ptr<BaseGameObjectEditorWidget>& out)
    {
        (void)out;
        return false;
    }
    // Does the object block the cell for movement under the caller's occupancy flags.
    virtual bool blocksCell(int32_t atCol, int32_t atRow, int32_t flags)
    {
        (void)atCol, (void)atRow, (void)flags;
        return false;
    }

    // Whether the object's drawLight is the base's (known once it was called).
    bool drawsNoLight() const { return lightless; }
    // Whether the object has left its world (see remove()).
    bool isRemoved() const { return removed; }
    // The object leaves its world for good: the world drops it after its update pass. The holding
    // world is told, so that it looks for removed objects only after a removal.
    void remove();

    // The cell moves through these only; a move (or an area change) of an object that a world
    // holds is reported to the world, whose index then files again just the objects that moved.
    void setCol(int32_t to)
    {
        if (to != col.value) {
            col.value = to;
            noteMoved();
        }
    }
    void setRow(int32_t to)
    {
        if (to != row.value) {
            row.value = to;
            noteMoved();
        }
    }
    void setCell(int32_t toCol, int32_t toRow)
    {
        setCol(toCol);
        setRow(toRow);
    }
    void areaChanged() { noteMoved(); }

    ObjectCell col;
    int32_t prevCol;
    ObjectCell row;
    int32_t prevRow;

private:
    friend class ::WorldObjects;
    // Reports the object to its world once until the world's index has filed it again.
    void noteMoved()
    {
        if (!moveNoted && host())
            reportMove();
    }
    void reportMove();

    bool removed = false;
    bool lightless = false;
    // Reported to the world since its index last filed the object.
    bool moveNoted = false;
    // The key the world's list holds the object under (set by WorldObjects when it joins).
    uint32_t listKey = 0;
};

// Kinds that can receive an ability when the world spawns them (the ability container).
class AbilityReceiver
{
public:
    virtual ~AbilityReceiver() = default;
    virtual void giveAbility(uint32_t ability) = 0;
};

// Kinds that move the world's camera target out of their area (the camera colliders): once per
// logic tick, after a load and after a checkpoint restore, in the world's collider order.
class CameraPusher
{
public:
    virtual ~CameraPusher() = default;
    virtual void pushCamera() = 0;
};

} // namespace Objects

// The kind of an object: 0 to 115, the index into the kinds table; 0 means no kind.
using ObjectType = int32_t;

// Kinds the world and the tile behaviours name by number.
constexpr ObjectType kObjectInvalid = 0;
constexpr ObjectType kObjectModeDoor = 10;
constexpr ObjectType kObjectAbilityContainer = 14;
constexpr ObjectType kObjectGemHolder = 15;
constexpr ObjectType kObjectScriptedSequence = 16;
constexpr ObjectType kObjectCheckpoint = 19;
constexpr ObjectType kObjectScriptMarker = 22;
constexpr ObjectType kObjectMushboomUp = 26;
constexpr ObjectType kObjectMushboomDown = 27;
constexpr ObjectType kObjectMushboomLeft = 28;
constexpr ObjectType kObjectMushboomRight = 29;
constexpr ObjectType kObjectEntryPortal = 31;
constexpr ObjectType kObjectCameraCollide = 44;
constexpr ObjectType kObjectCameraFlaggedCollide = 45;
constexpr ObjectType kObjectCutscene = 56;
constexpr ObjectType kObjectCutsceneTrigger = 58;
constexpr ObjectType kObjectFrontEffect = 64;
constexpr ObjectType kObjectBlockSpawner = 65;
constexpr ObjectType kObjectLightTileWatcher = 70;
constexpr ObjectType kObjectFastTravelDoor = 71;
constexpr ObjectType kObjectConditionalDeleter = 72;
constexpr ObjectType kObjectRivalWaypoint = 74;
