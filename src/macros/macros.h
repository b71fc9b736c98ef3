// Commands on stored functions: listing and deleting them, replaying them through the
// command queue, pause and the conditional commands, and the function-definition file.
//
// Every command here prints its own messages, errors included; the dispatcher prints nothing
// for them. The results are returned for tests and for callers that want them.
#pragma once

// --- the store at the prompt (def, ins, dispc, delc) ---------------------------------------
// def: stores text as the newest function, deleting the oldest ones until it fits.
void define_function_dropping_oldest(const char* text);
// ins: the position read after "ins" (digits, up to 1000); 0 or none means count + 1.
int insertion_position(const char* arg);
// A line that ends an insertion: "/e" or "/end" (then no letter), or an empty or blank line.
bool is_insertion_end(const char* line);
// Stores one inserted line (leading blanks skipped) at *position and advances it.
// 0 when stored, 8 when refused, 9 when it holds a byte no function may hold (the insertion
// ends either way).
int insert_function_line(const char* line, int* position);
// The error for the line-th line of an insertion or of a definition file that holds a byte
// no function may hold (0x00 in a file, 0xFE, 0xFF).
void report_unusable_line(int line);
int dispc_command(const char* arg); // store_list's result
int delc_command(const char* arg);  // store_delete's result

// --- replay ----------------------------------------------------------------------------
// exe: 0 (plan shown, pause asked), 8 (cannot expand), 9 (no such function). Takes the
// text after its "|" away from the command line (session.rest becomes nullptr).
int exe_command(const char* arg);
void pause_command();
// gtz .. nqz (codes 52..57): 0 goes on, 1 stopped the replay, 8 unset subject, 9 bad number.
int condition_command(const char* arg, int code);
// Ends the replay after the current line (the first word at the queue position becomes 0).
void stop_replay();
// Ctrl-C since the flag was last cleared: clears it, stops the replay and drops the rest of
// the line, so that the prompt comes next; true then. The main loop asks before each command.
bool stop_replay_on_interrupt();

// --- the function-definition file ------------------------------------------------------
int savex_command(const char* arg); // 0, or 1, 2, 3 as listed in the messages
int openx_command(const char* arg); // 0, or 8 already open, 9 cannot be opened
int closex_command();               // 0, or 9 when not open
int dispx_command();                // 0, or 9 when the file cannot be read
int loadx_command(const char* arg); // 0, or 9 for a bad argument
// The function-definition file named at start-up: as openx, without messages.
void open_function_file(const char* name);
