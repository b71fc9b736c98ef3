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
     "tavix: 3: 終了するには end を入力してください\ntavix: 5: ｅｒｒｏｒ　メモリ番号の誤り\n",
     1},
    {"a dialogue takes its answer from the script's next line",
     {"-f", "s.txt"},
     "",
     "scale\n1\n1/3\n+\n",
     HYPHENS57 + SCALE_QUESTION + " 計算精度 = 8" + HYPHENS57 + "\n+0.33333333\n",
     "tavix: 4: **** command error *****\n",
     1},
    {"pause takes the script's next line as its answer",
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
    {"-p: no sign, no zeros after the last digit, no point for an integer, d.ddde+N",
     {"-p",
      "-e",
      "2^10",
      "-e",
      "7*6",
      "-e",
      "1/4",
      "-e",
      "-1/8",
      "-e",
      "10^80",
      "-e",
      "1-1",
      "-e",
      "0-10^-70",
      "-e",
      "0-1/10^60",
      "-e",
      "1/3 | put a | disp a",
      "-e",
      "dispn"},
     "",
     "",
     "1024\n42\n0.25\n-0.125\n1e+80\n0\n0\n-0." + std::string(59, '0') + "1\nﾒﾓﾘ(a) = 0." +
         std::string(64, '3') + "\n0." + std::string(64, '3') + "\n",
     "",
     0},
    {"-p with the exponential form's digits: 2^100 at dispsize 16",
     {"-p", "--dispsize=16", "-e", "2^100", "-e", "0-2^100/3"},
     "",
     "",
     "1.267650600228229e+30\n-4.225502000760764e+29\n",
     "",
     0},
    {"--scale, --dispsize and --memsize at start, as their dialogues take them",
     {"--scale", "1", "--dispsize", "10", "--memsize=200", "-e", "1/3", "-e", "2^60", "-e",
      "disp 130", "-e", "disp 129"},
     "",
     "",
     "+0.33333333\n+.1152921504606846e+19\n",
     "tavix: 3: ｅｒｒｏｒ　メモリ番号の誤り\ntavix: 4: ｅｒｒｏｒ　値が設定されてない\n",
     1},
    {"--scale refused: nothing runs",
     {"--scale", "51", "-e", "1"},
     "",
     "",
     "",
     "tavix: --scale takes 0 to 50, not '51' (try tavix --help)\n",
     2},
    {"--scale refuses a fraction",
     {"--scale=1.5", "-e", "1"},
     "",
     "",
     "",
     "tavix: --scale takes 0 to 50, not '1.5' (try tavix --help)\n",
     2},
    {"--dispsize refused",
     {"--dispsize", "9", "-e", "1"},
     "",
     "",
     "",
     "tavix: --dispsize takes 10 to 464, not '9' (try tavix --help)\n",
     2},
    {"--memsize refused where the table cannot be laid out",
     {"--memsize", "512", "-e", "1"},
     "",
     "",
     "",
     "tavix: --memsize takes 10 to 509, not '512' (try tavix --help)\n",
     2},
    {"a refused scale answer fails its line; the setting stays and the next line runs",
     {"-e", "scale", "-e", "99", "-e", "1/3"},
     "",
     "",
     HYPHENS57 + SCALE_QUESTION + " 計算精度 = 64" + HYPHENS57 + "\n" +
         fixed("0", 64, std::string(64, '3')) + "\n",
     "tavix: 2: ｅｒｒｏｒ　scale の答えの誤り（0 から 50 の整数、計算精度は元のまま）\n",
     1},
    {"a refused dispsize answer",
     {"-e", "dispsize", "-e", "9", "-e", "5"},
     "",
     "",
     HYPHENS57 + "\n 最大表示桁数を８の倍数で指定してください－＞  表示桁数 = 72" + HYPHENS57 +
         "\n" + fixed("5") + "\n",
     "tavix: 2: ｅｒｒｏｒ　dispsize の答えの誤り（10 から 464 の整数、表示桁数は元のまま）\n",
     1},
    {"clear without its word: the memories stay",
     {"-e", "5 | put a", "-e", "clear", "-e", "1+1", "-e", "disp a"},
     "",
     "",
     HYPHENS57 + "\n 内部のメモリテーブルをすべてクリアします" +
         "\n クリアしてよい場合は再度'clear'をキーインして下さい\n －＞" + HYPHENS57 +
         "\nﾒﾓﾘ(a) = " + fixed("5") + "\n",
     "tavix: 3: ｅｒｒｏｒ　clear の答えが'clear'でない（メモリテーブルは元のまま）\n",
     1},
    {"memsize refused after go: the table stays",
     {"-e", "memsize", "-e", "go", "-e", "600", "-e", "3"},
     "",
     "",
     HYPHENS57 + "\n 内部メモリの１変数あたりのワード長を変更します" +
         "\n 変更のため内部のメモリテーブルをすべてクリアします" +
         "\n クリアしてよい場合は'go'をキーインして下さい\n －＞" + std::string(56, '.') +
         "\n 内部メモリの１変数あたりのワード長を指定してください－＞" +
         "\n 計算精度 = 64 メモリサイズ = 100  メモリ個数 = 259\n" + fixed("3") + "\n",
     "tavix: 3: ｅｒｒｏｒ　memsize の答えの誤り（10 から 509、メモリテーブルは元のまま）\n",
     1},
    {"memsize without go",
     {"-e", "memsize", "-e", "no", "-e", "3"},
     "",
     "",
     HYPHENS57 + "\n 内部メモリの１変数あたりのワード長を変更します" +
         "\n 変更のため内部のメモリテーブルをすべてクリアします" +
         "\n クリアしてよい場合は'go'をキーインして下さい\n －＞" + std::string(56, '-') +
         "\n 計算精度 = 64 メモリサイズ = 100  メモリ個数 = 259\n" + fixed("3") + "\n",
     "tavix: 2: ｅｒｒｏｒ　memsize の答えが'go'でない（メモリテーブルは元のまま）\n",
     1},
    {"pause answered by lines: c goes on, each pause its own line",
     {"-e", "def pause", "-e", "exe 1", "-e", "c", "-e", "c", "-e", "8"},
     "",
     "",
     PLAN_RULE + "\n 関数(1) 回数-1 <pause>" +
         "\n -------------------- 繰返回数(1) --------------------" + PAUSE_QUESTION +
         "・・続けます" + PAUSE_QUESTION + "・・続けます\n" + fixed("8") + "\n",
     "",
     0},
    {"pause refuses a line other than c or x and stops the replay",
     {"-e", "def pause | 7", "-e", "exe 1", "-e", "cx", "-e", "8"},
     "",
     "",
     PLAN_RULE + "\n 関数(1) 回数-1 <pause | 7>" +
         "\n -------------------- 繰返回数(1) --------------------" + PAUSE_QUESTION +
         "・・中断します\n" + fixed("8") + "\n",
     "tavix: 3: ｅｒｒｏｒ　pause の答えの誤り（'c'か'x'、繰返しを中断します）\n",
     1},
    {"a result file that cannot be opened fails the script",
     {"-e", "dispn", "/nonexistent/r.txt"},
     "",
     "",
     "+0\n",
     "tavix: /nonexistent/r.txt: No such file or directory\n",
     1},
    {"a log file that cannot be opened, its name in its shown form",
     {"-e", "1", "r.txt", "/nonexistent/l\x01.log"},
     "",
     "",
     fixed("1") + "\n",
     "tavix: /nonexistent/l\\x01.log: No such file or directory\n",
     1},
    {"a piped session tells it too, and goes on with status 0",
     {"-q", "/nonexistent/r.txt"},
     "1\n",
     "",
     "\n[コマンド]数 値 ＝ " + fixed("1") + "\n[コマンド]",
     "tavix: /nonexistent/r.txt: No such file or directory\n",
     0},
    {"a byte-order mark at the head of a -f file is skipped",
     {"-f", "s.txt"},
     "",
     "\xEF\xBB\xBF"
     "1+1\n",
     fixed("2") + "\n",
     "",
     0},
    {"a byte-order mark at the head of a -f file joined to others",
     {"-e", "3", "-f", "s.txt"},
     "",
     "\xEF\xBB\xBF"
     "1+1\n",
     fixed("3") + "\n" + fixed("2") + "\n",
     "",
     0},
    {"a byte-order mark at the head of piped standard input for -f -",
     {"-f", "-"},
     "\xEF\xBB\xBF"
     "2+2\n",
     "",
     fixed("4") + "\n",
     "",
     0},
    {"quit, exit and q: the error, then how to leave",
     {"-e", "quit", "-e", "exit", "-e", "q", "-e", "quit1", "-e", "1"},
     "",
     "",
     fixed("1") + "\n",
     "tavix: 1: **** command error *****\ntavix: 1: 終了するには end を入力してください\n"
     "tavix: 2: **** command error *****\ntavix: 2: 終了するには end を入力してください\n"
     "tavix: 3: **** data error *****\ntavix: 3: 終了するには end を入力してください\n"
     "tavix: 4: **** command error *****\n",
     1},
    {"literals: a leading point, an exponent, the display's own form; too large an exponent",
     {"-p", "-e", ".5", "-e", "1.5e-3", "-e", "+.31415926535897932384e+1", "-e", "2E3*1e-1", "-e",
      "1e999999", "-e", "2e"},
     "",
     "",
     "0.5\n0.0015\n3.1415926535897932384\n200\n",
     "tavix: 5: **** data error *****\ntavix: 6: **** command error *****\n",
     1},
    {"bundled short options and a line joined to -e",
     {"-qpe1+1", "-e2*3"},
     "",
     "",
     "2\n6\n",
     "",
     0},
    {"-f of a missing file whose name holds a control byte: the name in its shown form",
     {"-f", "missing\x1b[2J.txt"},
     "",
     "",
     "",
     "tavix: missing\\x1b[2J.txt: No such file or directory\n",
     2},
    {"-f of a file whose name holds control characters: shown, not sent",
     {"-f", "a\x1b]0;X\x07\xc2\x9b"
            "2J"},
     "",
     "",
     "",
     "tavix: a\\x1b]0;X\\x07\\xc2\\x9b2J: No such file or directory\n",
     2},
    {"a quoted text shows its control characters as every text from outside does",
     {"-e", "'a\x1b]0;X\x07\tb\xc2\x9b"
            "2J"},
     "",
     "",
     "a^[]0;X^G^Ib\\x9b2J\n",
     "",
     0},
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
// The files are the user's own: a quoted text goes into them with its bytes, while the
// console shows its escape.
TEST(ScriptMode, TheFilesKeepTheLinesTheLabelsAndTheBytes) {
    ScratchDirectory scratch("script");
    TavixRun how;
    how.args = "-e '2+2' -e 'dispn' -e \"'a$(printf '\\033')[2Jb\" r.txt l.log";
    how.errors = "errors.txt";
    ASSERT_EQ(run_tavix(TAVIX_PATH, scratch.path(), "", how), 0);
    EXPECT_EQ(scratch.read("console.out"), fixed("4") + "\n" + fixed("4") + "\na^[[2Jb\n");
    EXPECT_EQ(scratch.read("r.txt"), fixed("4") + "a\x1b[2Jb");
    std::string log = scratch.read("l.log");
    EXPECT_NE(log.find("-2+2\n数 値 ＝ " + fixed("4")), std::string::npos) << log;
    EXPECT_NE(log.find("-dispn"), std::string::npos) << log;
    EXPECT_NE(log.find("-'a\x1b[2Jb"), std::string::npos) << log;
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

// Key waits whose key is thrown away (the help pages, the 20-value pages, the storage
// listing) take nothing of the script: the lines after them run as commands.
TEST(ScriptMode, KeyWaitsWhoseKeyIsThrownAwayTakeNoInput) {
    std::string twenty_one;
    for (char m = 'a'; m <= 'u'; ++m)
        twenty_one += std::string("1 | put ") + m + "\n";
    const struct {
        const char* name;
        std::string script;
        std::string shown; // what the output holds before the lines after
    } waits[] = {
        {"help", "help\n", ""},
        {"memoryaddress", "memoryaddress\n", " cstacksize=  800"},
        {"disp of 21 memories", twenty_one + "disp a u\n", "ﾒﾓﾘ(u) = " + fixed("1")},
        {"dispx of a file of 25 lines, listed whole", "openx defs.txt\ndispx\n",
         "defs.txt(25):25+1"},
    };
    for (const auto& w : waits) {
        ScratchDirectory scratch("script");
        scratch.write("s.txt", w.script + "1+1\n2+2\n");
        std::string definitions;
        for (int i = 1; i <= 25; ++i)
            definitions += std::to_string(i) + "+1\n";
        scratch.write("defs.txt", definitions);
        TavixRun how;
        how.args = "-f s.txt";
        how.errors = "errors.txt";
        EXPECT_EQ(run_tavix(TAVIX_PATH, scratch.path(), "", how), 0) << w.name;
        const std::string out = scratch.read("console.out");
        const std::string tail = fixed("2") + "\n" + fixed("4") + "\n";
        ASSERT_GE(out.size(), tail.size()) << w.name;
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << w.name;
        EXPECT_EQ(scratch.read("errors.txt"), "") << w.name;
        EXPECT_NE(out.find(w.shown), std::string::npos) << w.name;
    }
}

// -p changes the console's form only: the result file and the log keep theirs.
TEST(ScriptMode, PlainLeavesTheFilesInTheirForm) {
    ScratchDirectory scratch("script");
    TavixRun how;
    how.args = "-p -e '2+2' -e 'dispn' r.txt l.log";
    how.errors = "errors.txt";
    ASSERT_EQ(run_tavix(TAVIX_PATH, scratch.path(), "", how), 0);
    EXPECT_EQ(scratch.read("console.out"), "4\n4\n");
    EXPECT_EQ(scratch.read("r.txt"), fixed("4"));
    EXPECT_NE(scratch.read("l.log").find("数 値 ＝ " + fixed("4")), std::string::npos);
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
