#pragma once
// The demo sprite sheets and textures: every image the Loading frame registers, with its normal
// and luminance companions, and the sheets the game loads (the Loading frame's fourteen and the
// player's packs), each an atlas PNG with its ".tpk".
// Other generator steps that refer to sheet entries (animation sets) take the names from here.

#include <string>
#include <vector>

struct DemoSheetImage
{
    std::string name; // the entry's id in the sheet is the NameHash of this name
    int width;
    int height;
};

struct DemoSheetLayout
{
    std::string sheet;
    int width = 0, height = 0;
    int version = 1;
    int padding = 0;
    struct Placed
    {
        DemoSheetImage image;
        int x, y;
    };
    std::vector<Placed> placed;
};

// The fourteen sheets the Loading frame loads, in its order.
const std::vector<std::string>& demoSheetNames();
// The images of one sheet: the pictures of its demo animations and its stills (DemoAnimations.h).
std::vector<DemoSheetImage> demoSheetImages(const std::string& sheet);
// Where each image of a sheet lies in its atlas.
DemoSheetLayout demoSheetLayout(const std::string& sheet);
// Writes every image, companion and sheet into dataFolder/images.
bool writeDemoSprites(const std::string& dataFolder);
