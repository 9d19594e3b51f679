/*
 * Builds a gzip-compressed tar archive in memory. add() writes a header block, the file's bytes
 * and zero padding, and all of it passes through write(), which deflates into out. finish() ends
 * the archive and the stream, so it comes after the last add(). A failure is remembered in failed:
 * later writes do nothing, and finish() returns false.
 */
#include "feedback/ReplayBundle.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kBlock = 512;

void putOctal(char* field, size_t width, uint64_t value)
{
    // The last byte of the field is the NUL: width 8 turns 0644 into "0000644".
    std::snprintf(field, width, "%0*llo", int(width - 1), static_cast<unsigned long long>(value));
}

} // namespace

ReplayBundle::ReplayBundle()
{
    // 15 window bits plus 16: a gzip wrapper around the deflate stream.
    ready = deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) == Z_OK;
    failed = !ready;
}

ReplayBundle::~ReplayBundle()
{
    if (ready)
        deflateEnd(&stream);
}

void ReplayBundle::write(std::string_view data)
{
    if (failed)
        return;
    std::array<uint8_t, 16384> chunk {};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): zlib's input pointer is not const
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    do {
        stream.next_out = chunk.data();
        stream.avail_out = uInt(chunk.size());
        if (deflate(&stream, Z_NO_FLUSH) == Z_STREAM_ERROR) {
            failed = true;
            return;
        }
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    } while (stream.avail_out == 0 || stream.avail_in > 0);
}

void ReplayBundle::header(std::string_view name, char type, uint64_t size, int64_t when)
{
    std::array<char, kBlock> block {};
    std::memcpy(block.data(), name.data(), std::min<size_t>(name.size(), 99));
    putOctal(&block[100], 8, 0644);
    putOctal(&block[108], 8, 0);
    putOctal(&block[116], 8, 0);
    putOctal(&block[124], 12, size);
    // A negative time would become a huge unsigned number, so it is stored as 0.
    putOctal(&block[136], 12, uint64_t(std::max<int64_t>(when, 0)));
    block[156] = type;
    std::memcpy(&block[257], "ustar", 6);
    block[263] = '0';
    block[264] = '0';
    // The checksum is taken with its own field filled with blanks, so they must be in place before
    // the sum. The result overwrites seven of them with six digits and a NUL; the eighth stays
    // blank.
    std::memset(&block[148], ' ', 8);
    unsigned sum = 0;
    for (const char c : block)
        sum += uint8_t(c);
    std::snprintf(&block[148], 7, "%06o", sum);
    write(std::string_view(block.data(), block.size()));
}

void ReplayBundle::pad(uint64_t size)
{
    static constexpr std::array<char, kBlock> zeros {};
    const size_t rest = size_t(size % kBlock);
    // For 1000 bytes the rest is 488, so 24 zeros follow; a multiple of 512 needs none.
    if (rest != 0)
        write(std::string_view(zeros.data(), kBlock - rest));
}

void ReplayBundle::add(std::string_view name, std::string_view bytes, int64_t when)
{
    if (name.size() > 99) {
        // A pax record "len path=name\n", whose length counts its own digits.
        const std::string body = " path=" + std::string(name) + "\n";
        size_t length = body.size() + 1;
        // A 100-byte name gives a body of 107; the search starts at 108 and ends at 110, three
        // digits plus 107.
        while (std::to_string(length).size() + body.size() != length)
            ++length;
        const std::string record = std::to_string(length) + body;
        header("PaxHeader", 'x', record.size(), when);
        write(record);
        pad(record.size());
    }
    // The pax record applies to the entry after it, so this header must follow directly; it
    // carries only the first 99 bytes of a long name.
    header(name, '0', bytes.size(), when);
    write(bytes);
    pad(bytes.size());
}

bool ReplayBundle::finish()
{
    static constexpr std::array<char, kBlock * 2> end {};
    write(std::string_view(end.data(), end.size()));
    if (failed)
        return false;
    std::array<uint8_t, 16384> chunk {};
    int status = Z_OK;
    stream.next_in = nullptr;
    stream.avail_in = 0;
    while (status == Z_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = uInt(chunk.size());
        // Z_OK means the chunk filled up before the stream ended, so deflate is called again with
        // an empty one.
        status = deflate(&stream, Z_FINISH);
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    }
    failed = status != Z_STREAM_END;
    return !failed;
}
