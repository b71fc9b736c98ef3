// Keys, lines and signals at a real pseudo-terminal: a child process reads from the slave
// side, the test types into the master side.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "platform/console.h"
#include "platform/terminal.h"
#include "support/test_support.h"

static constexpr int REPLY_WAIT_MS = TERMINAL_WAIT_MS;
static constexpr tcflag_t COOKED = ICANON | ECHO;

static int child_reports = -1; // the child's end of the report pipe

static void report(int value) {
    ssize_t n = write(child_reports, &value, sizeof value);
    (void)n;
}

static void report_hook_called() {
    report(-100);
}

struct Child {
    pid_t pid = -1;
    int master = -1;
    int reports = -1;
};

// Runs body in a child whose standard input and output are a new pseudo-terminal.
static Child start_child(void (*body)()) {
    Child c;
    int fds[2];
    if (pipe(fds) != 0) return c;
    std::fflush(nullptr);
    c.pid = forkpty(&c.master, nullptr, nullptr, nullptr);
    if (c.pid == 0) {
        close(fds[0]);
        child_reports = fds[1];
        body();
        _exit(0);
    }
    close(fds[1]);
    c.reports = fds[0];
    return c;
}

static int finish_child(Child& c) {
    int status = 0;
    waitpid(c.pid, &status, 0);
    close(c.master);
    close(c.reports);
    return status;
}

// The next value the child reports; -999 when none comes in time.
static int next_report(const Child& c, int wait_ms = REPLY_WAIT_MS) {
    struct pollfd p = {c.reports, POLLIN, 0};
    int value;
    if (poll(&p, 1, wait_ms) <= 0 || read(c.reports, &value, sizeof value) != sizeof value) {
        return -999;
    }
    return value;
}

static tcflag_t terminal_lflag(const Child& c) {
    struct termios t;
    if (tcgetattr(c.master, &t) != 0) return 0;
    return t.c_lflag;
}

// Waits until the child has put its terminal into raw mode (a key read has begun).
static bool wait_for_raw(const Child& c) {
    for (int i = 0; i < REPLY_WAIT_MS; i++) {
        if ((terminal_lflag(c) & ICANON) == 0) return true;
        usleep(1000);
    }
    return false;
}

static void type(const Child& c, const std::string& bytes) {
    ssize_t n = write(c.master, bytes.data(), bytes.size());
    ASSERT_EQ(n, static_cast<ssize_t>(bytes.size()));
}

struct KeyStep {
    const char* name;
    std::vector<std::string> parts; // typed with short pauses between them
    int pause_ms;
    int code;
};

// The pauses within a sequence stay below the decoder's wait; the longer ones exceed it.
static const KeyStep key_steps[] = {
    {"right arrow", {"\x1b[C"}, 0, KEY_RIGHT},
    {"left split after escape", {"\x1b", "[D"}, 15, KEY_LEFT},
    {"delete in three reads", {"\x1b[", "3", "~"}, 15, KEY_DELETE},
    {"application right", {"\x1bO", "C"}, 15, KEY_RIGHT},
    {"ctrl left split", {"\x1b[1;5", "D"}, 15, KEY_LEFT},
    {"insert", {"\x1b[2~"}, 0, KEY_INSERT},
    {"f7", {"\x1b[18~"}, 0, KEY_LEFT},
    {"f8", {"\x1b[19~"}, 0, KEY_INSERT},
    {"f9", {"\x1b[20~"}, 0, KEY_RIGHT},
    {"f10", {"\x1b[21~"}, 0, KEY_F10},
    {"backspace", {"\x7f"}, 0, KEY_BACKSPACE},
    {"enter", {"\r"}, 0, KEY_ENTER},
    {"letter", {"x"}, 0, 'x'},
    {"up arrow swallowed", {"\x1b[A"}, 0, KEY_IGNORED},
    {"lone escape", {"\x1b"}, 0, 27},
    {"sequence cut by a long pause", {"\x1b["}, 0, KEY_IGNORED},
    {"the byte after the pause", {"C"}, 0, 'C'},
};
static constexpr int KEY_STEPS = sizeof key_steps / sizeof key_steps[0];

static void read_keys() {
    for (int i = 0; i < KEY_STEPS; i++) {
        int code = con_read_key();
        struct termios t;
        tcgetattr(STDIN_FILENO, &t);
        report(code);
        report(static_cast<int>(t.c_lflag & COOKED));
    }
}

TEST(TerminalPty, DecodesKeysInRawModeAndRestoresTheTerminal) {
    Child c = start_child(read_keys);
    ASSERT_GT(c.pid, 0);
    for (const KeyStep& step : key_steps) {
        ASSERT_TRUE(wait_for_raw(c)) << step.name;
        EXPECT_EQ(terminal_lflag(c) & ECHO, 0u) << step.name;
        for (std::size_t i = 0; i < step.parts.size(); i++) {
            if (i > 0) usleep(step.pause_ms * 1000);
            type(c, step.parts[i]);
        }
        EXPECT_EQ(next_report(c), step.code) << step.name;
        EXPECT_EQ(next_report(c), static_cast<int>(COOKED)) << "not restored after " << step.name;
    }
    int status = finish_child(c);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

static void read_lines_with_interrupt() {
    terminal_init();
    report(1); // ready
    char buf[128];
    report(con_read_line(buf, sizeof buf));
    report(static_cast<int>(std::strlen(buf)));
    report(con_read_line(buf, sizeof buf));
    report(std::strcmp(buf, "12") == 0);
    report(interrupt_pending());
}

TEST(TerminalPty, CtrlCAtThePromptInterruptsTheLine) {
    Child c = start_child(read_lines_with_interrupt);
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(next_report(c), 1);
    // A Ctrl-C that comes before the read begins is dropped by it: the child sleeps in the
    // read first, and one more is pressed should it still be missed.
    for (int waited = 0; waited < REPLY_WAIT_MS && process_state(c.pid) != 'S'; waited++)
        usleep(1000);
    type(c, "ab\x03");
    int result = next_report(c, 1000);
    for (int tries = 0; result == -999 && tries < 20; tries++) {
        type(c, "\x03");
        result = next_report(c, 1000);
    }
    EXPECT_EQ(result, LINE_INTERRUPTED);
    EXPECT_EQ(next_report(c), 0);
    type(c, "12\n");
    EXPECT_EQ(next_report(c), LINE_OK);
    EXPECT_EQ(next_report(c), 1);
    EXPECT_EQ(next_report(c), 0);
    int status = finish_child(c);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

static void wait_for_a_key_with_hook() {
    set_termination_hook(report_hook_called);
    report(con_read_key());
}

TEST(TerminalPty, TerminationDuringAKeyWaitRestoresAndCallsTheHook) {
    for (int sig : {SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                    SIGPROF, SIGXCPU, SIGPWR, SIGRTMIN, SIGRTMAX}) {
        Child c = start_child(wait_for_a_key_with_hook);
        ASSERT_GT(c.pid, 0);
        ASSERT_TRUE(wait_for_raw(c));
        kill(c.pid, sig);
        EXPECT_EQ(next_report(c), -100) << sig;
        EXPECT_EQ(terminal_lflag(c) & COOKED, COOKED) << sig;
        int status = finish_child(c);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    }
}

static void compute_in_raw_mode() {
    set_termination_hook(report_hook_called);
    terminal_enter_raw();
    report(1);
    for (;;) { // a long computation: no input is being waited for
        usleep(1000);
        if (interrupt_pending()) {
            interrupt_clear();
            report(2);
        }
    }
}

// A signal that ends the run ends it where the computation clears the interrupt it sees,
// outside the signal handler.
TEST(TerminalPty, CtrlCNeverEndsARunningComputation) {
    Child c = start_child(compute_in_raw_mode);
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(next_report(c), 1);
    kill(c.pid, SIGINT);
    EXPECT_EQ(next_report(c), 2); // it only sets the flag, which the computation sees
    kill(c.pid, SIGINT);
    EXPECT_EQ(next_report(c), 2); // a second one is seen as well, and does not end the run
    int status = 0;
    EXPECT_EQ(waitpid(c.pid, &status, WNOHANG), 0);
    kill(c.pid, SIGTERM);
    EXPECT_EQ(next_report(c), -100);
    EXPECT_EQ(terminal_lflag(c) & COOKED, COOKED);
    status = finish_child(c);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

static void exit_in_raw_mode() {
    terminal_init();
    terminal_enter_raw();
    report(1);
    std::exit(0);
}

TEST(TerminalPty, ExitRestoresTheTerminal) {
    Child c = start_child(exit_in_raw_mode);
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(next_report(c), 1);
    int status = 0;
    waitpid(c.pid, &status, 0);
    EXPECT_EQ(terminal_lflag(c) & COOKED, COOKED);
    close(c.master);
    close(c.reports);
    EXPECT_TRUE(WIFEXITED(status));
}

static void enter_raw_twice() {
    report(terminal_enter_raw());
    report(terminal_enter_raw()); // already raw: refused, the first entry still owns it
    struct termios t;
    tcgetattr(STDIN_FILENO, &t);
    report(static_cast<int>(t.c_lflag & COOKED));
    terminal_leave_raw();
    tcgetattr(STDIN_FILENO, &t);
    report(static_cast<int>(t.c_lflag & COOKED));
}

TEST(TerminalPty, RawModeIsEnteredOnce) {
    Child c = start_child(enter_raw_twice);
    ASSERT_GT(c.pid, 0);
    EXPECT_EQ(next_report(c), 1);
    EXPECT_EQ(next_report(c), 0);
    EXPECT_EQ(next_report(c), 0);
    EXPECT_EQ(next_report(c), static_cast<int>(COOKED));
    int status = finish_child(c);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A fault of the program, or the signal of one sent from outside, while the terminal is raw.
enum class Fault { Abort, Terminate, ProtectedWrite, Sent };
static Fault fault_to_meet;

static void meet_fault() {
    terminal_init();
    report(terminal_enter_raw());
    switch (fault_to_meet) {
    case Fault::Abort: // an assertion ends so
        std::abort();
    case Fault::Terminate: // an exception that nothing catches
        std::terminate();
    case Fault::ProtectedWrite: { // a real fault, which no sanitizer's check takes first
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        break;
    }
    case Fault::Sent:
        break;
    }
    for (;;)
        pause();
}

TEST(TerminalPty, AFaultRestoresTheTerminalAndEndsAsTheSignalWould) {
    struct Case {
        const char* name;
        Fault fault;
        int sig; // 0: the fault's own, which a sanitizer may report and end in its own way
    };
    const Case cases[] = {
        {"abort", Fault::Abort, SIGABRT},
        {"terminate", Fault::Terminate, SIGABRT},
        {"protected write", Fault::ProtectedWrite, 0},
        {"SIGABRT sent", Fault::Sent, SIGABRT},
        {"SIGSEGV sent", Fault::Sent, SIGSEGV},
        {"SIGBUS sent", Fault::Sent, SIGBUS},
        {"SIGFPE sent", Fault::Sent, SIGFPE},
        {"SIGILL sent", Fault::Sent, SIGILL},
    };
    for (const Case& k : cases) {
        fault_to_meet = k.fault;
        Child c = start_child(meet_fault);
        ASSERT_GT(c.pid, 0);
        ASSERT_EQ(next_report(c), 1) << k.name; // raw
        if (k.fault == Fault::Sent) kill(c.pid, k.sig);
        int status = 0;
        waitpid(c.pid, &status, 0);
        EXPECT_EQ(terminal_lflag(c) & COOKED, COOKED) << k.name;
        if (k.sig != 0)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == k.sig)
                << k.name << " " << status;
        else
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << k.name;
        close(c.master);
        close(c.reports);
    }
}
