#pragma once
// How the level editor shows the objects that are invisible in play: a translucent tinted
// rectangle over the object's cells with a short tag at its top-left corner and a second line
// (a name or target) below it. Drawn only from drawEditorLabel; GUI thread only.

#include <cstdint>
#include <string>

namespace Objects {

// The rectangle of `width` x `height` cells from (col, row) in `colour` (cell 1 of the "objects"
// sheet stretched), the tag at (col * 32 + 4, row * 32 + 8) and `second`, unless empty, at
// (col * 32 + 4, row * 32 + 28), in the left-aligned text style, with its outline when
// `outlined`. Sizes below one cell draw one cell.
void drawAreaLabel(int32_t col, int32_t row, int32_t width, int32_t height, uint32_t colour, const char* tag,
    const std::string& second, bool outlined);

} // namespace Objects
