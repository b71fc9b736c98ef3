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
