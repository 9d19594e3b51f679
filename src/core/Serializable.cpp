#include "core/Serializable.h"

#include "core/SerialLayout.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Runs are a few dozen bytes: copied inline in overlapping words, a library call would cost more.
[[gnu::always_inline]] inline void copySmall(uint8_t* to, const uint8_t* from, size_t n)
{
    if (n >= 16) {
        for (size_t i = 0; i + 16 <= n; i += 16)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

// One fixed-size member from the next sizeof(T) bytes, decoded by the byte reader; null (nothing
// assigned) when fewer are left, else where the next field starts.
template <typename T> inline const uint8_t* readFixed(const uint8_t* p, const uint8_t* end, void* target)
{
    if (static_cast<size_t>(end - p) < sizeof(T))
        return nullptr;
    T value;
    ByteReader(p, sizeof(T)).read(value);
    std::memcpy(target, &value, sizeof(T));
    return p + sizeof(T);
}

// Which of the 8 bytes of a little-endian word are 0: the high bit of each such byte, exactly (no
// borrow runs from one byte into the next).
inline uint64_t zeroBytes(uint64_t word)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// Which bytes of a little-endian word are exactly 1, as a 1 in each such byte.
inline uint64_t oneBytes(uint64_t word) { return zeroBytes(word ^ 0x0101010101010101u) >> 7; }

inline uint64_t loadWord(const uint8_t* p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// Texts are scanned for their terminator a block at a time: `zeroMarks` marks each 0 among the
// kScanBytes bytes at p with kMarkBits bits, lowest address lowest. SSE2 compares 16 bytes at once;
// elsewhere a word is tested 8 bytes at a time.
#if defined(__SSE2__)
constexpr size_t kScanBytes = 16;
constexpr int kMarkBits = 1;
inline uint64_t zeroMarks(const uint8_t* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
}
#else
constexpr size_t kScanBytes = 8;
constexpr int kMarkBits = 8;
inline uint64_t zeroMarks(const uint8_t* p) { return zeroBytes(loadWord(p)); }
#endif

[[gnu::noinline]] void assignText(std::string& out, const uint8_t* p, size_t n)
{
    out.assign(reinterpret_cast<const char*>(p), n);
}

// A string runs to the next 0, or to the end of the blob when that comes first: its length, which
// is the bytes left when no 0 ends it (and reading ends with it). `begin` <= p is where readable
// bytes start. Names in object blobs are short, so a block at a time inline beats a library call;
// the last few bytes come from the block that ends at `end` when the blob holds one.
[[gnu::always_inline]] inline size_t textLength(const uint8_t* begin, const uint8_t* p, const uint8_t* end)
{
    const auto left = static_cast<size_t>(end - p);
    // The index of the first marked byte; 32 bits, so that widening it costs nothing.
    const auto firstMarked = [](uint64_t marks) { return static_cast<uint32_t>(std::countr_zero(marks)) / kMarkBits; };
    size_t at = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; left - at >= kScanBytes; at += kScanBytes)
            if (const uint64_t marks = zeroMarks(p + at))
                return at + firstMarked(marks);
        if (at != left && static_cast<size_t>(end - begin) >= kScanBytes) {
            const size_t before = kScanBytes - (left - at); // bytes of the block ahead of p + at
            if (const uint64_t marks = zeroMarks(end - kScanBytes) >> (kMarkBits * before))
                return at + firstMarked(marks);
            return left;
        }
    }
    for (; at != left; ++at)
        if (p[at] == 0)
            return at;
    return left;
}

// A record read again (a checkpoint restored into its objects) mostly holds a text at least as long
// already, which is overwritten in place without a library call; `n` <= out.size().
[[gnu::always_inline]] inline void overwriteText(std::string& out, const uint8_t* p, size_t n)
{
    // The text's place is taken before and the text cut before the copy, whose byte stores could
    // alias both the place and the length, which would then be read again.
    auto* const to = reinterpret_cast<uint8_t*>(out.data());
    out.erase(n);
    copySmall(to, p, n);
}

[[gnu::always_inline]] inline const uint8_t* readString(
    const uint8_t* begin, const uint8_t* p, const uint8_t* end, std::string& out)
{
    const size_t n = textLength(begin, p, end);
    if (n <= out.size())
        overwriteText(out, p, n);
    else
        assignText(out, p, n);
    return p + n != end ? p + n + 1 : nullptr;
}

const uint8_t* readStringList(
    const uint8_t* begin, const uint8_t* p, const uint8_t* end, std::vector<std::string>& list)
{
    uint32_t count = 0;
    p = readFixed<uint32_t>(p, end, &count);
    if (!p)
        return nullptr;
    // Every element needs at least its terminator, so a count above the bytes left cannot be
    // genuine: never size the list by it.
    const bool complete = count <= static_cast<size_t>(end - p);
    list.resize(complete ? count : 0);
    if (!complete)
        return nullptr;
    for (auto& s : list)
        if (!(p = readString(begin, p, end, s)))
            return nullptr;
    return p;
}

// One field from `p`: where the next field starts, null when the blob ends inside it (or before it).
// At the end of the blob no field changes its member. A type the blob does not know takes no bytes.
const uint8_t* readField(const SerialField& f, const uint8_t* begin, const uint8_t* p, const uint8_t* end)
{
    // 32-bit fields are the common case; testing for them first spares the jump table.
    if (f.type == SerialInt32)
        return readFixed<uint32_t>(p, end, f.target);
    if (p == end)
        return nullptr;
    switch (f.type) {
    case SerialBool:
        *static_cast<bool*>(f.target) = *p == 1; // only the byte 1 reads as true
        return p + 1;
    case SerialByte:
        *static_cast<uint8_t*>(f.target) = *p;
        return p + 1;
    case SerialInt16:
        return readFixed<uint16_t>(p, end, f.target);
    case SerialString:
        return readString(begin, p, end, *static_cast<std::string*>(f.target));
    case SerialStringList:
        return readStringList(begin, p, end, *static_cast<std::vector<std::string>*>(f.target));
    default:
        return p;
    }
}

// Field by field through the record's list: the general path, and the one that settles a blob
// ending inside a member. Out of line, so the list's inline room stays out of the layout path.
[[gnu::noinline]] void readByList(Serializable& record, const uint8_t* const begin, const uint8_t* end)
{
    const uint8_t* p = begin;
    for (const SerialField& f : record.fields())
        if (!(p = readField(f, begin, p, end)))
            return;
}

// The bytes of one copy step, in its size class's pattern.
template <SerialReadStep::Op op> [[gnu::always_inline]] inline void copyAs(uint8_t* to, const uint8_t* from, size_t n)
{
    if constexpr (op == SerialReadStep::Copy1To3) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if constexpr (op == SerialReadStep::Copy4To8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if constexpr (op == SerialReadStep::Copy8To16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if constexpr (op == SerialReadStep::Copy16To32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if constexpr (op == SerialReadStep::Copy32To64) {
        std::memcpy(to, from, 16);
        std::memcpy(to + 16, from + 16, 16);
        std::memcpy(to + n - 32, from + n - 32, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else {
        copySmall(to, from, n);
    }
}

// The bools of a copy just made, from the blob bytes at `p`: only the byte 1 reads as true. They
// are read from the blob, not back from the members just stored (a narrow load from a wide store
// stalls). A writer stores 0 or 1, which the copy already holds, so a word of bools needs settling
// only when it holds another byte. The word lies inside the copy, so inside the blob.
[[gnu::always_inline]] inline bool boolWordNeedsSettling(const SerialReadStep& step, const uint8_t* p)
{
    return step.boolMask != 0 && (loadWord(p + step.boolWord) & step.boolMask & ~0x0101010101010101u) != 0;
}
// One copy step at `p` in its size class's pattern, `size` being the step's: false (nothing changed,
// or nothing that a read from the list would not change) when the blob ends before it or, with
// `boolWord`, when its word of bools holds a byte other than 0 and 1. The step is read before the
// copy, whose byte stores could alias it.
template <SerialReadStep::Op op, bool boolWord>
[[gnu::always_inline]] inline bool copyStep(
    const SerialReadStep& step, size_t size, uint8_t* base, const uint8_t* p, const uint8_t* end)
{
    if (static_cast<size_t>(end - p) < size)
        return false;
    uint8_t* const target = base + step.offset;
    if constexpr (boolWord) {
        const uint64_t bools = loadWord(p + step.boolWord) & step.boolMask;
        copyAs<op>(target, p, size);
        return (bools & ~0x0101010101010101u) == 0;
    }
    copyAs<op>(target, p, size);
    return true;
}

[[gnu::always_inline]] inline void settleBools(const SerialReadStep& step, uint8_t* target, const uint8_t* p)
{
    static_assert(sizeof(bool) == 1, "a bool member takes its one blob byte");
    if (boolWordNeedsSettling(step, p)) {
        const uint64_t word = loadWord(p + step.boolWord);
        const uint64_t settled = (word & ~step.boolMask) | (oneBytes(word) & step.boolMask);
        std::memcpy(target + step.boolWord, &settled, 8);
    }
    for (uint32_t i = step.boolsAt; i < step.boolsAt + step.bools; ++i)
        reinterpret_cast<bool*>(target)[i] = p[i] == 1;
}

// The steps from `step` on, read from `p`, whatever they hold. A blob that ends before a
// fixed-size member goes to the list, which alone settles it member by member (reading again from
// the start gives the same values); at the end of the blob a text stays as it is and reading ends.
[[gnu::noinline]] void readStepsFrom(
    const SerialReadStep* step, Serializable& record, const uint8_t* const begin, const uint8_t* p, const uint8_t* end)
{
    uint8_t* const base = reinterpret_cast<uint8_t*>(&record);
    for (; step->op != SerialReadStep::End; ++step) {
        uint8_t* const target = base + step->offset;
        if (static_cast<size_t>(end - p) < step->size)
            return step->op < SerialReadStep::String ? readByList(record, begin, end) : void();
        if (step->op == SerialReadStep::String || step->op == SerialReadStep::StringList) {
            p = step->op == SerialReadStep::String
                ? readString(begin, p, end, *reinterpret_cast<std::string*>(target))
                : readStringList(begin, p, end, *reinterpret_cast<std::vector<std::string>*>(target));
            if (!p)
                return;
            continue;
        }
        copySmall(target, p, step->size);
        settleBools(*step, target, p);
        p += step->size;
    }
}

void writeStringList(ByteWriter& w, const std::vector<std::string>& list)
{
    w.write(static_cast<uint32_t>(list.size()));
    for (const auto& s : list)
        w.writeCString(s);
}

[[gnu::noinline]] void writeByList(ByteWriter& w, Serializable& record)
{
    for (const SerialField& f : record.fields()) {
        switch (f.type) {
        case SerialBool:
            // Read the byte itself: a bool member holding any non-zero byte is written as 1.
            w.write<uint8_t>(*static_cast<const uint8_t*>(f.target) != 0 ? 1 : 0);
            break;
        case SerialInt32:
            w.write(*static_cast<uint32_t*>(f.target));
            break;
        case SerialByte:
            w.write(*static_cast<uint8_t*>(f.target));
            break;
        case SerialInt16:
            w.write(*static_cast<uint16_t*>(f.target));
            break;
        case SerialString:
            w.writeCString(*static_cast<std::string*>(f.target));
            break;
        case SerialStringList:
            writeStringList(w, *static_cast<std::vector<std::string>*>(f.target));
            break;
        default:
            break;
        }
    }
}

void writeBySteps(Bytes& out, const std::vector<SerialStep>& steps, const uint8_t* base)
{
    ByteWriter w(out);
    for (const SerialStep& step : steps) {
        const uint8_t* const source = base + step.offset;
        switch (step.kind) {
        case SerialStep::Copy: {
            const size_t at = out.size();
            w.writeBytes(source, step.size);
            // A bool member holding any non-zero byte is written as 1.
            for (uint32_t i = step.boolsAt; i < step.boolsAt + step.bools; ++i)
                out[at + i] = source[i] != 0 ? 1 : 0;
            break;
        }
        case SerialStep::String:
            w.writeCString(*reinterpret_cast<const std::string*>(source));
            break;
        case SerialStep::StringList:
            writeStringList(w, *reinterpret_cast<const std::vector<std::string>*>(source));
            break;
        }
    }
}

} // namespace

void serializeFields(Bytes& out, Serializable& record)
{
    // Room for 512 more bytes, grown geometrically: callers append many records to one buffer, and
    // an exact reserve per record would copy the whole buffer each time.
    if (out.capacity() - out.size() < 512)
        out.reserve(std::max(out.size() + 512, 2 * out.capacity()));
    if (SerialLayout* layout = record.fieldLayout()) {
        if (const SerialSteps* steps = layout->stepsFor(record)) {
            writeBySteps(out, steps->steps, reinterpret_cast<const uint8_t*>(&record));
            return;
        }
    }
    ByteWriter w(out);
    writeByList(w, record);
}

// Every record read goes through here (checkpoints and editor copies of objects too), so the
// position stays in a register: each helper hands back where the next field starts, null when the
// blob ends inside the field. A record with a shared layout reads by its steps and builds no list:
// the copies, their bools as a writer stores them, and the texts that fit in their members are read
// here, with no call that would make this keep registers for after it; anything else (a list, a
// longer text, other bool bytes, loose bools, the end of the blob) goes on out of line from the
// step that meets it, which then reads that step again. Each step jumps straight to the code of the
// next one through a table of label addresses (a compiler extension that every compiler of this
// program has): a dispatch is a load and a jump, where a switch in a loop also costs its bound, its
// relative table and the back edge.
void deserializeFields(Serializable& record, std::span<const uint8_t> blob)
{
    using R = SerialReadStep;
    SerialLayout* const layout = record.fieldLayout();
    const SerialReadStep* step = layout ? layout->readStepsFor(record) : nullptr;
    const uint8_t* const begin = blob.data();
    const uint8_t* const end = begin + blob.size();
    if (!step)
        return readByList(record, begin, end);

    // In the order of SerialReadStep::Op.
    static void* const kOps[]
        = {&&copy1To3, &&copy4To8, &&copy8To16, &&copy16To32, &&copy32To64, &&copyLonger, &&copy8To16BoolWord,
            &&copy16To32BoolWord, &&copy32To64BoolWord, &&copyLongerBoolWord, &&elsewhere, &&text, &&elsewhere, &&done};
    static_assert(std::size(kOps) == R::End + 1);
    uint8_t* const base = reinterpret_cast<uint8_t*>(&record);
    const uint8_t* p = begin;
    size_t size;
    goto* kOps[step->op];

    // Each copy label: the step's size class, with or without its word of bools.
#define KESTRUNE_COPY_STEP(label, op, boolWord)                                                                        \
    label:                                                                                                             \
    size = step->size;                                                                                                 \
    if (!copyStep<op, boolWord>(*step, size, base, p, end))                                                            \
        goto elsewhere;                                                                                                \
    goto copied;
    KESTRUNE_COPY_STEP(copy1To3, R::Copy1To3, false)
    KESTRUNE_COPY_STEP(copy4To8, R::Copy4To8, false)
    KESTRUNE_COPY_STEP(copy8To16, R::Copy8To16, false)
    KESTRUNE_COPY_STEP(copy16To32, R::Copy16To32, false)
    KESTRUNE_COPY_STEP(copy32To64, R::Copy32To64, false)
    KESTRUNE_COPY_STEP(copyLonger, R::CopyLonger, false)
    KESTRUNE_COPY_STEP(copy8To16BoolWord, R::Copy8To16, true)
    KESTRUNE_COPY_STEP(copy16To32BoolWord, R::Copy16To32, true)
    KESTRUNE_COPY_STEP(copy32To64BoolWord, R::Copy32To64, true)
    KESTRUNE_COPY_STEP(copyLongerBoolWord, R::CopyLonger, true)
#undef KESTRUNE_COPY_STEP
copied:
    p += size;
    goto* kOps[(++step)->op];

text : {
    if (p == end)
        return;
    std::string& out = *reinterpret_cast<std::string*>(base + step->offset);
    const size_t n = textLength(begin, p, end);
    if (n > out.size())
        return readStepsFrom(step, record, begin, p, end);
    overwriteText(out, p, n);
    p += n;
    if (p == end)
        return;
    ++p;
    goto* kOps[(++step)->op];
}

elsewhere:
    return readStepsFrom(step, record, begin, p, end);
done:
    return;
}
