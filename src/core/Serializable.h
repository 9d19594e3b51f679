#pragma once
// Typed field lists: a persisted record lists its members in a fixed order and one pair of free
// functions turns the list into a compact field blob and back. The blob carries no names or
// lengths, so every record's list only ever grows by appending.

#include "core/ByteIO.h"
#include "core/SerialFieldList.h"

#include <cstdint>
#include <string>
#include <vector>

class SerialLayout;

class Serializable
{
public:
    virtual ~Serializable() = default;
    // The persistent members in their fixed order; a derived record appends to its base's list.
    virtual SerialFieldList fields() = 0;
    // A record whose list names only its own members (no elements of a container it points to) and
    // is the same for every object of its type returns `&SerialLayout::of<ItsOwnType>()` here
    // (core/SerialLayout.h); its blobs are then read and written by its type's compiled steps,
    // without building the list. A derived record that names no layout of its own uses its list.
    virtual SerialLayout* fieldLayout() { return nullptr; }
    virtual int32_t reservedHook() { return 0; }
};

inline SerialField makeBoolField(bool& m) { return {SerialBool, &m}; }
inline SerialField makeInt32Field(int32_t& m) { return {SerialInt32, &m}; }
inline SerialField makeInt32Field(uint32_t& m) { return {SerialInt32, &m}; }
inline SerialField makeByteField(uint8_t& m) { return {SerialByte, &m}; }
inline SerialField makeByteField(int8_t& m) { return {SerialByte, &m}; }
inline SerialField makeInt16Field(int16_t& m) { return {SerialInt16, &m}; }
inline SerialField makeInt16Field(uint16_t& m) { return {SerialInt16, &m}; }
inline SerialField makeStringField(std::string& m) { return {SerialString, &m}; }
inline SerialField makeStringListField(std::vector<std::string>& m) { return {SerialStringList, &m}; }

// Appends the encoding of every field of `record` to `out` (which is not cleared).
void serializeFields(Bytes& out, Serializable& record);
// Assigns the members of `record` from `blob` in list order. A blob that ends early leaves the
// remaining members as they were; trailing bytes are ignored. Never reads past the blob, which
// must not lie inside the record's own members.
void deserializeFields(Serializable& record, std::span<const uint8_t> blob);
