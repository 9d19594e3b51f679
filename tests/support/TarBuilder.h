#pragma once
// Builds tar archives header by header, for the archives no tar tool writes: sizes that lie,
// extended headers with hostile records, entry types with data they should not have. Every header
// gets a valid checksum, so a reader meets the lie itself and not a checksum failure.

#include <string>
#include <utility>
#include <vector>

class TarBuilder
{
public:
    TarBuilder() = default;
    // Goes on from bytes built before.
    explicit TarBuilder(std::string start)
        : out(std::move(start))
    {
    }

    // A header block. `sizeField` is the raw 12-byte size field (octal text, base-256 bytes or
    // anything else); the name is stored in the 100-byte name field, the link name in its own.
    TarBuilder& header(const std::string& name, char type, const std::string& sizeField,
        const std::string& linkName = {}, const std::string& ustarPrefix = {});
    // A header with an honest octal size and the data, padded to whole blocks.
    TarBuilder& file(const std::string& name, const std::string& data, char type = '0');
    // A pax extended header ('x') holding the given records ("key", "value"), correctly framed.
    TarBuilder& pax(const std::vector<std::pair<std::string, std::string>>& records);
    // Bytes as they are, with no framing.
    TarBuilder& raw(const std::string& bytes);
    // The two zero blocks that end an archive.
    TarBuilder& end();

    const std::string& bytes() const { return out; }

    // The 12-byte octal size field of `size` ("00000000005" and a NUL).
    static std::string octal(unsigned long long size);
    // Sets the size field of the header at `at` in `tar` and fixes its checksum.
    static std::string withSizeField(std::string tar, size_t at, const std::string& sizeField);
    // `data` followed by NULs up to a whole number of blocks.
    static std::string padded(std::string data);
    // Recomputes the checksum of the header at `at`.
    static void fixChecksum(std::string& tar, size_t at);

private:
    std::string out;
};
