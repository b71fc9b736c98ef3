// The key fuzzer: a tavix at a new pseudo-terminal, in a scratch folder with its own home and
// history, takes a key session (key_actions.h) while everything it shows is read, so that its
// output never blocks. A session is a finding when tavix dies of a signal that was not sent
// to end it, a sanitizer reports, or it hangs: still running some seconds after the session
// asked it to end. A finding is kept as the session's file (replayable) and a report beside.
// usage: key_fuzzer print <seed>
//        key_fuzzer run <tavix> <seed> <findings folder>
//        key_fuzzer replay <tavix> <session file or folder>...
// Each session prints one line: its writes, window changes, signals and what came of it.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "key_actions.h"

using Clock = std::chrono::steady_clock;

// A write the terminal takes none of for this long is given up: tavix is busy, not reading
// (or stopped by a Ctrl-S), and the writes after it are only tried until it reads again.
static const int WRITE_STALL_MS = 5000;
// The time a run has to end once asked, and the rounds of Ctrl-C and end that ask it.
static const int END_ROUNDS = 5;
static const int END_ROUND_MS = 2500;
static const int END_WAIT_MS = 10000;
static const int START_WAIT_MS = 10000;
static const size_t SHOWN_KEPT = 8192;

struct Run {
    int master = -1;
    pid_t child = -1;
    bool ended = false;
    int status = 0;
    std::string dir;
    std::string shown; // the end of what the terminal showed
    std::vector<int> ending_signals;
    bool stalled = false; // the last write was given up
    int writes = 0;
    int resizes = 0;
    int signals = 0;
};

static int ms_since(Clock::time_point t) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

static std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---------------------------------------------------------------- the scratch folder

static bool make_crowded(const std::string& dir) {
    // some 300 names of 65 bytes: more than a completion list of 8 KB holds
    for (int i = 0; i < 300; i++) {
        char name[80];
        std::snprintf(name, sizeof name, "crowded-%03d-%054d", i, 0);
        int fd = open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd < 0) return false;
        close(fd);
    }
    return true;
}

static bool make_scratch(const KeySession& s, Run* run) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/tavix-keys-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return false;
    run->dir = name.data();
    // the files the command lines name
    return mkdir((run->dir + "/home").c_str(), 0700) == 0 &&
           mkdir((run->dir + "/sub").c_str(), 0700) == 0 &&
           mkfifo((run->dir + "/fifo").c_str(), 0600) == 0 &&
           (!s.crowded || make_crowded(run->dir));
}

static int remove_entry(const char* path, const struct stat*, int, FTW*) {
    return std::remove(path);
}

// The folder and all that the run wrote in it, following no link.
static void remove_scratch(const std::string& dir) {
    if (nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS) != 0)
        std::fprintf(stderr, "key_fuzzer: cannot remove %s\n", dir.c_str());
}

// ---------------------------------------------------------------- the terminal

static void exec_tavix(const std::string& tavix, const KeySession& s, const std::string& dir) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int errors = open("errors.out", O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) _exit(127);
    close(errors);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TERM", "xterm", 1);
    setenv("HOME", (dir + "/home").c_str(), 1);
    setenv("TAVIX_HISTORY", (dir + "/history").c_str(), 1);
    unsetenv("XDG_STATE_HOME");
    std::string log = "log_path=" + dir + "/sanitizer";
    setenv("ASAN_OPTIONS", ("halt_on_error=1:detect_leaks=1:" + log).c_str(), 1);
    setenv("UBSAN_OPTIONS", ("halt_on_error=1:print_stacktrace=1:" + log).c_str(), 1);
    const char* encoding = s.sjis ? "--encoding=sjis" : "--encoding=utf8";
    execl(tavix.c_str(), tavix.c_str(), encoding, "r.txt", "l.log", "f.txt",
          static_cast<char*>(nullptr));
    _exit(127);
}

static bool start_tavix(const std::string& tavix, const KeySession& s, Run* run) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(s.rows);
    size.ws_col = static_cast<unsigned short>(s.columns);
    run->child = forkpty(&run->master, nullptr, nullptr, &size);
    if (run->child < 0) return false;
    if (run->child == 0) exec_tavix(tavix, s, run->dir);
    fcntl(run->master, F_SETFL, fcntl(run->master, F_GETFL) | O_NONBLOCK);
    return true;
}

// Notes the end of the run; a stop (Ctrl-Z) is continued at once, as a shell's fg would.
static void check_child(Run* run) {
    if (run->ended) return;
    int status = 0;
    pid_t got = waitpid(run->child, &status, WNOHANG | WUNTRACED);
    if (got != run->child) return;
    if (WIFSTOPPED(status)) {
        kill(run->child, SIGCONT);
        return;
    }
    run->ended = true;
    run->status = status;
}

static void keep_shown(Run* run, const char* bytes, size_t n) {
    run->shown.append(bytes, n);
    if (run->shown.size() > 2 * SHOWN_KEPT) run->shown.erase(0, run->shown.size() - SHOWN_KEPT);
}

// Reads what the terminal shows; true when something came.
static bool read_shown(Run* run, int timeout_ms) {
    if (run->master < 0) {
        usleep(unsigned(timeout_ms) * 1000);
        return false;
    }
    pollfd p{run->master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    ssize_t n = read(run->master, buf, sizeof buf);
    if (n > 0) {
        keep_shown(run, buf, size_t(n));
        return true;
    }
    // the other side closed: nothing more to read until the child is reaped
    usleep(unsigned(timeout_ms) * 1000);
    return false;
}

// Reads for ms milliseconds, or until the run ends.
static void pump(Run* run, int ms) {
    auto start = Clock::now();
    do {
        check_child(run);
        if (run->ended) return;
        read_shown(run, std::clamp(ms - ms_since(start), 0, 10));
    } while (ms_since(start) < ms);
}

// Until tavix has shown its prompt: the first output and a moment of quiet after it.
static void wait_for_start(Run* run) {
    auto start = Clock::now();
    auto last = Clock::now();
    bool any = false;
    while (!run->ended && ms_since(start) < START_WAIT_MS && (!any || ms_since(last) < 300)) {
        check_child(run);
        if (read_shown(run, 10)) any = true, last = Clock::now();
    }
}

static void write_keys(Run* run, const std::string& bytes) {
    run->writes++;
    size_t done = 0;
    auto progress = Clock::now();
    int patience = run->stalled ? 10 : WRITE_STALL_MS;
    while (done < bytes.size() && !run->ended && run->master >= 0 &&
           ms_since(progress) < patience) {
        pollfd p{run->master, POLLIN | POLLOUT, 0};
        if (poll(&p, 1, 10) <= 0) {
            check_child(run);
            continue;
        }
        if (p.revents & POLLIN) read_shown(run, 0);
        if (p.revents & POLLOUT) {
            ssize_t n = write(run->master, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += size_t(n), progress = Clock::now(), patience = WRITE_STALL_MS;
        }
        check_child(run);
    }
    run->stalled = done < bytes.size();
}

static void send_signal(Run* run, int sig) {
    run->signals++;
    if (sig == SIGTERM || sig == SIGHUP) run->ending_signals.push_back(sig);
    kill(run->child, sig);
}

static void resize(Run* run, int rows, int columns) {
    run->resizes++;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (run->master >= 0) ioctl(run->master, TIOCSWINSZ, &size);
    kill(run->child, SIGWINCH);
}

static void close_terminal(Run* run) {
    run->ending_signals.push_back(SIGHUP);
    close(run->master);
    run->master = -1;
}

// Ctrl-Q: the output a typed Ctrl-S stopped goes on. The key itself waits unseen behind a
// full input buffer while tavix waits for its output, so the stop is lifted as the terminal
// does when its flow control is turned off, and the control turned on again.
static void restart_output(const Run& run) {
    termios modes;
    if (run.master < 0 || tcgetattr(run.master, &modes) != 0 || (modes.c_iflag & IXON) == 0) return;
    termios off = modes;
    off.c_iflag &= ~tcflag_t(IXON);
    tcsetattr(run.master, TCSANOW, &off);
    tcsetattr(run.master, TCSANOW, &modes);
}

// Whatever tavix waits for (a prompt, a dialogue, a listing, the line editor, a computation),
// Ctrl-C gets it back to the prompt and end ends the run; a few rounds for the dialogues
// that take the first end as their answer.
static void ask_to_end(Run* run) {
    run->stalled = false; // tavix may read again once its output goes on
    for (int round = 0; round < END_ROUNDS && !run->ended; round++) {
        restart_output(*run);
        write_keys(run, "\x03");
        pump(run, 200);
        send_signal(run, SIGINT);
        pump(run, 200);
        write_keys(run, round < 3 ? "end\r" : "q\x04");
        pump(run, END_ROUND_MS);
    }
}

static void do_action(Run* run, const KeyAction& a) {
    switch (a.kind) {
    case KEY_WRITE:
        // Ctrl-\ at a terminal that makes it a signal ends the run by SIGQUIT
        if (a.bytes.find('\x1c') != std::string::npos) run->ending_signals.push_back(SIGQUIT);
        write_keys(run, a.bytes);
        break;
    case KEY_WAIT:
        pump(run, a.first);
        break;
    case KEY_RESIZE:
        resize(run, a.first, a.second);
        break;
    case KEY_SIGNAL:
        send_signal(run, a.first);
        break;
    case KEY_CLOSE:
        close_terminal(run);
        break;
    case KEY_END:
        ask_to_end(run);
        break;
    }
}

// ---------------------------------------------------------------- what came of it

static std::string sanitizer_reports(const std::string& dir) {
    std::string reports;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, "sanitizer", 9) == 0)
                reports += read_whole(dir + "/" + e->d_name);
        closedir(d);
    }
    std::string errors = read_whole(dir + "/errors.out");
    if (errors.find("Sanitizer") != std::string::npos ||
        errors.find("runtime error") != std::string::npos)
        reports += errors;
    return reports;
}

// The terminal's modes that can hold a run: output stopped by Ctrl-S, lines, echo, signals.
static std::string terminal_modes(int master) {
    termios t;
    if (master < 0 || tcgetattr(master, &t) != 0) return "terminal: closed\n";
    std::string modes = "terminal:";
    modes += t.c_iflag & IXON ? " ixon" : " -ixon";
    modes += t.c_lflag & ICANON ? " icanon" : " -icanon";
    modes += t.c_lflag & ECHO ? " echo" : " -echo";
    modes += t.c_lflag & ISIG ? " isig" : " -isig";
    return modes + "\n";
}

// Where a hung tavix is: its state, its wait, the terminal's modes and its stack.
static std::string where_hung(const Run& run) {
    std::string proc = "/proc/" + std::to_string(run.child);
    std::string where = "stat: " + read_whole(proc + "/stat") +
                        "\nwchan: " + read_whole(proc + "/wchan") + "\n" +
                        terminal_modes(run.master);
    std::string command =
        "gdb -batch -p " + std::to_string(run.child) + " -ex 'thread apply all bt' 2>/dev/null";
    if (FILE* gdb = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, gdb)) > 0)
            where.append(buf, n);
        pclose(gdb);
    }
    return where;
}

static bool sent_to_end(const Run& run, int sig) {
    return std::find(run.ending_signals.begin(), run.ending_signals.end(), sig) !=
           run.ending_signals.end();
}

// What is wrong with the run, empty when nothing is; details gets the evidence.
static std::string judge(Run* run, std::string* details) {
    auto start = Clock::now();
    while (!run->ended && ms_since(start) < END_WAIT_MS)
        pump(run, 100);
    std::string finding;
    if (!run->ended) {
        finding = "hang: still running " + std::to_string(END_WAIT_MS / 1000) +
                  " s after the session ended it";
        *details += where_hung(*run);
        kill(run->child, SIGKILL);
        waitpid(run->child, &run->status, 0);
        run->ended = true;
    } else if (WIFSIGNALED(run->status) && !sent_to_end(*run, WTERMSIG(run->status))) {
        finding = std::string("died of signal ") + strsignal(WTERMSIG(run->status));
    } else if (WIFEXITED(run->status) && WEXITSTATUS(run->status) != 0 &&
               run->ending_signals.empty()) {
        // a run that ended at its own end has nothing to fail: a write cut short by a key's
        // signal once did
        finding = "exit " + std::to_string(WEXITSTATUS(run->status)) + " after a good session";
    }
    std::string reports = sanitizer_reports(run->dir);
    if (!reports.empty()) {
        if (finding.empty()) finding = "sanitizer report";
        *details += reports;
    }
    return finding;
}

// How the run ended; a failure status with the first line tavix gave for it.
static std::string outcome(const Run& run) {
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) {
        std::string errors = read_whole(run.dir + "/errors.out");
        return "exit " + std::to_string(WEXITSTATUS(run.status)) + " (" +
               errors.substr(0, errors.find('\n')) + ")";
    }
    if (WIFEXITED(run.status)) return "exit 0";
    if (WIFSIGNALED(run.status)) return std::string("signal ") + sigabbrev_np(WTERMSIG(run.status));
    return "?";
}

// Runs the session; returns the finding, empty when none, and keeps it in findings.
static std::string run_session(const std::string& tavix, const KeySession& s,
                               const std::string& label, const std::string& findings) {
    Run run;
    if (!make_scratch(s, &run) || !start_tavix(tavix, s, &run)) {
        std::fprintf(stderr, "key_fuzzer: cannot start %s in a scratch folder\n", tavix.c_str());
        std::exit(2);
    }
    wait_for_start(&run);
    for (const KeyAction& a : s.actions) {
        if (run.ended) break;
        do_action(&run, a);
    }
    std::string details;
    std::string finding = judge(&run, &details);
    std::printf("%s: writes %d resizes %d signals %d: %s: %s\n", label.c_str(), run.writes,
                run.resizes, run.signals, outcome(run).c_str(),
                finding.empty() ? "ok" : finding.c_str());
    std::fflush(stdout);
    if (!finding.empty() && findings.empty())
        std::fprintf(stderr, "%s: %s\n%s\n", label.c_str(), finding.c_str(), details.c_str());
    if (!finding.empty() && !findings.empty()) {
        mkdir(findings.c_str(), 0755);
        std::ofstream(findings + "/" + label + ".keys") << "# " << finding << "\n"
                                                        << key_session_text(s);
        std::ofstream(findings + "/" + label + ".report")
            << finding << "\n"
            << outcome(run) << "\n\n--- evidence\n"
            << details << "\n--- standard error\n"
            << read_whole(run.dir + "/errors.out") << "\n--- the end of what the terminal showed\n"
            << run.shown.substr(run.shown.size() > SHOWN_KEPT ? run.shown.size() - SHOWN_KEPT : 0);
    }
    if (run.master >= 0) close(run.master);
    remove_scratch(run.dir);
    return finding;
}

// ---------------------------------------------------------------- the modes

// The file, or the .keys files of the folder in order.
static std::vector<std::string> session_files(const std::string& path) {
    std::vector<std::string> files;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "key_fuzzer: no file %s\n", path.c_str());
        std::exit(2);
    }
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name.size() > 5 && name.compare(name.size() - 5, 5, ".keys") == 0)
                    files.push_back(path + "/" + name);
            }
            closedir(d);
        }
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    return files;
}

static std::string base_name(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    return name.size() > 5 ? name.substr(0, name.size() - 5) : name;
}

static KeySession parsed(const std::string& text, const std::string& file) {
    KeySession s;
    std::string error;
    if (!key_session_parse(text, &s, &error)) {
        std::fprintf(stderr, "key_fuzzer: %s: %s\n", file.c_str(), error.c_str());
        std::exit(2);
    }
    return s;
}

static int replay(const std::string& tavix, int count, char** paths) {
    int found = 0;
    for (int i = 0; i < count; i++)
        for (const std::string& file : session_files(paths[i]))
            if (!run_session(tavix, parsed(read_whole(file), file), base_name(file), "").empty())
                found++;
    return found == 0 ? 0 : 1;
}

static int usage() {
    std::fprintf(stderr, "usage: key_fuzzer print <seed>\n"
                         "       key_fuzzer run <tavix> <seed> <findings folder>\n"
                         "       key_fuzzer replay <tavix> <session file or folder>...\n");
    return 2;
}

// The program as a full path, as it runs in the scratch folder.
static std::string program(const char* path) {
    char* full = realpath(path, nullptr);
    if (full == nullptr || access(full, X_OK) != 0) {
        std::fprintf(stderr, "key_fuzzer: no program %s\n", path);
        std::exit(2);
    }
    std::string s = full;
    std::free(full);
    return s;
}

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "print" && argc == 3) {
        std::fputs(
            key_session_text(key_session_of_seed(std::strtoull(argv[2], nullptr, 10))).c_str(),
            stdout);
        return 0;
    }
    if (mode == "run" && argc == 5) {
        unsigned long long seed = std::strtoull(argv[3], nullptr, 10);
        std::string label = "seed-" + std::to_string(seed);
        // the session as its file gives it, so that what is kept replays what ran
        KeySession s = parsed(key_session_text(key_session_of_seed(seed)), label);
        return run_session(program(argv[2]), s, label, argv[4]).empty() ? 0 : 1;
    }
    if (mode == "replay" && argc >= 4) return replay(program(argv[2]), argc - 3, argv + 3);
    return usage();
}
