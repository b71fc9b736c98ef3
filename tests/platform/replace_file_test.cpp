// A file written anew whole: in place only once every byte is written, with the mode and
// owner it should have, through a link to its target, and nothing left behind on failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"
#include "support/test_support.h"

// What the writer saw of the file it was given.
struct Writing {
    const char* text;
    bool fails;       // returns false after writing its text
    std::string name; // the temporary's
    unsigned mode;    // its mode while written
};

static bool write_text(std::FILE* out, void* context) {
    auto* w = static_cast<Writing*>(context);
    char link[64];
    char name[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(out));
    ssize_t n = readlink(link, name, sizeof name - 1);
    w->name.assign(name, n > 0 ? static_cast<std::size_t>(n) : 0);
    struct stat info;
    w->mode = fstat(fileno(out), &info) == 0 ? info.st_mode & 07777 : 0;
    return std::fputs(w->text, out) >= 0 && !w->fails;
}

static unsigned mode_of(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class ReplaceFile : public testing::Test {
  protected:
    void SetUp() override { mask_ = umask(022); }
    void TearDown() override { umask(mask_); }
    ScratchDirectory scratch_{"tavix-replace"};
    std::string dir_ = scratch_.path();
    mode_t mask_ = 0;
};

TEST_F(ReplaceFile, TheNewFileTakesThePlaceWithItsMode) {
    struct Case {
        const char* old_text; // nullptr: not there
        unsigned old_mode;
        bool through_link;
        NewFileMode kind;
        unsigned mode; // the new file's
    };
    const Case cases[] = {
        {"old\n", 0640, false, NewFileMode::AsBefore, 0640},
        {"old\n", 0604, true, NewFileMode::AsBefore, 0604},
        {"old\n", 0644, false, NewFileMode::Private, 0600},
        {nullptr, 0, false, NewFileMode::AsBefore, 0644}, // 0666 less the umask
        {nullptr, 0, false, NewFileMode::Private, 0600},
    };
    for (const Case& c : cases) {
        ScratchDirectory run("tavix-replace-case");
        std::string file = run.file("f.txt");
        if (c.old_text != nullptr) {
            run.write("f.txt", c.old_text);
            chmod(file.c_str(), c.old_mode);
        }
        std::string named = file;
        if (c.through_link) {
            named = run.file("link");
            ASSERT_EQ(symlink("f.txt", named.c_str()), 0);
        }
        Writing w = {"new\n", false, "", 0};
        std::string label = named + " " + std::to_string(c.mode);
        EXPECT_EQ(replace_file_whole(named.c_str(), c.kind, write_text, &w), REPLACE_DONE) << label;
        EXPECT_EQ(read_whole(file), "new\n") << label;
        EXPECT_EQ(mode_of(file), c.mode) << label;
        EXPECT_EQ(w.mode, 0600u) << label << ": nobody else reads it while it is written";
        // beside the target, under a name of ten letters nobody can guess
        ASSERT_EQ(w.name.size(), file.size() + 15) << w.name;
        EXPECT_EQ(w.name.compare(0, file.size() + 1, file + "."), 0) << w.name;
        EXPECT_EQ(w.name.substr(w.name.size() - 4), ".new") << w.name;
        std::vector<std::string> left = {"f.txt"};
        if (c.through_link) left.push_back("link");
        EXPECT_EQ(names_in(run.path()), left) << label;
        struct stat info;
        ASSERT_EQ(lstat(named.c_str(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), c.through_link) << label;
    }
}

TEST_F(ReplaceFile, TwoReplacementsTakeTwoNames) {
    std::string file = dir_ + "f.txt";
    Writing first = {"1\n", false, "", 0};
    Writing second = {"2\n", false, "", 0};
    ASSERT_EQ(replace_file_whole(file.c_str(), NewFileMode::Private, write_text, &first),
              REPLACE_DONE);
    ASSERT_EQ(replace_file_whole(file.c_str(), NewFileMode::Private, write_text, &second),
              REPLACE_DONE);
    EXPECT_NE(first.name, second.name);
}

// A write that fails, by the writer's word or past the size limit of the process (as on a
// full disk), leaves the old file whole and no temporary.
TEST_F(ReplaceFile, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old_text(3000, 'o');
    const std::string long_text(8192, 'n');
    for (bool limited : {false, true}) {
        write_whole(dir_ + "f.txt", old_text);
        pid_t pid = fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {4096, 4096};
            if (limited && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
            Writing w = {long_text.c_str(), !limited, "", 0};
            ReplaceResult r =
                replace_file_whole((dir_ + "f.txt").c_str(), NewFileMode::AsBefore, write_text, &w);
            _exit(r == REPLACE_FAILED && (!limited || errno == EFBIG) ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << limited;
        EXPECT_EQ(read_whole(dir_ + "f.txt"), old_text) << limited;
        EXPECT_EQ(names_in(dir_), std::vector<std::string>{"f.txt"}) << limited;
    }
}

// The file keeps its owner where the writer may give it away (root).
TEST_F(ReplaceFile, TheOwnerIsKeptWhereItMayBe) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    std::string file = dir_ + "f.txt";
    write_whole(file, "old\n");
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    Writing w = {"new\n", false, "", 0};
    ASSERT_EQ(replace_file_whole(file.c_str(), NewFileMode::Private, write_text, &w), REPLACE_DONE);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}
