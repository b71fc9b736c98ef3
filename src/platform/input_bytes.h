// The one reader of standard input: lines and keys take their bytes from the same buffer,
// so a script piped in is read in order whichever of them asks.
#pragma once

enum InputByteStatus { INPUT_END = -1, INPUT_INTERRUPTED = -2, INPUT_TIMEOUT = -3 };

// The next byte of standard input (0..255), waiting at most timeout_ms milliseconds
// (negative: no limit); otherwise one of InputByteStatus. A signal that ends the run
// (platform/terminal.h) ends it here, read ahead or not.
int input_next_byte(int timeout_ms);
// Drops the bytes read ahead, for a reader that gives the process a new standard input.
void input_reset();

// Editors on other systems begin a UTF-8 file with a byte-order mark; it is no part of the
// file's first line. Its length at the head of bytes: 3, or 0 when there is none.
int byte_order_mark_length(const char* bytes, int length);
// The first bytes read from standard input lose a byte-order mark at their head.
void input_skip_leading_mark();
