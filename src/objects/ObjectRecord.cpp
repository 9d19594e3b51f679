#include "objects/ObjectRecord.h"

Bytes objectBlob(Objects::GameObject& object)
{
    // Written into a buffer the thread keeps and copied out at its size: a blob written on its own
    // would keep the room the writer reserves ahead (hundreds of bytes), in each of the thousands of
    // records an undo step or a save holds.
    thread_local Bytes scratch;
    scratch.clear();
    serializeFields(scratch, object);
    return Bytes(scratch.begin(), scratch.end());
}

ObjectRecord makeObjectRecord(ObjectType kind, Objects::GameObject& object)
{
    return {kind, object.col, object.row, objectBlob(object)};
}

void writeObjectRecord(Bytes& out, const ObjectRecord& record)
{
    ByteWriter writer(out);
    writer.write(record.kind);
    writer.write(record.col);
    writer.write(record.row);
    writer.write(uint32_t(record.blob.size()));
    writer.writeBytes(record.blob);
}

std::optional<ObjectRecordView> readObjectRecordView(ByteReader& reader)
{
    ObjectRecordView record;
    uint32_t length = 0;
    if (!reader.read(record.kind) || !reader.read(record.col) || !reader.read(record.row) || !reader.read(length))
        return std::nullopt;
    // A length past the bytes left fails the take without allocating it.
    record.blob = reader.take(length);
    if (reader.failed())
        return std::nullopt;
    return record;
}

std::optional<ObjectRecord> readObjectRecord(ByteReader& reader)
{
    const auto view = readObjectRecordView(reader);
    if (!view)
        return std::nullopt;
    return ObjectRecord {view->kind, view->col, view->row, Bytes(view->blob.begin(), view->blob.end())};
}
