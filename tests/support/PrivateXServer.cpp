/*
 * Forks an Xvfb child, reads the display number it picks from a pipe and points DISPLAY at it. The
 * constructor sets pid only after a number has arrived; the early returns leave it at -1, which
 * makes the destructor do nothing.
 */
#include "support/PrivateXServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
// Must match the "3" given to -displayfd below.
constexpr int kDisplayFd = 3; // where the child finds the pipe it reports its display number on
constexpr int kStartTimeoutMs = 15000;

} // namespace

PrivateXServer::PrivateXServer(const char* screen)
{
    if (::access(kXvfb, X_OK) != 0) {
        std::fprintf(stderr, "PrivateXServer: %s not found; using the shared display\n", kXvfb);
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (child == 0) {
        // Only async-signal-safe calls until exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect would never trigger the death signal; the
        // changed parent pid reveals that case.
        if (::getppid() != parent)
            ::_exit(1);
        ::dup2(fds[1], kDisplayFd); // dup2 clears close-on-exec on the copy
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        const char* argv[] = {kXvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-ac", nullptr};
        ::execv(kXvfb, const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p {fds[0], POLLIN, 0};
    // The timeout covers each wait for a byte, not the whole start. With the parent's write end
    // closed, a child that exits early gives end of file here instead of using up the timeout.
    while (::poll(&p, 1, kStartTimeoutMs) > 0) {
        char c;
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // The newline ends the number: the bytes "9", "9", newline make the name ":99".
        if (n <= 0 || c == '\n')
            break;
        number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "PrivateXServer: Xvfb did not start; using the shared display\n");
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        return;
    }
    pid = child;
    name = ":" + number;
    ::setenv("DISPLAY", name.c_str(), 1);
}

PrivateXServer::~PrivateXServer()
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}
