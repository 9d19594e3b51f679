#pragma once
// The script markers of one world by name, so a script line or a sequence that names a marker finds
// it without walking the stage's objects. Built from the world's object list, in list order, each
// time the list has changed since the last lookup (ScriptHelp.h asks the world for it). Owned by
// its world; GUI thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ScriptedSequenceMarker;
struct ObjectEntry;

class ScriptMarkerIndex
{
public:
    using Markers = std::vector<std::shared_ptr<ScriptedSequenceMarker>>;

    // Files every marker of the list (kind 22) under its name, in list order.
    void rebuild(const std::deque<ObjectEntry>& objects);
    // The markers of that exact name (case-sensitive), earliest in the list first; empty when none.
    const Markers& named(std::string_view name) const;
    std::size_t markerCount() const { return count; }

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, Markers, Hash, std::equal_to<>> byName;
    std::size_t count = 0;
};
