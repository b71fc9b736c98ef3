// The main loop as the files see it: which lines reach the log, and the files kept whole when
// the input ends without end. tavix runs on a typed input in a scratch directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "log_shape.h"
#include "support/test_support.h"

static const std::string STAMPED = std::string("\n") + STAMP + "-";

class MainLoopRun : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"tavix_loop"};
    const std::string dir = scratch.path();
    void run(const std::string& input, const std::string& program = TAVIX_PATH) {
        ASSERT_EQ(run_tavix(program, dir, input), 0);
    }
    std::string file(const std::string& name) { return scratch.read(name); }
};

TEST_F(MainLoopRun, TypedAndInsertedLinesAreLoggedReplayedLinesAndKeysAreNot) {
    run("openl run.log\n"
        "ins\n"
        "1+1 | put a\n"
        "/e\n"
        "exe 1\n"
        "ca\n"
        "end\n");
    std::string expected = STAMPED + "ins" + STAMPED + "1+1 | put a" + STAMPED + "/e" + STAMPED +
                           "exe 1" + STAMPED + "a" + "\n数 値 ＝ +2." + std::string(64, '0') +
                           STAMPED + "end";
    std::string log = file("run.log");
    EXPECT_TRUE(matches_log(log, expected)) << log;
}

TEST_F(MainLoopRun, ARefusedLongLineIsLoggedAsFarAsItFitsAndNotRun) {
    run("openl run.log\n" + std::string(126, ' ') + "1+1 | put a\n" + "a\nend\n");
    std::string log = file("run.log");
    EXPECT_TRUE(
        matches_log(log, STAMPED + std::string(126, ' ') + "1" + STAMPED + "a" + STAMPED + "end"))
        << log;
    EXPECT_NE(file("console.out").find(" **** data error ***** "), std::string::npos);
}

TEST_F(MainLoopRun, TheEndOfInputClosesTheFilesWithNothingLost) {
    run("openr result.txt\n"
        "openl run.log\n"
        "5 | dispn");
    EXPECT_EQ(file("result.txt"), "+5." + std::string(64, '0'));
    std::string log = file("run.log");
    EXPECT_TRUE(matches_log(log, STAMPED + "5 | dispn")) << log;
}

TEST_F(MainLoopRun, AMissingConstantsFileIsToldOnceAndPaiFails) {
    std::string copy = dir + "tavix";
    ASSERT_EQ(std::system(("cp '" TAVIX_PATH "' '" + copy + "'").c_str()), 0);
    run("pai\n2+2\nend\n", copy);
    std::string console = file("console.out");
    const std::string notice = "\n 定数ファイル renopnum.cn2 が見つかりません";
    size_t at = console.find(notice);
    ASSERT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.find(notice, at + 1), std::string::npos);
    EXPECT_NE(console.find("[コマンド] **** data error ***** "), std::string::npos);
    EXPECT_NE(console.find("数 値 ＝ +4."), std::string::npos);
}

// Standard output that cannot be written: one line on standard error and a failed status,
// whether the output fills the buffer many times or is only flushed at the end, and whether
// the run ends at end or at the end of input, and for --help and --version.
TEST_F(MainLoopRun, AFailedStandardOutputIsToldOnceAndFailsTheRun) {
    std::string many;
    for (int i = 0; i < 500; ++i)
        many += "1+1\n";
    const struct {
        const char* name;
        std::string input;
        const char* args;
    } cases[] = {
        {"one line", "2+2\nend\n", ""}, {"many lines", many + "end\n", ""},
        {"no end", "2+2\n", ""},        {"banner only", "end\n", ""},
        {"quiet", "2+2\nend\n", " -q"}, {"version", "", " --version"},
        {"help", "", " --help"},
    };
    for (const auto& c : cases) {
        scratch.write("typed.in", c.input);
        std::string command = "cd '" + dir + "' && LC_ALL=C.UTF-8 '" TAVIX_PATH "'" + c.args +
                              " < typed.in > /dev/full 2> errors.txt";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
        EXPECT_EQ(file("errors.txt"), "tavix: cannot write to standard output: No space left on "
                                      "device\n")
            << c.name;
    }
}
