#pragma once
// The demo animation sets: for every sheet the game loads (the fourteen of the Loading frame and
// the player's three packs) the animations the game's code asks for by name, each a few numbered
// pictures that become the sheet's entries, plus the still frames the code looks up directly. The
// sheet step lays the pictures out; the animation step writes the ".anm" files.

#include "DemoSpriteSheets.h"

#include <string>
#include <vector>

struct DemoAnimation
{
    std::string name;
    int frames = 2; // pictures, each an entry "<name>_<i>.png" of the sheet
    int duration = 6; // ticks of 1/60 s per frame
    bool loop = true;
    int width = 32, height = 32; // picture size
    int offsetX = 0, offsetY = 0; // frame offset from the placed position
    std::string next; // follow-on named in the file, empty for none
};

struct DemoPack
{
    int anmVersion = 2;
    std::vector<DemoAnimation> animations;
    std::vector<DemoSheetImage> stills; // frames the code looks up by image name ("shadow.png")
};

// The player's packs ("boar", "sboar", "hildi"), loaded by the player code rather than the
// Loading frame.
const std::vector<std::string>& demoPlayerPackNames();
// The animations and stills of one sheet; empty for a name that is not a demo pack.
DemoPack demoPack(const std::string& sheet);
// The sheet entry of one picture of an animation.
std::string demoFrameName(const std::string& animation, int frame);
// Every picture of a pack in sheet order: the animations' frames, then the stills.
std::vector<DemoSheetImage> demoPackImages(const std::string& sheet);
// Writes dataFolder/images/<sheet>.anm for every pack.
bool writeDemoAnimationSets(const std::string& dataFolder);
