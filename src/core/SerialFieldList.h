#pragma once
// A record's field list: its SerialField entries in blob order. Unless the record's type has a
// shared layout (core/SerialLayout.h), a list is built afresh on every read and write of a field
// blob, so the first kInlineFields entries live inside the list itself and most lists never touch
// the heap; a longer list moves to the heap once and doubles from there. Owned by the caller of
// `fields`.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>

enum SerialFieldType : int32_t
{
    SerialBool = 0, // bool, 1 byte (1 when set)
    SerialInt32 = 1, // 32-bit integer, little-endian
    SerialByte = 2, // 8-bit integer
    SerialInt16 = 3, // 16-bit integer, little-endian
    SerialString = 4, // std::string: its bytes, then a 0
    SerialStringList = 5, // std::vector<std::string>: 32-bit count, then each string
};

// Bytes a fixed-size field takes in a blob and in memory; 0 for strings, lists and unknown codes.
constexpr std::size_t serialFieldWidth(SerialFieldType type)
{
    switch (type) {
    case SerialBool:
    case SerialByte:
        return 1;
    case SerialInt16:
        return 2;
    case SerialInt32:
        return 4;
    default:
        return 0;
    }
}

struct SerialField
{
    SerialFieldType type;
    void* target; // the member inside the record; valid only while the record lives
};

class SerialFieldList
{
public:
    static constexpr std::size_t kInlineFields = 48;

    SerialFieldList() = default;
    SerialFieldList(std::initializer_list<SerialField> fields) { append(fields.begin(), fields.end()); }
    SerialFieldList(const SerialFieldList& other) { append(other.begin(), other.end()); }
    SerialFieldList(SerialFieldList&& other) noexcept { takeFrom(other); }
    SerialFieldList& operator=(const SerialFieldList& other)
    {
        if (this != &other) {
            next = first;
            append(other.begin(), other.end());
        }
        return *this;
    }
    SerialFieldList& operator=(SerialFieldList&& other) noexcept
    {
        if (this != &other) {
            heap.reset();
            takeFrom(other);
        }
        return *this;
    }
    ~SerialFieldList() = default;

    void push_back(const SerialField& field)
    {
        if (next == limit)
            grow(size() + 1);
        *next++ = field;
    }
    template <typename Iterator> void append(Iterator from, Iterator to)
    {
        reserve(size() + static_cast<std::size_t>(std::distance(from, to)));
        next = std::copy(from, to, next);
    }
    void reserve(std::size_t n)
    {
        if (n > static_cast<std::size_t>(limit - first))
            grow(n);
    }

    std::size_t size() const { return static_cast<std::size_t>(next - first); }
    bool empty() const { return next == first; }
    SerialField& operator[](std::size_t i) { return first[i]; }
    const SerialField& operator[](std::size_t i) const { return first[i]; }
    SerialField* begin() { return first; }
    SerialField* end() { return next; }
    const SerialField* begin() const { return first; }
    const SerialField* end() const { return next; }

private:
    void grow(std::size_t atLeast)
    {
        const std::size_t capacity = std::max(atLeast, 2 * static_cast<std::size_t>(limit - first));
        std::unique_ptr<SerialField[]> bigger(new SerialField[capacity]);
        const std::size_t count = size();
        std::copy(first, next, bigger.get());
        heap = std::move(bigger);
        first = heap.get();
        next = first + count;
        limit = first + capacity;
    }
    void takeFrom(SerialFieldList& other)
    {
        const std::size_t count = other.size();
        if (other.heap) {
            heap = std::move(other.heap);
            first = heap.get();
            limit = other.limit;
        } else {
            first = local;
            limit = local + kInlineFields;
            std::copy(other.first, other.next, local);
        }
        next = first + count;
        other.first = other.next = other.local;
        other.limit = other.local + kInlineFields;
    }

    SerialField local[kInlineFields]; // entries are written before they are read; never zeroed
    std::unique_ptr<SerialField[]> heap; // the entries once there are more than kInlineFields
    SerialField* first = local;
    SerialField* next = local;
    SerialField* limit = local + kInlineFields;
};
