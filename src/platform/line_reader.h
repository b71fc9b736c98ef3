// Lines typed at the console. When standard input and output are a terminal (and the build
// has libedit) the line is edited in place with a history of the lines typed; otherwise the
// prompt is printed and the line read as con_read_line reads it, byte for byte.
#pragma once

enum LineHistory { HISTORY_KEEP, HISTORY_SKIP };

// Starts the line editor when the console is a terminal: from then on the terminal stays
// quiet between lines (no echo), so keys typed ahead wait unseen for the next reader. Call
// once at start-up, after the encoding is chosen and before any output. keep_history: the
// history of earlier runs is read (history_file.h) and this run's lines are added to it at
// line_reader_finish.
void line_reader_start(bool keep_history);
// At the end of the run, a run ended by a signal too: this run's lines go to the history
// file. A second call adds nothing.
void line_reader_finish();

// The input ended at the prompt (Ctrl-D): at a terminal the cursor stands after the prompt,
// so a line break puts the shell's prompt on a line of its own.
void line_reader_end_of_input();

// Shows prompt (a program text; what follows its last line break is the editor's prompt,
// drawn again with the line) and reads one line into buf as con_read_line does, with its
// results. HISTORY_KEEP adds a non-empty line to the history (command lines), HISTORY_SKIP
// does not (dialogue answers).
int read_prompted_line(const char* prompt, char* buf, int size, LineHistory history);
