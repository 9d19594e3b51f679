/*
 * Paints a 32x32 icon pixel by pixel into an image with an alpha channel, then converts it through
 * a bitmap.
 */
#include "app/GameIcon.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdlib>

wxIcon gameIcon()
{
    constexpr int kSize = 32;
    wxImage image(kSize, kSize);
    image.InitAlpha();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // A diamond of amber over a dark rounded tile, lit from the top left.
            const int dx = std::abs(2 * x + 1 - kSize);
            const int dy = std::abs(2 * y + 1 - kSize);
            // Distances are doubled to stay whole: x = 15 and x = 16 both give dx = 1, x = 0 gives
            // 31. The outermost ring fails the first two tests; the sum cuts the corners.
            const bool tile = dx < kSize - 2 && dy < kSize - 2 && dx + dy < 2 * kSize - 10;
            const bool gem = dx + dy < kSize - 6;
            unsigned char r = 40, g = 36, b = 52, a = tile ? 255 : 0;
            if (gem) {
                const bool lit = x + y < kSize;
                r = lit ? 255 : 214;
                g = lit ? 196 : 140;
                b = lit ? 72 : 40;
            }
            image.SetRGB(x, y, r, g, b);
            image.SetAlpha(x, y, a);
        }
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}
