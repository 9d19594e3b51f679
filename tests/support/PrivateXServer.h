#pragma once
// A private X server (Xvfb) for one test process. Tests that type real keys need the keyboard focus,
// and on a display shared by tests running in parallel another test's window can take it (or its
// keys can land in ours). Make one static object in the test file: it starts before main, so the
// toolkit opens the private display; it stops the server when the process ends, and Xvfb also dies
// with the process if it crashes. When Xvfb cannot be started DISPLAY is left as it was.

#include <string>

#include <sys/types.h>

class PrivateXServer
{
public:
    // `screen` is Xvfb's screen geometry and depth, "WxHxD".
    explicit PrivateXServer(const char* screen = "1280x1024x24");
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool started() const { return pid > 0; }
    // ":<n>", or empty when not started.
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};
