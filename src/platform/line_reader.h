// Lines typed at the console. When standard input and output are a terminal (and the build
// has libedit) the line is edited in place with a history of this run's lines; otherwise the
// prompt is printed and the line read as con_read_line reads it, byte for byte.
#pragma once

enum LineHistory { HISTORY_KEEP, HISTORY_SKIP };

// Starts the line editor when the console is a terminal: from then on the terminal stays
// quiet between lines (no echo), so keys typed ahead wait unseen for the next reader. Call
// once at start-up, after the encoding is chosen and before any output.
void line_reader_start();

// Shows prompt (a program text; what follows its last line break is the editor's prompt,
// drawn again with the line) and reads one line into buf as con_read_line does, with its
// results. HISTORY_KEEP adds a non-empty line to the history (command lines), HISTORY_SKIP
// does not (dialogue answers).
int read_prompted_line(const char* prompt, char* buf, int size, LineHistory history);
