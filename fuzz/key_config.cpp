// "keyConfig.dat" from arbitrary bytes: whatever the file holds, every binding ends up a key code
// the tables can index, and pressing every bound key sets only the 18 logical buttons.
#include "core/Serializable.h"
#include "input/WXKeyboard.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    WXKeyboard keyboard(false);
    keyboard.loadConfigBytes(std::span(data, size));
    if (keyboard.configTag() != kKeyConfigTag)
        std::abort();
    for (const int32_t key : keyboard.allBindings()) {
        if (!isTableKeyCode(key))
            std::abort();
        keyboard.keyDown(key);
    }
    if ((keyboard.update(0) & ~kControlButtonMask) != 0)
        std::abort();
    keyboard.releaseBoundKeys();
    keyboard.update(0);
    for (int b = 0; b < kControlButtonCount; ++b)
        (void)keyboard.keyName(b);
    Bytes out;
    serializeFields(out, keyboard);
    if (out.size() != 76)
        std::abort();
    return 0;
}
