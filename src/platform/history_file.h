// The prompt's history kept between runs: the lines typed at the prompt, the newest
// HISTORY_LINES of them, one a line in a file of mode 0600, in UTF-8 whatever the run's
// encoding. The file is read at start-up and written once at the end of the run; two runs
// that end together both keep their lines.
#pragma once

// The history's policy, for the prompt's memory and the file alike: the newest HISTORY_LINES
// lines, none empty, none the same as the line before it.
constexpr int HISTORY_LINES = 1000;
constexpr int HISTORY_LINE_BYTES = 128; // a command line and its NUL

// Where the history is kept: TAVIX_HISTORY when set (empty: nowhere), else
// $XDG_STATE_HOME/tavix/history, else ~/.local/state/tavix/history. False when it is kept
// nowhere: off (the --no-history option), TAVIX_HISTORY empty, no home to put it in, or a
// name too long for a path (noted on standard error).
bool history_file_choose(bool off);

// Hands each line of the file to take, oldest first, in the run's encoding. A file that is
// not there is an empty history; one that cannot be read, or that is not a regular file (a
// device, a fifo, a folder; a link to a regular file is that file), is noted on standard
// error and no history is kept. Nothing waits for a writer.
void history_file_load(void (*take)(const char* line));

// A line typed at the prompt in this run, to be added to the file at the end.
void history_file_add(const char* line);

// Adds this run's lines to the file as it is now (other runs may have written it since it
// was read), keeps the newest lines and puts the file in place whole; through a link, the
// link's target. A failure is noted on standard error, once in the run.
void history_file_save();
