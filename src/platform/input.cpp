// Bounded line input from standard input.
#include <cerrno>
#include <unistd.h>

#include "platform/console.h"
#include "platform/input_bytes.h"
#include "platform/terminal.h"

static constexpr int INPUT_BUFFER_BYTES = 4096;
static unsigned char input_buffer[INPUT_BUFFER_BYTES];
static int input_start = 0;
static int input_end = 0;

// In raw mode one byte at a time, so keys typed ahead stay with the terminal and are read
// under the settings of whoever asks next. What has been printed goes out before the read,
// which may wait: a line costs no write of its own while its input is already at hand.
static int fill_input_buffer(int timeout_ms) {
    con_flush();
    for (;;) {
        int waited = terminal_wait_input(timeout_ms);
        if (waited == WAIT_TIMEOUT) return INPUT_TIMEOUT;
        if (waited == WAIT_INTERRUPTED) return INPUT_INTERRUPTED;
        int want = terminal_raw_active() ? 1 : INPUT_BUFFER_BYTES;
        ssize_t got = read(STDIN_FILENO, input_buffer, static_cast<std::size_t>(want));
        if (got > 0) {
            input_start = 0;
            input_end = static_cast<int>(got);
            return 0;
        }
        if (got == 0 || (errno != EINTR && errno != EAGAIN)) return INPUT_END;
    }
}

int input_next_byte(int timeout_ms) {
    if (input_start == input_end) {
        int status = fill_input_buffer(timeout_ms);
        if (status != 0) return status;
    }
    return input_buffer[input_start++];
}

void input_reset() {
    input_start = 0;
    input_end = 0;
}

static bool append_byte(char* buf, int size, int* length, int b) {
    if (*length >= size - 1) return false;
    buf[(*length)++] = static_cast<char>(b);
    return true;
}

// A line ends at LF or at the end of input; a CR just before either is part of the line
// break. A line that does not fit is read to its end and dropped.
int con_read_line(char* buf, int size) {
    if (size <= 0) return LINE_TOO_LONG;
    interrupt_clear();
    int length = 0;
    bool any_byte = false;
    bool cr_pending = false;
    bool too_long = false;
    for (;;) {
        int b = input_next_byte(-1);
        if (b == INPUT_INTERRUPTED) {
            buf[0] = '\0';
            interrupt_clear();
            return LINE_INTERRUPTED;
        }
        if (b == INPUT_END && !any_byte) {
            buf[0] = '\0';
            return LINE_EOF;
        }
        if (b == INPUT_END || b == '\n') break;
        any_byte = true;
        if (cr_pending && !append_byte(buf, size, &length, '\r')) too_long = true;
        cr_pending = b == '\r';
        if (!cr_pending && !append_byte(buf, size, &length, b)) too_long = true;
    }
    buf[too_long ? 0 : length] = '\0';
    return too_long ? LINE_TOO_LONG : LINE_OK;
}
