// Handlers of the memory, display, settings and file commands. Each receives the text that
// follows its command name (up to the end of the line; a handler stops at "|" itself) and
// returns 0, 8 or 9 where the dispatcher turns results into messages.
#pragma once

#include <cstdio>

#include "arith/renop.h"
#include "shell/session.h"

// memory table
constexpr int MEMORY_SIZE_MIN = 10;
constexpr int MEMORY_SIZE_MAX = 515;
int layout_memory_table(int size, int count); // 0, or 9 (nothing changed)
int memory_count_for_size(int size);
int put_command(const char* arg);
int get_command(const char* arg);
int memory_family_command(int code, const char* arg); // codes 9..13, 21..25, 26..30
int round_command(int round_mode, const char* arg);

// arguments naming memories
constexpr int MEMORY_NUMBER_BOUND = 3200; // digits are read while the value is below it
struct MemoryRange {
    int first;
    int last;
};
bool memory_is_set(int k);
inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
const char* skip_spaces(const char* p);
int memory_letter_number(char c); // place in the memory name list, -1 for no letter
// Reads decimal digits at *pos while the value so far is below bound; *pos moves past them.
// digits (may be nullptr) receives how many digits were read.
int read_decimal(const char** pos, int bound, int* digits = nullptr);
// Two letters or two numbers as typed (unclamped); letters tells which. 9 when neither.
int read_memory_range(const char* arg, MemoryRange* range, bool* letters);
int clamp_memory_range(MemoryRange* range); // to 1..count-1; 9 when then empty
int read_clamped_range(const char* arg, MemoryRange* range);
// An integer numeral (no fraction, at most two mantissa words) as its signed value; false
// when the text is anything else.
bool integer_from_text(const char* text, int length, long long* value);

// display
void display_number(const MpNumber* x, int digits, UserFile* log); // console, and log when given
int disp_command(const char* arg, const char* label); // label: nullptr, or "数 値 ＝ "
int dispn_command(const char* arg);
void cr_command();
void quoted_text_command(const char* text); // text begins with the quote

// settings and status
// The error for a line longer than the line buffer holds, at the prompt and in dialogues.
extern const char MSG_LINE_TOO_LONG[];
void scale_command();
int memsize_command(); // the new memory count
void dispsize_command();
void clear_command();
void inf_command();
void memoryaddress_command();

// result file and log file
// The first word of the text as the name (a typed command), or the whole name (the command
// line); then open a regular file and set the flag. false when it cannot be opened, or the
// name does not fit the name field (which then holds "").
bool open_user_file(UserFile* file, const char* text, const char* mode);
bool open_named_user_file(UserFile* file, const char* name, const char* mode);
void openr_command(const char* arg);
void openl_command(const char* arg);
void closer_command();
void closel_command();
void log_line(const char* line); // one log record when the log file is open
void flush_user_files();         // after each command line
void close_user_files();         // at the end of the run
// Writes into a user file; the first failure of each file is reported on the console.
void user_file_print(UserFile* file, const char* text);           // a program text
void user_file_bytes(UserFile* file, const char* bytes, int n);   // run-encoding bytes
void report_unwritable_file(const char* name); // "ファイルに書き込めません" and the name
