// tavix at a real terminal (a pseudo-terminal): a typed line is computed, Ctrl-C at the
// prompt gives a new prompt, and Ctrl-D at the prompt ends the run as end does.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

class TerminalSession : public ::testing::Test {
protected:
    int master = -1;
    pid_t child = -1;
    std::string seen;

    void SetUp() override
    {
        child = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(TAVIX_PATH, TAVIX_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void TearDown() override
    {
        if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0) close(master);
    }
    // Reads the terminal until text has appeared `times` times in all, at most 10 s.
    bool wait_for(const std::string& text, int times = 1)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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
    // The state letter of tavix in /proc ('S' while it sleeps in a wait), or '?'.
    char child_state() const
    {
        std::ifstream in("/proc/" + std::to_string(child) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t paren = stat.rfind(')');
        return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
    }
    // The prompt is on the screen a moment before tavix waits for the line: a Ctrl-C in
    // between would find no read to interrupt. Waits until it sleeps in that wait, at most 10 s.
    bool wait_until_reading() const
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (child_state() == 'S') return true;
            usleep(1000);
        }
        return false;
    }
    int count(const std::string& text) const
    {
        int n = 0;
        for (size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + 1))
            n++;
        return n;
    }
    void type(const std::string& keys)
    {
        ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size()));
    }
    int exit_status()
    {
        int status = 0;
        for (int waited = 0; waited < 10000; waited += 10) {
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -2;
    }
};

TEST_F(TerminalSession, ComputesATypedLineAndEndsAtCtrlD)
{
    ASSERT_TRUE(wait_for("[コマンド]")) << seen;
    type("1+2\r");
    ASSERT_TRUE(wait_for("数 値 ＝ +3.0000")) << seen;
    ASSERT_TRUE(wait_for("[コマンド]", 2)) << seen;
    type("\x04");
    EXPECT_EQ(exit_status(), 0);
}

TEST_F(TerminalSession, CtrlCAtThePromptGivesANewPrompt)
{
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
