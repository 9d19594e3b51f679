// "xbtnConfig.dat" from arbitrary bytes: whatever the file holds, every remap entry ends up a
// logical button, and a pad with every input active sets only the 18 logical buttons.
#include "core/Serializable.h"
#include "input/PadRelay.h"
#include "input/PadSource.h"
#include "support/FakePadBackend.h"

#include <wx/log.h>

#include <cstdlib>

// Feeds the input to a pad source as its configuration, then steps that source, and a relay built
// on it, through four frames of fake pad state. A broken expectation aborts, which the fuzzer
// records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    auto backend = std::make_unique<FakePadBackend>();
    // Ownership moves into the source on the next line, so this raw pointer stays usable only
    // while the source lives.
    FakePadBackend* pads = backend.get();
    PadSource source(std::move(backend), {});
    source.loadConfigBytes(std::span(data, size));
    if (source.configTag() != kPadConfigTag)
        std::abort();
    for (const int32_t target : source.remapTable())
        if (target < 0 || target >= kControlButtonCount)
            std::abort();

    PadState everything;
    everything.buttons = 0xFFFF;
    everything.leftTrigger = everything.rightTrigger = 255;
    everything.leftStickX = everything.rightStickY = 32767;
    everything.leftStickY = everything.rightStickX = -32768;
    pads->setState(0, everything);
    PadRelay relay(&source);
    // Frames 0 and 1 see every input held, frames 2 and 3 a default state, so the change between
    // them is checked too.
    for (int frame = 0; frame < 4; ++frame) {
        if (frame == 2)
            pads->setState(0, PadState {});
        source.beginFrame(frame);
        if ((source.update(frame) & ~kControlButtonMask) != 0 || (relay.update(frame) & ~kControlButtonMask) != 0)
            std::abort();
    }
    for (int b = 0; b < kControlButtonCount; ++b)
        (void)source.physicalButtonsFor(b);
    Bytes out;
    serializeFields(out, source);
    // The serialized size must not depend on how many bytes were loaded.
    if (out.size() != 76)
        std::abort();
    return 0;
}
