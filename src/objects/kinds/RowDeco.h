#pragma once
// A row of scenery: a horizontal run of prefab pieces one cell high (kinds "row_front", "row_back",
// "row_backest"), its pieces chosen with the shared Mersenne twister seeded by the row's seed, so a
// level always looks the same. Owned by its world's object list; GUI thread only.

#include "objects/GameObject.h"
#include "render/SpriteFrame.h"

#include <cstdint>
#include <vector>

class RowDeco : public Objects::GameObject
{
public:
    enum class Pass
    {
        Front,
        Back,
        Backest,
    };

    // The longest row the dialog makes; a stored length outside 1 to this is refused at load.
    static constexpr int32_t kMaxLength = 1000;

    // The seed starts from the cell, so rows placed apart differ and a row stays as it was placed.
    RowDeco(int32_t col, int32_t row, Pass pass);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    bool isValidOnLoad() override;
    // Lays the pieces out: top, the middles, bottom (or one solo piece).
    void buildVisuals() override;

    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return length; }
    int32_t height() override { return 1; }

    void drawFront(float alpha, int32_t elapsed) override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawBackest(float alpha, int32_t elapsed) override;

    int32_t lessLeft = 0;
    int32_t lessRight = 0;
    int32_t length = 1; // the dialog's default: a stored length below 1 is refused
    bool reservedFlag = false;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t seed;
    std::vector<SpriteFrame> pieces;
    uint32_t style = 0;

private:
    void drawPieces(bool backTint) const;

    Pass pass;
};
