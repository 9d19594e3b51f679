#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes away. Tests write real files there.

#include <string>

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return root; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return root + "/" + name; }
    // Writes a file (creating parent folders) and returns its full path.
    std::string write(const std::string& name, const std::string& contents) const;
    std::string read(const std::string& name) const;

private:
    std::string root;
};
