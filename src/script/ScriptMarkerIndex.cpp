/*
 * Refiles the markers from scratch on each rebuild; lookups by name only read the result, and a
 * list they return holds until the next rebuild.
 */
#include "script/ScriptMarkerIndex.h"

#include "objects/ScriptedSequenceMarker.h"
#include "world/World.h"

void ScriptMarkerIndex::rebuild(const std::deque<ObjectEntry>& objects)
{
    byName.clear();
    count = 0;
    for (const ObjectEntry& entry : objects) {
        if (entry.type != kObjectScriptMarker)
            continue;
        auto marker = std::dynamic_pointer_cast<ScriptedSequenceMarker>(entry.object);
        if (!marker)
            continue;
        // The key is read before push_back moves the pointer out of marker.
        byName[marker->name].push_back(std::move(marker));
        ++count;
    }
}

const ScriptMarkerIndex::Markers& ScriptMarkerIndex::named(std::string_view name) const
{
    static const Markers kNone;
    const auto it = byName.find(name);
    return it == byName.end() ? kNone : it->second;
}
