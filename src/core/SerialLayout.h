#pragma once
// The field list of one record type whose list names only the object's own members, in the same way
// for every object of the type, compiled once into steps: fixed-size members that lie side by side in
// the object, as they do in the blob, become one copy. Reading a blob through it spares building the
// list for every object (checkpoints and editor copies read many). One per record type, a
// function-local static made by `of`, initialised at compile time (asking for it costs no guard);
// the first reader builds its steps under a lock, after which they are read-only and any thread may
// use them. Blobs are little-endian, so only such hosts use layouts.
//
// The steps move bytes by offset, so they are only as safe as the list they come from: every build
// checks the steps when it makes them (each lies inside the record, and no copy runs into a text or
// a list) and stops the program on a list that breaks this, before any byte moves.

#include "core/Serializable.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

// One step of a compiled list, at `offset` bytes from the record's Serializable part.
struct SerialStep
{
    enum Kind : uint32_t
    {
        Copy, // `size` blob bytes into the members there; of them, the `bools` from `boolsAt` on are bools
        String, // a std::string member
        StringList, // a std::vector<std::string> member
    };
    Kind kind;
    uint32_t size;
    std::ptrdiff_t offset;
    uint32_t boolsAt = 0;
    uint32_t bools = 0;
    bool operator==(const SerialStep&) const = default;
};

// A step as a read carries it out. A copy moves its bytes in the fixed pattern of its size class
// (overlapping moves, no loop up to 64 bytes); its bools, when they fit in one 8-byte word of a copy
// of 8 bytes or more, are checked in that word at once (`...BoolWord`: `boolMask` is 0xFF at each
// of them, `boolWord` where the word starts in the copy), else one by one (`CopyLooseBools`, with
// `boolsAt` and `bools` as in the step). `size` is the least the blob must still hold: a copy's
// bytes, a text's terminator.
struct SerialReadStep
{
    enum Op : uint32_t
    {
        Copy1To3,
        Copy4To8,
        Copy8To16,
        Copy16To32,
        Copy32To64,
        CopyLonger,
        Copy8To16BoolWord,
        Copy16To32BoolWord,
        Copy32To64BoolWord,
        CopyLongerBoolWord,
        CopyLooseBools,
        String,
        StringList,
        End, // after the last step
    };
    Op op;
    uint32_t size;
    std::ptrdiff_t offset;
    uint64_t boolMask = 0;
    uint32_t boolWord = 0;
    uint32_t boolsAt = 0;
    uint32_t bools = 0;
    bool operator==(const SerialReadStep&) const = default;
};

// What a layout builds once: the steps that write a blob and the form that reads one.
struct SerialSteps
{
    std::vector<SerialStep> steps;
    std::vector<SerialReadStep> reads;
};

class SerialLayout
{
public:
    // The layout of records of exactly the type `Record`.
    template <typename Record> static SerialLayout& of()
    {
        static constinit SerialLayout layout(typeid(Record), sizeof(Record));
        return layout;
    }

    SerialLayout(const SerialLayout&) = delete;
    SerialLayout& operator=(const SerialLayout&) = delete;

    // The steps of `record`, built from its list the first time; null when `record` is not of the
    // layout's own type (a derived record that did not name its own layout) or the host is not
    // little-endian, and its list must be used. Inline: every read of such a record asks, and once
    // the steps are built the answer is a type test. Type objects are merged across the program, so
    // their address settles the common case; anything else is answered out of line.
    const SerialSteps* stepsFor(Serializable& record)
    {
        if constexpr (std::endian::native != std::endian::little)
            return nullptr;
        const SerialSteps* built = steps.load(std::memory_order_acquire);
        if (kCheckEveryUse || !built || &typeid(record) != &type) [[unlikely]]
            return stepsForOtherwise(record);
        return built;
    }
    // The same for reading: the first of the steps' read form, one load nearer.
    const SerialReadStep* readStepsFor(Serializable& record)
    {
        if constexpr (std::endian::native != std::endian::little)
            return nullptr;
        const SerialReadStep* built = firstRead.load(std::memory_order_acquire);
        if (kCheckEveryUse || !built || &typeid(record) != &type) [[unlikely]] {
            const SerialSteps* otherwise = stepsForOtherwise(record);
            return otherwise ? otherwise->reads.data() : nullptr;
        }
        return built;
    }

    // The steps of a field list, `base` being the record's Serializable part. Types the blob does not
    // know take no bytes and are left out.
    static std::vector<SerialStep> compile(const SerialFieldList& list, const void* base);
    // The read form of `steps`, closed by an `End` step.
    static std::vector<SerialReadStep> readForm(const std::vector<SerialStep>& steps);
    // Why `steps`, made from a record whose Serializable part lies `baseAt` bytes into an object of
    // `objectSize` bytes, cannot be carried out on every object of its type by offset (a step that
    // leaves the object, a copy that overlaps a text or a list); empty when they can.
    static std::string unsafeStep(const std::vector<SerialStep>& steps, std::ptrdiff_t baseAt, size_t objectSize);

private:
    // Builds without NDEBUG (the test build) also check every use of a layout against the record's
    // own list, so a record that names a layout while its list varies fails its tests. A varying list
    // reads wrong values into the right members; the check when the steps are made, which every
    // build runs, is what keeps the offsets inside the object.
#ifdef NDEBUG
    static constexpr bool kCheckEveryUse = false;
#else
    static constexpr bool kCheckEveryUse = true;
#endif

    constexpr SerialLayout(const std::type_info& type, size_t objectSize)
        : type(type)
        , objectSize(objectSize)
    {
    }

    const SerialSteps* stepsForOtherwise(Serializable& record);

    const std::type_info& type;
    const size_t objectSize;
    std::mutex building;
    // Made once and kept for the life of the program, so the layout needs no destructor (nor a
    // guard for one).
    std::atomic<const SerialSteps*> steps {nullptr};
    std::atomic<const SerialReadStep*> firstRead {nullptr}; // steps.reads.data(), stored after `steps`
};
