#pragma once
// Collects what the program logs through the toolkit's log while the object lives, so a test can
// check that a bad file was reported.

#include <string>
#include <vector>

class wxLog;

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const;
    // True when some line contains `text`.
    bool contains(const std::string& text) const;
    std::string joined() const;

private:
    wxLog* previous;
    class Target;
    Target* target;
};
