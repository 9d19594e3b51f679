/*
 * Creates a uniquely named folder for each object, reads and writes files by names relative to it,
 * and deletes the tree on destruction.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempFolder::~TempFolder()
{
    // With an error code remove_all reports failures there instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& contents) const
{
    const std::filesystem::path p = file(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << contents;
    return p.string();
}

std::string TempFolder::read(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
