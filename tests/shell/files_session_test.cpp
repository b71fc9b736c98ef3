// The result file and the log file as a typed session leaves them: tavix runs on a typed
// input in a scratch directory and the files are compared byte for byte (time stamps by
// their shape).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

static const std::string PI64 = "+3.14" + std::string(62, '0');
static const std::string STAMP =
    "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}";

static std::string read_whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

static void write_whole(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Escapes a literal text for a regular expression.
static std::string literal(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

class TypedSession : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "tavix_session_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    // The console output of tavix given the typed input and command-line arguments.
    std::string run(const std::string& input, const std::string& args = "")
    {
        write_whole(dir + "typed.in", input);
        std::string command = "cd '" + dir + "' && LC_ALL=C.UTF-8 '" TAVIX_PATH "' " + args
            + " < typed.in > console.out 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return read_whole(dir + "console.out");
    }
    std::string file(const std::string& name) { return read_whole(dir + name); }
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

TEST_F(TypedSession, LogFileReceivesStampedLinesAndDisplayedValues)
{
    run("openl kekka.log\n"
        "3.14\n"
        "put 1|put 3|disp 1 3|disp a c|dispn|cr|'no'\n"
        "closel\n"
        "2\n"
        "end\n");
    std::string expected = "\n" + STAMP + "-3\\.14" + literal("\n数 値 ＝ " + PI64)
        + "\n" + STAMP + literal("-put 1|put 3|disp 1 3|disp a c|dispn|cr|'no'")
        + literal("\nﾒﾓﾘ(1) = " + PI64 + "\nﾒﾓﾘ(3) = " + PI64)
        + literal("\nﾒﾓﾘ(a) = " + PI64 + "\nﾒﾓﾘ(c) = " + PI64)
        + "\n" + STAMP + "-closel";
    std::string log = file("kekka.log");
    EXPECT_TRUE(std::regex_match(log, std::regex(expected))) << log;
}

TEST_F(TypedSession, FilesNamedOnTheCommandLineAreOpenAtStartUp)
{
    std::string console = run("1|dispn\nend\n", "res.txt log.txt");
    EXPECT_NE(console.find("\n 結果ファイルへの出力をする  res.txt\n ログファイルへの出力をする  log.txt"),
              std::string::npos)
        << console;
    EXPECT_EQ(file("res.txt"), "+1." + std::string(64, '0'));
    std::string log = file("log.txt");
    EXPECT_TRUE(std::regex_match(log, std::regex("\n" + STAMP + literal("-1|dispn") + "\n"
                                                 + STAMP + "-end")))
        << log;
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
    EXPECT_TRUE(std::regex_match(file("two"), std::regex("\n" + STAMP + "-end")));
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
