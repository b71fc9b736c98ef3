// The standard descriptors at start-up, and whole writes to a descriptor.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/descriptors.h"
#include "platform/terminal.h"

void open_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free number: this one, the lower ones being open by now.
        // Standard output is opened for reading only: what the run writes there is lost, and
        // each write fails, so that the run says so.
        int opened = open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        if (opened != fd && opened >= 0) close(opened);
    }
}

bool write_all_bytes(int fd, const void* bytes, std::size_t n) {
    const char* at = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t done = write(fd, at, n);
        if (done < 0 && errno == EINTR && !terminal_ending()) continue;
        if (done <= 0) return false;
        at += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}
