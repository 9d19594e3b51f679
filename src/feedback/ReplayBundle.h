#pragma once
// The replay bundle: a tar archive (ustar headers, pax records for names that do not fit) inside
// one gzip stream at compression level 9, built in memory as the files are added. Worker thread.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ReplayBundle
{
public:
    ReplayBundle();
    ~ReplayBundle();
    ReplayBundle(const ReplayBundle&) = delete;
    ReplayBundle& operator=(const ReplayBundle&) = delete;

    // Adds one file entry named `name` (no folder) with `bytes` and the modification time `when`
    // (seconds since 1970).
    void add(std::string_view name, std::string_view bytes, int64_t when);
    // Writes the end-of-archive blocks and the gzip trailer; the bundle's bytes. False when the
    // compressor failed (the bundle is then not to be sent).
    [[nodiscard]] bool finish();
    const std::vector<uint8_t>& bytes() const { return out; }

private:
    void write(std::string_view data);
    void header(std::string_view name, char type, uint64_t size, int64_t when);
    void pad(uint64_t size);

    z_stream stream {};
    bool ready = false;
    bool failed = false;
    std::vector<uint8_t> out;
};
