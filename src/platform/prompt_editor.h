// The line editor behind read_prompted_line (line_reader.h): libedit when the build has it,
// otherwise none.
#pragma once

// Sets up the editor on the terminal of standard input and output; false when there is no
// editor, and lines are then read plainly.
bool prompt_editor_start();

// Edits one line after prompt (one line of run-encoding bytes, drawn by the editor). Results
// as con_read_line; remember adds a non-empty line to the history.
int prompt_editor_read(const char* prompt, char* buf, int size, bool remember);

// Adds a line of an earlier run (run-encoding bytes) to the history, as the newest.
void prompt_editor_recall(const char* line);
