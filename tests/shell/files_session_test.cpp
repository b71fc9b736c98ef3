// The result file and the log file as a typed session leaves them: tavix runs on a typed
// input in a scratch directory and the files are compared byte for byte (time stamps by
// their shape).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "log_shape.h"
#include "support/test_support.h"

static const std::string PI64 = "+3.14" + std::string(62, '0');
static const std::string STAMPED = std::string("\n") + STAMP + "-"; // a log record's head

class TypedSession : public ::testing::Test {
protected:
    ScratchDirectory scratch{"tavix_session"};
    const std::string dir = scratch.path();
    // The console output of tavix given the typed input and command-line arguments.
    std::string run(const std::string& input, const std::string& args = "")
    {
        EXPECT_EQ(run_tavix(TAVIX_PATH, dir, input, args), 0);
        return scratch.read("console.out");
    }
    std::string file(const std::string& name) { return scratch.read(name); }
};

TEST_F(TypedSession, ResultFileReceivesDispnCrAndQuotedTexts)
{
    write_whole(dir + "kekka.fil", "held before\n");
    run("openr kekka.fil\n"
        "3.14|dispn|cr|\"100% text\"|'x'\n"
        "put 7|dispn 7|disp 7|cr\n"
        "end\n");
    EXPECT_EQ(file("kekka.fil"), "held before\n" + PI64 + "\n100% textx" + PI64 + "\n");
}

TEST_F(TypedSession, DispnWritesTheFullTextWhateverTheDisplayDigits)
{
    std::string console = run("dispsize\n16\nopenr kekka.fil\n3.14|dispn\nend\n");
    EXPECT_NE(console.find("[コマンド]+.3140000000000000e+1"), std::string::npos) << console;
    EXPECT_EQ(file("kekka.fil"), PI64);
}

TEST_F(TypedSession, LogFileReceivesStampedLinesAndDisplayedValues)
{
    run("openl kekka.log\n"
        "3.14\n"
        "put 1|put 3|disp 1 3|disp a c|dispn|cr|'no'\n"
        "closel\n"
        "2\n"
        "end\n");
    std::string expected = STAMPED + "3.14" + "\n数 値 ＝ " + PI64 + STAMPED
        + "put 1|put 3|disp 1 3|disp a c|dispn|cr|'no'" + "\nﾒﾓﾘ(1) = " + PI64 + "\nﾒﾓﾘ(3) = "
        + PI64 + "\nﾒﾓﾘ(a) = " + PI64 + "\nﾒﾓﾘ(c) = " + PI64 + STAMPED + "closel";
    std::string log = file("kekka.log");
    EXPECT_TRUE(matches_log(log, expected)) << log;
}

TEST_F(TypedSession, FilesNamedOnTheCommandLineAreOpenAtStartUp)
{
    std::string console = run("1|dispn\nend\n", "res.txt log.txt");
    EXPECT_NE(console.find("\n 結果ファイルへの出力をする  res.txt\n ログファイルへの出力をする  log.txt"),
              std::string::npos)
        << console;
    EXPECT_EQ(file("res.txt"), "+1." + std::string(64, '0'));
    std::string log = file("log.txt");
    EXPECT_TRUE(matches_log(log, STAMPED + "1|dispn" + STAMPED + "end")) << log;
}

TEST_F(TypedSession, NamesAreCutAt31CharactersAndAtABlankOnly)
{
    run("openr abcdefghijklmnopqrstuvwxyz0123456789ABCD\n"
        "2|dispn|closer\n"
        "openr out.txt|dispn\n"
        "closer\n"
        "openl  two words\n"
        "end\n");
    EXPECT_EQ(file("abcdefghijklmnopqrstuvwxyz01234"), "+2." + std::string(64, '0'));
    EXPECT_EQ(file("out.txt|dispn"), "+2." + std::string(64, '0'));
    EXPECT_TRUE(matches_log(file("two"), STAMPED + "end"));
    EXPECT_NE(access((dir + "words").c_str(), F_OK), 0);
}

TEST_F(TypedSession, AFullDiskIsReportedOnceAndTheSessionGoesOn)
{
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    std::string console = run("openr /dev/full\n1|dispn\ndispn\n2\nend\n");
    const std::string message = "\nｅｒｒｏｒ　ファイルに書き込めません  /dev/full";
    size_t at = console.find(message);
    ASSERT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.find(message, at + 1), std::string::npos);
    EXPECT_NE(console.find("数 値 ＝ +2."), std::string::npos);
}
