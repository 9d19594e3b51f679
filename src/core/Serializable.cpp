#include "core/Serializable.h"

#include <cstring>

void serializeFields(Bytes& out, Serializable& record)
{
    out.reserve(out.size() + 512);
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

// A string runs to the next 0. When the blob ends first, the member takes the bytes that are
// there and reading ends.
bool readString(ByteReader& r, std::string& out)
{
    if (r.readCString(out))
        return true;
    // No terminator before the end: keep what is there, and stop.
    return false;
}

} // namespace

void deserializeFields(Serializable& record, std::span<const uint8_t> blob)
{
    ByteReader r(blob);
    for (const SerialField& f : record.fields()) {
        if (r.atEnd())
            return;
        switch (f.type) {
        case SerialBool: {
            uint8_t b;
            if (!r.read(b))
                return;
            *static_cast<bool*>(f.target) = (b == 1);
            break;
        }
        case SerialInt32:
            if (!r.read(*static_cast<uint32_t*>(f.target)))
                return;
            break;
        case SerialByte:
            if (!r.read(*static_cast<uint8_t*>(f.target)))
                return;
            break;
        case SerialInt16:
            if (!r.read(*static_cast<uint16_t*>(f.target)))
                return;
            break;
        case SerialString: {
            auto& target = *static_cast<std::string*>(f.target);
            const auto rest = r.rest();
            if (!readString(r, target)) {
                target.assign(reinterpret_cast<const char*>(rest.data()), rest.size());
                return;
            }
            break;
        }
        case SerialStringList: {
            uint32_t count;
            if (!r.read(count))
                return;
            auto& list = *static_cast<std::vector<std::string>*>(f.target);
            // Every element needs at least its terminator, so a count above the bytes left cannot
            // be genuine: never size the list by it.
            const bool complete = count <= r.remaining();
            list.resize(complete ? count : 0);
            if (!complete)
                return;
            for (auto& s : list) {
                const auto rest = r.rest();
                if (!readString(r, s)) {
                    s.assign(reinterpret_cast<const char*>(rest.data()), rest.size());
                    return;
                }
            }
            break;
        }
        default:
            break;
        }
    }
}
