// Bounded line input from standard input.
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/console.h"
#include "platform/input_bytes.h"
#include "platform/terminal.h"

static constexpr int INPUT_BUFFER_BYTES = 4096;
static unsigned char input_buffer[INPUT_BUFFER_BYTES];
static int input_start = 0;
static int input_end = 0;
static int lines_read = 0;
static bool mark_may_lead = false;

int byte_order_mark_length(const char* bytes, int length) {
    return length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

void input_skip_leading_mark() {
    mark_may_lead = true;
}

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
            const char* bytes = reinterpret_cast<const char*>(input_buffer);
            if (mark_may_lead) input_start = byte_order_mark_length(bytes, input_end);
            mark_may_lead = false;
            if (input_start == input_end) continue;
            return 0;
        }
        if (got == 0 || (errno != EINTR && errno != EAGAIN)) return INPUT_END;
    }
}

int input_next_byte(int timeout_ms) {
    // A signal that ends the run stopped the computation before this read: the run ends at
    // the next byte, read ahead or not.
    terminal_end_if_signalled();
    if (input_start == input_end) {
        int status = fill_input_buffer(timeout_ms);
        if (status != 0) return status;
    }
    int b = input_buffer[input_start++];
    if (b == '\n') ++lines_read;
    return b;
}

int con_lines_read() {
    return lines_read;
}

void input_reset() {
    input_start = 0;
    input_end = 0;
}

// A line as it is read: the bytes that fit, and the first bytes of what did not.
struct LineBuild {
    char* buf;
    int size;
    int length;
    char spill[4];
    int spilled;
    bool too_long;
    bool nul_seen;
};

static void append_byte(LineBuild* line, int b) {
    if (line->length < line->size - 1) {
        line->buf[line->length++] = static_cast<char>(b);
        line->nul_seen = line->nul_seen || b == '\0';
        return;
    }
    line->too_long = true;
    if (line->spilled < static_cast<int>(sizeof line->spill))
        line->spill[line->spilled++] = static_cast<char>(b);
}

// Where the kept start of an overlong line ends without cutting a character: the bytes read
// after it tell whether its last character goes on.
static int whole_characters_kept(const LineBuild* line) {
    int end = 0;
    while (end < line->length) {
        int rest = line->length - end;
        char joined[8];
        const char* at = line->buf + end;
        int avail = rest;
        if (rest <= 4) {
            std::memcpy(joined, at, static_cast<std::size_t>(rest));
            std::memcpy(joined + rest, line->spill, static_cast<std::size_t>(line->spilled));
            at = joined;
            avail = rest + line->spilled;
        }
        int n = char_byte_length(at, avail);
        if (end + n > line->length) break;
        end += n;
    }
    return end;
}

// The raw bytes that fit, once each NUL byte among them is shown as "^@".
static int bytes_fitting_shown(const char* buf, int length, int size) {
    int shown = 0;
    int kept = 0;
    for (; kept < length; kept++) {
        shown += buf[kept] == '\0' ? 2 : 1;
        if (shown > size - 1) break;
    }
    return kept;
}

// A NUL byte would end the line where it stands: each is shown as "^@" in place, and the
// line cut where the longer text no longer fits. Returns the new length.
static int show_nul_bytes(char* buf, int length, int size) {
    int kept = char_boundary_within(buf, length, bytes_fitting_shown(buf, length, size));
    int to = kept;
    for (int i = 0; i < kept; i++)
        if (buf[i] == '\0') to++;
    int shown_length = to;
    for (int from = kept - 1; from >= 0; from--) {
        if (buf[from] == '\0') {
            buf[--to] = '@';
            buf[--to] = '^';
        } else {
            buf[--to] = buf[from];
        }
    }
    return shown_length;
}

// A line ends at LF or at the end of input; a CR just before either is part of the line
// break. A line that does not fit is read to its end; its start is kept, cut between
// characters, for the log. A line holding a NUL byte keeps it shown as "^@".
int con_read_line(char* buf, int size) {
    if (size <= 0) return LINE_TOO_LONG;
    interrupt_clear();
    LineBuild line = {buf, size, 0, {}, 0, false, false};
    bool any_byte = false;
    bool cr_pending = false;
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
        if (cr_pending) append_byte(&line, '\r');
        cr_pending = b == '\r';
        if (!cr_pending) append_byte(&line, b);
    }
    if (line.too_long) line.length = whole_characters_kept(&line);
    if (line.nul_seen) line.length = show_nul_bytes(buf, line.length, size);
    buf[line.length] = '\0';
    if (line.too_long) return LINE_TOO_LONG;
    return line.nul_seen ? LINE_HOLDS_NUL : LINE_OK;
}
