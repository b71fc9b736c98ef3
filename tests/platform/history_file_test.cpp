// The history file on its own: where it goes, what it keeps, and runs that end together.
// Each case that needs a fresh module (the note is given once a run) runs in a child.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/history_file.h"
#include "support/test_support.h"

static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

static std::vector<std::string> loaded;
static void take_line(const char* line) {
    loaded.push_back(line);
}

// Runs body in a child with stderr into errors (a path); true when it ended with status 0.
template <class Body> static bool in_child(const std::string& errors, Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class HistoryFile : public testing::Test {
  protected:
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
    for (int i = 1; i <= HISTORY_FILE_LINES - 1; i++)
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
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(HISTORY_FILE_LINES));
    EXPECT_EQ(lines.front(), "1+3"); // the two oldest made room
    EXPECT_EQ(lines[HISTORY_FILE_LINES - 4], "1+999");
    EXPECT_EQ(lines[HISTORY_FILE_LINES - 3], "2^10");
    EXPECT_EQ(lines[HISTORY_FILE_LINES - 2], "sqrt(2)");
    EXPECT_EQ(lines.back(), "end");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // a run with nothing typed leaves the file as it is
    ASSERT_TRUE(history_file_choose(false));
    history_file_save();
    EXPECT_EQ(lines_of(read_whole(path)).size(), static_cast<std::size_t>(HISTORY_FILE_LINES));

    const std::string long_line(HISTORY_LINE_BYTES, '7');
    write_whole(path, "1+1\n\n" + long_line + "\n" + long_line + long_line + "\n2+2\n3+3");
    loaded.clear();
    ASSERT_TRUE(history_file_choose(false));
    history_file_load(take_line);
    EXPECT_EQ(loaded, (std::vector<std::string>{"1+1", "2+2", "3+3"}));
}

TEST_F(HistoryFile, RunsEndingTogetherKeepEveryLineOfEach) {
    constexpr int RUNS = 8;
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
    std::vector<int> next(RUNS, 0); // each run's lines whole and in their order
    for (std::size_t k = 1; k < lines.size(); k++) {
        int r = -1, i = -1;
        ASSERT_EQ(std::sscanf(lines[k].c_str(), "%d*%d", &r, &i), 2) << lines[k];
        ASSERT_TRUE(r >= 0 && r < RUNS) << lines[k];
        EXPECT_EQ(i, next[r]++) << lines[k];
        EXPECT_EQ(lines[k], std::to_string(r) + "*" + std::to_string(i));
    }
    EXPECT_NE(access((path + ".lock").c_str(), F_OK), -1);
}

TEST_F(HistoryFile, AFileThatCannotBeReadIsNotedOnceAndNeverWrittenOver) {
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
    EXPECT_EQ(lines_of(noted).size(), 1u) << noted;
    EXPECT_EQ(noted.rfind("tavix: the history file " + place + " cannot be read (", 0), 0u)
        << noted;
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
    EXPECT_EQ(noted.rfind(
                  "tavix: the history file " + dir_ + "a\\x1b]0;X\\x07-folder cannot be read (", 0),
              0u)
        << noted;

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
