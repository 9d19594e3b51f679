#pragma once
// Background sets: named lists of parallax layers read from the "*.json" files of "./objdefs/bgs/"
// into one registry keyed by the NameHash of the set name. Loaded while the game loads its
// resources and again when the editor reloads definitions; the world's background pass asks for a
// set's layers every frame. GUI thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How a layer repeats: along x, along y, along both, one centred copy, or fitted without parallax.
enum BackgroundScroll : int32_t
{
    kScrollLoopX = 0,
    kScrollLoopY = 1,
    kScrollLoopXY = 2,
    kScrollCentered = 3,
    kScrollFit = 4,
};

// One layer of a set, copied by value. The image is a frame of the "bgs" sheet; scale factors
// multiply its size; scroll speeds are eighths of the camera's movement (8 moves with the stage, 0
// stays fixed on the screen); the gaps separate repetitions; upper and lower colours fill around
// the image when their flag bit is set.
struct BackgroundLayer
{
    static constexpr uint32_t kUpperColourGiven = 1;
    static constexpr uint32_t kLowerColourGiven = 2;

    uint32_t imageHash = 0;
    int32_t scrollMode = kScrollFit;
    int32_t gapX = 0;
    int32_t gapY = 0;
    int32_t scaleX = 1;
    int32_t scaleY = 1;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t scrollSpeedX = 0;
    int32_t scrollSpeedY = 0;
    uint32_t bgColor = 0xFFFFFFFF;
    uint32_t upperColor = 0xFFFFFFFF;
    uint32_t lowerColor = 0xFFFFFFFF;
    uint32_t flags = 0;

    bool hasUpperColour() const { return (flags & kUpperColourGiven) != 0; }
    bool hasLowerColour() const { return (flags & kLowerColourGiven) != 0; }
    bool operator==(const BackgroundLayer&) const = default;
};

// Makes sure the registry exists (it is built on first use; calling this early only fixes when).
void initBackgroundRegistry();
// Empties the registry and reads every "*.json" file of "./objdefs/bgs/".
void loadBackgroundDefs();
// The same for another folder (tests, tools). Files are read in bytewise name order, so a later
// file's layers for a set follow an earlier file's. A file that cannot be read or is not one JSON
// object is skipped with a warning in the log.
void loadBackgroundDefsFrom(const std::string& folder);
// Adds the sets of one definition text to the registry without emptying it; `what` names the text
// in log messages.
void addBackgroundDefsFromText(std::string_view text, const std::string& what);
// A copy of the layers of the set of that name; a name no file defines yields no layers (and is
// remembered as an empty set).
std::vector<BackgroundLayer> backgroundLayersByName(const char* name);
