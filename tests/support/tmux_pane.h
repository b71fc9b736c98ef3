// tavix at a real terminal for the tests: tavix runs in a tmux pane, the test presses keys
// with send-keys (tmux sends them as a terminal does) and reads the screen and the cursor
// with capture-pane, waiting until the screen shows what it should. TAVIX_PATH names the
// program.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "support/test_support.h"

static constexpr int WAIT_MS = TERMINAL_WAIT_MS;
static const std::string PROMPT = "[コマンド]";
static constexpr int PROMPT_COLUMNS = 10;

static std::string read_command_output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, got);
    pclose(p);
    return out;
}

static std::string rstrip(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n'))
        s.pop_back();
    return s;
}

static int count_of(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        n++;
    return n;
}

class Pane {
  public:
    // program: a shell command run in the pane; by default tavix, with the terminal's
    // settings recorded before and after the run.
    // options: for tavix, when program is empty.
    // history: the assignments in front of tavix that say where it keeps its history; by
    // default a fresh one in dir, never the user's.
    explicit Pane(const std::string& dir, const std::string& program = "",
                  const std::string& options = "", const std::string& history = "")
        : dir_(dir) {
        static int serial = 0;
        socket_ = "tavix-pane-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        // A run before this one in the same folder left its after.txt: without this the
        // wait for the end would see it and not wait for this run.
        unlink((dir + "/after.txt").c_str());
        std::string run = program;
        if (run.empty())
            run = "cd " + dir + " && stty -g > before.txt; unset TAVIX_HISTORY; " +
                  (history.empty() ? "XDG_STATE_HOME=" + dir + "state" : history) +
                  " LC_ALL=C.UTF-8 " + std::string(TAVIX_PATH) + " " + options +
                  "; stty -g > after.txt";
        tmux("new-session -d -s t -x 100 -y 60 \"" + run + "\"");
    }
    ~Pane() { tmux("kill-server"); }

    void tmux(const std::string& args) const {
        // The pane's command list runs in bash: dash, the login shell of many users, drops
        // the rest of the list after a Ctrl-C that the program in front of it caught.
        std::string command =
            "SHELL=/bin/bash tmux -u -f /dev/null -L " + socket_ + " " + args + " >/dev/null 2>&1";
        int status = std::system(command.c_str());
        (void)status;
    }
    void type(const std::string& text) const { tmux("send-keys -t t -l '" + text + "'"); }
    void keys(const std::string& names) const { tmux("send-keys -t t " + names); }
    void resize(int columns) const { tmux("resize-window -t t -x " + std::to_string(columns)); }
    void line(const std::string& text) const {
        type(text);
        keys("Enter");
    }

    std::string screen() const {
        return read_command_output("tmux -u -f /dev/null -L " + socket_ +
                                   " capture-pane -p -S - -t t 2>/dev/null");
    }
    // The rows in view, without those scrolled off.
    std::string visible() const {
        return read_command_output("tmux -u -f /dev/null -L " + socket_ +
                                   " capture-pane -p -t t 2>/dev/null");
    }
    // The pane's title, which an escape sequence that reached the terminal could set.
    std::string title() const {
        return rstrip(read_command_output("tmux -u -f /dev/null -L " + socket_ +
                                          " display-message -p -t t '#{pane_title}'"));
    }
    // The row the cursor is on (trailing blanks dropped) and the cursor's column.
    bool cursor(std::string* row, int* column) const {
        std::string place =
            read_command_output("tmux -u -f /dev/null -L " + socket_ +
                                " display-message -p -t t '#{cursor_x} #{cursor_y}'");
        int x = 0, y = 0;
        if (std::sscanf(place.c_str(), "%d %d", &x, &y) != 2) return false;
        std::string rows =
            read_command_output("tmux -u -f /dev/null -L " + socket_ + " capture-pane -p -t t -S " +
                                std::to_string(y) + " -E " + std::to_string(y) + " 2>/dev/null");
        *row = rstrip(rows);
        *column = x;
        return true;
    }

    template <class Done> bool wait_until(Done done) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            usleep(20000);
        }
        return done();
    }
    // The next prompt has appeared.
    bool wait_prompt() {
        prompts_++;
        return wait_until([&] { return count_of(screen(), PROMPT) >= prompts_; });
    }
    bool wait_text(const std::string& text) const {
        return wait_until([&] { return screen().find(text) != std::string::npos; });
    }
    // The cursor stands at column x of a row that shows row.
    bool wait_cursor(const std::string& row, int x) const {
        return wait_until([&] {
            std::string shown;
            int column = -1;
            return cursor(&shown, &column) && shown == row && column == x;
        });
    }
    std::string cursor_row() const {
        std::string shown;
        int column = -1;
        cursor(&shown, &column);
        return shown + " (column " + std::to_string(column) + ")";
    }
    // Prompts counted so far; a line typed at the prompt that brings another prompt.
    bool command(const std::string& text) {
        line(text);
        return wait_prompt();
    }

    // The program ran to its end and the terminal is as before it.
    void expect_ended_with_terminal_restored() const {
        const std::string after = dir_ + "/after.txt";
        ASSERT_TRUE(wait_until([&] { return !read_whole(after).empty(); })) << "tavix did not end";
        EXPECT_EQ(read_whole(after), read_whole(dir_ + "/before.txt"));
    }
    void end() {
        line("end");
        expect_ended_with_terminal_restored();
    }
    // After fg: the program runs again and its terminal is out of the line discipline the
    // shell used, so that the next key reaches it and is not taken by the discipline.
    bool wait_resumed() const {
        return wait_until([&] {
            int pid = program_pid();
            return pid > 0 && process_state(pid) != 'T' && !pane_terminal_canonical();
        });
    }
    // The program sleeps, in the wait for the next key once it has drawn what it shows: a
    // Ctrl-C sent before its key wait began would not reach that wait.
    bool wait_reading() const {
        return wait_until([&] {
            int pid = program_pid();
            return pid > 0 && process_state(pid) == 'S';
        });
    }
    int program_pid() const {
        std::string pane = read_command_output("tmux -u -f /dev/null -L " + socket_ +
                                               " display-message -p -t t '#{pane_pid}'");
        int shell = std::atoi(pane.c_str());
        std::string children = read_whole("/proc/" + std::to_string(shell) + "/task/" +
                                          std::to_string(shell) + "/children");
        return std::atoi(children.c_str());
    }

  private:
    bool pane_terminal_canonical() const {
        std::string tty = rstrip(read_command_output("tmux -u -f /dev/null -L " + socket_ +
                                                     " display-message -p -t t '#{pane_tty}'"));
        int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return true;
        termios t;
        bool canonical = tcgetattr(fd, &t) != 0 || (t.c_lflag & ICANON) != 0;
        close(fd);
        return canonical;
    }
    std::string dir_;
    std::string socket_;
    int prompts_ = 0;
};
