/*
 * Loads and saves a device's bindings as one blob, asking for the path anew on each call. A read
 * sorts its outcome into a status, so the caller can tell an absent file from one it has to leave
 * alone. A write builds the whole blob in memory before the file is touched.
 */
#include "input/BindingFile.h"

#include "core/FileUtil.h"
#include "core/Log.h"

#include <filesystem>
#include <system_error>

namespace {

std::string resolve(const ConfigPathSource& location) { return location ? location() : std::string(); }

} // namespace

SerialFieldList bindingFileFields(uint32_t& tag, BindingEntries& entries)
{
    SerialFieldList list;
    // The tag plus 18 entries make 19 fields of four bytes each, the 76 bytes of a binding file.
    list.reserve(1 + entries.size());
    list.push_back(makeInt32Field(tag));
    for (auto& entry : entries)
        list.push_back(makeInt32Field(entry));
    return list;
}

BindingFileContents readBindingFile(const ConfigPathSource& location, const char* fileName)
{
    BindingFileContents result;
    const std::string path = resolve(location);
    if (path.empty()) {
        logWarning(std::string(fileName) + ": no location known; default bindings are used");
        result.status = BindingFileContents::Status::NoLocation;
        return result;
    }
    std::error_code error;
    const auto state = std::filesystem::status(path, error);
    // Tested before the error code, which a lookup that finds nothing may set too; the result then
    // keeps its initial status, Missing.
    if (state.type() == std::filesystem::file_type::not_found)
        return result;
    std::optional<Bytes> bytes;
    // A folder or a failed lookup leaves bytes empty, and so ends as Unreadable.
    if (!error && std::filesystem::is_regular_file(state))
        bytes = readWholeFile(path, kMaxBindingFileBytes);
    if (!bytes) {
        logWarning("\"" + path + "\" cannot be read as " + fileName
            + "; default bindings are used and the file is left alone");
        result.status = BindingFileContents::Status::Unreadable;
        return result;
    }
    result.status = BindingFileContents::Status::Read;
    result.bytes = std::move(*bytes);
    return result;
}

bool writeBindingFile(const ConfigPathSource& location, const char* fileName, Serializable& record)
{
    const std::string path = resolve(location);
    if (path.empty()) {
        logWarning(std::string(fileName) + ": no location known; the bindings were not saved");
        return false;
    }
    Bytes blob;
    serializeFields(blob, record);
    if (writeFileAtomically(path, blob))
        return true;
    logWarning(std::string(fileName) + ": the bindings were not saved");
    return false;
}
