// scratch: not to commit
#include "core/Serializable.h"
#include "editor/MapEditor.h"
#include "input/RawInputState.h"
#include "input/WXMouse.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/LevelFile.h"
#include "support/HeapBytes.h"
#include "support/RecordingGameControl.h"
#include "support/RecordingRenderer.h"
#include "support/ScopedTileDefs.h"
#include "support/TempUserFolder.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// Expects nothing of the figures: the result is the printed line for each object kind, with the
// heap and time taken by loading a pile of them and then by three ticks.
TEST(ScratchPile, EachKind)
{
    TempUserFolder user;
    RecordingGameControl control;
    RecordingRenderer renderer;
    ScopedTileDefs tileDefs {ScopedTileDefs::filesIn(std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/data/tiledefs")};
    rawInput().init();
    const int n = std::getenv("PILE_N") ? std::atoi(std::getenv("PILE_N")) : 1024;
    // A negative number runs every kind; PILE_KIND=7 runs kind 7 alone.
    const int only = std::getenv("PILE_KIND") ? std::atoi(std::getenv("PILE_KIND")) : -1;
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    for (ObjectType kind = 0; kind < kObjectTypeCount; ++kind) {
        if (only >= 0 && kind != only) continue;
        if (!registry.factoryOf(kind)) continue;
        // A new editor for each kind, so each starts from its own empty level.
        MapEditor editor;
        editor.newLevel();
        // One object is built only for its serialized fields; all n records then carry that same
        // blob at the same place.
        std::shared_ptr<Objects::GameObject> made = registry.factoryOf(kind)(editor, 5, 5);
        Bytes blob;
        serializeFields(blob, *made);
        made.reset();
        std::vector<ObjectRecord> records(size_t(n), ObjectRecord {kind, 5, 5, blob});
        LevelHeader header;
        TileMap map(40, 30);
        const Bytes level = writeLevelFile(header, map, records);
        // Read after the level's bytes are built, so they do not count as growth from loading.
        const size_t h0 = liveHeapBytes();
        const auto t0 = std::chrono::steady_clock::now();
        (void)editor.loadLevelBytes(level, "pile");
        // Ends the load's figures and starts the frames', so the two do not overlap.
        const size_t h1 = liveHeapBytes();
        const auto t1 = std::chrono::steady_clock::now();
        editor.setViewPosition(320, 192);
        for (int i = 0; i < 3; ++i) { rawInput().advanceTick(); editor.tick(); }
        const size_t h2 = liveHeapBytes();
        const auto t2 = std::chrono::steady_clock::now();
        // Growth is shared over the n objects asked for: with 1024 of them, 2 MiB more heap prints
        // as 2.0 KB/obj.
        std::printf("kind %3d %-28s objs %6zu load %8.1f KB/obj %7.0f ms  frames %8.1f KB/obj %7.0f ms\n", kind,
            ObjectTypeRegistry::nameOf(kind), editor.objects().list().size(), double(h1 - h0) / 1024.0 / n,
            std::chrono::duration<double, std::milli>(t1 - t0).count(), double(h2 - h1) / 1024.0 / n,
            std::chrono::duration<double, std::milli>(t2 - t1).count());
        // Flushed for each kind, so the lines so far are kept if a later kind ends the process.
        std::fflush(stdout);
    }
}
