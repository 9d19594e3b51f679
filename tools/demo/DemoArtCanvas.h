/*
 * Moves shapes given in picture coordinates to their place on a larger sheet. Outlines, lines and
 * bursts are built from rect, which cuts them to the picture; ellipses, rings and triangles keep
 * the same limit by testing only the picture's own pixels.
 */
#pragma once
// Shapes drawn inside one picture of a sheet, for the generator's painters.

#include "DemoHudArt.h"
#include "DemoSpriteImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

// Clamping comes before the narrowing cast, so 300 gives 255 instead of wrapping to 44.
inline DemoColour demoWithAlpha(DemoColour c, int a) { return {c.r, c.g, c.b, uint8_t(std::clamp(a, 0, 255))}; }

// A picture and the place it is drawn at on its sheet, with shapes in the picture's own pixels,
// clipped to the picture so a shape never spills into its neighbour.
struct DemoPic
{
    // Held by reference, so the sheet must outlive this object.
    DemoSpriteImage& img;
    int x, y, w, h;

    void rect(int px, int py, int rw, int rh, DemoColour c) const
    {
        // With px -2 and rw 5, columns 0 to 2 remain; a rectangle wholly outside the picture draws
        // nothing.
        const int x0 = std::max(px, 0), y0 = std::max(py, 0);
        const int x1 = std::min(px + rw, w), y1 = std::min(py + rh, h);
        if (x1 > x0 && y1 > y0)
            img.fillRect(x + x0, y + y0, x1 - x0, y1 - y0, c);
    }
    void outline(int px, int py, int rw, int rh, DemoColour c) const
    {
        rect(px, py, rw, 1, c);
        rect(px, py + rh - 1, rw, 1, c);
        rect(px, py, 1, rh, c);
        rect(px + rw - 1, py, 1, rh, c);
    }
    void ellipse(double cx, double cy, double rx, double ry, DemoColour c) const
    {
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                // Measuring from pixel centres keeps the shape symmetric: with cx 4 and rx 4, px 0
                // and 7 give -0.875 and 0.875.
                const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
                if (rx > 0 && ry > 0 && dx * dx + dy * dy <= 1.0)
                    img.set(x + px, y + py, c);
            }
    }
    void disc(double cx, double cy, double r, DemoColour c) const { ellipse(cx, cy, r, r, c); }
    void ring(double cx, double cy, double r, double thickness, DemoColour c) const
    {
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy);
                // The thickness grows inward from r.
                if (d <= r && d >= r - thickness)
                    img.set(x + px, y + py, c);
            }
    }
    void line(double x0, double y0, double x1, double y1, int thickness, DemoColour c) const
    {
        // One step per pixel of the longer axis leaves no gaps: (0, 0) to (10, 4) takes 10 steps.
        // The minimum of 1 avoids dividing by zero when both ends coincide.
        const int steps = std::max(1, int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const int px = int(std::lround(x0 + (x1 - x0) * t)), py = int(std::lround(y0 + (y1 - y0) * t));
            rect(px - (thickness - 1) / 2, py - (thickness - 1) / 2, thickness, thickness, c);
        }
    }
    void triangle(int x0, int y0, int x1, int y1, int x2, int y2, DemoColour c) const
    {
        // A scratch image of the picture's size takes the triangle first, and only its pixels with
        // alpha above 0 are copied.
        DemoSpriteImage piece(w, h);
        piece.fillTriangle(x0, y0, x1, y1, x2, y2, c);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                if (piece.at(px, py).a != 0)
                    img.set(x + px, y + py, c);
    }
    void label(const std::string& text, int py, DemoColour c) const
    {
        drawDemoLabel(img, x + (w - demoLabelWidth(text, 1)) / 2, y + py, text, 1, c);
    }
    // A star of `points` rays from the centre.
    void burst(
        double cx, double cy, double inner, double outer, int points, double turn, int thickness, DemoColour c) const
    {
        for (int i = 0; i < points; ++i) {
            const double a = turn + 2 * std::numbers::pi * i / points;
            line(cx + inner * std::cos(a), cy + inner * std::sin(a), cx + outer * std::cos(a), cy + outer * std::sin(a),
                thickness, c);
        }
    }
};
