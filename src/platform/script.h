// A script run (-e LINE, -f FILE): its lines become the run's standard input, and its output
// is ended line by line.
#pragma once

#include "platform/console.h"
#include "platform/options.h"

constexpr int SCRIPT_ERROR_BYTES = NAME_SHOWN_BYTES + 160; // a file's whole name shown, and why

// Makes the script the run's standard input, so that command lines, dialogue answers and keys
// are taken from it in order, as from piped input. A file given alone is read where it is
// ("-": standard input stays); otherwise the pieces are joined in a memory file, and a file
// that does not end with a line break gets one, so that the next piece begins a line. False,
// with error set, when a file cannot be read. Call before anything reads standard input.
bool script_make_input(const ScriptSource* sources, int count, char* error, int error_size);

// Ends the output of a script line: writes what is buffered and, when the last byte written
// is not a line break, adds one.
void script_output_end_line();
