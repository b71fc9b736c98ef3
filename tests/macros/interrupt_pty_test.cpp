// Ctrl-C at a real pseudo-terminal: the program runs as the user would run it, the test
// types into the master side and reads what the program shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

static constexpr int WAIT_MS = TERMINAL_WAIT_MS;
static const std::string PROMPT = "[コマンド]";

// Owns one child process and the master side of its terminal. A test alternates type with
// wait_for, so that keys meet a program ready for them, and ends with wait_end; the destructor
// clears up when a failed ASSERT returns early.
class Tavix {
  public:
    explicit Tavix(const char* dir) {
        // forkpty returns in both processes: 0 in the child, whose standard streams are the new
        // terminal, and the child's id in the parent. On failure it is -1, which started()
        // reports.
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (chdir(dir) != 0) _exit(126);
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(TAVIX_PATH, "tavix", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Tavix() {
        // Once wait_end has reaped the child, its id may belong to another process, so ended_ must
        // hold the signal back. The test of pid_ matters too: kill with -1 would signal every
        // process the user may signal.
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool started() const { return pid_ > 0; }
    // Until tavix runs (a replay under way) or sleeps in a wait.
    bool wait_state(char state) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (process_state(pid_) != state) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            usleep(1000);
        }
        return true;
    }
    void type(const std::string& keys) {
        ssize_t n = write(master_, keys.data(), keys.size());
        (void)n;
    }
    // Reads until text has appeared after everything read before; false on time-out.
    bool wait_for(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        for (;;) {
            // The search starts again from consumed_ after each read, so a text split between two
            // reads, even inside a UTF-8 character, is still found.
            std::size_t found = seen_.find(text, consumed_);
            if (found != std::string::npos) {
                // With "ab[X]cd" unread and "[X]" waited for, passed_ becomes "ab" and unread()
                // then gives "cd".
                passed_ = seen_.substr(consumed_, found - consumed_);
                consumed_ = found + text.size();
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            struct pollfd p = {master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buf[4096];
            ssize_t got = read(master_, buf, sizeof buf);
            // On Linux, reading the master fails once the program has gone and its side is closed,
            // so a crash ends the wait at once and not at the deadline.
            if (got <= 0) return false;
            seen_.append(buf, static_cast<std::size_t>(got));
        }
    }
    // What was shown before the text last waited for, after the one waited for before it.
    const std::string& passed() const { return passed_; }
    // Everything shown since the last text waited for.
    std::string unread() const { return seen_.substr(consumed_); }
    // Returns the raw wait status, or -1 on time-out. WIFEXITED(-1) is false, because the low
    // seven bits are all set, so a test that checks it first also fails on a hang.
    int wait_end() {
        int status = -1;
        for (int i = 0; i < WAIT_MS / 10; ++i) {
            char buf[4096];
            struct pollfd p = {master_, POLLIN, 0};
            // Output has to be drained while waiting, as a program blocked on a full terminal
            // buffer could not exit. What is read here is dropped and does not reach seen_.
            if (poll(&p, 1, 0) > 0 && read(master_, buf, sizeof buf) > 0) continue;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            usleep(10000);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int master_ = -1;
    bool ended_ = false;
    std::string seen_;
    std::string passed_;
    std::size_t consumed_ = 0;
};

class Interrupt : public testing::Test {
  protected:
    ScratchDirectory scratch_{"tavix-interrupt"};
    const char* dir_ = scratch_.path().c_str();
};

TEST_F(Interrupt, CtrlCStopsAReplayAndKeepsMemoriesFunctionsAndFiles) {
    Tavix t(dir_);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("5 | put a\n");
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("0 | put b\n");
    ASSERT_TRUE(t.wait_for(PROMPT));
    // Each run of the function adds 1 to b, which starts at 0, so the replay leaves a trace in
    // memory.
    t.type("def b + 1 | put b\n");
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("openx keep.txt\n");
    ASSERT_TRUE(t.wait_for(PROMPT));
    // 999 times a round, rounds until stopped: far longer than the test waits
    t.type("exe 1:999 | 0\n");
    ASSERT_TRUE(t.wait_for("入力してください"));
    t.type("c");
    ASSERT_TRUE(t.wait_for("・・続けます"));
    // Ctrl-C sent too early would not meet a replay under way, so the test first waits until the
    // process is running.
    ASSERT_TRUE(t.wait_state('R')) << "the replay does not run";
    t.type("\x03");
    ASSERT_TRUE(t.wait_for(PROMPT)) << "the replay did not stop: " << t.unread();
    t.type("disp a\n");
    ASSERT_TRUE(t.wait_for("ﾒﾓﾘ(a) = +5.0"));
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("gtz b | \"b grew\"\n");
    ASSERT_TRUE(t.wait_for("b grew"));
    t.type("dispc\n");
    ASSERT_TRUE(t.wait_for(" 関数(1):b + 1 | put b"));
    ASSERT_TRUE(t.wait_for(PROMPT));
    // keep.txt was opened before the replay; the refusal of a second openx shows that it is still
    // open.
    t.type("openx other.txt\n");
    ASSERT_TRUE(t.wait_for("ｅｒｒｏｒ　既に定義されています"));
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("end\n");
    int status = t.wait_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Interrupt, CtrlCAtThePauseQuestionStopsAsXDoes) {
    Tavix t(dir_);
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("def \"ran\"\n");
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("exe 1\n");
    ASSERT_TRUE(t.wait_for("入力してください"));
    // asleep in the wait for the key: a Ctrl-C before the wait began would not answer it
    ASSERT_TRUE(t.wait_state('S'));
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("・・中断します"));
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("\"after\"\n");
    ASSERT_TRUE(t.wait_for("after"));
    EXPECT_EQ(t.unread().find("ran"), std::string::npos);
    t.type("end\n");
    int status = t.wait_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Interrupt, CtrlCAtThePromptClearsTheLine) {
    Tavix t(dir_);
    ASSERT_TRUE(t.wait_for(PROMPT));
    // If Ctrl-C left these keys on the line, the 2 typed later would make 1+2 and show +3.0, not
    // +2.0.
    t.type("1+");
    ASSERT_TRUE(t.wait_for("1+")) << "the editor did not take the keys: " << t.unread();
    t.type("\x03");
    ASSERT_TRUE(t.wait_for(PROMPT));
    t.type("2\n");
    ASSERT_TRUE(t.wait_for("数 値 ＝ +2.0"));
    t.type("end\n");
    int status = t.wait_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Interrupt, CtrlCAtAPageWaitEndsTheListing) {
    Tavix t(dir_);
    ASSERT_TRUE(t.wait_for(PROMPT));
    for (int i = 1; i <= 25; ++i) {
        t.type("def \"f" + std::to_string(i) + "\"\n");
        ASSERT_TRUE(t.wait_for(PROMPT));
    }
    t.type("dispc\n");
    ASSERT_TRUE(t.wait_for("押して下さい"));
    ASSERT_TRUE(t.wait_state('S'));
    t.type("\x03");
    ASSERT_TRUE(t.wait_for(PROMPT));
    // passed() holds what came between the page message and the prompt, which is where f21 would
    // stand if the listing had gone on.
    EXPECT_EQ(t.passed().find("f21"), std::string::npos) << t.passed();
    t.type("exe 1-25\n");
    ASSERT_TRUE(t.wait_for("押して下さい"));
    ASSERT_TRUE(t.wait_state('S'));
    t.type("\x03");
    ASSERT_TRUE(t.wait_for(PROMPT));
    EXPECT_EQ(t.passed().find("f21"), std::string::npos) << t.passed();
    // Stopping the listing must also drop the replay it leads to, so its question may not appear.
    EXPECT_EQ(t.passed().find("入力してください"), std::string::npos) << t.passed();
    t.type("\"after\"\n");
    ASSERT_TRUE(t.wait_for("after"));
    EXPECT_EQ(t.passed().find("f1"), std::string::npos) << "the replay ran: " << t.passed();
    t.type("end\n");
    int status = t.wait_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
