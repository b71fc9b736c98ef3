// Where a file is looked for: the search order and the paths passed over.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "support/test_support.h"

// Puts one-byte files into chosen directories and checks which path the search hands back, or that
// it finds none. locate_data_file_in takes a list of directories and its length, so a case can set
// the order itself; locate_data_file takes just a name and is checked against the current
// directory and the executable's own folder. The fixture makes a_ and b_ anew for each case, and
// the cases that change the current directory put it back before they judge the result.
static void write_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs("x", f);
    std::fclose(f);
}

// A fresh directory with a and b below it, removed afterwards.
class LocateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        a_ = root_ + "/a";
        b_ = root_ + "/b";
        mkdir(a_.c_str(), 0700);
        mkdir(b_.c_str(), 0700);
    }
    ScratchDirectory scratch_{"tavix-files"};
    // The last character, a separator, is cut off. Members are initialised in the order they are
    // declared, so scratch_ has to stay above root_.
    std::string root_ = scratch_.path().substr(0, scratch_.path().size() - 1);
    std::string a_, b_;
};

TEST_F(LocateTest, TakesTheFirstDirectoryThatHoldsIt) {
    write_file(b_ + "/data.bin");
    const char* dirs[] = {a_.c_str(), b_.c_str()};
    char path[256];
    EXPECT_TRUE(locate_data_file_in("data.bin", dirs, 2, path, sizeof path));
    EXPECT_EQ(std::string(path), b_ + "/data.bin");
    // The copy in b_ is still there, so now the order of dirs alone decides.
    write_file(a_ + "/data.bin");
    EXPECT_TRUE(locate_data_file_in("data.bin", dirs, 2, path, sizeof path));
    EXPECT_EQ(std::string(path), a_ + "/data.bin");
}

TEST_F(LocateTest, MissingFileOrDirectoryIsNotFound) {
    mkdir((a_ + "/data.bin").c_str(), 0700); // a directory of that name does not count
    const char* dirs[] = {a_.c_str(), b_.c_str()};
    // Filled beforehand, so the empty string below must come from the call.
    char path[256] = "junk";
    EXPECT_FALSE(locate_data_file_in("data.bin", dirs, 2, path, sizeof path));
    EXPECT_STREQ(path, "");
}

TEST_F(LocateTest, APathThatDoesNotFitIsPassedOver) {
    write_file(a_ + "/data.bin");
    write_file(root_ + "/data.bin");
    const char* dirs[] = {a_.c_str(), root_.c_str()};
    char path[64];
    // With a root of 20 characters this is 30 bytes; the path through a_ is two characters longer
    // and needs 32.
    int fits_root_only = static_cast<int>(root_.size() + 10); // root + "/data.bin" + NUL
    EXPECT_TRUE(locate_data_file_in("data.bin", dirs, 2, path, fits_root_only));
    EXPECT_EQ(std::string(path), root_ + "/data.bin");
    EXPECT_FALSE(locate_data_file_in("data.bin", dirs, 1, path, fits_root_only));
}

TEST_F(LocateTest, LooksInTheCurrentDirectoryFirst) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(a_.c_str()), 0);
    write_file(a_ + "/tavix-test-data.bin");
    char path[PATH_MAX];
    bool found = locate_data_file("tavix-test-data.bin", path, sizeof path);
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(found);
    EXPECT_STREQ(path, "tavix-test-data.bin");
}

TEST_F(LocateTest, LooksBesideTheExecutable) {
    char exe[PATH_MAX];
    // readlink writes no NUL, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    // Takes the characters before the last slash: "/x/bin/test" has it at index 6 and gives
    // "/x/bin".
    std::string dir(exe, std::string(exe).rfind('/'));
    std::string name = "tavix-test-" + std::to_string(getpid()) + ".bin";
    write_file(dir + "/" + name);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(a_.c_str()), 0); // not found here
    char path[PATH_MAX];
    bool found = locate_data_file(name.c_str(), path, sizeof path);
    EXPECT_EQ(chdir(cwd), 0);
    std::remove((dir + "/" + name).c_str());
    EXPECT_TRUE(found);
    EXPECT_EQ(std::string(path), dir + "/" + name);
}

TEST(Locate, NothingFoundAnywhere) {
    char path[PATH_MAX];
    EXPECT_FALSE(locate_data_file("tavix-no-such-file.bin", path, sizeof path));
    EXPECT_STREQ(path, "");
}

// A later directory that names the same file as an earlier one (the current directory among
// them) is passed over: a file refused once is not read again.
TEST_F(LocateTest, TheSameFileFromALaterDirectoryIsPassedOver) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(a_.c_str()), 0);
    write_file(a_ + "/data.bin");
    write_file(b_ + "/data.bin");
    const char* dirs[] = {"", a_.c_str(), b_.c_str()};
    char path[PATH_MAX];
    int place = 1; // the search after the current directory's file was refused
    bool found = locate_data_file_in_from("data.bin", dirs, 3, &place, path, sizeof path);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(place, 2);
    EXPECT_EQ(std::string(path), b_ + "/data.bin");
}
