// Terminal settings and signals. The handlers of the signals that end a run only set a flag:
// the waits for input and for standard output notice it, a computation stops as at Ctrl-C,
// and the run ends at its next read, in ordinary code, with its files and history saved.
// A fault of the program puts the terminal's settings back and ends as the signal would.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal.h"

static bool initialised = false;
static struct termios saved_settings;
static volatile std::sig_atomic_t raw_active = 0;
static volatile std::sig_atomic_t interrupt_flag = 0;
static volatile std::sig_atomic_t ending_signal = 0;
static volatile std::sig_atomic_t interrupt_ends_run = 0;
static volatile std::sig_atomic_t resumed = 0;
static volatile std::sig_atomic_t resized = 0;
static volatile std::sig_atomic_t output_flags = -1; // standard output's, before the ending
static void (*volatile termination_hook)() = nullptr;
static void (*resize_handler)() = nullptr;

// Every signal whose default action ends the process and that comes from outside.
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

// Ends the process by the signal itself, so that its parent sees why.
static void die_of(int sig) {
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// Once the run is ending, no write to standard output may wait: a terminal held by Ctrl-S or
// a full pipe would keep the run alive, whoever writes (the line editor writes on its own).
// The flag is on the descriptor, which a shell may share, so it is put back before the end.
static void stop_output_waits() {
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
    output_flags = flags;
    fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
}

static void restore_output_waits() {
    if (output_flags < 0) return;
    fcntl(STDOUT_FILENO, F_SETFL, output_flags);
    output_flags = -1;
}

// In ordinary code: the files and the history are saved whatever signal comes meanwhile, as
// the handler only notes it.
static void end_run(int sig) {
    static bool run_ending = false;
    if (run_ending) return; // a hook that clears the interrupt: the end goes on as it was
    run_ending = true;
    restore_terminal();
    void (*hook)() = termination_hook;
    termination_hook = nullptr;
    if (hook != nullptr) hook();
    std::fflush(stdout); // as far as standard output takes it without a wait
    restore_output_waits();
    die_of(sig);
}

static void restore_at_exit() {
    restore_terminal();
    restore_output_waits();
}

static void on_signal(int sig) {
    if (sig == SIGINT && !interrupt_ends_run) {
        interrupt_flag = 1; // the run ends only at end or at the end of input
        return;
    }
    if (ending_signal != 0) return;
    ending_signal = sig;
    int saved_errno = errno;
    stop_output_waits();
    errno = saved_errno;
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
    install_handler(SIGTSTP, on_stop, SA_RESTART);
    if (have_mode) tcsetattr(STDIN_FILENO, TCSANOW, &in_force);
    resumed = 1;
    errno = saved_errno;
}

// The faults that end the program at once (an assertion and std::terminate abort): the
// terminal's settings go back, then the signal ends the run as it would have. Only what is
// safe in a signal handler is done here.
static const int FAULT_SIGNALS[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
static constexpr int FAULT_SIGNAL_COUNT = sizeof FAULT_SIGNALS / sizeof FAULT_SIGNALS[0];
// 64-aligned, as the few other variables every start touches: the link sorts variables by
// alignment, so these lie together on the first pages of .bss (a page first touched costs
// about 2 us).
// a sanitizer's, or the default
alignas(64) static struct sigaction fault_previous[FAULT_SIGNAL_COUNT];
static constexpr std::size_t FAULT_STACK_BYTES = 65536;
static char fault_stack[FAULT_STACK_BYTES]; // a stack overflow leaves none to run on

static void on_fault(int sig, siginfo_t* info, void*) {
    if (raw_active) tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    for (int i = 0; i < FAULT_SIGNAL_COUNT; i++)
        if (FAULT_SIGNALS[i] == sig) sigaction(sig, &fault_previous[i], nullptr);
    // A fault of an instruction comes again when the handler returns, to the handler that was
    // there before; a signal sent by abort() or from outside is sent again, to its default.
    if (info->si_code > 0 && sig != SIGABRT) return;
    die_of(sig);
}

static void install_fault_handlers() {
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t ours = {};
        ours.ss_sp = fault_stack;
        ours.ss_size = FAULT_STACK_BYTES;
        sigaltstack(&ours, nullptr);
    }
    struct sigaction action = {};
    action.sa_sigaction = on_fault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int i = 0; i < FAULT_SIGNAL_COUNT; i++)
        sigaction(FAULT_SIGNALS[i], &action, &fault_previous[i]);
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
    // Nothing waits to be cut short by Ctrl-Z: a write it interrupts goes on after fg.
    install_handler(SIGTSTP, on_stop, SA_RESTART);
    // A window change must not fail a write in progress; the wait for input sees it all the
    // same, as ppoll is never restarted.
    install_handler(SIGWINCH, on_resize, SA_RESTART);
    install_fault_handlers();
    std::atexit(restore_at_exit);
}

void terminal_end_on_interrupt() {
    terminal_init();
    interrupt_ends_run = 1;
}

void set_termination_hook(void (*hook)()) {
    terminal_init();
    termination_hook = hook;
}

bool terminal_ending() {
    return ending_signal != 0;
}

void terminal_end_if_signalled() {
    if (ending_signal != 0) end_run(ending_signal);
}

bool interrupt_pending() {
    return interrupt_flag != 0 || ending_signal != 0;
}

// Code that takes notice of a Ctrl-C takes notice of an ending too: a loop that goes on
// after clearing it (a check done again) would otherwise never end.
void interrupt_clear() {
    interrupt_flag = 0;
    terminal_end_if_signalled();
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

// The signals a wait lets in, held while the flags are looked at and let in by ppoll
// itself, so that none comes between the look and the wait.
static void hold_wait_signals(sigset_t* before) {
    sigset_t ours;
    sigemptyset(&ours);
    sigaddset(&ours, SIGINT);
    sigaddset(&ours, SIGWINCH);
    add_ending_signals(&ours);
    sigprocmask(SIG_BLOCK, &ours, before);
}

int terminal_wait_input(int timeout_ms) {
    terminal_init();
    sigset_t before;
    for (;;) {
        hold_wait_signals(&before);
        if (ending_signal) end_run(ending_signal);  // still held: none cuts the save short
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
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        struct timespec limit = milliseconds(timeout_ms);
        int ready = ppoll(&input, 1, timeout_ms >= 0 ? &limit : nullptr, &before);
        int poll_errno = errno;
        // A hangup wakes the wait before its SIGHUP comes: that is seen at the next read.
        if (ending_signal) end_run(ending_signal);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (ready > 0) return WAIT_READY;
        if (ready == 0) return WAIT_TIMEOUT;
        if (poll_errno != EINTR) return WAIT_READY; // let the read report the fault
        if (interrupt_flag) return WAIT_INTERRUPTED;
    }
}

bool terminal_wait_output() {
    terminal_init();
    struct pollfd output = {STDOUT_FILENO, POLLOUT, 0};
    if (!ending_signal && poll(&output, 1, 0) != 0) return true; // room: no wait
    sigset_t before;
    hold_wait_signals(&before);
    int ready;
    do { // Ctrl-C and Ctrl-Z leave the output to go on: only an ending stops it
        static const struct timespec no_wait = {0, 0};
        ready = ppoll(&output, 1, ending_signal ? &no_wait : nullptr, &before);
    } while (ready < 0 && errno == EINTR);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return ready != 0; // a fault is left for the write to report
}
