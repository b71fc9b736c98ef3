// tavix at a real terminal (a pseudo-terminal): a typed line is computed, Ctrl-C at the
// prompt gives a new prompt, and Ctrl-D at the prompt ends the run as end does. Keys typed
// ahead, sent in one write, are neither lost nor shown before the reader that takes them
// draws them; in Shift-JIS the prompt's editor works on characters of one or two bytes. Ctrl-C ends
// a help listing, and a signal that ends the run at a key wait leaves the terminal as it was.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>

#include "support/test_support.h"

class TerminalSession : public ::testing::Test {
  protected:
    int master = -1;
    pid_t child = -1;
    std::string seen;

    std::string history; // TAVIX_HISTORY for the next start: by default none is kept

    void SetUp() override { start(nullptr); }
    // tavix at a new pseudo-terminal, with one option or none.
    void start(const char* option) {
        if (child > 0) TearDown();
        seen.clear();
        child = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("TERM", "xterm", 1);
            setenv("TAVIX_HISTORY", history.c_str(), 1);
            execl(TAVIX_PATH, TAVIX_PATH, option, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void TearDown() override {
        if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        child = -1;
        if (master >= 0) close(master);
        master = -1;
    }
    // Reads the terminal until text has appeared `times` times in all.
    bool wait_for(const std::string& text, int times = 1) {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(TERMINAL_WAIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            if (count(text) >= times) return true;
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char buf[1024];
                ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) break;
                seen.append(buf, static_cast<size_t>(n));
            }
        }
        return count(text) >= times;
    }
    // The prompt is on the screen a moment before tavix waits for the line: a Ctrl-C in
    // between would find no read to interrupt. Waits until it sleeps in that wait.
    bool wait_until_reading() const {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(TERMINAL_WAIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            if (process_state(child) == 'S') return true;
            usleep(1000);
        }
        return false;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + 1))
            n++;
        return n;
    }
    // Reads what the terminal shows within ms milliseconds.
    void drain(int ms) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return;
        char buf[1024];
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) seen.append(buf, static_cast<size_t>(n));
    }
    // Waits until a key wait has begun: the child's terminal out of canonical mode and the
    // child asleep in its wait for input. The prompt's editor leaves the terminal out of
    // canonical mode too, so the mode alone does not say that the key wait has begun, and a
    // Ctrl-C sent before it would be taken for one pressed before the question.
    bool wait_for_raw() {
        for (int waited = 0; waited < TERMINAL_WAIT_MS; waited += 10) {
            termios t;
            if (tcgetattr(master, &t) == 0 && (t.c_lflag & ICANON) == 0 && sleeps_in_poll())
                return true;
            drain(10);
        }
        return false;
    }
    bool sleeps_in_poll() const {
        if (process_state(child) != 'S') return false;
        std::string wchan = read_whole("/proc/" + std::to_string(child) + "/wchan");
        return wchan.find("poll") != std::string::npos || wchan.empty() || wchan == "0";
    }
    // tavix anew, its history kept in run's folder, with "6*7" entered at its first prompt.
    bool start_after_a_line(const ScratchDirectory& run, const char* option = nullptr) {
        TearDown();
        history = run.file("history");
        start(option);
        if (!wait_for("[コマンド]")) return false;
        type("6*7\r");
        return wait_for("[コマンド]", 2);
    }
    // tavix has read every key typed and sleeps: with the terminal's output held (Ctrl-S),
    // in the write of what those keys showed.
    bool wait_until_keys_taken() const {
        int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        bool taken = false;
        for (int waited = 0; !taken && waited < TERMINAL_WAIT_MS; waited++) {
            int unread = -1;
            taken =
                ioctl(slave, FIONREAD, &unread) == 0 && unread == 0 && process_state(child) == 'S';
            if (!taken) usleep(1000);
        }
        close(slave);
        return taken;
    }
    // How the run ended: the exit status, 128 + the signal, or -2 when it goes on.
    int end_status() {
        int status = 0;
        for (int waited = 0; waited < TERMINAL_WAIT_MS; waited += 10) {
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            drain(10);
        }
        return -2;
    }
    tcflag_t echo_and_canonical() {
        termios t;
        return tcgetattr(master, &t) == 0 ? t.c_lflag & (ICANON | ECHO) : 0;
    }
    void type(const std::string& keys) {
        ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size()));
    }
    int exit_status() {
        int status = 0;
        for (int waited = 0; waited < TERMINAL_WAIT_MS; waited += 10) {
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -2;
    }
};

TEST_F(TerminalSession, ComputesATypedLineAndEndsAtCtrlD) {
    ASSERT_TRUE(wait_for("[コマンド]")) << seen;
    type("1+2\r");
    ASSERT_TRUE(wait_for("数 値 ＝ +3.0000")) << seen;
    ASSERT_TRUE(wait_for("[コマンド]", 2)) << seen;
    type("\x04");
    EXPECT_EQ(exit_status(), 0);
}

TEST_F(TerminalSession, CtrlCAtThePromptGivesANewPrompt) {
    ASSERT_TRUE(wait_for("[コマンド]")) << seen;
    ASSERT_TRUE(wait_until_reading());
    type("12\x03");
    ASSERT_TRUE(wait_for("[コマンド]", 2)) << seen;
    type("5\r");
    ASSERT_TRUE(wait_for("数 値 ＝ +5.0000")) << seen;
    EXPECT_EQ(seen.find("数 値 ＝ +125"), std::string::npos) << seen;
    type("end\r");
    EXPECT_EQ(exit_status(), 0);
}

static const std::string PROMPT = "[コマンド]";

TEST_F(TerminalSession, KeysTypedAheadAfterEdcWaitForTheEditor) {
    ASSERT_TRUE(wait_for(PROMPT)) << seen;
    type("def 1+2\r");
    ASSERT_TRUE(wait_for(PROMPT, 2)) << seen;
    type("edc 1\r9\rdispc\r"); // one write: the edit's keys and the next line
    ASSERT_TRUE(wait_for(" 関数(1):1+29\r\n" + PROMPT)) << seen;
    EXPECT_NE(seen.find(PROMPT + "edc 1\r\n1+29\r\n" + PROMPT + "dispc\r\n"), std::string::npos)
        << seen;
    type("end\r");
    EXPECT_EQ(exit_status(), 0);
}

TEST_F(TerminalSession, KeysTypedAheadAfterRtvRunTheRetrievedLineThenTheNext) {
    ASSERT_TRUE(wait_for(PROMPT)) << seen;
    type("def 1+2\r");
    ASSERT_TRUE(wait_for(PROMPT, 2)) << seen;
    type("rtv 1\r\r2+2\rend\r");
    EXPECT_EQ(exit_status(), 0);
    wait_for("never shown", 1); // what is left to read
    EXPECT_NE(seen.find(PROMPT + "rtv 1\r\n1+2\r\n数 値 ＝ +3.0000"), std::string::npos) << seen;
    EXPECT_NE(seen.find(PROMPT + "2+2\r\n数 値 ＝ +4.0000"), std::string::npos) << seen;
    EXPECT_NE(seen.find(PROMPT + "end\r\n"), std::string::npos) << seen;
}

TEST_F(TerminalSession, KeysTypedAheadDuringAReplayWaitUnseenForThePrompt) {
    ASSERT_TRUE(wait_for(PROMPT)) << seen;
    type("scale\r50\r"); // 400 places: the replay below takes a while
    ASSERT_TRUE(wait_for(PROMPT, 2)) << seen;
    type("1 | put a\r");
    ASSERT_TRUE(wait_for(PROMPT, 3)) << seen;
    type("def exp(sin(a+1))^0.3 | put a\r");
    ASSERT_TRUE(wait_for(PROMPT, 4)) << seen;
    // exe's question answered ahead, then a line typed while the replay runs
    type("exe 1:999\rc4+4\r");
    ASSERT_TRUE(wait_for("数 値 ＝ +.8000")) << seen;
    EXPECT_NE(seen.find("・・続けます\r\n" + PROMPT + "4+4\r\n数 値 ＝ +.8000"), std::string::npos)
        << seen;
    EXPECT_EQ(count("4+4"), 1) << seen;
    type("end\r");
    EXPECT_EQ(exit_status(), 0);
}

// Bytes that begin no UTF-8 character, typed or pasted at the prompt, stay in the line: they
// are shown as the editor shows what it cannot print, and the line is taken as the same
// bytes piped in would be (an expression holding them is a command error). A sequence cut
// short keeps its bytes, and the byte that cut it is a character again.
TEST_F(TerminalSession, BytesThatAreNotUtf8StayInThePromptLineAndAreShown) {
    ASSERT_TRUE(wait_for(PROMPT)) << seen;
    type("1+\xff\xfe"
         "2\r");
    ASSERT_TRUE(wait_for(PROMPT + "1+\\U+DCFF\\U+DCFE2\r\n **** command error ***** ")) << seen;
    ASSERT_TRUE(wait_for(PROMPT, 2)) << seen;
    type("\"a\xe3\x81"
         "b\"\r");
    ASSERT_TRUE(wait_for("\"a\\U+DCE3\\U+DC81b\"\r\na\xe3\x81"
                         "b\r\n" +
                         PROMPT))
        << seen;
    type("2+2\r");
    ASSERT_TRUE(wait_for("数 値 ＝ +4.0000")) << seen;
    type("end\r");
    EXPECT_EQ(exit_status(), 0);
}

// Shift-JIS: 日 93 FA, 本 96 7B, 語 8C EA, ソ 83 5C and the half-width ｱ B1; the trails
// 0x7B and 0x5C are "{" and "\" on their own. Each line is a quoted text, printed as it
// was edited.
TEST_F(TerminalSession, InShiftJisThePromptEditorWorksOnCharacters) {
    start("--encoding=sjis");
    const std::string sjis_prompt = "[\x83R\x83}\x83\x93\x83h]"; // [コマンド]
    ASSERT_TRUE(wait_for(sjis_prompt)) << seen;
    const std::string text = "\"\x93\xfa\x96\x7b\x8c\xea\""; // "日本語"
    const std::string left = "\x1b[D", right = "\x1b[C", home = "\x1b[H", del = "\x1b[3~";
    struct Case {
        std::string keys;
        std::string printed;
    };
    const Case cases[] = {
        {text + left + left + "X", "\x93\xfa\x96\x7bX\x8c\xea"},               // 日本X語
        {text + left + "\x7f", "\x93\xfa\x96\x7b"},                            // Backspace: 日本
        {text + home + right + right + del, "\x93\xfa\x8c\xea"},               // Delete: 日語
        {text + left + left + left + left + "Y", "Y\x93\xfa\x96\x7b\x8c\xea"}, // Y日本語
        {"\"x \x83\x5c\xb1\x8c\xea y\"" + left + "\x1b[1;5D\x1b[1;5DZ",        // two words back
         "x Z\x83\x5c\xb1\x8c\xea y"},                                         // x Zソｱ語 y
        {"\"x \x93\xfa\x96\x7b\x8c\xea\x17\"", "x "},                          // Ctrl-W: the word
        {"\"\xb1\xb1\"" + left + "\x7f", "\xb1"},                              // ｱ is one column
    };
    int prompts = 1;
    for (const Case& c : cases) {
        type(c.keys + "\r");
        ASSERT_TRUE(wait_for(sjis_prompt, ++prompts)) << seen;
        EXPECT_NE(seen.find("\r\n" + c.printed + "\r\n" + sjis_prompt), std::string::npos)
            << c.printed << "\n"
            << seen;
    }
    // the editor's own characters never reach the terminal
    for (const char* ours :
         {"\xef\x9e", "\xef\x9f", "\xf0\xa0", "\xf0\xa7", "\xef\xbd", "\xef\xbe"})
        EXPECT_EQ(seen.find(ours), std::string::npos) << seen;
    type("end\r");
    EXPECT_EQ(exit_status(), 0);
}

TEST_F(TerminalSession, CtrlCEndsTheHelpListing) {
    const std::string key_question = "・・・・・何かキ－を押してください";
    ASSERT_TRUE(wait_for("[コマンド]")) << seen;
    type("help all\r");
    ASSERT_TRUE(wait_for(key_question)) << seen;
    ASSERT_TRUE(wait_for_raw());
    type("\x03");
    ASSERT_TRUE(wait_for("\r\n[コマンド]", 2)) << seen; // the page's examples are indented
    EXPECT_EQ(count(key_question), 1) << seen;
    type("1+2\r");
    ASSERT_TRUE(wait_for("数 値 ＝ +3.0000")) << seen;
    type("end\r");
    EXPECT_EQ(exit_status(), 0);
}

// Ctrl-\ (SIGQUIT) and the signals that end a process by default, at a key wait of pause.
TEST_F(TerminalSession, ASignalAtAKeyWaitLeavesTheTerminalAsItWas) {
    for (int sig : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM}) {
        if (child < 0) start(nullptr);
        ASSERT_TRUE(wait_for("[コマンド]")) << seen;
        const tcflag_t before = ICANON | ECHO; // the terminal as tavix found it
        type("pause\r");
        ASSERT_TRUE(wait_for_raw()) << sig << seen;
        kill(child, sig);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        child = -1;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_EQ(echo_and_canonical(), before) << "signal " << sig;
        close(master);
        master = -1;
    }
}

// Ctrl-S holds the terminal's output while the editor shows a key; a SIGINT from outside
// comes during that write. After Ctrl-Q the key is shown, nothing is reported as a failed
// write, and the run ends well.
TEST_F(TerminalSession, AWriteHeldByCtrlSGoesOnAfterASignal) {
    ASSERT_TRUE(wait_for("[コマンド]")) << seen;
    ASSERT_TRUE(wait_until_reading());
    type("\x13"
         "a");
    ASSERT_TRUE(wait_until_keys_taken());
    kill(child, SIGINT);
    type("\x11");
    ASSERT_TRUE(wait_for("[コマンド]a")) << seen;
    ASSERT_TRUE(wait_for("[コマンド]", 2)) << seen; // the SIGINT, as Ctrl-C, left the line
    ASSERT_TRUE(wait_until_reading());
    type("\x03");
    ASSERT_TRUE(wait_for("[コマンド]", 3)) << seen;
    ASSERT_TRUE(wait_until_reading());
    type("end\r");
    EXPECT_EQ(end_status(), 0) << seen;
    EXPECT_EQ(seen.find("cannot write"), std::string::npos) << seen;
}

// The settings a new pseudo-terminal has: those tavix found at its start.
static termios fresh_terminal_settings() {
    termios t{};
    int m = -1, s = -1;
    if (openpty(&m, &s, nullptr, nullptr, nullptr) == 0) tcgetattr(s, &t);
    close(m);
    close(s);
    return t;
}

static bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The signal of a fault at the prompt, where the editor holds the terminal without echo: the
// terminal is left as tavix found it, and the run ends by that signal.
TEST_F(TerminalSession, AFaultAtThePromptLeavesTheTerminalAsItWas) {
    const termios before = fresh_terminal_settings();
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        if (child < 0) start(nullptr);
        ASSERT_TRUE(wait_for("[コマンド]")) << sig << seen;
        ASSERT_TRUE(wait_until_reading()) << sig;
        kill(child, sig);
        EXPECT_EQ(end_status(), 128 + sig);
        termios after{};
        ASSERT_EQ(tcgetattr(master, &after), 0);
        EXPECT_TRUE(same_settings(after, before)) << "signal " << sig;
        close(master);
        master = -1;
    }
}

// The names in a folder that end with ".new": a history's temporary file left behind.
static std::string temporary_files(const std::string& dir) {
    std::string found;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d == nullptr ? nullptr : readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0) found += name + " ";
    }
    if (d != nullptr) closedir(d);
    return found;
}

// The window closed with a line half typed: the terminal hangs up. The lines entered are kept.
TEST_F(TerminalSession, AWindowClosedAtThePromptKeepsTheHistory) {
    ScratchDirectory run("tavix-hangup");
    ASSERT_TRUE(start_after_a_line(run)) << seen;
    type("1+");
    ASSERT_TRUE(wait_for("[コマンド]1+")) << seen;
    ASSERT_TRUE(wait_until_reading());
    close(master);
    master = -1;
    EXPECT_NE(end_status(), -2);
    EXPECT_EQ(read_whole(history), "6*7\n");
    EXPECT_EQ(temporary_files(run.path()), "");
}

// A signal that ends the run while a replay computes: the lines typed are kept, and the
// result file holds what was written to it.
TEST_F(TerminalSession, ASignalDuringAReplayKeepsTheHistoryAndTheFiles) {
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
        ScratchDirectory run("tavix-replay-signal");
        const std::string result = run.file("r.txt");
        ASSERT_TRUE(start_after_a_line(run, result.c_str())) << seen;
        type("dispn\r");
        ASSERT_TRUE(wait_for("[コマンド]", 3)) << seen;
        type("def 2*3 | put b\r");
        ASSERT_TRUE(wait_for("[コマンド]", 4)) << seen;
        type("exe 1:1000 | 0\r");
        ASSERT_TRUE(wait_for_raw()) << seen; // the replay's plan asks to start it
        type("c");
        ASSERT_TRUE(wait_for("続けます")) << seen;
        kill(child, sig);
        EXPECT_EQ(end_status(), 128 + sig) << sig;
        EXPECT_EQ(read_whole(history), "6*7\ndispn\ndef 2*3 | put b\nexe 1:1000 | 0\n") << sig;
        EXPECT_EQ(read_whole(result), "+42." + std::string(64, '0')) << sig;
        EXPECT_EQ(temporary_files(run.path()), "") << sig;
    }
}

// Ctrl-S holds the terminal's output: a signal that ends the run still ends it, with the
// history saved.
TEST_F(TerminalSession, ASignalEndsARunWhoseTerminalOutputIsHeld) {
    for (int sig : {SIGTERM, SIGHUP}) {
        ScratchDirectory run("tavix-held-signal");
        ASSERT_TRUE(start_after_a_line(run)) << seen;
        ASSERT_TRUE(wait_until_reading());
        type("\x13"
             "2");
        ASSERT_TRUE(wait_until_keys_taken());
        kill(child, sig);
        EXPECT_EQ(end_status(), 128 + sig) << sig;
        EXPECT_EQ(read_whole(history), "6*7\n") << sig;
    }
}
