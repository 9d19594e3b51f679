#include "objects/AreaLabel.h"

#include "core/NameHash.h"
#include "render/FreetypeRenderer.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "render/TextStyle.h"

#include <algorithm>

namespace {

constexpr int32_t kBlankCell = 1;
constexpr float kCell = 32.0f;
// The editor never shows an area larger than this many cells across: a stored size past it
// would only stretch the rectangle off the canvas.
constexpr int32_t kMostCells = 1 << 16;

} // namespace

namespace Objects {

void drawAreaLabel(int32_t col, int32_t row, int32_t width, int32_t height, uint32_t colour, const char* tag,
    const std::string& second, bool outlined)
{
    const float x = float(col) * kCell;
    const float y = float(row) * kCell;
    if (SpriteRender* sprites = currentSpriteRender()) {
        SpriteFrame frame = SpriteGrid(1024.0f, 1024.0f, kCell).cellFrame(kBlankCell);
        frame.width = float(std::clamp(width, 1, kMostCells)) * kCell;
        frame.height = float(std::clamp(height, 1, kMostCells)) * kCell;
        sprites->addComplex(x, y, 0.0f, NameHash("objects").value, &frame, colour);
    }
    TextStyle style = gTextStyleLeft;
    style.outline = outlined ? 1 : 0;
    TextBounds bounds;
    fontRenderer().drawString(&bounds, x + 4.0f, y + 8.0f, tag, &style);
    if (!second.empty())
        fontRenderer().drawString(&bounds, x + 4.0f, y + 28.0f, second, &style);
}

} // namespace Objects
