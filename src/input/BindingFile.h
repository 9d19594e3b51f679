#pragma once
// Reading and writing the device binding files ("keyConfig.dat", "xbtnConfig.dat"): a field blob
// of a 32-bit tag and 18 int32 entries, kept in the "Saved Games" folder. Shared by the keyboard
// and the pad so both treat missing, unreadable and oversized files the same way.

#include "core/ByteIO.h"
#include "core/Serializable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kBindingEntryCount = 18;
using BindingEntries = std::array<int32_t, kBindingEntryCount>;

// The field list of a binding file: the tag, then the 18 entries in order.
SerialFieldList bindingFileFields(uint32_t& tag, BindingEntries& entries);

// Gives the complete path of a binding file, asked at every read and write so the folder can be
// re-created when it went missing. An empty function or an empty result: the file has no location.
using ConfigPathSource = std::function<std::string()>;

// Binding files are 76 bytes; anything far larger is not one of ours and is never loaded whole.
constexpr size_t kMaxBindingFileBytes = 64 * 1024;

struct BindingFileContents
{
    enum class Status
    {
        NoLocation, // no path known (logged): defaults stay in use, nothing is written
        Missing, // no file: the caller writes its current bindings
        Unreadable, // exists but cannot be read (or is oversized): logged; the file is left alone
        Read,
    };
    Status status = Status::Missing;
    Bytes bytes;
};

// `fileName` names the file in log messages.
BindingFileContents readBindingFile(const ConfigPathSource& location, const char* fileName);

// Writes the record's field blob atomically. A failure (or no location) is logged and gives false.
[[nodiscard]] bool writeBindingFile(const ConfigPathSource& location, const char* fileName, Serializable& record);
