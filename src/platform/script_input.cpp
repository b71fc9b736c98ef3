// The script as standard input.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptors.h"
#include "platform/input_bytes.h"
#include "platform/script.h"
#include "platform/terminal.h"

// Turns the script pieces into descriptor 0, so that later reads of standard input take them in
// order. A single file is opened and put there directly; otherwise lines and files are appended to
// a memory file, which is rewound and then put there. The first failure stops the work and leaves
// its message in error, and descriptor 0 is replaced only as the last step.
static constexpr int COPY_BYTES = 65536;

// The message names the file as given: its printer shows the control bytes.
static bool fail_on(const char* name, int error_number, char* error, int error_size) {
    // Only the joined copy meets the file size limit (SIGXFSZ is ignored): said, as it surprises.
    const char* why = error_number == EFBIG
                          ? ": the lines of -e and -f are joined in a memory file, which the file "
                            "size limit (ulimit -f) applies to"
                          : "";
    std::snprintf(error, static_cast<std::size_t>(error_size), "tavix: %s: %s%s", name,
                  std::strerror(error_number), why);
    return false;
}

// A descriptor to read the named script file from; "-" is standard input. -1 with errno set
// when it cannot be read; a folder is refused here, as reading it would fail later.
static int open_script_file(const char* name) {
    if (std::strcmp(name, "-") == 0) return STDIN_FILENO;
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

// Copies the file into out, without a byte-order mark at its head; its last byte in *last
// ('\n' for an empty file). errno is set when false.
static bool copy_file(int in, int out, char* last) {
    static char buffer[COPY_BYTES];
    bool at_head = true;
    for (;;) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) { // Ctrl-C while a terminal is read ends the run
            terminal_end_if_signalled();
            continue;
        }
        if (got < 0) return false;
        if (got == 0) return true;
        int from = at_head ? byte_order_mark_length(buffer, static_cast<int>(got)) : 0;
        at_head = false;
        if (!write_all_bytes(out, buffer + from, static_cast<std::size_t>(got - from)))
            return false;
        if (got > from) *last = buffer[got - 1];
    }
}

static bool append_file(int out, const char* name, char* error, int error_size) {
    int in = open_script_file(name);
    if (in < 0) return fail_on(name, errno, error, error_size);
    char last = '\n';
    bool copied = copy_file(in, out, &last);
    // close below may overwrite errno, so the copy's error is kept first.
    int copy_error = errno;
    if (in != STDIN_FILENO) close(in);
    if (!copied) return fail_on(name, copy_error, error, error_size);
    // An empty file leaves last at its initial line break, so no blank line is added for it.
    return last == '\n' || write_all_bytes(out, "\n", 1) || fail_on(name, errno, error, error_size);
}

static bool append_line(int out, const char* line, char* error, int error_size) {
    if (write_all_bytes(out, line, std::strlen(line)) && write_all_bytes(out, "\n", 1)) return true;
    return fail_on("-e", errno, error, error_size);
}

// Takes over fd and closes it whether or not dup2 succeeds. The duplicate on descriptor 0 shares
// its file offset but does not inherit close-on-exec.
static bool make_standard_input(int fd, const char* name, char* error, int error_size) {
    bool ok = dup2(fd, STDIN_FILENO) >= 0 || fail_on(name, errno, error, error_size);
    close(fd);
    return ok;
}

static bool join_pieces(const ScriptSource* sources, int count, char* error, int error_size) {
    int joined = memfd_create("tavix-script", MFD_CLOEXEC);
    if (joined < 0) return fail_on("script", errno, error, error_size);
    bool ok = true;
    for (int i = 0; i < count && ok; i++) {
        ok = sources[i].is_file ? append_file(joined, sources[i].text, error, error_size)
                                : append_line(joined, sources[i].text, error, error_size);
    }
    // The writes left the offset at the end; without the rewind the first read would find end of
    // input.
    if (ok && lseek(joined, 0, SEEK_SET) < 0) ok = fail_on("script", errno, error, error_size);
    if (!ok) {
        close(joined);
        return false;
    }
    return make_standard_input(joined, "script", error, error_size);
}

bool script_make_input(const ScriptSource* sources, int count, char* error, int error_size) {
    if (count != 1 || !sources[0].is_file) return join_pieces(sources, count, error, error_size);
    const char* name = sources[0].text;
    int fd = open_script_file(name);
    if (fd < 0) return fail_on(name, errno, error, error_size);
    input_skip_leading_mark(); // read where it is, a pipe perhaps: the reader drops it
    return fd == STDIN_FILENO || make_standard_input(fd, name, error, error_size);
}
