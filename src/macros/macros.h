// Commands on stored functions: listing and deleting them, replaying them through the
// command queue, pause and the conditional commands, and the function-definition file.
//
// A command returns its status; the dispatcher prints the message of a failure.
#pragma once

#include "session/status.h"

// --- the store at the prompt (def, ins, dispc, delc) ---------------------------------------
// def: stores text as the newest function, deleting the oldest ones until it fits.
Status define_function_dropping_oldest(const char* text); // ST_UNUSABLE_BYTE: refused
// ins: the position read after "ins" (digits, up to 1000); 0 or none means count + 1.
int insertion_position(const char* arg);
// A line that ends an insertion: "/e" or "/end" (then no letter), or an empty or blank line.
bool is_insertion_end(const char* line);
// Stores one inserted line (leading blanks skipped) at *position and advances it. Anything but
// INSERT_STORED ends the insertion.
enum InsertResult {
    INSERT_STORED = 0,
    INSERT_REFUSED = 8,       // too long, or the store is full
    INSERT_UNUSABLE_BYTE = 9, // a byte no function may hold
};
InsertResult insert_function_line(const char* line, int* position);
Status dispc_command(const char* arg); // ST_NO_SUCH_FUNCTION when none was shown
Status delc_command(const char* arg);  // ST_NO_SUCH_FUNCTION when none was deleted

// --- replay ----------------------------------------------------------------------------
// exe: ST_OK (plan shown, pause asked), ST_CANNOT_EXPAND, ST_NO_SUCH_FUNCTION. Takes the
// text after its "|" away from the command line (session.rest becomes nullptr).
Status exe_command(const char* arg);
void pause_command();
// gtz .. nqz (codes 52..57): ST_OK goes on, ST_STOPPED stopped the replay,
// ST_SUBJECT_NOT_SET, ST_BAD_NUMBER.
Status condition_command(const char* arg, int code);
// Ends the replay after the current line (the first word at the queue position becomes 0).
void stop_replay();
// Ctrl-C since the flag was last cleared: clears it, stops the replay and drops the rest of
// the line, so that the prompt comes next; true then. The main loop asks before each command.
bool stop_replay_on_interrupt();

// --- the function-definition file ------------------------------------------------------
Status savex_command(const char* arg);
Status openx_command(const char* arg);
Status closex_command();
Status dispx_command();
Status loadx_command(const char* arg);
// The function-definition file named at start-up: as openx, without messages.
bool open_function_file(const char* name); // false when it cannot be opened
