// Terminal settings and signals. The handler does little: it sets flags, and ends the run
// itself only when the program is not waiting for input (a long computation); during a
// wait the signals are delivered only inside ppoll, so the waiting code ends the run in
// ordinary context.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal.h"

static bool initialised = false;
static struct termios saved_settings;
static volatile std::sig_atomic_t raw_active = 0;
static volatile std::sig_atomic_t interrupt_flag = 0;
static volatile std::sig_atomic_t waiting = 0;
static volatile std::sig_atomic_t ending_signal = 0;
static volatile std::sig_atomic_t resumed = 0;
static volatile std::sig_atomic_t resized = 0;
static void (*volatile termination_hook)() = nullptr;
static void (*resize_handler)() = nullptr;
static void (*waiting_end_hook)() = nullptr;

// Every signal whose default action ends the process and that comes from outside (a fault
// of the program itself, SIGSEGV and the like, is left to the default and the sanitizers).
static const int ENDING_SIGNALS[] = {
    SIGHUP,    SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1,   SIGUSR2,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT,
};

static bool is_ending_signal(int sig) {
    for (int s : ENDING_SIGNALS)
        if (s == sig) return true;
    return sig >= SIGRTMIN && sig <= SIGRTMAX;
}

static void add_ending_signals(sigset_t* set) {
    for (int s : ENDING_SIGNALS)
        sigaddset(set, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; s++)
        sigaddset(set, s);
}

static void restore_terminal() {
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        raw_active = 0;
    }
}

static void end_run(int sig) {
    restore_terminal();
    void (*hook)() = termination_hook;
    termination_hook = nullptr;
    if (hook != nullptr) hook();
    std::fflush(stdout); // what the run printed before the signal
    // Die of the signal itself, so the parent sees why.
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

static void on_signal(int sig) {
    if (sig == SIGINT) { // the run ends only at end or at the end of input
        interrupt_flag = 1;
        return;
    }
    ending_signal = sig;
    if (!waiting) end_run(sig);
}

static void install_handler(int sig, void (*handler)(int), int flags = 0) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags; // no SA_RESTART by default: a blocked read must return
    sigaction(sig, &action, nullptr);
}

static void on_resize(int) {
    resized = 1;
}

// Ctrl-Z: the shell gets its terminal back as it was, and the mode in force (ours or the
// line editor's) returns with fg.
static void on_stop(int) {
    int saved_errno = errno;
    struct termios in_force;
    bool have_mode = raw_active && tcgetattr(STDIN_FILENO, &in_force) == 0;
    if (raw_active) tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // continued
    install_handler(SIGTSTP, on_stop);
    if (have_mode) tcsetattr(STDIN_FILENO, TCSANOW, &in_force);
    resumed = 1;
    errno = saved_errno;
}

void terminal_init() {
    if (initialised) return;
    initialised = true;
    install_handler(SIGINT, on_signal);
    // SIGPIPE too: standard output gone, the user's files are still flushed
    for (int sig = 1; sig <= SIGRTMAX; sig++)
        if (is_ending_signal(sig)) install_handler(sig, on_signal);
    // A file grown past the size limit is a failed write, reported as such, not the end of
    // the run.
    std::signal(SIGXFSZ, SIG_IGN);
    install_handler(SIGTSTP, on_stop);
    // A window change must not fail a write in progress; the wait for input sees it all the
    // same, as ppoll is never restarted.
    install_handler(SIGWINCH, on_resize, SA_RESTART);
    std::atexit(restore_terminal);
}

void set_waiting_end_hook(void (*hook)()) {
    waiting_end_hook = hook;
}

void set_termination_hook(void (*hook)()) {
    terminal_init();
    termination_hook = hook;
}

bool interrupt_pending() {
    return interrupt_flag != 0;
}

void interrupt_clear() {
    interrupt_flag = 0;
}

bool terminal_enter_raw() {
    // Already raw: the saved settings belong to whoever entered first, who also leaves.
    if (raw_active || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_settings) != 0)
        return false;
    struct termios raw_settings = saved_settings;
    raw_settings.c_lflag &= ~(ICANON | ECHO | IEXTEN); // ISIG stays: Ctrl-C still interrupts
    raw_settings.c_iflag &= ~(ICRNL | INLCR | IGNCR);
    raw_settings.c_cc[VMIN] = 1;
    raw_settings.c_cc[VTIME] = 0;
    raw_active = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_settings) != 0) {
        raw_active = 0;
        return false;
    }
    return true;
}

void terminal_leave_raw() {
    restore_terminal();
}

bool terminal_hold(bool (*prepare)()) {
    terminal_init();
    if (raw_active || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_settings) != 0)
        return false;
    raw_active = 1; // a signal during prepare puts the settings back too
    if (prepare()) return true;
    restore_terminal();
    return false;
}

bool terminal_raw_active() {
    return raw_active != 0;
}

void terminal_set_resize_handler(void (*redraw)()) {
    terminal_init();
    resize_handler = redraw;
    resized = 0; // a change before now is no matter of this reader's
}

int terminal_columns() {
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

bool terminal_take_resumed() {
    bool was = resumed != 0;
    resumed = 0;
    return was;
}

static struct timespec milliseconds(int ms) {
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    return t;
}

int terminal_wait_input(int timeout_ms) {
    terminal_init();
    sigset_t ours, before;
    sigemptyset(&ours);
    sigaddset(&ours, SIGINT);
    sigaddset(&ours, SIGWINCH);
    add_ending_signals(&ours);
    for (;;) {
        sigprocmask(SIG_BLOCK, &ours, &before);
        if (resized && resize_handler != nullptr) { // drawn again, then the wait goes on
            resized = 0;
            sigprocmask(SIG_SETMASK, &before, nullptr);
            resize_handler();
            continue;
        }
        if (interrupt_flag) { // came after the reader cleared it, before this wait
            sigprocmask(SIG_SETMASK, &before, nullptr);
            return WAIT_INTERRUPTED;
        }
        waiting = 1;
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        struct timespec limit = milliseconds(timeout_ms);
        int ready = ppoll(&input, 1, timeout_ms >= 0 ? &limit : nullptr, &before);
        int poll_errno = errno;
        waiting = 0;
        if (ending_signal) { // still blocked: a second signal cannot cut the history's save short
            if (waiting_end_hook != nullptr) waiting_end_hook();
            end_run(ending_signal);
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (ready > 0) return WAIT_READY;
        if (ready == 0) return WAIT_TIMEOUT;
        if (poll_errno != EINTR) return WAIT_READY; // let the read report the fault
        if (interrupt_flag) return WAIT_INTERRUPTED;
    }
}
