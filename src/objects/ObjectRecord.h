#pragma once
// The stored form of one object: i32 kind, i32 column, i32 row, u32 blob length, then the field
// blob. Level files, the editor's undo steps and clipboard, and checkpoint snapshots keep objects
// this way; every copy of an object travels through its blob.

#include "core/ByteIO.h"
#include "objects/GameObject.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct ObjectRecord
{
    static constexpr std::size_t kHeaderBytes = 16;

    ObjectType kind = 0;
    int32_t col = 0;
    int32_t row = 0;
    Bytes blob;
};

// One record as it lies in a buffer: the blob is a view into the caller's bytes.
struct ObjectRecordView
{
    ObjectType kind = 0;
    int32_t col = 0;
    int32_t row = 0;
    std::span<const uint8_t> blob;
};

// The object's field blob.
Bytes objectBlob(Objects::GameObject& object);
// The record of an object of a kind at its current cell.
ObjectRecord makeObjectRecord(ObjectType kind, Objects::GameObject& object);
// Appends the record's bytes to `out`.
void writeObjectRecord(Bytes& out, const ObjectRecord& record);
// Reads one record from the reader. Nothing (the reader failed) when the header or the blob its
// length announces runs past the end; the caller names the source in its warning.
std::optional<ObjectRecord> readObjectRecord(ByteReader& reader);
// The same without copying the blob: the view lives as long as the reader's bytes.
std::optional<ObjectRecordView> readObjectRecordView(ByteReader& reader);
