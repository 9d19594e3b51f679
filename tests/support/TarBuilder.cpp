/*
 * Assembles tar archives in memory as a string of 512-byte blocks. The header() method lays out
 * one header block and checksums it, while file() and pax() call it and then append their padded
 * data. Each appending method adds to the same buffer and returns the builder, so the order of
 * calls is the order of the archive.
 */
#include "support/TarBuilder.h"

#include <cstdio>
#include <stdexcept>

namespace {

constexpr size_t kBlock = 512;

void put(std::string& block, size_t at, size_t length, const std::string& value)
{
    // Overlong values throw, since writing them would spill into the next field. A value that
    // exactly fills its field leaves no NUL after it.
    if (value.size() > length)
        throw std::invalid_argument("tar field too long: " + value);
    block.replace(at, value.size(), value);
}

} // namespace

std::string TarBuilder::padded(std::string data)
{
    // The outer modulo keeps whole blocks as they are: 5 bytes gain 507 NULs, but 512 or 0 bytes
    // gain none.
    data.resize(data.size() + (kBlock - data.size() % kBlock) % kBlock, '\0');
    return data;
}

std::string TarBuilder::octal(unsigned long long size)
{
    // The spare byte lets a 12-digit size fill the field, which then has no NUL; longer sizes are
    // cut to their first 12 digits.
    char field[13];
    std::snprintf(field, sizeof field, "%011llo", size);
    return std::string(field, 12);
}

void TarBuilder::fixChecksum(std::string& tar, size_t at)
{
    // The sum counts the checksum field itself as eight spaces, so these must be in place before
    // adding up.
    tar.replace(at + 148, 8, 8, ' ');
    unsigned sum = 0;
    for (size_t i = 0; i < kBlock; ++i)
        sum += static_cast<unsigned char>(tar[at + i]);
    char field[8];
    std::snprintf(field, sizeof field, "%06o", sum);
    // Six digits and a NUL replace seven of the spaces; the eighth stays. The largest sum, 512 *
    // 255, is 377000 in octal, so six digits suffice.
    tar.replace(at + 148, 7, field, 7);
}

std::string TarBuilder::withSizeField(std::string tar, size_t at, const std::string& sizeField)
{
    std::string field = sizeField.substr(0, 12);
    // NULs fill a short value to 12 bytes, so no digits of the old size remain.
    field.resize(12, '\0');
    tar.replace(at + 124, 12, field);
    fixChecksum(tar, at);
    return tar;
}

TarBuilder& TarBuilder::header(const std::string& name, char type, const std::string& sizeField,
    const std::string& linkName, const std::string& ustarPrefix)
{
    std::string block(kBlock, '\0');
    put(block, 0, 100, name);
    put(block, 100, 8, "0000644");
    put(block, 108, 8, "0000000");
    put(block, 116, 8, "0000000");
    put(block, 124, 12, sizeField.substr(0, 12));
    put(block, 136, 12, "00000000000");
    block[156] = type;
    put(block, 157, 100, linkName);
    // The literal is split so that the zeros are not read as part of the \0 escape, and the
    // explicit length keeps the embedded NUL.
    put(block, 257, 8,
        std::string("ustar\0"
                    "00",
            8));
    put(block, 345, 155, ustarPrefix);
    fixChecksum(block, 0);
    out += block;
    return *this;
}

TarBuilder& TarBuilder::file(const std::string& name, const std::string& data, char type)
{
    header(name, type, octal(data.size()));
    out += padded(data);
    return *this;
}

TarBuilder& TarBuilder::pax(const std::vector<std::pair<std::string, std::string>>& records)
{
    std::string text;
    for (const auto& [key, value] : records) {
        // The length counts its own digits, so find the fixed point.
        const size_t body = 1 + key.size() + 1 + value.size() + 1;
        // For path=a the body is 8 and length 9 fits at once. For path=ab the body is 9: 10 has
        // two digits and would need 11, so the loop settles on 11.
        size_t length = body + 1;
        while (std::to_string(length).size() + body != length)
            ++length;
        text += std::to_string(length) + " " + key + "=" + value + "\n";
    }
    header("PaxHeaders/entry", 'x', octal(text.size()));
    out += padded(text);
    return *this;
}

TarBuilder& TarBuilder::raw(const std::string& bytes)
{
    out += bytes;
    return *this;
}

TarBuilder& TarBuilder::end()
{
    out += std::string(2 * kBlock, '\0');
    return *this;
}
