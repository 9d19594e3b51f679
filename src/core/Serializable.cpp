#include "core/Serializable.h"

#include <algorithm>
#include <cstring>

void serializeFields(Bytes& out, Serializable& record)
{
    // Room for 512 more bytes, grown geometrically: callers append many records to one buffer, and
    // an exact reserve per record would copy the whole buffer each time.
    if (out.capacity() - out.size() < 512)
        out.reserve(std::max(out.size() + 512, 2 * out.capacity()));
    ByteWriter w(out);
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
        case SerialStringList: {
            const auto& list = *static_cast<std::vector<std::string>*>(f.target);
            w.write(static_cast<uint32_t>(list.size()));
            for (const auto& s : list)
                w.writeCString(s);
            break;
        }
        default:
            break;
        }
    }
}

namespace {

// One fixed-size member from the next sizeof(T) bytes, decoded by the byte reader; null (nothing
// assigned) when fewer are left, else where the next field starts.
template <typename T> const uint8_t* readFixed(const uint8_t* p, const uint8_t* end, void* target)
{
    if (static_cast<size_t>(end - p) < sizeof(T))
        return nullptr;
    T value;
    ByteReader(p, sizeof(T)).read(value);
    std::memcpy(target, &value, sizeof(T));
    return p + sizeof(T);
}

// A string runs to the next 0. When the blob ends first, the member takes the bytes that are there
// and reading ends (null); else where the next field starts.
const uint8_t* readString(const uint8_t* p, const uint8_t* end, std::string& out)
{
    const auto* nul = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
    out.assign(reinterpret_cast<const char*>(p), static_cast<size_t>((nul ? nul : end) - p));
    return nul ? nul + 1 : nullptr;
}

} // namespace

// Every record read goes through here (checkpoints and editor copies of objects too), so the
// position stays in a register: the helpers hand back where the next field starts, null when the
// blob ends inside the field.
void deserializeFields(Serializable& record, std::span<const uint8_t> blob)
{
    const uint8_t* p = blob.data();
    const uint8_t* const end = p + blob.size();
    for (const SerialField& f : record.fields()) {
        // 32-bit fields are the common case; testing for them first spares the jump table (and the
        // end test, which their size test covers).
        if (f.type == SerialInt32) {
            p = readFixed<uint32_t>(p, end, f.target);
        } else {
            if (p == end)
                return;
            switch (f.type) {
            case SerialBool:
                *static_cast<bool*>(f.target) = *p++ == 1; // only the byte 1 reads as true
                break;
            case SerialByte:
                *static_cast<uint8_t*>(f.target) = *p++;
                break;
            case SerialInt16:
                p = readFixed<uint16_t>(p, end, f.target);
                break;
            case SerialString:
                p = readString(p, end, *static_cast<std::string*>(f.target));
                break;
            case SerialStringList: {
                uint32_t count = 0;
                p = readFixed<uint32_t>(p, end, &count);
                if (!p)
                    return;
                auto& list = *static_cast<std::vector<std::string>*>(f.target);
                // Every element needs at least its terminator, so a count above the bytes left
                // cannot be genuine: never size the list by it.
                const bool complete = count <= static_cast<size_t>(end - p);
                list.resize(complete ? count : 0);
                if (!complete)
                    return;
                for (auto& s : list)
                    if (!(p = readString(p, end, s)))
                        return;
                break;
            }
            default:
                break;
            }
        }
        if (!p)
            return;
    }
}
