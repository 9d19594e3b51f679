#pragma once
// A panel of scenery: a rectangle of prefab pieces (kinds "nineslice_back", drawn on the back pass,
// and "nineslice_backest", which draws nothing), the left, inner and right columns each a strip of
// its own, its pieces chosen with the shared Mersenne twister seeded by the panel's seed. The panel's
// bottom edge lands on a cell edge. Owned by its world's object list; GUI thread only.

#include "objects/GameObject.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <vector>

class NineSliceDeco : public Objects::GameObject
{
public:
    enum class Pass
    {
        Back,
        Backest,
    };

    // The size range in cells; a stored size outside it is refused at load.
    static constexpr int32_t kMinSize = 2;
    static constexpr int32_t kMaxSize = 32;

    NineSliceDeco(int32_t col, int32_t row, Pass pass);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    bool isValidOnLoad() override;
    // Fills the grid column by column, then measures leftWidth, tallest and alignment.
    void buildVisuals() override;

    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return areaWidth; }
    int32_t height() override { return areaHeight; }

    void drawBack(float alpha, int32_t elapsed) override;

    // The piece at grid column c, row r; the grid is empty until laid out (or when a list is).
    const SpriteFrame& piece(int32_t c, int32_t r) const { return grid[size_t(c) * size_t(areaHeight) + size_t(r)]; }
    bool laidOut() const { return !grid.empty(); }

    int32_t xOffset = 0;
    int32_t yOffset = 0;
    // `width` and `height` in cells (named apart from the virtual width() and height()). A new panel
    // starts at the smallest size a load accepts.
    int32_t areaWidth = kMinSize;
    int32_t areaHeight = kMinSize;
    int32_t seed = 0;
    float leftWidth = 0; // pixels: the widest of the left column's top, second and last pieces
    float alignment = 0; // pixels from the cell row's top down to where the top pieces stand
    int32_t tallest = 0; // pixels: the tallest column
    std::vector<SpriteFrame> grid; // column-major, areaWidth x areaHeight
    uint32_t style = 0;

private:
    Pass pass;
};
