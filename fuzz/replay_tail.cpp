// The bytes after a level's objects, as a replay: the split must account for every byte it took,
// and loading and playing whatever it accepts must stay inside the data.
#include "input/InputLogHeaderData.h"
#include "input/InputManager.h"
#include "input/ReplayController.h"
#include "input/ReplayFile.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::span<const uint8_t> bytes(data, size);

    const auto tail = parseReplayTail(bytes);
    InputManager manager;
    if (manager.loadReplay(bytes) != tail.has_value())
        std::abort(); // the manager refuses exactly what the split refuses
    if (!tail)
        return 0;
    if (tail->ticks.size() != tail->masks.size())
        std::abort();
    const size_t chunks = kReplayChunkHeadSize + tail->header.size()
        + (tail->hasSaveImage ? kReplayChunkHeadSize + tail->saveImage.size() : 0);
    const size_t used = chunks + (tail->ticks.size() + tail->droppedRecords) * kReplayRecordSize;
    if (used > size || size - used >= kReplayRecordSize || (size - used) % 4 != 0)
        std::abort(); // every byte is a chunk, a record (played or dropped) or the one ignored half record
    uint32_t last = 0;
    for (const uint32_t tick : tail->ticks) {
        if (tick > 1 && tick <= last)
            std::abort(); // a kept tick never goes back, except to start again at 1
        last = tick != 0 ? tick : last;
    }

    InputLogHeaderData header;
    (void)header.readBlob(tail->header);

    ReplayController replay(tail->ticks, tail->masks);
    for (size_t tick = 0; tick <= tail->ticks.size() + 1 && tick < 4096; ++tick) {
        const uint32_t mask = replay.update(int(tick));
        if (mask != 0 && !replay.isDown(__builtin_ctz(mask)))
            std::abort();
    }
    manager.update(1);
    return 0;
}
