// Object records and field blobs from arbitrary bytes: every record read from the input is made
// through the kinds registry whatever its kind says, and the input as a whole is offered as the
// blob of every registered kind. Refusals are fine; a crash, a hang or a read past the input is not.
#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "world/BaseWorld.h"

#include <wx/log.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    const std::span<const uint8_t> input(data, size);
    // A stage that is not played, as the editor's map holds what it opens.
    static BaseWorld stage;

    ByteReader reader(input);
    for (int records = 0; records < 64; ++records) {
        const auto record = readObjectRecord(reader);
        if (!record)
            break;
        std::shared_ptr<Objects::GameObject> object;
        if (registry.createFromProperties(
                stage, record->kind, record->col, record->row, record->blob, object, records % 2))
            (void)objectBlob(*object);
    }

    for (ObjectType kind = 0; kind < kObjectTypeCount; ++kind) {
        std::shared_ptr<Objects::GameObject> object;
        if (!registry.createFromProperties(stage, kind, 3, 4, input, object, false))
            continue;
        // What was read writes back and reads again to the same blob.
        const Bytes blob = objectBlob(*object);
        std::shared_ptr<Objects::GameObject> again;
        if (registry.createFromProperties(stage, kind, 3, 4, blob, again, false) && objectBlob(*again) != blob)
            __builtin_trap();
    }
    return 0;
}
