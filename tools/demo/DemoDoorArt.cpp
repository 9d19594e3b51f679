/*
 * Lists the door and shrine stills for a sprite sheet and paints each one from simple shapes when
 * asked for it by name. Listing and painting walk the same two name tables, so a row added to a
 * table is both listed and painted; only the shrine's base is written out by hand in both
 * functions. Painting covers just the shapes' own pixels and leaves the rest of the cell as it
 * was.
 */
#include "DemoDoorArt.h"

#include "DemoHudArt.h"

#include <string>
#include <string_view>

namespace {

constexpr int kDoorWidth = 32;
constexpr int kDoorHeight = 48;
constexpr int kShrineSize = 32;

struct DoorPicture
{
    const char* name;
    int colour; // palette index of the frame
    enum Kind
    {
        Open,
        Locked,
        Lift,
        Hole,
    } kind;
};

// The open and locked pictures of a door share a colour index, so both get the same frame and
// differ only in the bars.
const DoorPicture kDoors[] = {
    {"dr_mine.png", 0, DoorPicture::Open},
    {"dr_mine_closed.png", 0, DoorPicture::Locked},
    {"dr_mine_elev.png", 1, DoorPicture::Lift},
    {"dr_tech.png", 2, DoorPicture::Open},
    {"dr_tech_closed.png", 2, DoorPicture::Locked},
    {"dr_tech_elev.png", 3, DoorPicture::Lift},
    {"dr_small_d.png", 4, DoorPicture::Open},
    {"dr_small_l.png", 5, DoorPicture::Open},
    {"dr_small_closed.png", 4, DoorPicture::Locked},
    {"dr_m_ruin.png", 6, DoorPicture::Open},
    {"dr_m_ruin_closed.png", 6, DoorPicture::Locked},
    {"dr_hole.png", 7, DoorPicture::Hole},
    {"dr_ruin.png", 8, DoorPicture::Open},
    {"dr_ruin_closed.png", 8, DoorPicture::Locked},
    {"dr_d_ruin.png", 9, DoorPicture::Open},
    {"dr_d_ruin_closed.png", 9, DoorPicture::Locked},
    {"office_door.png", 10, DoorPicture::Open},
    {"dr_scrap.png", 11, DoorPicture::Open},
};

const char* const kShrinePictures[] = {"ft_workings_shrine_doodad.png", "ft_elevator_shrine_doodad.png",
    "ft_deep_lava_doodad.png", "ft_deep_tech_doodad.png", "ft_scrapyard_shrine_doodad.png",
    "ft_vault_shrine_doodad.png", "ft_moletown_shrine_doodad.png"};
// The place each shrine leads to, written on its stone.
const char* const kShrineLabels[] = {"WRK", "ELV", "LAV", "TEC", "SCR", "VLT", "MOL"};

constexpr DemoColour kOpening {20, 16, 24, 255};
constexpr DemoColour kBars {200, 60, 40, 255};

void paintDoor(DemoSpriteImage& img, int x, int y, const DoorPicture& door)
{
    // The offset of 3 puts the door frames on palette indices 3 to 14, apart from the shrines' 20
    // to 26.
    const DemoColour frame = demoPaletteColour(door.colour + 3);
    if (door.kind == DoorPicture::Hole) {
        img.fillDisc(x + kDoorWidth / 2, y + kDoorHeight - 14, 13, kOpening);
        return;
    }
    img.fillRect(x + 2, y + 4, kDoorWidth - 4, kDoorHeight - 4, frame);
    // The opening runs down to the cell's last row, so the frame has two sides and a lintel but no
    // sill.
    img.fillRect(x + 7, y + 10, kDoorWidth - 14, kDoorHeight - 10, kOpening);
    img.outlineRect(x + 2, y + 4, kDoorWidth - 4, kDoorHeight - 4, {0, 0, 0, 255});
    if (door.kind == DoorPicture::Lift) {
        // Four bars, at x + 9, 13, 17 and 21, all inside the opening's columns 7 to 24.
        for (int bar = x + 9; bar < x + kDoorWidth - 8; bar += 4)
            img.fillRect(bar, y + 10, 1, kDoorHeight - 10, frame);
    } else if (door.kind == DoorPicture::Locked) {
        // Each bar spans columns 5 to 26, overlapping the frame by two pixels on either side; the
        // disc sits between the two bars.
        img.fillRect(x + 5, y + 18, kDoorWidth - 10, 3, kBars);
        img.fillRect(x + 5, y + 30, kDoorWidth - 10, 3, kBars);
        img.fillDisc(x + kDoorWidth / 2, y + 26, 3, {230, 200, 60, 255});
    }
}

} // namespace

std::vector<DemoSheetImage> demoDoorImages()
{
    std::vector<DemoSheetImage> images;
    for (const DoorPicture& door : kDoors)
        images.push_back({door.name, kDoorWidth, kDoorHeight});
    images.push_back({"shrine_base.png", kShrineSize, kShrineSize});
    for (const char* name : kShrinePictures)
        images.push_back({name, kShrineSize, kShrineSize});
    return images;
}

bool paintDemoDoor(DemoSpriteImage& img, int x, int y, const DemoSheetImage& image)
{
    for (const DoorPicture& door : kDoors) {
        if (image.name == door.name) {
            paintDoor(img, x, y, door);
            return true;
        }
    }
    if (image.name == "shrine_base.png") {
        img.fillRect(x + 2, y + 20, kShrineSize - 4, 12, {120, 120, 130, 255});
        img.outlineRect(x + 2, y + 20, kShrineSize - 4, 12, {40, 40, 48, 255});
        return true;
    }
    for (int style = 0; style < int(std::size(kShrinePictures)); ++style) {
        if (image.name == kShrinePictures[style]) {
            const DemoColour stone = demoPaletteColour(style + 20);
            // The darker disc goes first: the stone, one pixel smaller in radius, leaves it
            // showing as a rim.
            img.fillDisc(x + kShrineSize / 2, y + 20, 10, demoShade(stone, 0.4));
            img.fillDisc(x + kShrineSize / 2, y + 20, 9, stone);
            img.fillDisc(x + kShrineSize / 2 - 3, y + 16, 3, demoShade(stone, 1.3));
            const std::string label = kShrineLabels[style];
            // A three-letter label is 3 * 4 - 1 = 11 pixels wide, so it starts at x + 10; its five
            // rows from y + 18 centre on the disc's middle at y + 20.
            drawDemoLabel(img, x + (kShrineSize - demoLabelWidth(label, 1)) / 2, y + 18, label, 1, {0, 0, 0, 255});
            return true;
        }
    }
    return false;
}
