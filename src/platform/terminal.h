// The console's terminal and the signals that reach a run: raw mode for a key read, the
// Ctrl-C flag, and an orderly end on the signals that end a run.
#pragma once

// Installs the signal handlers and the restore at exit; the readers of this layer call it
// themselves, later calls do nothing.
//
// SIGINT sets the interrupt flag, which a computation in progress looks at; it never ends the
// run (but see terminal_end_on_interrupt).
// SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM and every other signal that ends a
// process from outside end the run: the handler only notes the signal; interrupt_pending()
// is true from then on, so a computation stops, the waits for input and output return at
// once, and the next read of input or interrupt_clear() ends the run, in ordinary code: the
// terminal is restored, the termination hook called, and the process ends by that signal.
// SIGXFSZ is ignored: the write past the size limit fails instead. SIGABRT, SIGSEGV, SIGBUS,
// SIGFPE and SIGILL restore the terminal, then end the run as they would have.
void terminal_init();

// Called before the run ends on a signal, in ordinary code: to save the user's files and the
// history.
void set_termination_hook(void (*hook)());
// From now on SIGINT ends the run as the signals that end it do (a script: Ctrl-C ends it).
void terminal_end_on_interrupt();
// A signal that ends the run has come.
bool terminal_ending();
// Ends the run when such a signal has come; otherwise returns.
void terminal_end_if_signalled();

// Ctrl-C since the flag was last cleared, or a signal that ends the run. con_read_line and
// con_read_key clear it first. Clearing it after a signal that ends the run ends the run
// there (terminal_end_if_signalled).
bool interrupt_pending();
void interrupt_clear();

// Raw mode without echo on standard input, for one key: false when standard input is not a
// terminal or is raw already (then only the first caller leaves). terminal_leave_raw puts
// back the settings that were in force before.
bool terminal_enter_raw();
void terminal_leave_raw();
bool terminal_raw_active();
// For a line editor that keeps the terminal quiet (no echo, keys one by one) for the whole
// run, so that keys typed ahead are not echoed where the editor does not put them: takes the
// settings in force, runs prepare, which sets the editor's modes, and from then on puts the
// taken settings back at exit, on the signals that end the run and across Ctrl-Z. Key reads
// then find the terminal raw already. False (terminal as before) when standard input is not
// a terminal, raw mode is active or prepare fails.
bool terminal_hold(bool (*prepare)());
// Ctrl-Z stops the run with the terminal as the shell had it; on fg raw mode comes back.
// True once after such a stop, for a reader that must draw its line again.
bool terminal_take_resumed();

// The reader that edits a line on the screen: a window change while it waits for a key calls
// redraw (in ordinary context, not in the signal handler), then the wait goes on. nullptr
// when the reader is done.
void terminal_set_resize_handler(void (*redraw)());
// The columns of the terminal on standard output; 80 when it cannot be told.
int terminal_columns();

enum WaitResult { WAIT_READY = 0, WAIT_TIMEOUT = 1, WAIT_INTERRUPTED = 2 };
// Waits until standard input can be read (a byte or its end), at most timeout_ms
// milliseconds (negative: no limit). WAIT_INTERRUPTED: the interrupt flag is set (Ctrl-C
// came during the wait or before it). A signal that ends the run, before or during the wait,
// ends it from here.
int terminal_wait_input(int timeout_ms);
// Waits until standard output can take bytes; Ctrl-C and Ctrl-Z do not end the wait. False
// once a signal that ends the run has come and standard output cannot take them at once:
// the run is ending, and what it would have written is dropped.
bool terminal_wait_output();
