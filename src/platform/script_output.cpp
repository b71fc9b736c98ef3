// The output of a script, ended line by line.
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/script.h"

static char last_written = '\n'; // nothing written yet: as at the start of a line

static ssize_t write_through(void*, const char* bytes, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t w = write(STDOUT_FILENO, bytes + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return -1; // the stream keeps the error for the exit status
        done += static_cast<std::size_t>(w);
    }
    if (n > 0) last_written = bytes[n - 1];
    return static_cast<ssize_t>(n);
}

bool script_output_start() {
    cookie_io_functions_t functions = {};
    functions.write = write_through;
    std::FILE* stream = fopencookie(nullptr, "w", functions);
    if (stream == nullptr) return false;
    std::fflush(stdout);
    stdout = stream; // the C library lets a program set its standard streams
    return true;
}

void script_output_end_line() {
    std::fflush(stdout);
    if (last_written == '\n') return;
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
