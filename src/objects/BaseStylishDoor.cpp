/*
 * Maps a door style and its locked state to a picture on the "prefab" sheet and draws it. The
 * tables are indexed by style number; buildFrame looks the picture up and stores it in `frame`,
 * which drawAt then draws. So buildFrame has to run before drawAt, and again after `style` or
 * `locked` changes.
 */
#include "objects/BaseStylishDoor.h"

#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"
#include "render/SpriteSheet.h"

#include <array>

namespace {

// A style with a single picture names it twice, as "Empty Hole" does, so a lookup needs no special
// case.
struct DoorStyle
{
    const char* label;
    const char* open;
    const char* locked;
};

// The position in this table is the style number; moving a row would change the look of doors that
// hold that number. The dialog's order belongs in kChoiceOrder.
constexpr std::array<DoorStyle, BaseStylishDoor::kStyleCount> kDoorStyles = {{
    {"Mine Door", "dr_mine.png", "dr_mine_closed.png"},
    {"Mine Elevator", "dr_mine_elev.png", "dr_mine_closed.png"},
    {"Tech Door", "dr_tech.png", "dr_tech_closed.png"},
    {"Small Door(To Darkness)", "dr_small_d.png", "dr_small_closed.png"},
    {"Small Door(To Light)", "dr_small_l.png", "dr_small_closed.png"},
    {"Ruins Door (Mossy)", "dr_m_ruin.png", "dr_m_ruin_closed.png"},
    {"Empty Hole", "dr_hole.png", "dr_hole.png"},
    {"Tech Elevator", "dr_tech_elev.png", "dr_tech_closed.png"},
    {"Ruins Door (Orange)", "dr_ruin.png", "dr_ruin_closed.png"},
    {"Dark Ruins Door", "dr_d_ruin.png", "dr_d_ruin_closed.png"},
    {"Office Double Doors", "office_door.png", "office_door.png"},
    {"Scrap Doors", "dr_scrap.png", "dr_scrap.png"},
}};

// The dialog's order of the styles.
constexpr std::array<int32_t, BaseStylishDoor::kStyleCount> kChoiceOrder = {0, 1, 2, 7, 3, 4, 8, 5, 9, 6, 10, 11};

// Index style * 2 + locked; made once, at start-up.
const std::array<uint32_t, BaseStylishDoor::kStyleCount* 2> doorStyleFrames = [] {
    std::array<uint32_t, BaseStylishDoor::kStyleCount * 2> frames {};
    for (size_t style = 0; style < kDoorStyles.size(); ++style) {
        frames[style * 2] = NameHash(kDoorStyles[style].open).value;
        frames[style * 2 + 1] = NameHash(kDoorStyles[style].locked).value;
    }
    return frames;
}();

const uint32_t kPrefabSheet = NameHash("prefab").value;

} // namespace

const std::vector<PropertyChoice>& BaseStylishDoor::doorStyleChoices()
{
    // Each choice carries the style number, not its place in the list: the fourth entry is "Tech
    // Elevator" with value 7.
    static const std::vector<PropertyChoice> choices = [] {
        std::vector<PropertyChoice> list;
        list.reserve(kChoiceOrder.size());
        for (const int32_t style : kChoiceOrder)
            list.push_back({kDoorStyles[size_t(style)].label, style});
        return list;
    }();
    return choices;
}

uint32_t BaseStylishDoor::doorStyleFrame(int32_t style, bool locked)
{
    // Style 2 locked gives 2 * 2 + 1 = 5, the closed tech door. A style outside the table falls
    // back to 0, the mine door, so the index stays in range.
    const size_t index = size_t(isStyleInTable(style) ? style : 0) * 2 + (locked ? 1 : 0);
    return doorStyleFrames[index];
}

void BaseStylishDoor::buildFrame()
{
    frame = getSpriteRegistry().getSheet("prefab").getFrame(doorStyleFrame(style, locked != 0));
    // Set after the assignment above, which replaces the whole frame. They belong with the 16 and
    // 32 added in drawAt; change them together.
    frame.originX = -0.5f;
    frame.originY = -1.0f;
}

void BaseStylishDoor::drawAt(float x, float y) const
{
    if (SpriteRender* sprites = currentSpriteRender())
        sprites->addComplex(x + 16.0f, y + 32.0f - kDrawLift, 0.0f, kPrefabSheet, &frame, 0xFFFFFFFF);
}
