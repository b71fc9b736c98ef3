// The user's files: the result file and the log file, and every write into a user file.
#pragma once

#include "session/session.h"
#include "session/status.h"

// The first word of the text as the name (a typed command), or the whole name (the command
// line); then open a regular file and set the flag. false when it cannot be opened, or the
// name does not fit the name field (which then holds "").
bool open_user_file(UserFile* file, const char* text, const char* mode);
bool open_named_user_file(UserFile* file, const char* name, const char* mode);
Status openr_command(const char* arg);
Status openl_command(const char* arg);
Status closer_command();
Status closel_command();
void log_line(const char* line); // one log record when the log file is open
void flush_user_files();         // after each command line
void close_user_files();         // at the end of the run
// Writes into a user file; the first failure of each file is reported on the console.
void user_file_print(UserFile* file, const char* text);         // a program text
void user_file_bytes(UserFile* file, const char* bytes, int n); // run-encoding bytes
