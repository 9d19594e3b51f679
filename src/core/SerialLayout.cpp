#include "core/SerialLayout.h"

#include "core/FatalError.h"

#include <string>

std::vector<SerialStep> SerialLayout::compile(const SerialFieldList& list, const void* base)
{
    std::vector<SerialStep> out;
    // Where the last copy step ends in the object, and the bool step that follows it, if any: the
    // next fixed-size member extends them when it starts there.
    std::ptrdiff_t copyEnd = 0;
    size_t copyAt = SIZE_MAX;
    size_t boolsAt = SIZE_MAX;
    for (const SerialField& f : list) {
        const std::ptrdiff_t offset = static_cast<const uint8_t*>(f.target) - static_cast<const uint8_t*>(base);
        if (f.type == SerialString || f.type == SerialStringList) {
            out.push_back({f.type == SerialString ? SerialStep::String : SerialStep::StringList, 1, offset});
            copyAt = SIZE_MAX;
            continue;
        }
        const uint32_t width = static_cast<uint32_t>(serialFieldWidth(f.type));
        if (width == 0)
            continue;
        if (copyAt == SIZE_MAX || offset != copyEnd) {
            copyAt = out.size();
            boolsAt = SIZE_MAX;
            out.push_back({SerialStep::Copy, 0, offset});
        }
        out[copyAt].size += width;
        copyEnd = offset + width;
        if (f.type != SerialBool) {
            boolsAt = SIZE_MAX;
        } else if (boolsAt != SIZE_MAX) {
            ++out[boolsAt].size;
        } else {
            boolsAt = out.size();
            out.push_back({SerialStep::Bools, 1, offset});
        }
    }
    // A bool step reads its bytes from the blob, back from where its copy ended (not from the copied
    // members: a byte read back from a wide store stalls).
    std::ptrdiff_t copyOffset = 0;
    uint32_t copySize = 0;
    for (SerialStep& step : out) {
        if (step.kind == SerialStep::Copy) {
            copyOffset = step.offset;
            copySize = step.size;
        } else if (step.kind == SerialStep::Bools) {
            step.back = static_cast<uint32_t>(copyOffset + copySize - step.offset);
        }
    }
    return out;
}

const std::vector<SerialStep>* SerialLayout::buildOrCheck(Serializable& record)
{
    if (!built.load(std::memory_order_acquire)) {
        const std::lock_guard lock(building);
        if (!built.load(std::memory_order_relaxed)) {
            steps = compile(record.fields(), &record);
            built.store(true, std::memory_order_release);
            return &steps;
        }
    }
    if (compile(record.fields(), &record) != steps)
        fatalError(std::string("the field list of ") + type.name() + " differs from its type's shared layout");
    return &steps;
}
