/*
 * Keeps one non-blocking inotify descriptor: arm opens it with a single folder watch, and poll
 * empties its queue and reduces the events to a yes or no. Both share fd_, which is negative while
 * nothing is watched.
 */
#include "platform/DirectoryWatcher.h"

#include <cerrno>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

DirectoryWatcher::~DirectoryWatcher()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool DirectoryWatcher::arm(const std::string& folder)
{
    // Arming again drops the earlier watch first, so a failure below leaves the object unarmed.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return false;
    // Editors save in place (modify, close) or by renaming a new file over the old one.
    const uint32_t mask = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_ATTRIB | IN_ONLYDIR;
    if (inotify_add_watch(fd, folder.c_str(), mask) < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

DirectoryWatcher::Poll DirectoryWatcher::poll()
{
    if (fd_ < 0) {
        errno = EBADF;
        return Poll::Failed;
    }
    pollfd p {fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0)
        return errno == EINTR ? Poll::Quiet : Poll::Failed;
    if (ready == 0)
        return Poll::Quiet;
    // These flags come without an errno, so one is supplied for the caller to report.
    if ((p.revents & (POLLERR | POLLNVAL)) != 0) {
        errno = EIO;
        return Poll::Failed;
    }
    // The events themselves do not matter, only that something was written.
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    for (;;) {
        // The non-blocking descriptor ends this loop: with the queue empty, read fails with EAGAIN
        // instead of waiting.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return Poll::Failed;
        break;
    }
    return any ? Poll::Changed : Poll::Quiet;
}
