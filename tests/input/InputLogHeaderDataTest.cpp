// The replay header blob: its layout with the machine id's inner NUL, and reading it back.
#include "input/InputLogHeaderData.h"

#include "core/ComputerInfo.h"

#include <gtest/gtest.h>

namespace {

// Writes a sample replay header to its blob, checks the bytes at fixed places, reads it back and
// then reads blobs cut at several lengths. The tests share one sample whose field lengths are
// known, so the blob's size can be added up by hand.
InputLogHeaderData sampleHeader()
{
    InputLogHeaderData header;
    header.machineId = ComputerInfo::formatMachineId(0x00C0FFEE);
    header.machineIdAgain = header.machineId;
    header.recordedAt = "20240229235959";
    header.levelPath = "./levels/w1.dat";
    header.revision = std::string(40, 'a');
    header.randomSeed = -123456;
    return header;
}

} // namespace

TEST(InputLogHeaderData, MachineIdFieldsAreTenBytesEach)
{
    InputLogHeaderData header = sampleHeader();
    const Bytes blob = header.toBlob();
    // The length is given because a plain C string would end at the first NUL and leave eight
    // characters instead of ten.
    const std::string id("00C0FFEE\0\0", 10);
    ASSERT_GE(blob.size(), 20u);
    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 10), id);
    EXPECT_EQ(std::string(blob.begin() + 10, blob.begin() + 20), id);
    // Two ids of 10 bytes, then the time (14 characters), path (15) and revision (40) with a NUL
    // each, then the 4-byte seed: 96 in all.
    EXPECT_EQ(blob.size(), 20u + 15 + 16 + 41 + 4);
    // The seed is the last field, little-endian.
    EXPECT_EQ(blob[blob.size() - 4], 0xC0);
    // -123456 is 0xFFFE1DC0, so the lowest byte 0xC0 comes first and 0xFF last.
    EXPECT_EQ(blob.back(), 0xFF);
}

TEST(InputLogHeaderData, ReadsBackEveryField)
{
    // The empty id checks that a field holding no id reads back as an empty string, not as ten
    // NULs.
    for (const std::string& id : {ComputerInfo::formatMachineId(0x1234ABCD), std::string()}) {
        InputLogHeaderData written = sampleHeader();
        written.machineId = written.machineIdAgain = id;
        InputLogHeaderData read;
        ASSERT_TRUE(read.readBlob(written.toBlob())) << id.size();
        EXPECT_EQ(read.machineId, id);
        EXPECT_EQ(read.machineIdAgain, id);
        EXPECT_EQ(read.recordedAt, written.recordedAt);
        EXPECT_EQ(read.levelPath, written.levelPath);
        EXPECT_EQ(read.revision, written.revision);
        EXPECT_EQ(read.randomSeed, written.randomSeed);
    }
}

TEST(InputLogHeaderData, BlobCutShortIsNotWhole)
{
    InputLogHeaderData written = sampleHeader();
    const Bytes blob = written.toBlob();
    // The cuts fall before any byte, inside the first id, inside the time text (bytes 20-34) and
    // one byte short of the whole seed.
    for (size_t cut : {size_t(0), size_t(9), size_t(30), blob.size() - 1}) {
        InputLogHeaderData read;
        EXPECT_FALSE(read.readBlob(std::span(blob).first(cut))) << cut;
        EXPECT_EQ(read.randomSeed, 0) << "the seed is only taken from a whole header";
    }
}
