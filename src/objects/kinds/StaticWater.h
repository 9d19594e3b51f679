#pragma once
// A still pool (kind "static_water"): a translucent body over a rectangle of cells (at most its top
// four rows drawn) with a rippling surface strip whose waves move one step per logic tick and
// cross-fade over the tick. Pure drawing: it takes no part in collisions. Owned by the world's
// object list; GUI thread only.

#include "objects/AreaObject.h"

#include <cstdint>

class StaticWater : public AreaObject
{
public:
    static constexpr int32_t kMaxCells = 512;
    static constexpr int32_t kBodyRows = 4;
    static constexpr uint32_t kBodyColour = 0xa8ffffff;
    // The "tiles" sheet: the body's column, the wave frames' row and the overlay rows.
    static constexpr float kBodyX = 640.0f;
    static constexpr float kBodyY = 704.0f;
    static constexpr float kWaveY = 690.0f;
    static constexpr float kWaveHeight = 13.0f;
    static constexpr float kWaveOverlayV = 0.7060546875f;
    static constexpr float kBodyOverlayV = 0.71875f;
    static constexpr float kLastRowV = 736.0f;
    static constexpr int kWaveFrames = 16;

    StaticWater(int32_t col, int32_t row);

    // heightOffset, width, height, turbulence.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // The stored size must lie within the dialog's 1..512 cells either way.
    bool isValidOnLoad() override;
    void update() override { ++tickCount; }
    void drawFront(float alpha, int32_t elapsed) override;

    // The fixed wave offset of the surface cell at column m over row t (the pool's row - 1).
    static int32_t waveOffset(int32_t m, int32_t t);
    // The overlay columns (a, b) of column m at this phase, by turbulence.
    static void overlayColumns(int32_t turbulence, int32_t phase, int32_t m, int32_t* a, int32_t* b);

    int32_t tickCount = 0; // its low four bits are the wave phase; not stored
    int32_t heightOffset = 0; // pixels the water's top lies below the first row's top
    int32_t turbulence = 2; // 0, 1 or 2: how the surface picks its overlay columns
};
