#pragma once
// The conditional deleters: when a stage starts (and at every return to a checkpoint) they look at
// a stage's saved record or at a named flag and, when their condition holds, take the tiles
// ("cond_deleter", "cond_flagged_deleter") or the objects ("cond_obj_deleter") out of their
// rectangle of cells; either way they then leave. So one level file serves several states of the
// story. A rectangle without width or height takes nothing out. The tile deleters are owned by the
// world's object list until the update pass after their reset; the object deleter never joins it
// (the loader holds it for its one reset). GUI thread only.

#include "objects/AreaObject.h"

#include <cstdint>
#include <string>

namespace CondDeleting {

constexpr int32_t kMaxSize = 512;
constexpr int32_t kMaxStageNameLength = 32;
constexpr int32_t kMaxFlagLength = 65;

} // namespace CondDeleting

// Kind "cond_deleter": acts when the visited bit (or the finished bit, which the editor calls the
// relic-got flag) of another stage's saved record is set, or with `checkUnset` when it is clear.
class CondDeleter : public AreaObject
{
public:
    CondDeleter(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Looks at the record (made, empty, when the save has none), clears the tiles when the
    // condition holds, and leaves.
    void reset() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string stageName;
    bool checkRelic = false;
    bool checkUnset = false;
};

// The two deleters on a named flag: they act when the flag is below the threshold (`lessThan`) or
// at or above it, signed; a flag never set reads 0.
class FlaggedDeleter : public AreaObject
{
public:
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void reset() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    std::string flagName;
    int32_t threshold = 1;
    bool lessThan = false;

protected:
    FlaggedDeleter(int32_t col, int32_t row, const char* tag, uint32_t tint, uint32_t lessThanTint);
    virtual void act() = 0;

private:
    const char* tag;
    uint32_t tint;
    uint32_t lessThanTint;
};

// Kind "cond_flagged_deleter": clears the tiles of its rectangle.
class CondFlaggedDeleter : public FlaggedDeleter
{
public:
    CondFlaggedDeleter(int32_t col, int32_t row);

protected:
    void act() override;
};

// Kind "cond_obj_deleter": removes the objects whose area touches its rectangle; tiles stay.
class CondObjDeleter : public FlaggedDeleter
{
public:
    CondObjDeleter(int32_t col, int32_t row);

protected:
    void act() override;
};
