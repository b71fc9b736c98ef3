// Our console layer: the run's text encoding, output of the program's texts, bounded line
// input and single keys.
//
// The program's own texts are UTF-8 in the source. A run uses one encoding (UTF-8, or
// Shift-JIS code page 932) for the console and for every text file; what the user types and
// what the function store keeps are bytes of that encoding and are never converted.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

enum class TextEncoding { Utf8, ShiftJis };

// Chooses the encoding: --encoding= wins, else the locale's codeset (Shift-JIS/CP932 gives
// ShiftJis), else UTF-8. Call once at start-up, before any output.
void console_set_encoding(TextEncoding encoding);
TextEncoding console_encoding();
TextEncoding encoding_from_locale();

// Converts a program text (UTF-8) into the run's encoding, whole, into out (NUL-terminated,
// cut at a character boundary when out is too small). Returns the bytes written.
int encode_program_text(const char* utf8, char* out, int size);

// Characters of the run's encoding, for the line editor. A byte that does not begin a
// well-formed character counts as a character of one byte.
// The length in bytes of the character at text (at most avail bytes are looked at; 0 when
// avail is 0).
int char_byte_length(const char* text, int avail);
// The bytes of the character at text, a NUL-terminated text that does not end there: a scan
// for "|", "!", a quote or a blank that steps by it never takes the second byte of a
// Shift-JIS character (0x40 to 0xFC, "|" among them) for a character of its own. A byte below
// 0x80 is a character of its own in both encodings: the common case, inline, without
// measuring what follows.
inline int char_step(const char* text) {
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first != 0 && first < 0x80) return 1;
    return char_byte_length(text, static_cast<int>(strnlen(text, 4)));
}
// The first byte at or after p that is no blank (a blank is never part of a character).
const char* skip_spaces(const char* p);
// Where the character before byte position pos of text begins (0 when pos is 0).
int char_start_before(const char* text, int pos);
// The longest start of text (length bytes) that takes at most limit bytes and ends at a
// character boundary: where a text is cut, no character is split.
int char_boundary_within(const char* text, int length, int limit);
// The columns the character at text takes on a terminal: 2 for wide East Asian
// characters, 0 for combining marks, 1 otherwise (half-width katakana included).
int char_display_width(const char* text, int avail);
// The columns code point cp takes on a terminal, as the C library's wcwidth counts them in a
// UTF-8 locale (from Unicode's East Asian Width data): 0, 1 or 2; 1 for a control, which the
// caller shows in its own form. The one measure of columns in the program.
int code_point_columns(unsigned cp);
// The columns a program text (UTF-8, whatever the run's encoding) takes on a terminal.
int program_text_columns(const char* utf8);

// --- output (standard output) ------------------------------------------------------------
// Standard output becomes a stream of ours, before anything is written to it: its writes go
// on after Ctrl-C and Ctrl-Z and stop when the run ends on a signal (platform/terminal.h).
// False when the stream cannot be made (output then goes on as before).
bool con_output_start();
// The last byte that reached standard output through that stream ('\n' before the first).
char con_last_written();
void con_print(const char* text);     // a program text
void con_printf(const char* fmt, ...) // a program format; %s arguments are run-encoding bytes
    __attribute__((format(printf, 1, 2)));
void con_write_bytes(const char* bytes, std::size_t n); // run-encoding bytes, as they are
void con_putc(char c);
// Control characters: the C0 controls (0x00 to 0x1F, 0x7F), and in UTF-8 the C1 controls
// U+0080 to U+009F (C2 80 to C2 9F). Neither encoding uses a C0 byte inside a character.
// A file name as the user gave it, with each byte of its control characters shown as \x1b
// and the like, so that a name cannot move the cursor or clear the screen.
void con_write_name(const char* name);
// The form con_write_name shows, into out (NUL-terminated; a name too long for out is cut).
// Returns the bytes written. NAME_SHOWN_BYTES holds a whole path shown byte by byte as \xNN.
constexpr int NAME_SHOWN_BYTES = 4 * 4096 + 1;
int visible_name(const char* name, char* out, int size);
// A message on standard error that holds a name from outside (an option, a script's file
// name), its control characters shown as con_write_name shows them, and a line break.
void err_print_shown_line(const char* text);
// C0 control bytes (0x00 to 0x1F, 0x7F).
bool is_control_byte(unsigned char c);
// The bytes of the control character at bytes (n bytes looked at): 1 for a C0 control, 2 for
// a C1 control in UTF-8, 0 when none begins there.
int control_length(const char* bytes, std::size_t n);
// Bytes of a text that came from the user or a file (a function, a line of the definition
// file, a quoted text), with each C0 control shown as "^@" to "^_" or "^?" and each C1
// control as "\x80" to "\x9f", so that a text cannot move the cursor or start a terminal
// sequence; the text itself keeps its bytes.
void con_write_shown(const char* bytes, std::size_t n);
void con_write_shown_text(const char* text); // the same for a NUL-terminated text
// The columns con_write_shown takes for the character at text (avail bytes looked at).
int shown_char_columns(const char* text, int avail);
// Standard output is buffered; it is flushed before every wait for input (platform/input.cpp)
// and at the points where the user waits on what was printed.
void con_flush();
// True once a write to standard output has failed (a full disk, say); the failure has been
// reported on standard error, and the run's exit status is to say so.
bool con_output_failed();

// The same for a text file written by the program (result file, log file, definitions file).
// Each returns false when the write failed.
bool file_print(std::FILE* f, const char* text);
bool file_printf(std::FILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
bool file_write_bytes(std::FILE* f, const char* bytes, std::size_t n);

// --- input (standard input) --------------------------------------------------------------
enum LineResult {
    LINE_OK = 0,
    LINE_EOF = 1,
    LINE_TOO_LONG = 2,
    LINE_INTERRUPTED = 3,
    LINE_HOLDS_NUL = 4
};
// Reads one line into buf (at most size - 1 bytes and a NUL; the line break is not stored).
// LINE_TOO_LONG: the line did not fit; the rest of it has been read and dropped, buf holds
// its start, cut between characters. LINE_HOLDS_NUL: the line holds a NUL byte; buf holds
// it with each NUL shown as "^@" (cut likewise when that no longer fits). Neither is a line
// to run. LINE_EOF: end of input before any byte of a line. LINE_INTERRUPTED:
// Ctrl-C (SIGINT) came while waiting; buf is empty, the caller prompts again.
int con_read_line(char* buf, int size);
// The line breaks taken from standard input so far, by line and key reads alike: the number
// of the line being read is one more.
int con_lines_read();

// Key codes returned by con_read_key: a plain byte (1..255), or 256 + the second byte of the
// MS-DOS two-byte sequence the terminal key stands for. Enter is 13 (CR and LF alike),
// Backspace (0x7F) is 8.
enum KeyCode {
    KEY_ENTER = 13,
    KEY_BACKSPACE = 8,
    KEY_CTRL_D = 4,
    KEY_CTRL_I = 9,
    KEY_CTRL_L = 12,
    KEY_LEFT = 256 + 'J',   // Left arrow, F7
    KEY_INSERT = 256 + 'P', // Insert, F8
    KEY_RIGHT = 256 + 'Q',  // Right arrow, F9
    KEY_DELETE = 256 + 'D', // Delete
    KEY_F10 = 256 + 'Z',    // F10
    KEY_IGNORED = 256,      // an escape sequence we do not use, read whole
    KEY_END_OF_INPUT = -1,
};
// One key without echo: on a terminal in raw mode (restored before returning), otherwise the
// next byte of standard input. Terminal sequences of the cursor and function keys are
// decoded in both cases. Ctrl-C while waiting gives KEY_IGNORED and leaves
// interrupt_pending() (platform/terminal.h) set for the caller.
int con_read_key();
// One key, discarded; returns at once at end of input.
void con_wait_key();
