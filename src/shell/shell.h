// The command interpreter's own steps: start-up, the main loop and the dispatcher.
#pragma once

#include "platform/options.h"
#include "session/status.h"

// Lays out the storage, takes the settings given (when given), loads the constants, opens
// the files named on the command line (at most three: result, log, function-definition
// file; one that cannot be opened is told on standard error and fails a script) and shows
// the banner and the status display, unless quiet. false, told, when a setting is refused:
// the run is to end.
bool start_session(int file_count, const char* const* file_names, bool quiet = false,
                   const StartSettings* settings = nullptr);
// Loads the stored constants for the precision, telling of each constants file that cannot
// give them (once for each of its records) and, at start, of a missing file.
void load_constants_telling(bool at_start);
// Reads, cuts and dispatches command lines until end or the end of input; closes the files.
void run_main_loop();
// Tells the prompt's Tab what names it completes (completion_names.cpp).
void offer_completion_names();
// One command: text begins at it (blanks skipped) and runs to the end of the line.
void dispatch(const char* text);
// An expression, optionally assigned to a memory by "=" or "equal"; its value goes into the
// accumulator and is shown when the line was a single typed command.
Status expression_command(const char* text);
// Copies the accumulator into the hidden memory "Z" (slot 0); a value too long for a memory
// leaves "Z" unset so that its use fails rather than spilling into memory 1.
void pass_accumulator_to_slot0();
