#pragma once
// Light definitions: how each style of light fixture looks and shines (sprites, point lights and
// additive glows, in an "on" and an "off" variant, and the side it is mounted on), read from the
// "*.json" files of "./objdefs/lights/" into one registry keyed by the NameHash of the definition's
// name; and the numbered flame frames of the "lights" sheet that flame sprites cycle through.
// Loaded while the game loads its resources and again on a developer reload; each fixture keeps a
// prepared copy of its style (preparedLightDef) and animates that copy. GUI thread only.

#include "core/GameRandom.h"
#include "render/AnimatedSprite.h"
#include "render/RenderLight.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The side a fixture hangs on (the decoration's attach side).
enum LightMounted : int32_t
{
    kLightMountedNone = 0,
    kLightMountedLeft = 1,
    kLightMountedRight = 2,
    kLightMountedTop = 3,
    kLightMountedBottom = 4,
};

// How a variant's light intensity flickers.
enum LightFlicker : int32_t
{
    kLightFlickerNone = 0,
    kLightFlickerFlame = 1,
    kLightFlickerBigFlame = 2,
};

// What one sprite of a variant shows.
enum LightSpriteKind : int32_t
{
    kLightSpriteStatic = 0, // a frame of the "lights" sheet
    kLightSpriteAnimated = 1, // an animation of the "lights" animation set
    kLightSpriteFlame = 2, // a random numbered flame frame at each flicker period's end
    kLightSpriteBigFlame = 3, // the next numbered flame frame at each flicker period's end
};

// How an animated sprite picks its next animation.
enum LightSelection : int32_t
{
    kLightSelectionNone = 0,
    kLightSelectionRandom = 1,
    kLightSelectionSequential = 2,
};

// The sheet, animation set and texture every definition draws from.
inline constexpr const char* kLightSheet = "lights";
// The flame prefixes whose numbered frames ("sc1.png", "sc2.png", ...) are gathered.
inline constexpr const char* kLightFlamePrefixes[] = {"sc", "torch"};

struct LightSpriteDef
{
    std::string name;
    std::vector<std::string> names;
    int32_t selection = kLightSelectionNone;
    int32_t period = 0;
    int32_t jitter = 0;
    int32_t countdown = 0; // microseconds at run time
    int32_t kind = kLightSpriteStatic;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // A copy of the offset after reading; once drawn, where the sprite was last drawn (an
    // animation's placed point, a frame's centre, a flame's foot), which attached lights and glows
    // follow. Until then (`placed` false) they sit at the fixture's anchor.
    int32_t placedX = 0;
    int32_t placedY = 0;
    bool placed = false;
    uint8_t flipX = 0;
    uint8_t flipY = 0;
    uint32_t prefixHash = 0;
    int32_t frameIndex = 0;
    std::shared_ptr<SpriteFrame> frame;
    std::shared_ptr<AnimatedSprite> animation;
};

// A light as GameRenderer::addLight takes it, and the sprite it follows.
struct LightSourceDef
{
    RenderLight light;
    int32_t attachedTo = -1; // index into the variant's sprites; -1 none
};

struct LightGlowDef
{
    std::string name;
    int32_t radius = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    SpriteFrame frame;
    int32_t attachedTo = -1;
};

struct LightVariant
{
    int32_t flicker = kLightFlickerNone;
    std::vector<LightSpriteDef> sprites;
    std::vector<LightSourceDef> lights;
    std::vector<LightGlowDef> glows;

    // The sprite a light or glow attached to `index` follows; null for -1 and for an index past
    // the list (a definition naming a sprite it does not have is read as attached to none).
    const LightSpriteDef* attachedSprite(int32_t index) const
    {
        return index >= 0 && size_t(index) < sprites.size() ? &sprites[size_t(index)] : nullptr;
    }
};

struct LightDef
{
    LightVariant on;
    LightVariant off;
    int32_t mounted = kLightMountedNone;
    std::string name;
};

using LightDefRegistry = std::map<uint32_t, LightDef>;
using LightFlameFrames = std::map<uint32_t, std::vector<SpriteFrame>>;

// Makes sure both registries exist (they are built on first use; this only fixes when).
void initLightDefRegistry();
// The definitions by NameHash of their names.
LightDefRegistry& lightDefRegistry();
// The registry's entry for `hash`, an empty definition inserted when no file defined it.
LightDef& lightDefByHash(uint32_t hash);
// The numbered flame frames by NameHash of their prefix, pivots at their bottom centre.
LightFlameFrames& lightFlameFrames();
// The flame frames of a prefix; empty for a prefix with none.
const std::vector<SpriteFrame>& lightFlameFramesOf(uint32_t prefixHash);

// Rebuilds the registry from "./objdefs/lights/" and the flame frames from the "lights" sheet.
void loadLightDefs();
// The same for another folder (tests, tools). Files are read in bytewise name order; a file that
// cannot be read or is not one JSON object is skipped with a warning in the log.
void loadLightDefsFrom(const std::string& folder);
// Adds the definitions of one text to the registry without emptying it; `what` names the text in
// log messages.
void addLightDefsFromText(std::string_view text, const std::string& what);
// Empties the flame frames and gathers each prefix's frames 1, 2, 3, ... from the "lights" sheet,
// up to the first number the sheet lacks.
void loadLightFlameFrames();

// The registry's definition for `hash` (inserted empty when missing), copied, with every sprite and
// glow of both variants made ready to draw: frames cut and centred, animated sprites made, flame
// frame indices at 0. The copy owns its own animated sprites.
LightDef preparedLightDef(uint32_t hash);
void prepareLightSprite(LightSpriteDef& sprite);
void prepareLightGlow(LightGlowDef& glow);

// A value from a definition or a fixture's arithmetic truncated toward zero into the 32-bit range
// (NaN gives 0): offsets, radii and colours may sit anywhere in it, where a plain cast would be
// undefined.
int32_t lightTruncated(double value);

// The stream the fixtures' flicker and style choices draw from: they run once per drawn frame, so
// they leave the game's own stream (which replays depend on) alone.
GameRandomStream& lightRandom();
