#include "input/InputLogHeaderData.h"

#include "core/ComputerInfo.h"

SerialFieldList InputLogHeaderData::fields()
{
    return {makeStringField(machineId), makeStringField(machineIdAgain), makeStringField(recordedAt),
        makeStringField(levelPath), makeStringField(revision), makeInt32Field(randomSeed)};
}

Bytes InputLogHeaderData::toBlob()
{
    Bytes blob;
    serializeFields(blob, *this);
    return blob;
}

namespace {

// A machine id text of eight digits is followed by the NUL inside the text and then by its
// terminator; the inner NUL belongs to the text.
bool readMachineId(ByteReader& in, std::string& out)
{
    if (!in.readCString(out))
        return false;
    const auto rest = in.rest();
    if (out.size() == ComputerInfo::kMachineIdTextLength - 1 && !rest.empty() && rest[0] == 0) {
        out.push_back('\0');
        in.skip(1);
    }
    return true;
}

} // namespace

bool InputLogHeaderData::readBlob(std::span<const uint8_t> blob)
{
    ByteReader in(blob);
    uint32_t seed = 0;
    const bool whole = readMachineId(in, machineId) && readMachineId(in, machineIdAgain) && in.readCString(recordedAt)
        && in.readCString(levelPath) && in.readCString(revision) && in.read(seed);
    if (whole)
        randomSeed = int32_t(seed);
    return whole;
}
