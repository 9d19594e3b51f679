// A level file from arbitrary bytes, loaded into a fresh world the way a stage change loads one:
// whatever the bytes, the world ends with exactly one active player and its index over the object
// list. A recording the load starts is removed again, so a long run leaves no files behind.
#include "characters/Miner.h"
#include "input/InputManager.h"
#include "world/World.h"

#include <wx/log.h>

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const Bytes level(data, data + size);
    std::string recorded;
    {
        World world;
        world.loadLevelFromMemory(level, "fuzz", nullptr, nullptr);
        if (world.miners().size() != 1 || world.player().active != 1)
            std::abort();
        for (const ObjectEntry& entry : world.objects().list())
            if (!entry.object || world.objects().atCell(entry.object->col, entry.object->row).empty())
                std::abort();
        if (gameplayInput().isRecording())
            recorded = gameplayInput().recordingPath();
    }
    (void)gameplayInput().endReplay();
    if (!recorded.empty()) {
        std::error_code ignored;
        std::filesystem::remove(recorded, ignored);
    }
    return 0;
}
