/*
 * Defines the three shared styles, with outline and shadow off and an outline colour that
 * contrasts with the glyphs.
 */
#include "render/TextStyle.h"

constinit const TextStyle gTextStyleLeft {kAlignLeft, 0xFFFFFFFFu, 0.5f, 0, 0, 0xFF000000u};
constinit const TextStyle gTextStyleCentred {kAlignCentred, 0xFF000000u, 0.5f, 0, 0, 0xFFFFFFFFu};
constinit const TextStyle gTextStyleRight {kAlignRight, 0xFF000000u, 0.5f, 0, 0, 0xFFFFFFFFu};
