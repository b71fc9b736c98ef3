// Script mode through the real tavix: -e and -f lines run without banner, status display or
// prompt; values alone on their lines, errors on standard error with their line, and the exit
// status. Each case checks standard output, standard error and the status whole. Last, a
// script at a real terminal (a pseudo-terminal).
#include <gtest/gtest.h>

#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

struct ScriptCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;       // standard input
    std::string script_file; // written as s.txt when not empty
    std::string out;
    std::string err;
    int status;
};

static std::string fixed(const std::string& integer, int places = 64,
                         const std::string& fraction = "") {
    return "+" + integer + "." + fraction + std::string(places - fraction.size(), '0');
}

static const std::string HYPHENS57 = "\n" + std::string(57, '-');
static const std::string SCALE_QUESTION =
    "\n 計算精度を100000000**(-n)単位で指定してください－＞ -";
static const std::string PAUSE_QUESTION =
    "\n 処理を中断するときは'x',続けるときは'c'を入力してください";
static const std::string PLAN_RULE = "\n " + std::string(56, '-');

static const ScriptCase cases[] = {
    {"one -e", {"-e", "1+1"}, "", "", fixed("2") + "\n", "", 0},
    {"several -e, in order, the accumulator carried",
     {"-e", "2*3", "-e", "put a", "-e", "a+1", "-e", "disp a"},
     "",
     "",
     fixed("6") + "\n" + fixed("7") + "\nﾒﾓﾘ(a) = " + fixed("6") + "\n",
     "",
     0},
    {"a line of several commands shows only what it displays",
     {"-e", "5 | put b | b*b | disp"},
     "",
     "",
     fixed("25") + "\n",
     "",
     0},
    {"-f: a file, an empty line and a last line without a line break",
     {"-f", "s.txt"},
     "",
     "1/4\n\n2^10",
     fixed("0", 64, "25") + "\n" + fixed("1024") + "\n",
     "",
     0},
    {"-f -: standard input", {"-f", "-"}, "7-10\n", "", "-3." + std::string(64, '0') + "\n", "", 0},
    {"-f and -e joined, the lines counted through both",
     {"-f", "s.txt", "-e", "1+", "-f", "-"},
     "4*4\n",
     "3",
     fixed("3") + "\n" + fixed("16") + "\n",
     "tavix: 2: **** command error *****\n",
     1},
    {"an error in the middle: the next lines still run",
     {"-e", "1+1", "-e", "1+", "-e", "q", "-e", "3", "-e", "disp 600"},
     "",
     "",
     fixed("2") + "\n" + fixed("3") + "\n",
     "tavix: 2: **** command error *****\ntavix: 3: **** data error *****\n"
     "tavix: 5: ｅｒｒｏｒ　メモリ番号の誤り\n",
     1},
    {"a dialogue takes its answer from the script's next line",
     {"-f", "s.txt"},
     "",
     "scale\n1\n1/3\n+\n",
     HYPHENS57 + SCALE_QUESTION + " 計算精度 = 8" + HYPHENS57 + "\n+0.33333333\n",
     "tavix: 4: **** command error *****\n",
     1},
    {"a key wait takes the script's next byte; the rest of that line is an empty line",
     {"-f", "-"},
     "def pause | 7 | disp\nexe 1\nx\n8\n",
     "",
     PLAN_RULE + "\n 関数(1) 回数-1 <pause | 7 | disp>" +
         "\n -------------------- 繰返回数(1) --------------------" + PAUSE_QUESTION +
         "・・中断します\n" + fixed("8") + "\n",
     "",
     0},
    {"a line too long is refused with its number",
     {"-e", "2", "-e", std::string(128, '1'), "-e", "3"},
     "",
     "",
     fixed("2") + "\n" + fixed("3") + "\n",
     "tavix: 2: ｅｒｒｏｒ　コマンド行が長すぎます（127バイトまで）\n",
     1},
    {"a line break inside -e makes two lines, counted as such",
     {"-e", "1\n2+", "-e", "3+"},
     "",
     "",
     fixed("1") + "\n",
     "tavix: 2: **** command error *****\ntavix: 3: **** command error *****\n",
     1},
    {"end ends the script", {"-e", "1", "-e", "end", "-e", "2"}, "", "", fixed("1") + "\n", "", 0},
    {"a quoted text and cr", {"-e", "\"abc\"", "-e", "cr"}, "", "", "abc\n\n", "", 0},
    {"the file names keep their meaning: the result file is open",
     {"-e", "openr r.txt", "r.txt"},
     "",
     "",
     "",
     "tavix: 1: ｅｒｒｏｒ　既にオープンされています\n",
     1},
    {"-f of a missing file",
     {"-f", "missing.txt"},
     "",
     "",
     "",
     "tavix: missing.txt: No such file or directory\n",
     2},
    {"-e without its line",
     {"-e"},
     "",
     "",
     "",
     "tavix: option needs an argument: -e (try tavix --help)\n",
     2},
};

static std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TEST(ScriptMode, CasesTable) {
    for (const ScriptCase& c : cases) {
        ScratchDirectory scratch("script");
        if (!c.script_file.empty()) scratch.write("s.txt", c.script_file);
        TavixRun how;
        for (const std::string& a : c.args)
            how.args += shell_quoted(a) + " ";
        how.errors = "errors.txt";
        int status = run_tavix(TAVIX_PATH, scratch.path(), c.input, how);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(scratch.read("console.out"), c.out) << c.name;
        EXPECT_EQ(scratch.read("errors.txt"), c.err) << c.name;
    }
}

// The values go to the files as in a typed session: the log keeps the lines and the labels.
TEST(ScriptMode, TheLogFileKeepsTheLinesAndTheLabels) {
    ScratchDirectory scratch("script");
    TavixRun how;
    how.args = "-e '2+2' -e 'dispn' r.txt l.log";
    how.errors = "errors.txt";
    ASSERT_EQ(run_tavix(TAVIX_PATH, scratch.path(), "", how), 0);
    EXPECT_EQ(scratch.read("console.out"), fixed("4") + "\n" + fixed("4") + "\n");
    EXPECT_EQ(scratch.read("r.txt"), fixed("4"));
    std::string log = scratch.read("l.log");
    EXPECT_NE(log.find("-2+2\n数 値 ＝ " + fixed("4")), std::string::npos) << log;
    EXPECT_NE(log.find("-dispn"), std::string::npos) << log;
}

// A write that fails (a full device) makes the status non-zero. The shell inside gives tavix
// the full device, as run_tavix's own redirection of the output would come after ours.
TEST(ScriptMode, AFailedWriteOfTheOutputEndsWithStatusOne) {
    ScratchDirectory scratch("script");
    TavixRun how;
    how.args = "-e '2+2' -e '3+3'";
    how.errors = "errors.txt";
    how.wrapper = "sh -c 'exec \"$0\" \"$@\" > /dev/full'";
    EXPECT_EQ(run_tavix(TAVIX_PATH, scratch.path(), "", how), 1);
}

// A closed standard output: the value cannot be shown, which is said, and the status says so.
TEST(ScriptMode, AClosedStandardOutputIsReported) {
    ScratchDirectory scratch("script");
    std::string command =
        "cd '" + scratch.path() + "' && LC_ALL=C.UTF-8 '" TAVIX_PATH "' -e 5+5 2> errors.txt >&-";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(scratch.read("errors.txt"),
              "tavix: cannot write to standard output: Bad file descriptor\n");
}

// Lines of -e joined past the file size limit: said plainly, no line run, and no SIGXFSZ.
TEST(ScriptMode, AScriptPastTheFileSizeLimitIsReported) {
    ScratchDirectory scratch("script");
    TavixRun how;
    how.args = "-e 1+1 -e 'def " + std::string(4000, '0') + "'";
    how.before = "ulimit -f 1 && ";
    how.errors = "errors.txt";
    EXPECT_EQ(run_tavix(TAVIX_PATH, scratch.path(), "", how), 2);
    EXPECT_EQ(scratch.read("console.out"), "");
    EXPECT_EQ(scratch.read("errors.txt"),
              "tavix: -e: File too large: the lines of -e and -f are joined in a memory file, "
              "which the file size limit (ulimit -f) applies to\n");
}

// The bytes of text in code page 932, as iconv gives them.
static std::string in_shift_jis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string in = utf8;
    std::string out(4 * in.size() + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t from_left = in.size();
    std::size_t to_left = out.size();
    iconv(cd, &from, &from_left, &to, &to_left);
    iconv_close(cd);
    out.resize(out.size() - to_left);
    return out;
}

// With --encoding=sjis the errors on standard error are in Shift-JIS too.
TEST(ScriptMode, ErrorsAreInTheEncodingOfTheRun) {
    ScratchDirectory scratch("script");
    TavixRun how;
    how.args = "--encoding=sjis -e 'disp 600' -e '1+'";
    how.errors = "errors.txt";
    EXPECT_EQ(run_tavix(TAVIX_PATH, scratch.path(), "", how), 1);
    EXPECT_EQ(scratch.read("errors.txt"),
              "tavix: 1: " + in_shift_jis("ｅｒｒｏｒ　メモリ番号の誤り") +
                  "\ntavix: 2: **** command error *****\n");
    EXPECT_EQ(scratch.read("console.out"), "");
}

// Without -e and -f a piped session keeps its prompt, labels and status 0 after an error.
TEST(ScriptMode, APipedSessionIsUnchanged) {
    ScratchDirectory scratch("script");
    TavixRun how;
    how.args = "-q";
    how.errors = "errors.txt";
    ASSERT_EQ(run_tavix(TAVIX_PATH, scratch.path(), "1+\n1+1\n", how), 0);
    EXPECT_EQ(scratch.read("console.out"),
              "\n[コマンド] **** command error ***** \n[コマンド]数 値 ＝ " + fixed("2") +
                  "\n[コマンド]");
    EXPECT_EQ(scratch.read("errors.txt"), "");
}

// At a terminal a script reads neither the prompt's editor nor the terminal's keys: -e lines
// answer a key wait themselves, and -f - takes the typed lines without a prompt.
class ScriptAtATerminal : public ::testing::Test {
  protected:
    int master = -1;
    pid_t child = -1;

    void start(std::vector<const char*> args) {
        child = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("TERM", "xterm", 1);
            args.insert(args.begin(), TAVIX_PATH);
            args.push_back(nullptr);
            execv(TAVIX_PATH, const_cast<char* const*>(args.data()));
            _exit(127);
        }
    }
    // Everything the run shows until it ends (at most 10 s), and its exit status.
    std::string read_to_end(int* status) {
        std::string seen;
        bool closed = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!closed && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buf[1024];
            ssize_t n = read(master, buf, sizeof buf);
            closed = n <= 0; // the run has ended and closed the terminal
            if (!closed) seen.append(buf, static_cast<std::size_t>(n));
        }
        *status = -1;
        if (waitpid(child, status, closed ? 0 : WNOHANG) == child) child = -1;
        return seen;
    }
    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0) close(master);
    }
};

TEST_F(ScriptAtATerminal, AKeyWaitTakesTheScriptsNextByte) {
    // exe asks first, then the replayed pause; each takes a "c" of the script (the line
    // break between them is no answer and is passed over)
    start({"-e", "def pause | 5 | disp", "-e", "exe 1", "-e", "c", "-e", "c"});
    int status;
    std::string seen = read_to_end(&status);
    EXPECT_EQ(child, -1) << "the run did not end: " << seen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    std::string asked =
        "\r\n 処理を中断するときは'x',続けるときは'c'を入力してください・・続けます";
    EXPECT_NE(seen.find(asked + asked + fixed("5") + "\r\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("[コマンド]"), std::string::npos) << seen;
}

TEST_F(ScriptAtATerminal, TypedLinesAreReadWithoutAPrompt) {
    start({"-f", "-"});
    ASSERT_EQ(write(master, "6*7\n\x04", 5), 5);
    int status;
    std::string seen = read_to_end(&status);
    EXPECT_EQ(child, -1) << "the run did not end: " << seen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_EQ(seen, "6*7\r\n" + fixed("42") + "\r\n");
}

// Ctrl-C during a replay ends a script, as in every shell tool: by SIGINT (status 130 in a
// shell), with the result file closed; the lines after it do not run.
TEST_F(ScriptAtATerminal, CtrlCEndsTheScript) {
    ScratchDirectory scratch("script");
    const std::string result = scratch.file("r.txt");
    start({"-e", "dispn", "-e", "def 2*3 | put b", "-e", "exe 1:1000 | 0", "-e", "c", "-e", "1+1",
           "-e", "dispn", result.c_str()});
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TERMINAL_WAIT_MS);
    while (seen.find("続けます") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        char buf[1024];
        ssize_t n = poll(&p, 1, 50) > 0 ? read(master, buf, sizeof buf) : 0;
        if (n > 0) seen.append(buf, static_cast<std::size_t>(n));
    }
    ASSERT_NE(seen.find("続けます"), std::string::npos) << seen;
    ASSERT_EQ(write(master, "\x03", 1), 1);
    int status;
    seen += read_to_end(&status);
    EXPECT_EQ(child, -1) << "the run did not end: " << seen;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status << seen;
    EXPECT_EQ(read_whole(result), "+0"); // the first dispn only
}
