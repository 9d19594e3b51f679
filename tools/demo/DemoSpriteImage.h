#pragma once
// An RGBA picture for the demo content generator: flat fills, outlines, discs and numbers drawn
// with a built-in 3x5 digit font, saved as PNG. Only the generator uses it.

#include <cstdint>
#include <string>
#include <vector>

struct DemoColour
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const DemoColour&) const = default;
};

class DemoSpriteImage
{
public:
    DemoSpriteImage(int width, int height, DemoColour fill = {0, 0, 0, 0});

    int width() const { return w; }
    int height() const { return h; }
    DemoColour at(int x, int y) const;
    void set(int x, int y, DemoColour c);
    // Rectangles and discs are clipped to the picture.
    void fillRect(int x, int y, int rw, int rh, DemoColour c);
    void outlineRect(int x, int y, int rw, int rh, DemoColour c);
    void fillDisc(int cx, int cy, int radius, DemoColour c);
    // Decimal digits of `value`, each 3 x 5 cells of `scale` pixels with one cell of space.
    void drawNumber(int x, int y, int value, int scale, DemoColour c);
    static int numberWidth(int value, int scale);

    // False (after printing why) when the file cannot be written.
    bool savePng(const std::string& path) const;

private:
    int w, h;
    std::vector<uint8_t> pixels;
};

// A well spread, saturated colour for item `index` (golden-angle hue steps).
DemoColour demoPaletteColour(int index);
