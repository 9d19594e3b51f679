#pragma once
// The header of a replay recording: who recorded it, when, which level and which build, and the
// seed both random generators were given at the stage's start, so that playback draws the same
// numbers. Written once into the 'rply' chunk of every replay file; read back when a replay loads.
// A plain value; GUI thread only.

#include "core/Serializable.h"

#include <cstdint>
#include <span>
#include <string>

struct InputLogHeaderData : Serializable
{
    // The machine id text (eight hexadecimal digits and the NUL that is part of the text), twice.
    std::string machineId;
    std::string machineIdAgain;
    // Local time of the recording, "%Y%m%d%H%M%S".
    std::string recordedAt;
    // The level path or name the stage was loaded from.
    std::string levelPath;
    // The build's source revision.
    std::string revision;
    // The value gameSrand and MTRand_int32::seed got when the recording started.
    int32_t randomSeed = 0;

    SerialFieldList fields() override;

    // The blob: the six fields in order, each string followed by its terminating 0.
    Bytes toBlob();
    // Reads a blob written by toBlob. The machine-id fields may carry their inner NUL, which a
    // plain field read would take for the end of the text and so shift every later field; this
    // reader keeps it. False (members as far as read) when the blob ends before the last field.
    bool readBlob(std::span<const uint8_t> blob);
};
