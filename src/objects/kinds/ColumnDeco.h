#pragma once
// A column of scenery: a vertical stack of prefab pieces one cell wide (kinds "column_front",
// "column_back", "column_backest"), its pieces chosen with the shared Mersenne twister seeded by the
// column's seed, so a level always looks the same. Owned by its world's object list; GUI thread
// only.

#include "objects/GameObject.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <vector>

class ColumnDeco : public Objects::GameObject
{
public:
    enum class Pass
    {
        Front,
        Back,
        Backest,
    };

    ColumnDeco(int32_t col, int32_t row, Pass pass);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // A stored length below 1 is refused at load with a warning.
    bool isValidOnLoad() override;
    // Lays the pieces out: top, the middles, bottom (or one solo piece).
    void buildVisuals() override;

    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return 1; }
    int32_t height() override { return static_cast<int32_t>(length); }

    void drawFront(float alpha, int32_t elapsed) override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawBackest(float alpha, int32_t elapsed) override;

    int32_t xOffset = 0;
    uint8_t anchoredTop = 1;
    uint8_t reserved[2] = {};
    int8_t length = 1; // the dialog's default: a stored length below 1 is refused
    int32_t lessLength = 0;
    int32_t lessLengthTop = 0;
    bool recede = false;
    int32_t seed = 0;
    std::vector<SpriteFrame> pieces;
    uint32_t style = 0;

private:
    // The whole column, or (receding) only its bottom piece or only its middles and top.
    enum class Part
    {
        Whole,
        Bottom,
        Upper,
    };
    void drawPieces(Part part, bool backTint) const;

    Pass pass;
};
