#include "core/Serializable.h"

#include "core/SerialLayout.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// The first 0 in [p, end), or null; `begin` <= p is where readable bytes start. Names in object
// blobs are short, so a word at a time inline beats a library call; the last few bytes come from
// the word that ends at `end` when the blob holds one.
[[gnu::always_inline]] inline const uint8_t* findNul(const uint8_t* begin, const uint8_t* p, const uint8_t* end)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - p >= 8; p += 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (const uint64_t zero = zeroBytes(word))
                return p + std::countr_zero(zero) / 8;
        }
        if (p != end && end - begin >= 8) {
            uint64_t word;
            std::memcpy(&word, end - 8, 8);
            const int before = static_cast<int>(8 - (end - p)); // bytes of the word ahead of p
            if (const uint64_t zero = zeroBytes(word) >> (8 * before))
                return p + std::countr_zero(zero) / 8;
            return nullptr;
        }
    }
    for (; p != end; ++p)
        if (*p == 0)
            return p;
    return nullptr;
}

[[gnu::noinline]] void assignText(std::string& out, const uint8_t* p, size_t n)
{
    out.assign(reinterpret_cast<const char*>(p), n);
}

// A string runs to the next 0. When the blob ends first, the member takes the bytes that are there
// and reading ends (null); else where the next field starts. A record read again (a checkpoint
// restored into its objects) mostly holds a text at least as long already, which is overwritten in
// place without a library call.
[[gnu::always_inline]] inline const uint8_t* readString(
    const uint8_t* begin, const uint8_t* p, const uint8_t* end, std::string& out)
{
    const uint8_t* nul = findNul(begin, p, end);
    const size_t n = static_cast<size_t>((nul ? nul : end) - p);
    if (n <= out.size()) {
        copySmall(reinterpret_cast<uint8_t*>(out.data()), p, n);
        out.erase(n);
    } else {
        assignText(out, p, n);
    }
    return nul ? nul + 1 : nullptr;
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

// Through a record type's compiled steps; false when the blob ends before a fixed-size member, which
// only the list can settle member by member (reading again from the start gives the same values).
bool readBySteps(const std::vector<SerialStep>& steps, uint8_t* base, const uint8_t* const begin, const uint8_t* end)
{
    const uint8_t* p = begin;
    static_assert(sizeof(bool) == 1, "a bool member takes its one blob byte");
    for (const SerialStep& step : steps) {
        uint8_t* const target = base + step.offset;
        // Copies come first: most steps are, and a test ahead of the rest runs faster than a switch.
        if (step.kind == SerialStep::Copy) [[likely]] {
            if (static_cast<size_t>(end - p) < step.size)
                return false;
            copySmall(target, p, step.size);
            // The bools take their bytes from the blob, not back from the members just stored (a
            // byte load from a wide store stalls); only the byte 1 reads as true.
            for (uint32_t i = step.boolsAt; i < step.boolsAt + step.bools; ++i)
                reinterpret_cast<bool*>(target)[i] = p[i] == 1;
            p += step.size;
            continue;
        }
        // A string or a list of them, which stays as it is at the end of the blob.
        if (p == end)
            return true;
        p = step.kind == SerialStep::String
            ? readString(begin, p, end, *reinterpret_cast<std::string*>(target))
            : readStringList(begin, p, end, *reinterpret_cast<std::vector<std::string>*>(target));
        if (!p)
            return true;
    }
    return true;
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
        if (const std::vector<SerialStep>* steps = layout->stepsFor(record)) {
            writeBySteps(out, *steps, reinterpret_cast<const uint8_t*>(&record));
            return;
        }
    }
    ByteWriter w(out);
    writeByList(w, record);
}

// Every record read goes through here (checkpoints and editor copies of objects too), so the
// position stays in a register: each helper hands back where the next field starts, null when the
// blob ends inside the field. A record with a shared layout reads by its steps and builds no list.
void deserializeFields(Serializable& record, std::span<const uint8_t> blob)
{
    const uint8_t* const p = blob.data();
    const uint8_t* const end = p + blob.size();
    if (SerialLayout* layout = record.fieldLayout())
        if (const std::vector<SerialStep>* steps = layout->stepsFor(record))
            if (readBySteps(*steps, reinterpret_cast<uint8_t*>(&record), p, end))
                return;
    readByList(record, p, end);
}
