// Sprite sheets from arbitrary bytes: read into a sheet that already holds entries, look every
// entry up, and check that the sheet written back reads again to the same rectangles.
#include "render/SpriteSheet.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    SpriteSheet sheet;
    sheet.setSize(64, 64);
    sheet.addEntry(1, {0, 0, 8, 8});
    sheet.readTpk(std::span(data, size), "fuzz.tpk");
    for (const auto& [id, rect] : sheet.getRects())
        (void)sheet.getFrame(id);
    SpriteSheet again;
    again.readTpk(sheet.encodeTpk(2), "again.tpk");
    if (sheet.getWidth() != 0 && sheet.getHeight() != 0 && again.getRects() != sheet.getRects())
        std::abort();
    return 0;
}
