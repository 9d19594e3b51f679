#pragma once
// The bounded little-endian byte reader and writer every binary format goes through. The reader
// checks each length against the bytes left; once a read fails the reader stays failed and every
// later read fails too, so a loader can read a record and check once.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using Bytes = std::vector<uint8_t>;

class ByteReader
{
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes)
        : data(bytes)
    {
    }
    ByteReader(const void* bytes, size_t size)
        : data(static_cast<const uint8_t*>(bytes), size)
    {
    }

    size_t size() const { return data.size(); }
    size_t position() const { return pos; }
    size_t remaining() const { return data.size() - pos; }
    bool atEnd() const { return pos == data.size(); }
    bool failed() const { return bad; }
    bool ok() const { return !bad; }

    // Little-endian integer or float of any width; false (and the reader failed) when too short.
    template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) bool read(T& out)
    {
        uint8_t raw[sizeof(T)];
        if (!readBytes(raw, sizeof(T)))
            return false;
        using U = std::conditional_t<sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        U v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<U>(static_cast<U>(raw[i]) << (8 * i));
        std::memcpy(&out, &v, sizeof(T));
        return true;
    }

    // Reads a value, or gives `fallback` when too short.
    template <typename T> T get(T fallback = T {})
    {
        T v {};
        return read(v) ? v : fallback;
    }

    bool readBytes(void* out, size_t n)
    {
        if (bad || n > remaining()) {
            bad = true;
            return false;
        }
        if (n)
            std::memcpy(out, data.data() + pos, n);
        pos += n;
        return true;
    }

    // A view of the next n bytes (empty and failed when fewer are left).
    std::span<const uint8_t> take(size_t n)
    {
        if (bad || n > remaining()) {
            bad = true;
            return {};
        }
        auto s = data.subspan(pos, n);
        pos += n;
        return s;
    }

    bool skip(size_t n)
    {
        if (bad || n > remaining()) {
            bad = true;
            return false;
        }
        pos += n;
        return true;
    }

    // Bytes up to the next NUL, which is consumed; fails when no NUL lies within the data.
    bool readCString(std::string& out)
    {
        if (bad)
            return false;
        const auto* begin = data.data() + pos;
        const void* nul = std::memchr(begin, 0, remaining());
        if (!nul) {
            bad = true;
            return false;
        }
        const size_t len = static_cast<size_t>(static_cast<const uint8_t*>(nul) - begin);
        out.assign(reinterpret_cast<const char*>(begin), len);
        pos += len + 1;
        return true;
    }

    // A 32-bit length followed by that many bytes; the length is checked against the bytes left
    // before anything is allocated.
    bool readSizedString(std::string& out)
    {
        uint32_t n = 0;
        if (!read(n))
            return false;
        auto s = take(n);
        if (bad)
            return false;
        out.assign(reinterpret_cast<const char*>(s.data()), s.size());
        return true;
    }

    bool seek(size_t p)
    {
        if (p > data.size()) {
            bad = true;
            return false;
        }
        pos = p;
        return true;
    }

    std::span<const uint8_t> rest() const { return data.subspan(pos); }

private:
    std::span<const uint8_t> data;
    size_t pos = 0;
    bool bad = false;
};

class ByteWriter
{
public:
    ByteWriter()
        : out(&own)
    {
    }
    // Appends to an existing buffer.
    explicit ByteWriter(Bytes& target)
        : out(&target)
    {
    }
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void write(T value)
    {
        using U = std::conditional_t<sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        U v;
        std::memcpy(&v, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            out->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    void writeBytes(const void* bytes, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        out->insert(out->end(), p, p + n);
    }
    void writeBytes(std::span<const uint8_t> bytes) { writeBytes(bytes.data(), bytes.size()); }

    // The bytes and a terminating NUL.
    void writeCString(std::string_view s)
    {
        writeBytes(s.data(), s.size());
        out->push_back(0);
    }
    void writeSizedString(std::string_view s)
    {
        write(static_cast<uint32_t>(s.size()));
        writeBytes(s.data(), s.size());
    }

    // Overwrites a 32-bit value written earlier (a chunk length known only at the end).
    void patch32(size_t at, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            (*out)[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    size_t size() const { return out->size(); }
    const Bytes& bytes() const { return *out; }
    Bytes take() { return std::move(*out); }

private:
    Bytes own;
    Bytes* out;
};
