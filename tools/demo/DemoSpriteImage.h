#pragma once
// An RGBA picture for the demo content generator: flat fills, outlines, discs, ellipses, triangles
// and lines, saved as PNG. Only the generator uses it.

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
    // The ellipse centred on (cx, cy) with radii rx, ry (pixel centres inside it are set).
    void fillEllipse(double cx, double cy, double rx, double ry, DemoColour c);
    void fillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, DemoColour c);
    // A line `thickness` pixels across from (x0, y0) to (x1, y1).
    void drawLine(int x0, int y0, int x1, int y1, int thickness, DemoColour c);

    // False (after printing why) when the file cannot be written.
    bool savePng(const std::string& path) const;

private:
    int w, h;
    std::vector<uint8_t> pixels;
};

// `c` with its red, green and blue scaled by `factor` (below 1 darker, above 1 lighter).
DemoColour demoShade(DemoColour c, double factor);

// A well spread, saturated colour for item `index` (golden-angle hue steps).
DemoColour demoPaletteColour(int index);
