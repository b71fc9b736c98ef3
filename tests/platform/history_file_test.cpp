// The history file on its own: where it goes, what it keeps, and runs that end together.
// Each case that needs a fresh module (the note is given once a run) runs in a child.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/console.h"
#include "platform/history_file.h"
#include "support/test_support.h"

// Drives the history module in the order a run uses it: history_file_choose settles the path from
// the environment, history_file_load hands over the old lines, history_file_add collects new ones
// and history_file_save merges them into the file. The fixture points the environment into a
// scratch folder, so each case works on files of its own. The module keeps its state for the life
// of the process, so the cases about notes and about runs ending together fork, and the parent
// judges them by exit status and by what is left on disk.
static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A closing newline adds no empty line at the end, and a last line without one still counts:
    // "a\nb\n" and "a\nb" both give two.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// take_line is handed a line and nothing else, so what it receives gathers here; clear it before a
// load whose result is compared.
static std::vector<std::string> loaded;
static void take_line(const char* line) {
    loaded.push_back(line);
}

// Runs body in a child with stderr into errors (a path); true when it ended with status 0,
// false also when it hung (a wait for a writer that never comes).
template <class Body> static bool in_child(const std::string& errors, Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        alarm(20);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class HistoryFile : public testing::Test {
  protected:
    // Clears what the surrounding shell may have set, so that a case starts from HOME alone and
    // stays out of the user's real history.
    void SetUp() override {
        unsetenv("TAVIX_HISTORY");
        unsetenv("XDG_STATE_HOME");
        setenv("HOME", (dir_ + "home").c_str(), 1);
    }
    void TearDown() override { unsetenv("TAVIX_HISTORY"); }
    ScratchDirectory scratch_{"tavix-history"};
    std::string dir_ = scratch_.path();
};

TEST_F(HistoryFile, GoesWhereTheEnvironmentSays) {
    struct Place {
        const char* history; // TAVIX_HISTORY, nullptr: unset
        const char* state;   // XDG_STATE_HOME below the scratch folder, nullptr: unset
        bool off;            // --no-history
        const char* file;    // where the line lands, below the scratch folder; "" nowhere
    };
    // TAVIX_HISTORY goes before XDG_STATE_HOME, and that before HOME. Set but empty means
    // different things: for TAVIX_HISTORY it turns the history off, for XDG_STATE_HOME it counts
    // as unset. The off flag beats them all.
    const Place places[] = {
        {nullptr, nullptr, false, "home/.local/state/tavix/history"},
        {nullptr, "state", false, "state/tavix/history"},
        {nullptr, "", false, "home/.local/state/tavix/history"}, // empty: as unset
        {"h.txt", "state", false, "h.txt"},
        {"", "state", false, ""},
        {nullptr, "state", true, ""},
        {"h.txt", nullptr, true, ""},
    };
    for (const Place& p : places) {
        // A new folder for each row, so a file left by one row cannot pass for the result of the
        // next. The folders below it are not made here; the save has to create
        // home/.local/state/tavix itself.
        ScratchDirectory run("tavix-history-place");
        setenv("HOME", (run.path() + "home").c_str(), 1);
        if (p.history == nullptr)
            unsetenv("TAVIX_HISTORY");
        else
            setenv("TAVIX_HISTORY", p.history[0] ? (run.path() + p.history).c_str() : "", 1);
        if (p.state == nullptr)
            unsetenv("XDG_STATE_HOME");
        else
            setenv("XDG_STATE_HOME", p.state[0] ? (run.path() + p.state).c_str() : "", 1);
        std::string label = std::string(p.file) + (p.off ? " (off)" : "");
        EXPECT_EQ(history_file_choose(p.off), p.file[0] != '\0') << label;
        // Also done when no file was chosen: add and save must then leave nothing behind, which
        // the loop below looks for at each place a row could have written.
        history_file_add("7*6");
        history_file_save();
        if (p.file[0] == '\0') {
            for (const char* place : {"h.txt", "state/tavix", "home/.local"})
                EXPECT_NE(access(run.file(place).c_str(), F_OK), 0) << label << ": " << place;
            continue;
        }
        EXPECT_EQ(run.read(p.file), "7*6\n") << label;
        struct stat info;
        ASSERT_EQ(stat(run.file(p.file).c_str(), &info), 0) << label;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << label;
    }
}

TEST_F(HistoryFile, KeepsTheNewestLinesWholeAndReadsThemBackOldestFirst) {
    std::string before;
    for (int i = 1; i <= HISTORY_LINES - 1; i++)
        before += "1+" + std::to_string(i) + "\n";
    std::string path = dir_ + "h.txt";
    write_whole(path, before);
    chmod(path.c_str(), 0644);
    setenv("TAVIX_HISTORY", path.c_str(), 1);
    ASSERT_TRUE(history_file_choose(false));
    for (const char* line : {"2^10", "2^10", "", "sqrt(2)", "end"})
        history_file_add(line); // the same line again is kept once, an empty one never
    history_file_save();
    std::vector<std::string> lines = lines_of(read_whole(path));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(HISTORY_LINES));
    EXPECT_EQ(lines.front(), "1+3"); // the two oldest made room
    EXPECT_EQ(lines[HISTORY_LINES - 4], "1+999");
    EXPECT_EQ(lines[HISTORY_LINES - 3], "2^10");
    EXPECT_EQ(lines[HISTORY_LINES - 2], "sqrt(2)");
    EXPECT_EQ(lines.back(), "end");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // a run with nothing typed leaves the file as it is
    ASSERT_TRUE(history_file_choose(false));
    history_file_save();
    EXPECT_EQ(lines_of(read_whole(path)).size(), static_cast<std::size_t>(HISTORY_LINES));

    const std::string long_line(HISTORY_LINE_BYTES, '7');
    write_whole(path, "1+1\n\n" + long_line + "\n" + long_line + long_line + "\n2+2\n3+3");
    loaded.clear();
    ASSERT_TRUE(history_file_choose(false));
    history_file_load(take_line);
    EXPECT_EQ(loaded, (std::vector<std::string>{"1+1", "2+2", "3+3"}));
}

TEST_F(HistoryFile, RunsEndingTogetherKeepEveryLineOfEach) {
    constexpr int RUNS = 8;
    // 8 * 60 + 1 = 481 lines stay below the limit of 1000, so none may be dropped to make room.
    constexpr int LINES = 60;
    std::string path = dir_ + "shared";
    write_whole(path, "0+0\n");
    setenv("TAVIX_HISTORY", path.c_str(), 1);
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> runs;
    for (int r = 0; r < RUNS; r++) {
        pid_t pid = fork();
        if (pid == 0) {
            // Each child has to close its own copy of the write end; while one is open anywhere,
            // read waits instead of returning 0.
            close(start[1]);
            if (!history_file_choose(false)) _exit(1);
            for (int i = 0; i < LINES; i++)
                history_file_add((std::to_string(r) + "*" + std::to_string(i)).c_str());
            char c;
            if (read(start[0], &c, 1) != 0) _exit(1); // all at once, when the pipe closes
            history_file_save();
            _exit(0);
        }
        runs.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    for (pid_t pid : runs) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> lines = lines_of(read_whole(path));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(1 + RUNS * LINES)) << read_whole(path);
    EXPECT_EQ(lines.front(), "0+0");
    // Lines of different runs may be mixed, but those of one run must count up from 0 without a
    // gap.
    std::vector<int> next(RUNS, 0); // each run's lines whole and in their order
    for (std::size_t k = 1; k < lines.size(); k++) {
        int r = -1, i = -1;
        ASSERT_EQ(std::sscanf(lines[k].c_str(), "%d*%d", &r, &i), 2) << lines[k];
        ASSERT_TRUE(r >= 0 && r < RUNS) << lines[k];
        EXPECT_EQ(i, next[r]++) << lines[k];
        // sscanf ignores what follows the second number, so the line is built again to catch
        // anything stuck to its end.
        EXPECT_EQ(lines[k], std::to_string(r) + "*" + std::to_string(i));
    }
    // The lock file is still there after the last run has ended.
    EXPECT_NE(access((path + ".lock").c_str(), F_OK), -1);
}

TEST_F(HistoryFile, AFileThatCannotBeUsedIsNotedOnceAndNeverWrittenOver) {
    std::string place = dir_ + "a-folder";
    mkdir(place.c_str(), 0700);
    setenv("TAVIX_HISTORY", place.c_str(), 1);
    std::string errors = dir_ + "errors.txt";
    EXPECT_TRUE(in_child(errors, [] {
        if (!history_file_choose(false)) _exit(1);
        history_file_load(take_line);
        history_file_add("1+1");
        history_file_save();
    }));
    std::string noted = read_whole(errors);
    EXPECT_EQ(noted, "tavix: the history file " + place +
                         " is not a regular file; the history is not kept\n");
    struct stat info;
    ASSERT_EQ(stat(place.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // a name that holds control characters is shown as names are, never sent raw
    std::string escaped = dir_ + "a\x1b]0;X\x07-folder";
    mkdir(escaped.c_str(), 0700);
    setenv("TAVIX_HISTORY", escaped.c_str(), 1);
    EXPECT_TRUE(in_child(errors, [] {
        if (!history_file_choose(false)) _exit(1);
        history_file_load(take_line);
    }));
    noted = read_whole(errors);
    EXPECT_EQ(noted, "tavix: the history file " + dir_ +
                         "a\\x1b]0;X\\x07-folder is not a regular file; the history is not kept\n");

    // a folder that is not there: read as empty, the write fails and is noted
    std::string missing = dir_ + "no-such-folder/h";
    setenv("TAVIX_HISTORY", missing.c_str(), 1);
    EXPECT_TRUE(in_child(errors, [] {
        if (!history_file_choose(false)) _exit(1);
        history_file_load(take_line);
        history_file_add("1+1");
        history_file_save();
    }));
    noted = read_whole(errors);
    EXPECT_EQ(noted, "tavix: the history file " + missing +
                         " cannot be written (No such file or directory); the history is not "
                         "kept\n");
}

// A run that loads, types lines and ends, in a child; true when it ended and said what
// noted holds on standard error ("" for nothing).
static bool run_once(const std::string& errors, const std::vector<std::string>& typed) {
    return in_child(errors, [&typed] {
        if (!history_file_choose(false)) _exit(1);
        history_file_load(take_line);
        for (const std::string& line : typed)
            history_file_add(line.c_str());
        history_file_save();
    });
}

static std::string not_regular_note(const std::string& path) {
    return "tavix: the history file " + path + " is not a regular file; the history is not kept\n";
}

// Nothing but a regular file is read or written: a fifo is not waited on, and neither it nor
// a folder is put in the place of a regular file; one note, and no history.
TEST_F(HistoryFile, ANameThatIsNoRegularFileMeansNoHistory) {
    std::string fifo = dir_ + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string folder = dir_ + "folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::string errors = dir_ + "errors.txt";
    for (const std::string& path : {fifo, folder}) {
        setenv("TAVIX_HISTORY", path.c_str(), 1);
        EXPECT_TRUE(run_once(errors, {"1+1", "end"})) << path << ": hung or failed";
        EXPECT_EQ(read_whole(errors), not_regular_note(path));
        EXPECT_EQ(access((path + ".lock").c_str(), F_OK), -1) << path;
    }
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"errors.txt", "fifo", "folder"}));
}

// A device of our own, as /dev/zero (reading it never ends): not read, not replaced.
TEST_F(HistoryFile, ADeviceMeansNoHistoryAndStaysADevice) {
    std::string device = dir_ + "zero";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
        GTEST_SKIP() << "mknod refused (" << std::strerror(errno) << "): needs root";
    setenv("TAVIX_HISTORY", device.c_str(), 1);
    std::string errors = dir_ + "errors.txt";
    EXPECT_TRUE(run_once(errors, {"1+1"}));
    EXPECT_EQ(read_whole(errors), not_regular_note(device));
    struct stat info;
    ASSERT_EQ(lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(info.st_rdev, makedev(1, 5));
    EXPECT_EQ(access((device + ".lock").c_str(), F_OK), -1);
}

// Through a link the target is written and the link stays; a link to nothing yet gets its
// file made where it points.
TEST_F(HistoryFile, ALinkKeepsLeadingToTheHistory) {
    struct Case {
        const char* before; // the target's text; nullptr: not there
        const char* after;
    };
    const Case cases[] = {{"1+1\n", "1+1\n2+2\n"}, {nullptr, "2+2\n"}};
    for (const Case& c : cases) {
        ScratchDirectory run("tavix-history-link");
        mkdir(run.file("real").c_str(), 0700);
        if (c.before != nullptr) run.write("real/h", c.before);
        ASSERT_EQ(symlink("real/h", run.file("link").c_str()), 0);
        setenv("TAVIX_HISTORY", run.file("link").c_str(), 1);
        std::string errors = run.file("errors.txt");
        EXPECT_TRUE(run_once(errors, {"2+2"}));
        EXPECT_EQ(read_whole(errors), "");
        struct stat info;
        ASSERT_EQ(lstat(run.file("link").c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(run.read("real/h"), c.after);
        EXPECT_EQ(access(run.file("real/h.lock").c_str(), F_OK), 0); // beside the target
    }
}

// A link made at path, to target, by a second user (uid 65534) where the test may change
// users; elsewhere by the test itself, which then planted it in a folder open to its group.
static bool plant_link(const std::string& target, const std::string& path) {
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        _exit(symlink(target.c_str(), path.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder that another user may write, for a history of ours: the scratch folder above it
// may be passed through.
static std::string shared_folder(const ScratchDirectory& scratch) {
    chmod(scratch.path().c_str(), 0711);
    std::string shared = scratch.file("shared");
    mkdir(shared.c_str(), 0700);
    chmod(shared.c_str(), geteuid() == 0 ? 0777 : 0770);
    return shared;
}

// A link planted where the run would put its temporary (the name it took was the history's
// with the run's pid) is not followed: the file it leads to stays as it was, and the
// history is saved.
TEST_F(HistoryFile, ALinkPlantedForTheTemporaryIsNotFollowed) {
    std::string shared = shared_folder(scratch_);
    std::string victim = dir_ + "victim";
    write_whole(victim, "precious\n");
    chmod(victim.c_str(), 0644);
    std::string history = shared + "/h";
    write_whole(history, "1+1\n");
    setenv("TAVIX_HISTORY", history.c_str(), 1);
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t run = fork();
    if (run == 0) {
        close(start[1]);
        alarm(20);
        if (!history_file_choose(false)) _exit(1);
        history_file_add("2+2");
        char c;
        if (read(start[0], &c, 1) != 0) _exit(1); // once the links are there
        history_file_save();
        _exit(0);
    }
    close(start[0]);
    std::string guessed = history + "." + std::to_string(run) + ".new";
    EXPECT_TRUE(plant_link(victim, guessed));
    close(start[1]);
    int status = 0;
    waitpid(run, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_whole(victim), "precious\n");
    struct stat info;
    ASSERT_EQ(stat(victim.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(read_whole(history), "1+1\n2+2\n");
    ASSERT_EQ(lstat(guessed.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    if (geteuid() == 0) {
        EXPECT_EQ(info.st_uid, 65534u);
    }
    std::vector<std::string> left = {"h", guessed.substr(shared.size() + 1), "h.lock"};
    EXPECT_EQ(names_in(shared), left); // and no temporary
}

// A link planted in the place of the lock makes no file where it leads; the run says why
// its history is not saved, and leaves the history as it was.
TEST_F(HistoryFile, ALinkPlantedForTheLockIsNotFollowed) {
    std::string shared = shared_folder(scratch_);
    std::string history = shared + "/h";
    write_whole(history, "1+1\n");
    std::string nowhere = dir_ + "made-by-the-lock";
    ASSERT_TRUE(plant_link(nowhere, history + ".lock"));
    setenv("TAVIX_HISTORY", history.c_str(), 1);
    std::string errors = dir_ + "errors.txt";
    EXPECT_TRUE(run_once(errors, {"2+2"}));
    EXPECT_EQ(access(nowhere.c_str(), F_OK), -1);
    EXPECT_EQ(read_whole(history), "1+1\n");
    EXPECT_EQ(read_whole(errors), "tavix: the history file " + history +
                                      " cannot be written (Too many levels of symbolic links); "
                                      "the history is not kept\n");
}

// A line holding a NUL byte is passed over by itself; the lines around it stay.
TEST_F(HistoryFile, ALineHoldingANulLosesOnlyItself) {
    std::string path = dir_ + "h";
    write_whole(path, std::string("1+1\n5+\0"
                                  "5\n6+6\n7+7\n",
                                  16));
    setenv("TAVIX_HISTORY", path.c_str(), 1);
    loaded.clear();
    ASSERT_TRUE(history_file_choose(false));
    history_file_load(take_line);
    EXPECT_EQ(loaded, (std::vector<std::string>{"1+1", "6+6", "7+7"}));
    history_file_add("8+8");
    history_file_save();
    EXPECT_EQ(read_whole(path), "1+1\n6+6\n7+7\n8+8\n");
}

// A name too long for a path keeps no history, and says so.
TEST_F(HistoryFile, ANameTooLongIsNoted) {
    std::string path = dir_ + std::string(4096, 'h');
    setenv("TAVIX_HISTORY", path.c_str(), 1);
    std::string errors = dir_ + "errors.txt";
    EXPECT_TRUE(in_child(errors, [] {
        if (history_file_choose(false)) _exit(1);
        history_file_choose(false); // said once
    }));
    EXPECT_EQ(read_whole(errors), "tavix: the history file's name is longer than 4095 bytes; "
                                  "the history is not kept\n");
}

// A line the same as the one before it is not added, whichever run typed that one: a run
// ending with end after an earlier run's end keeps it once, in the file as in the memory.
TEST_F(HistoryFile, ALineTheSameAsTheLineBeforeIsKeptOnce) {
    struct Case {
        const char* before;
        std::vector<std::string> typed;
        const char* after;
    };
    const Case cases[] = {
        {"1+1\nend\n", {"end"}, "1+1\nend\n"},
        {"1+1\nend\n", {"end", "2+2", "end", "end"}, "1+1\nend\n2+2\nend\n"},
        {"1+1\n1+1\n", {"2+2"}, "1+1\n2+2\n"},
        {"", {"3+3", "", "3+3"}, "3+3\n"},
    };
    std::string path = dir_ + "h";
    setenv("TAVIX_HISTORY", path.c_str(), 1);
    for (const Case& c : cases) {
        write_whole(path, c.before);
        ASSERT_TRUE(history_file_choose(false));
        for (const std::string& line : c.typed)
            history_file_add(line.c_str());
        history_file_save();
        EXPECT_EQ(read_whole(path), c.after) << c.before;
    }
}

// The file is UTF-8 whatever the run: a Shift-JIS run reads its lines in Shift-JIS and adds
// its own in UTF-8; a line with no Shift-JIS form is not recalled there but stays in the file.
TEST_F(HistoryFile, TheFileIsUtf8AlsoForAShiftJisRun) {
    std::string path = dir_ + "h";
    write_whole(path, "'\xE3\x81\x82\n'\xF0\x9F\x98\x80\n1+1\n"); // 'あ, an emoji, 1+1
    setenv("TAVIX_HISTORY", path.c_str(), 1);
    std::string errors = dir_ + "errors.txt";
    std::string recalled = dir_ + "recalled.txt";
    EXPECT_TRUE(in_child(errors, [&recalled] {
        console_set_encoding(TextEncoding::ShiftJis);
        if (!history_file_choose(false)) _exit(1);
        loaded.clear();
        history_file_load(take_line);
        std::string all;
        for (const std::string& line : loaded)
            all += line + "\n";
        write_whole(recalled, all);
        history_file_add("'\x82\xA2"); // 'い
        history_file_add("'\xB1");     // half-width katakana a
        history_file_add("'\x82");     // a lead byte cut short: no text to keep
        history_file_save();
    }));
    EXPECT_EQ(read_whole(errors), "");
    EXPECT_EQ(read_whole(recalled), "'\x82\xA0\n1+1\n");
    EXPECT_EQ(read_whole(path),
              "'\xE3\x81\x82\n'\xF0\x9F\x98\x80\n1+1\n'\xE3\x81\x84\n'\xEF\xBD\xB1\n");
}
