#include "core/SerialLayout.h"

#include "core/FatalError.h"

#include <string>

std::vector<SerialStep> SerialLayout::compile(const SerialFieldList& list, const void* base)
{
    std::vector<SerialStep> out;
    // The copy step being extended (null once a string ends it) and where it ends in the object:
    // the next fixed-size member extends it when it starts there, unless it is a bool that would
    // start a second group of bools in the copy.
    SerialStep* copy = nullptr;
    for (const SerialField& f : list) {
        const std::ptrdiff_t offset = static_cast<const uint8_t*>(f.target) - static_cast<const uint8_t*>(base);
        if (f.type == SerialString || f.type == SerialStringList) {
            out.push_back({f.type == SerialString ? SerialStep::String : SerialStep::StringList, 1, offset});
            copy = nullptr;
            continue;
        }
        const uint32_t width = static_cast<uint32_t>(serialFieldWidth(f.type));
        if (width == 0)
            continue;
        const bool isBool = f.type == SerialBool;
        const bool extends = copy && copy->offset + std::ptrdiff_t(copy->size) == offset
            && (!isBool || copy->bools == 0 || copy->boolsAt + copy->bools == copy->size);
        if (!extends)
            copy = &out.emplace_back(SerialStep {SerialStep::Copy, 0, offset});
        if (isBool) {
            if (copy->bools == 0)
                copy->boolsAt = copy->size;
            ++copy->bools;
        }
        copy->size += width;
    }
    return out;
}

const std::vector<SerialStep>* SerialLayout::buildOrCheck(Serializable& record)
{
    const std::vector<SerialStep>* built = steps.load(std::memory_order_acquire);
    if (!built) {
        const std::lock_guard lock(building);
        built = steps.load(std::memory_order_relaxed);
        if (!built) {
            built = new std::vector<SerialStep>(compile(record.fields(), &record));
            steps.store(built, std::memory_order_release);
            return built;
        }
    }
    if (compile(record.fields(), &record) != *built)
        fatalError(std::string("the field list of ") + type.name() + " differs from its type's shared layout");
    return built;
}
