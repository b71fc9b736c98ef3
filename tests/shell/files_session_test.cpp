// The result file and the log file as a typed session leaves them: tavix runs on a typed
// input in a scratch directory and the files are compared byte for byte (time stamps by
// their shape).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log_shape.h"
#include "support/test_support.h"

static const std::string PI64 = "+3.14" + std::string(62, '0');
static const std::string STAMPED = std::string("\n") + STAMP + "-"; // a log record's head

class TypedSession : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"tavix_session"};
    const std::string dir = scratch.path();
    // The console output of tavix given the typed input and command-line arguments.
    // before: shell words put in front (a size limit, a closed descriptor). A run that does
    // not end in 20 s fails.
    std::string run(const std::string& input, const std::string& args = "",
                    const std::string& before = "", const std::string& redirections = "") {
        write_whole(dir + "typed.in", input);
        std::string command = "cd '" + dir + "' && " + before +
                              "LC_ALL=C.UTF-8 timeout 20 '" TAVIX_PATH "' " + args +
                              " < typed.in > console.out 2>&1" + redirections;
        EXPECT_EQ(std::system(command.c_str()), 0) << input;
        return read_whole(dir + "console.out");
    }
    // The names in a directory of the scratch directory, sorted.
    std::vector<std::string> names_in(const std::string& sub) {
        std::vector<std::string> names;
        DIR* d = opendir((dir + sub).c_str());
        if (d == nullptr) return names;
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string file(const std::string& name) { return read_whole(dir + name); }
};

// The constants file beside the executable is found when tavix is started through a link
// elsewhere, by a relative name or by a search of PATH: the executable's own directory counts,
// not the link's.
TEST_F(TypedSession, TheConstantsBesideTheExecutableAreFoundThroughALink) {
    ASSERT_EQ(mkdir((dir + "bin").c_str(), 0700), 0);
    ASSERT_EQ(symlink(TAVIX_PATH, (dir + "bin/calc-link").c_str()), 0);
    write_whole(dir + "typed.in", "pai\nend\n");
    for (const char* start : {"./bin/calc-link", "env PATH=\"$PWD/bin\" calc-link"}) {
        std::string command = "cd '" + dir + "' && LC_ALL=C.UTF-8 timeout 20 " + start +
                              " < typed.in > console.out 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << start;
        std::string out = file("console.out");
        EXPECT_EQ(out.find("renopnum.cn2"), std::string::npos) << start << "\n" << out;
        EXPECT_NE(out.find("+3.14159265358979323846"), std::string::npos) << start << "\n" << out;
    }
}

TEST_F(TypedSession, ResultFileReceivesDispnCrAndQuotedTexts) {
    write_whole(dir + "kekka.fil", "held before\n");
    run("openr kekka.fil\n"
        "3.14|dispn|cr|\"100% text\"|'x'\n"
        "put 7|dispn 7|disp 7|cr\n"
        "end\n");
    EXPECT_EQ(file("kekka.fil"), "held before\n" + PI64 + "\n100% textx" + PI64 + "\n");
}

TEST_F(TypedSession, DispnWritesTheFullTextWhateverTheDisplayDigits) {
    std::string console = run("dispsize\n16\nopenr kekka.fil\n3.14|dispn\nend\n");
    EXPECT_NE(console.find("[コマンド]+.3140000000000000e+1"), std::string::npos) << console;
    EXPECT_EQ(file("kekka.fil"), PI64);
}

TEST_F(TypedSession, LogFileReceivesStampedLinesAndDisplayedValues) {
    run("openl kekka.log\n"
        "3.14\n"
        "put 1|put 3|disp 1 3|disp a c|dispn|cr|'no'\n"
        "closel\n"
        "2\n"
        "end\n");
    std::string expected = STAMPED + "3.14" + "\n数 値 ＝ " + PI64 + STAMPED +
                           "put 1|put 3|disp 1 3|disp a c|dispn|cr|'no'" + "\nﾒﾓﾘ(1) = " + PI64 +
                           "\nﾒﾓﾘ(3) = " + PI64 + "\nﾒﾓﾘ(a) = " + PI64 + "\nﾒﾓﾘ(c) = " + PI64 +
                           STAMPED + "closel";
    std::string log = file("kekka.log");
    EXPECT_TRUE(matches_log(log, expected)) << log;
}

// Refused lines are logged as read: a NUL byte shown as "^@", an overlong line cut to the
// 127 bytes a record holds, between characters. Neither runs (the commands after the NUL
// byte neither); the refused line ends an insertion.
TEST_F(TypedSession, RefusedLinesAreLoggedAsRead) {
    const std::string kana43 = [] {
        std::string k;
        for (int i = 0; i < 43; ++i)
            k += "あ";
        return k;
    }(); // 129 bytes: the record keeps 42 of them
    std::string console = run(std::string("1+1\0"
                                          "2+2\n",
                                          8) +
                                  std::string(130, '9') + "\n" + "ins\n" + kana43 + "\n4\nend\n",
                              "res.txt log.txt");
    EXPECT_NE(console.find("[コマンド]ｅｒｒｏｒ　コマンド行に NUL バイトがあります\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("+2."), std::string::npos) << console;
    std::string log = file("log.txt");
    EXPECT_TRUE(matches_log(log, STAMPED + "1+1^@2+2" + STAMPED + std::string(127, '9') + STAMPED +
                                     "ins" + STAMPED + kana43.substr(0, 126) + STAMPED + "4" +
                                     "\n数 値 ＝ +4." + std::string(64, '0') + STAMPED + "end"))
        << log;
}

TEST_F(TypedSession, FilesNamedOnTheCommandLineAreOpenAtStartUp) {
    std::string console = run("1|dispn\nend\n", "res.txt log.txt");
    EXPECT_NE(console.find(
                  "\n 結果ファイルへの出力をする  res.txt\n ログファイルへの出力をする  log.txt"),
              std::string::npos)
        << console;
    EXPECT_EQ(file("res.txt"), "+1." + std::string(64, '0'));
    std::string log = file("log.txt");
    EXPECT_TRUE(matches_log(log, STAMPED + "1|dispn" + STAMPED + "end")) << log;
}

// A name is never cut (a cut one is another file); only a blank ends it.
TEST_F(TypedSession, NamesAreKeptWholeAndEndAtABlankOnly) {
    run("openr abcdefghijklmnopqrstuvwxyz0123456789ABCD\n"
        "2|dispn|closer\n"
        "openr out.txt|dispn\n"
        "closer\n"
        "openl  two words\n"
        "end\n");
    EXPECT_EQ(file("abcdefghijklmnopqrstuvwxyz0123456789ABCD"), "+2." + std::string(64, '0'));
    EXPECT_EQ(file("out.txt|dispn"), "+2." + std::string(64, '0'));
    EXPECT_TRUE(matches_log(file("two"), STAMPED + "end"));
    EXPECT_NE(access((dir + "words").c_str(), F_OK), 0);
    EXPECT_EQ(names_in(""),
              (std::vector<std::string>{"abcdefghijklmnopqrstuvwxyz0123456789ABCD", "console.out",
                                        "out.txt|dispn", "two", "typed.in"}));
}

// Long paths, on the command line and typed, write where they say and nowhere else; a name
// of twelve kana (36 bytes) stays whole, valid UTF-8; the status display shows the names.
TEST_F(TypedSession, LongPathsWriteWhereTheySay) {
    ASSERT_EQ(mkdir((dir + "dir").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((dir + "dir/abcdefghijklmnop").c_str(), 0777), 0);
    const std::string start_name = "dir/abcdefghijklmnop/results-of-the-run.txt";
    const std::string typed_name = "dir/abcdefghijklmnop/log-of-the-whole-run.log";
    const std::string kana = "ああああああああああああ";
    std::string console = run("2|dispn\nopenl " + typed_name + "\ninf\nsavex all " + kana +
                                  "\nopenx " + kana + "\n3\nend\n",
                              "'" + start_name + "'");
    EXPECT_EQ(file(start_name), "+2." + std::string(64, '0'));
    EXPECT_TRUE(matches_log(file(typed_name), STAMPED + "inf" + STAMPED + "savex all " + kana +
                                                  STAMPED + "openx " + kana + STAMPED + "3" +
                                                  "\n数 値 ＝ +3." + std::string(64, '0') +
                                                  STAMPED + "end"));
    EXPECT_EQ(names_in("dir/abcdefghijklmnop"),
              (std::vector<std::string>{"log-of-the-whole-run.log", "results-of-the-run.txt"}));
    EXPECT_EQ(names_in("dir"), std::vector<std::string>{"abcdefghijklmnop"});
    EXPECT_EQ(access((dir + kana).c_str(), F_OK), 0);
    EXPECT_NE(console.find("\n 結果ファイルへの出力をする  " + start_name), std::string::npos)
        << console;
    EXPECT_NE(console.find("\n ログファイルへの出力をする  " + typed_name), std::string::npos)
        << console;
}

TEST_F(TypedSession, AStartUpNameIsOneArgumentBlanksAndAll) {
    run("1|dispn\nend\n", "'my results.txt'");
    EXPECT_EQ(file("my results.txt"), "+1." + std::string(64, '0'));
    EXPECT_NE(access((dir + "my").c_str(), F_OK), 0);
}

// A name with control bytes is used as given; every display shows them escaped, so that an
// escape sequence in a name cannot clear the screen.
TEST_F(TypedSession, ControlBytesInANameAreShownEscaped) {
    const std::string name = "a\x1b[2Jb\x07";
    std::string console = run("openr " + name + "\n5|dispn\ninf\nsavex all " + name + "x\nopenx " +
                              name + "\ninf\nend\n");
    EXPECT_EQ(file(name), "+5." + std::string(64, '0'));
    EXPECT_NE(console.find("\n 結果ファイルへの出力をする  a\\x1b[2Jb\\x07"), std::string::npos)
        << console;
    EXPECT_NE(console.find("\n 関数定義ファイル            a\\x1b[2Jb\\x07"), std::string::npos)
        << console;
    EXPECT_EQ(console.find('\x1b'), std::string::npos) << console;
    EXPECT_EQ(console.find('\x07'), std::string::npos) << console;
}

TEST_F(TypedSession, DispxShowsTheNameEscaped) {
    const std::string name = "f\x1b[2J";
    write_whole(dir + name, "1+1\n");
    std::string console = run("openx " + name + "\ndispx\nend\n");
    EXPECT_NE(console.find("\nf\\x1b[2J(1):1+1"), std::string::npos) << console;
    EXPECT_EQ(console.find('\x1b'), std::string::npos) << console;
}

// Only a regular file is a result, log or definition file: a device, a directory or a fifo
// is refused at once, so that nothing reads /dev/zero for ever or waits for a fifo's reader.
TEST_F(TypedSession, ANameThatIsNotARegularFileIsRefused) {
    ASSERT_EQ(mkdir((dir + "folder").c_str(), 0777), 0);
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0666), 0);
    const std::string cannot_open = "ｅｒｒｏｒ　オープンできません";
    const std::string cannot_define = "ｅｒｒｏｒ　定義できません";
    const std::string not_defined = "ｅｒｒｏｒ　定義されてません";
    for (const std::string name : {"/dev/zero", "/dev/null", "folder", "fifo"}) {
        std::string console = run("openr " + name + "\nopenl " + name + "\nopenx " + name +
                                  "\ndispx\nloadx\ndispc\ninf\nend\n");
        std::string expected = "[コマンド]" + cannot_open + "\n[コマンド]" + cannot_open +
                               "\n[コマンド]" + cannot_define + "\n[コマンド]" + not_defined +
                               "\n[コマンド]" + not_defined +
                               "\n[コマンド]ｅｒｒｏｒ　該当の関数はありません";
        EXPECT_NE(console.find(expected), std::string::npos) << name << "\n" << console;
        EXPECT_NE(console.find("\n 結果ファイルへの出力をしない\n ログファイルへの出力をしない"
                               "\n 関数定義ファイルは設定されてません"),
                  std::string::npos)
            << name;
    }
}

// The same names on the command line are passed over as any file that cannot be opened.
TEST_F(TypedSession, AStartUpNameThatIsNotARegularFileIsPassedOver) {
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0666), 0);
    std::string console = run("dispx\nend\n", "fifo /dev/zero /dev/zero");
    EXPECT_NE(console.find("\n 結果ファイルへの出力をしない\n ログファイルへの出力をしない"
                           "\n 関数定義ファイルは設定されてません"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("[コマンド]ｅｒｒｏｒ　定義されてません"), std::string::npos) << console;
}

// A full disk, met as a file already past the size limit the shell sets: every append
// fails (ulimit -f counts blocks of 512 or 1024 bytes, below the 2 MB of the file either way).
static const std::string SIZE_LIMIT = "ulimit -f 1024 && ";
static const std::string PAST_THE_LIMIT(2 << 20, 'x');

TEST_F(TypedSession, AFullDiskIsReportedOnceAndTheSessionGoesOn) {
    write_whole(dir + "full.txt", PAST_THE_LIMIT);
    std::string console = run("openr full.txt\n1|dispn\ndispn\n2\nend\n", "", SIZE_LIMIT);
    const std::string message = "\nｅｒｒｏｒ　ファイルに書き込めません  full.txt";
    size_t at = console.find(message);
    ASSERT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.find(message, at + 1), std::string::npos);
    EXPECT_NE(console.find("数 値 ＝ +2."), std::string::npos);
    EXPECT_EQ(file("full.txt"), PAST_THE_LIMIT);
}

// savex whose writes fail says so, whether the open went to a device or to a full file.
TEST_F(TypedSession, SavexWhoseWriteFailsSaysSo) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(symlink("/dev/full", (dir + "full-link").c_str()), 0);
    write_whole(dir + "full.txt", PAST_THE_LIMIT);
    std::string console = run("def 1+1\ndef 2+2\nsavex all full-link\nsavex all full.txt\n"
                              "savex all /w good.txt\nend\n",
                              "", SIZE_LIMIT);
    EXPECT_NE(console.find("\n (1) 1+1\n (2) 2+2\nｅｒｒｏｒ　ファイルに書き込めません  full-link"
                           "\n[コマンド]\n (1) 1+1\n (2) 2+2"
                           "\nｅｒｒｏｒ　ファイルに書き込めません  full.txt\n[コマンド]"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("オ－プンできない"), std::string::npos) << console;
    EXPECT_EQ(file("full.txt"), PAST_THE_LIMIT);
    EXPECT_EQ(file("good.txt"), "1+1\n2+2\n");
}

// A fifo would make savex wait for a reader for ever; it is refused as a file that cannot
// be opened.
TEST_F(TypedSession, SavexToAFifoIsRefused) {
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0666), 0);
    std::string console = run("def 1+1\nsavex all fifo\n2\nend\n");
    EXPECT_NE(console.find("[コマンド]\nｅｒｒｏｒ　指定のファイルがオ－プンできない\n[コマンド]"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("数 値 ＝ +2."), std::string::npos) << console;
}

// With standard output (or input, or error) closed at start, a file opened later does not
// take its number: the result file receives the values and nothing of the console.
TEST_F(TypedSession, ClosedStandardDescriptorsAreNotGivenToFiles) {
    const std::string value = "+1." + std::string(64, '0');
    std::string command = "cd '" + dir +
                          "' && printf 'openr r.txt\\n1|dispn\\nopenl l.log\\n"
                          "end\\n' > typed.in && LC_ALL=C.UTF-8 timeout 20 '" TAVIX_PATH
                          "' < typed.in >&- 2>&-";
    int status = std::system(command.c_str()); // 1: the console's output was lost
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(file("r.txt"), value);
    EXPECT_TRUE(matches_log(file("l.log"), STAMPED + "end"));
    unlink((dir + "r.txt").c_str());
    command = "cd '" + dir +
              "' && LC_ALL=C.UTF-8 timeout 20 '" TAVIX_PATH "' r.txt <&- > console.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(file("r.txt"), "");
    EXPECT_NE(file("console.out").find("[コマンド]"), std::string::npos);
}

// Control bytes of a function, from the definition file or typed, reach the console only
// shown as "^" and a letter, in every listing; the files keep the bytes.
TEST_F(TypedSession, ControlBytesOfFunctionsAreShownInEveryListing) {
    const std::string raw = "1+1\x1b]0;TITLE\x07\x1b[2J";
    const std::string shown = "1+1^[]0;TITLE^G^[[2J";
    write_whole(dir + "d.txt", raw + "\n");
    std::string console = run("openx d.txt\ndispx\nloadx\ndef 2\x7f\x01\ndispc\n"
                              "savex all s.txt\nexe 1-2\nx\nend\n");
    for (const std::string& listed :
         {"\nd.txt(1):" + shown, "\n(1):" + shown, "\n 関数(1):" + shown,
          std::string("\n 関数(2):2^?^A"), "\n (1) " + shown, "\n 関数(1) 回数-1 <" + shown + ">",
          std::string("\n 関数(2) 回数-1 <2^?^A>")})
        EXPECT_NE(console.find(listed), std::string::npos) << listed << "\n" << console;
    for (char c : console)
        EXPECT_FALSE(c == '\x1b' || c == '\x07' || c == '\x7f' || c == '\x01') << console;
    EXPECT_EQ(file("s.txt"), raw + "\n2\x7f\x01\n");
    EXPECT_EQ(file("d.txt"), raw + "\n");
}
