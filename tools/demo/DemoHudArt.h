#pragma once
// The demo art of the HUD pieces on the "objects" texture, drawn at the pixel rectangles the HUD
// helpers cut: the plain cell of the screen fades, panel corners and edges of the seven styles,
// the bordered-box cells, the small glyphs and the digit counter's pieces, the bubble tails, the
// arrow and pad glyphs with their labels, the music note and the icons of hints and prompts; and
// the menu backdrop tile and the logo of the "hud" texture. Pieces are white or grey so that the callers' tints
// show; labels are drawn with a small built-in letter font.

#include "DemoSpriteImage.h"

#include <string>

void paintDemoHudArt(DemoSpriteImage& objects);
void paintDemoMenuBackdrop(DemoSpriteImage& hud);
// The game's logo at (0, 0), 268 x 128, of the "hud" texture.
void paintDemoMenuLogo(DemoSpriteImage& hud);
// The stage-end results panel at (0, 128), 288 x 288, and its tab at (288, 128), 64 x 96, of the
// "hud" texture.
void paintDemoResultsPanel(DemoSpriteImage& hud);
// Clears the luminance companion of the "objects" texture over the HUD pieces: a lit texel is
// drawn as light, not as the piece's colour.
void clearDemoHudGlow(DemoSpriteImage& objectsLum);

// The 32-pixel cells of the "objects" texture painted as hint and prompt icons, with their labels.
struct DemoHudIcon
{
    int cell;
    const char* label;
};
constexpr DemoHudIcon kDemoTalkIcon {380, "TALK"};
constexpr DemoHudIcon kDemoDigIcon {376, "DIG"};
constexpr DemoHudIcon kDemoJumpIcon {377, "JUMP"};
constexpr DemoHudIcon kDemoMapIcon {378, "MAP"};
constexpr DemoHudIcon kDemoBagIcon {379, "BAG"};
// The music note beside a letterbox's right caption.
constexpr int kDemoMusicNoteCell = 304;

// Upper-case letters, digits and a few signs in 3 x 5 cells of `scale` pixels with one cell of
// space; other characters leave a gap.
void drawDemoLabel(DemoSpriteImage& img, int x, int y, const std::string& text, int scale, DemoColour c);
int demoLabelWidth(const std::string& text, int scale);
