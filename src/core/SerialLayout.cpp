#include "core/SerialLayout.h"

#include "core/FatalError.h"

#include <algorithm>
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

std::vector<SerialReadStep> SerialLayout::readForm(const std::vector<SerialStep>& steps)
{
    std::vector<SerialReadStep> out;
    out.reserve(steps.size() + 1);
    for (const SerialStep& step : steps) {
        if (step.kind != SerialStep::Copy) {
            out.push_back({step.kind == SerialStep::String ? SerialReadStep::String : SerialReadStep::StringList, 1,
                step.offset});
            continue;
        }
        const uint32_t n = step.size;
        SerialReadStep read {n < 4 ? SerialReadStep::Copy1To3
                : n < 8            ? SerialReadStep::Copy4To8
                : n < 16           ? SerialReadStep::Copy8To16
                : n <= 32          ? SerialReadStep::Copy16To32
                : n <= 64          ? SerialReadStep::Copy32To64
                                   : SerialReadStep::CopyLonger,
            n, step.offset};
        if (step.bools > 0 && (n < 8 || step.bools > 8)) {
            read.op = SerialReadStep::CopyLooseBools;
            read.boolsAt = step.boolsAt;
            read.bools = step.bools;
        } else if (step.bools > 0) {
            // The same size class's op with the word check; the word starts at the first bool, or
            // ends with the copy when that would run past it.
            read.op = SerialReadStep::Op(read.op - SerialReadStep::Copy8To16 + SerialReadStep::Copy8To16BoolWord);
            read.boolWord = std::min(step.boolsAt, n - 8);
            const uint32_t first = step.boolsAt - read.boolWord;
            for (uint32_t i = first; i < first + step.bools; ++i)
                read.boolMask |= uint64_t(0xFF) << (8 * i);
        }
        out.push_back(read);
    }
    out.push_back({SerialReadStep::End, 0, 0});
    return out;
}

std::string SerialLayout::unsafeStep(const std::vector<SerialStep>& steps, std::ptrdiff_t baseAt, size_t objectSize)
{
    // Each step as the bytes of the object it touches: a copy its own, a text or a list the whole
    // member object.
    struct Extent
    {
        std::ptrdiff_t begin;
        std::ptrdiff_t end;
        bool member;
    };
    std::vector<Extent> extents;
    extents.reserve(steps.size());
    for (const SerialStep& step : steps) {
        const size_t width = step.kind == SerialStep::Copy ? step.size
            : step.kind == SerialStep::String              ? sizeof(std::string)
                                                           : sizeof(std::vector<std::string>);
        const std::ptrdiff_t begin = baseAt + step.offset;
        if (begin < 0 || begin > std::ptrdiff_t(objectSize) || width > objectSize - size_t(begin))
            return "a field at offset " + std::to_string(step.offset) + " (" + std::to_string(width)
                + " bytes) lies outside the record's " + std::to_string(objectSize) + " bytes";
        extents.push_back({begin, begin + std::ptrdiff_t(width), step.kind != SerialStep::Copy});
    }
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < extents.size(); ++i) {
        const Extent& before = extents[i - 1];
        const Extent& after = extents[i];
        if (after.begin < before.end && (before.member || after.member))
            return "the fields at bytes " + std::to_string(before.begin) + " and " + std::to_string(after.begin)
                + " overlap a text or a list";
    }
    return {};
}

const SerialSteps* SerialLayout::stepsForOtherwise(Serializable& record)
{
    if (typeid(record) != type)
        return nullptr;
    const SerialSteps* built = steps.load(std::memory_order_acquire);
    if (!built) {
        const std::lock_guard lock(building);
        built = steps.load(std::memory_order_relaxed);
        if (!built) {
            std::vector<SerialStep> compiled = compile(record.fields(), &record);
            // The record is of exactly this type (checked above), so its most-derived object is
            // `objectSize` bytes and every object of the type has its members at the same places.
            const std::ptrdiff_t baseAt = reinterpret_cast<const uint8_t*>(&record)
                - static_cast<const uint8_t*>(dynamic_cast<const void*>(&record));
            if (const std::string why = unsafeStep(compiled, baseAt, objectSize); !why.empty())
                fatalError(std::string("the field list of ") + type.name() + " cannot be read by offset: " + why);
            std::vector<SerialReadStep> reads = readForm(compiled);
            built = new SerialSteps {std::move(compiled), std::move(reads)};
            steps.store(built, std::memory_order_release);
            firstRead.store(built->reads.data(), std::memory_order_release);
            return built;
        }
    }
    // Only the check of every use compiles again: a type object at another address (from another
    // shared object) must not make each read build the list.
    if (kCheckEveryUse && compile(record.fields(), &record) != built->steps)
        fatalError(std::string("the field list of ") + type.name() + " differs from its type's shared layout");
    return built;
}
