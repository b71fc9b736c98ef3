// The console's terminal and the signals that reach a run: raw mode for a key read, the
// Ctrl-C flag, and an orderly end on SIGTERM and SIGHUP.
#pragma once

// Installs the signal handlers and the restore at exit; the readers of this layer call it
// themselves, later calls do nothing.
//
// SIGINT sets the interrupt flag; a second SIGINT while the flag is still set ends the run.
// SIGTERM and SIGHUP end the run. Ending the run restores the terminal and calls the
// termination hook first.
void terminal_init();

// Called before the run ends on a signal, for example to flush and close the user's files.
void set_termination_hook(void (*hook)());

// Ctrl-C since the flag was last cleared. Every wait for console input clears it first.
bool interrupt_pending();
void interrupt_clear();

// Raw mode without echo on standard input, for one key: false when standard input is not a
// terminal. terminal_leave_raw puts back the settings that were in force before.
bool terminal_enter_raw();
void terminal_leave_raw();
bool terminal_raw_active();

enum WaitResult { WAIT_READY = 0, WAIT_TIMEOUT = 1, WAIT_INTERRUPTED = 2 };
// Waits until standard input can be read (a byte or its end), at most timeout_ms
// milliseconds (negative: no limit). WAIT_INTERRUPTED: Ctrl-C came during the wait. A
// SIGTERM or SIGHUP during the wait ends the run from here, outside the signal handler.
int terminal_wait_input(int timeout_ms);
