// Writing program texts and run-encoding bytes to standard output and to the text files.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <unistd.h>

#include "platform/console.h"
#include "platform/convert.h"
#include "platform/terminal.h"

// Formats are short program texts; one that does not fit is cut at a character boundary.
static constexpr int FORMAT_BYTES = 4096;
static constexpr int CHUNK_BYTES = 1024;

static bool write_bytes(std::FILE* f, const char* bytes, std::size_t n) {
    return n == 0 || std::fwrite(bytes, 1, n, f) == n;
}

// Converts the text piece by piece, so a text of any length is written whole.
static bool print_text(std::FILE* f, const char* text) {
    if (console_encoding() == TextEncoding::Utf8) return std::fputs(text, f) >= 0;
    char chunk[CHUNK_BYTES];
    while (*text != '\0') {
        int n = convert_program_text(&text, chunk, CHUNK_BYTES);
        if (n == 0) return false; // an unfinished character ends the text
        if (!write_bytes(f, chunk, static_cast<std::size_t>(n))) return false;
    }
    return true;
}

// The format is converted once; the arguments (%s: run-encoding bytes) go in unchanged.
static bool print_format(std::FILE* f, const char* fmt, std::va_list args) {
    char converted[FORMAT_BYTES];
    encode_program_text(fmt, converted, FORMAT_BYTES);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return std::vfprintf(f, converted, args) >= 0;
#pragma GCC diagnostic pop
}

static bool output_failed = false;
static char last_written = '\n'; // nothing written yet: as at the start of a line
static bool output_is_terminal = false;

// Whether standard output is to take the next piece now. A terminal's writes wait in ppoll
// (a terminal held by Ctrl-S would keep a write of more than its room). Any other output
// waits in the write itself, which a signal that ends the run cuts short; from then on only
// what it takes at once is written.
static bool output_takes_more() {
    return output_is_terminal || terminal_ending() ? terminal_wait_output() : true;
}

// Each piece goes on after Ctrl-C and Ctrl-Z (a stopped terminal, a slow reader) and stops
// once the run is ending. At most PIPE_BUF bytes at once: a pipe that has room takes them
// without a wait.
static ssize_t write_standard_output(void*, const char* bytes, std::size_t n) {
    std::size_t done = 0;
    while (done < n && output_takes_more()) {
        std::size_t piece = n - done < PIPE_BUF ? n - done : PIPE_BUF;
        ssize_t w = write(STDOUT_FILENO, bytes + done, piece);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break; // the stream keeps the error
        done += static_cast<std::size_t>(w);
        last_written = bytes[done - 1];
    }
    return static_cast<ssize_t>(done);
}

bool con_output_start() {
    cookie_io_functions_t functions = {};
    functions.write = write_standard_output;
    std::FILE* stream = fopencookie(nullptr, "w", functions);
    if (stream == nullptr) return false;
    output_is_terminal = isatty(STDOUT_FILENO);
    // as the C library buffers it: by line for a terminal
    if (output_is_terminal) setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
    std::fflush(stdout);
    stdout = stream; // the C library lets a program set its standard streams
    return true;
}

char con_last_written() {
    return last_written;
}

// Standard output is buffered by the C library, so a failure shows at the write that fills
// the buffer or at a flush. It is said once; the run goes on and ends with a failed status.
// A pipe that its reader has closed ends the run by SIGPIPE instead, without a word, as does
// any signal that ends the run while standard output waits.
static void note_output(bool ok) {
    if (ok || output_failed || errno == EPIPE || terminal_ending()) return;
    output_failed = true;
    std::fprintf(stderr, "tavix: cannot write to standard output: %s\n", std::strerror(errno));
}

bool con_output_failed() {
    return output_failed;
}

void con_print(const char* text) {
    if (*text == '\0') return; // a command's empty message, after every command that went well
    note_output(print_text(stdout, text));
}

void con_printf(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    note_output(print_format(stdout, fmt, args));
    va_end(args);
}

void con_write_bytes(const char* bytes, std::size_t n) {
    note_output(write_bytes(stdout, bytes, n));
}

void con_putc(char c) {
    note_output(std::fputc(static_cast<unsigned char>(c), stdout) != EOF);
}

void con_write_name(const char* name) {
    static char shown[NAME_SHOWN_BYTES];
    int n = visible_name(name, shown, sizeof shown);
    con_write_bytes(shown, static_cast<std::size_t>(n));
}

void err_print_shown_line(const char* text) {
    static char shown[NAME_SHOWN_BYTES];
    visible_name(text, shown, sizeof shown);
    std::fprintf(stderr, "%s\n", shown);
}

void con_flush() {
    note_output(std::fflush(stdout) == 0);
}

bool file_print(std::FILE* f, const char* text) {
    return print_text(f, text);
}

bool file_printf(std::FILE* f, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    bool ok = print_format(f, fmt, args);
    va_end(args);
    return ok;
}

bool file_write_bytes(std::FILE* f, const char* bytes, std::size_t n) {
    return write_bytes(f, bytes, n);
}
