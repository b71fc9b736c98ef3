// The prompt's history kept between runs: the lines typed at the prompt, the newest
// HISTORY_FILE_LINES of them, one a line in a file of mode 0600. The file is read at start-up
// and written once at the end of the run; two runs that end together both keep their lines.
#pragma once

constexpr int HISTORY_FILE_LINES = 1000;
constexpr int HISTORY_LINE_BYTES = 128; // a command line and its NUL

// Where the history is kept: TAVIX_HISTORY when set (empty: nowhere), else
// $XDG_STATE_HOME/tavix/history, else ~/.local/state/tavix/history. False when it is kept
// nowhere: off (the --no-history option), TAVIX_HISTORY empty, or no home to put it in.
bool history_file_choose(bool off);

// Hands each line of the file to take, oldest first. A file that is not there is an empty
// history; one that cannot be read is noted on standard error and no history is kept.
void history_file_load(void (*take)(const char* line));

// A line typed at the prompt in this run, to be added to the file at the end.
void history_file_add(const char* line);

// Adds this run's lines to the file as it is now (other runs may have written it since it
// was read), keeps the newest lines and puts the file in place whole. A failure is noted
// on standard error, once in the run.
void history_file_save();
