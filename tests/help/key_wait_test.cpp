// The key waits of the index and of help all, seen from a real terminal: the output stops at
// each wait until a key is pressed, and the terminal takes typed lines again afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

// Runs tavix on a pseudo-terminal and checks that its help output stops at a key wait. Each test
// starts the program, types a command, reads up to the wait text and then asks what came out by
// the time tavix next slept. If the wait did not hold, the next screen would already be in that
// output. All reads gather in one buffer with a position for what was already matched, so the
// calls must follow the order in which the screens appear.
static const std::string index_wait = "何かキ－を押してください-";
static const std::string page_wait = "・・・・・何かキ－を押してください";

// Owns the child process and the master side of its terminal, and releases both in the destructor.
class Terminal {
  public:
    bool start() {
        child_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (child_ == 0) {
            // Set in the child, between fork and exec, so the locale of the test process stays as
            // it is.
            setenv("LC_ALL", "C.UTF-8", 1);
            // _exit skips the exit handlers and stdio buffers copied from the test process. The
            // parent's start still returns true; such a failure shows up later as text that does
            // not come.
            if (chdir("/tmp") != 0) _exit(127);
            execl(TAVIX_EXE, "tavix", static_cast<char*>(nullptr));
            _exit(127);
        }
        return child_ > 0;
    }

    ~Terminal() {
        if (child_ > 0) {
            // Needed when a test ends early and tavix still waits for a key; waitpid then reaps
            // it.
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads until the output from here on holds text; false when it does not come.
    bool read_until(const std::string& text) {
        for (int waited = 0; waited < TERMINAL_WAIT_MS; waited += 50) {
            // The search comes before the read, so text that arrived with an earlier match is
            // found without waiting.
            std::size_t found = output_.find(text, seen_);
            if (found != std::string::npos) {
                // Moving past the match makes a second search for the same wait text need a new
                // occurrence.
                seen_ = found + text.size();
                return true;
            }
            read_for(50);
        }
        return false;
    }

    // Once tavix sleeps in a wait (for the key, or, had it not waited, further on): what it
    // showed after what was already seen.
    std::string shown_by_the_next_wait() {
        for (int waited = 0; waited < TERMINAL_WAIT_MS && process_state(child_) != 'S'; waited += 1)
            usleep(1000);
        read_for(0);
        // seen_ stays where it is, so a following read_until can still match this text.
        return output_.substr(seen_);
    }

    std::string tail() const {
        return output_.substr(output_.size() > 400 ? output_.size() - 400 : 0);
    }

    // The exit status of tavix, or -1 when it does not end.
    int wait_exit() {
        int status = 0;
        for (int waited = 0; waited < TERMINAL_WAIT_MS; waited += 20) {
            // Draining the terminal keeps tavix from blocking on a full output buffer before it
            // can exit.
            read_for(0);
            if (waitpid(child_, &status, WNOHANG) == child_) {
                // Forgetting the reaped child keeps the destructor from signalling a process id
                // that may be in use again.
                child_ = -1;
                // Death by signal is kept apart from exit statuses, which end at 255: signal 9
                // gives 1009.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            }
            usleep(20000);
        }
        return -1;
    }

  private:
    void read_for(int ms) {
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, ms) > 0) {
            char buf[4096];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) return;
            output_.append(buf, static_cast<std::size_t>(n));
            // The first poll may wait ms; later ones just take what is already there.
            ms = 0;
        }
    }

    pid_t child_ = -1;
    int master_ = -1;
    std::string output_;
    std::size_t seen_ = 0;
};

TEST(HelpKeyWaits, TheIndexWaitsAfterEachOfItsFirstTwoScreens) {
    Terminal t;
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(t.read_until("[コマンド]"));
    t.type("help\n");
    ASSERT_TRUE(t.read_until("その１-"));
    ASSERT_TRUE(t.read_until(index_wait));
    EXPECT_EQ(t.shown_by_the_next_wait().find("その２"), std::string::npos)
        << "no wait after screen 1";
    // Sent without a line break, so the wait has to accept a single key.
    t.type("k");
    ASSERT_TRUE(t.read_until("その２-"));
    ASSERT_TRUE(t.read_until(index_wait));
    EXPECT_EQ(t.shown_by_the_next_wait().find("その３"), std::string::npos)
        << "no wait after screen 2";
    t.type(" ");
    ASSERT_TRUE(t.read_until("その３-"));
    ASSERT_TRUE(t.read_until(" subm     メモリからメモリ番号を引く"));
    ASSERT_TRUE(t.read_until("[コマンド]"));
    t.type("end\n");
    EXPECT_TRUE(t.read_until("end")) << "typed lines are echoed again";
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST(HelpKeyWaits, HelpAllWaitsAfterEveryPage) {
    Terminal t;
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(t.read_until("[コマンド]"));
    t.type("help all\n");
    ASSERT_TRUE(t.read_until("|コマンド名：|"));
    ASSERT_TRUE(t.read_until(page_wait));
    EXPECT_EQ(t.shown_by_the_next_wait().find("コマンド名"), std::string::npos)
        << "no wait after page 1";
    t.type("k");
    ASSERT_TRUE(t.read_until("|コマンド名：\"(コメント)\""));
    ASSERT_TRUE(t.read_until(page_wait));
    EXPECT_EQ(t.shown_by_the_next_wait().find("コマンド名"), std::string::npos)
        << "no wait after page 2";
    // At one key per page, the first k brought page 2 and these 46 bring page 48, the one for
    // subm.
    t.type(std::string(46, 'k'));
    ASSERT_TRUE(t.read_until("|コマンド名：subm"));
    ASSERT_TRUE(t.read_until(page_wait));
    EXPECT_EQ(t.shown_by_the_next_wait().find("[コマンド]"), std::string::npos)
        << "no wait after the last page";
    t.type("k");
    ASSERT_TRUE(t.read_until("[コマンド]"));
    t.type("end\n");
    EXPECT_EQ(t.wait_exit(), 0) << t.tail();
}
