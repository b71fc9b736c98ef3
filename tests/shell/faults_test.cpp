// Faults a user meets, met by the real tavix: a corrupt or cut constants file, a log file on
// a full disk, files removed while open, SIGTERM and SIGHUP, input that ends in the middle of
// a dialogue, a key wait or an ins block, and a definition file with overlong lines and bytes
// that are not text. None may crash it, hang it, lose what was written or give a wrong value.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

static const char BAD_CONSTANTS_NOTICE[] = "定数ファイル renopnum.cn2 が壊れているか不完全です";
static const char NO_CONSTANTS_NOTICE[] = "定数ファイル renopnum.cn2 が見つかりません";
static const char VALUE_LABEL[] = "数 値 ＝ ";
static const char DATA_ERROR[] = "**** data error *****";
static const char WRITE_FAILED[] = "ｅｒｒｏｒ　ファイルに書き込めません";

static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

class Faults : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"tavix_faults"};
    const std::string dir = scratch.path();
    // Runs tavix on the input with a time limit; the exit status (124 for a hang), the
    // console output in *output.
    int run(const std::string& input, const std::string& args, std::string* output,
            const std::string& before = "") {
        int status = run_tavix(program, dir, input, {args, before, "timeout 20", "errors.out"});
        *output = scratch.read("console.out");
        return status;
    }
    // The constants file of the scratch directory is then the only one the run finds: a
    // damaged one is not passed over for the one beside the built tavix.
    void run_a_copy_beside_the_constants() {
        program = dir + "tavix";
        ASSERT_EQ(std::system(("cp '" TAVIX_PATH "' '" + program + "'").c_str()), 0);
    }
    std::string program = TAVIX_PATH;
    std::string file(const std::string& name) { return scratch.read(name); }
};

// --- the constants file ----------------------------------------------------------------------

// Significant digits of bc -l for each expression.
static std::vector<std::string> bc_digits(const std::vector<std::string>& expressions) {
    std::string program = "scale=120\n";
    for (const std::string& e : expressions)
        program += e + "\n";
    // one file per process: ctest runs the cases of this file side by side
    std::string path = ::testing::TempDir() + "tavix_faults_bc_" + std::to_string(getpid()) + ".in";
    write_whole(path, program);
    std::FILE* p = popen(("BC_LINE_LENGTH=0 bc -l < '" + path + "'").c_str(), "r");
    std::vector<std::string> out;
    char line[1024];
    while (p != nullptr && std::fgets(line, sizeof line, p) != nullptr) {
        std::string digits;
        for (const char* c = line; *c != '\0'; c++)
            if (*c >= '0' && *c <= '9') digits += *c;
        out.push_back(digits.substr(digits.find_first_not_of('0')));
    }
    if (p != nullptr) pclose(p);
    std::remove(path.c_str());
    return out;
}

// The significant digits of a displayed value, fixed or exponential.
static std::string shown_digits(const std::string& value) {
    std::string digits;
    for (char c : value) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9') digits += c;
    }
    size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "" : digits.substr(first);
}

static const std::string CONSTANTS_INPUT =
    "pai\nlog(3)\natan(1.5)\nsin(1)\nexp(1.7)\n"
    "scale\n50\npai\nlog(3)\natan(1.5)\nsin(1)\nexp(1.7)\n"
    "scale\n20\npai\nlog(3)\natan(1.5)\nsin(1)\nexp(1.7)\nend\n";
static const std::vector<std::string> CONSTANTS_EXPRESSIONS = {"4*a(1)", "l(3)", "a(1.5)", "s(1)",
                                                               "e(1.7)"};

// Every value shown is either a data error or right to its 60th significant digit.
static void expect_no_wrong_value(const std::string& output, const std::string& what) {
    static const std::vector<std::string> truth = bc_digits(CONSTANTS_EXPRESSIONS);
    ASSERT_EQ(truth.size(), CONSTANTS_EXPRESSIONS.size());
    size_t at = 0;
    int k = 0;
    for (size_t p = output.find("[コマンド]", at); p != std::string::npos;
         p = output.find("[コマンド]", at)) {
        at = p + 1;
        size_t end = output.find('\n', p);
        std::string line = output.substr(p, end == std::string::npos ? end : end - p);
        size_t label = line.find(VALUE_LABEL);
        if (line.find(DATA_ERROR) != std::string::npos) {
            k++;
        } else if (label != std::string::npos) {
            std::string digits = shown_digits(line.substr(label + sizeof VALUE_LABEL - 1));
            EXPECT_EQ(digits.substr(0, 60), truth[k % truth.size()].substr(0, 60))
                << what << ": value " << k;
            k++;
        }
    }
    EXPECT_EQ(k, 15) << what;
}

static std::string built_constants() {
    return read_whole(TAVIX_CONSTANTS);
}

TEST_F(Faults, AnIntactConstantsFileGivesRightValuesAndNoNotice) {
    run_a_copy_beside_the_constants();
    write_whole(dir + "renopnum.cn2", built_constants());
    std::string output;
    ASSERT_EQ(run(CONSTANTS_INPUT, "", &output), 0);
    EXPECT_EQ(count_of(output, BAD_CONSTANTS_NOTICE), 0);
    EXPECT_EQ(count_of(output, DATA_ERROR), 0);
    expect_no_wrong_value(output, "intact");
}

TEST_F(Faults, ACutConstantsFileIsNoticedAtStartUpAndGivesNoWrongValue) {
    run_a_copy_beside_the_constants();
    const std::string whole = built_constants();
    for (size_t length : {size_t(0), size_t(1), size_t(5), size_t(204), size_t(300), size_t(611),
                          whole.size() - 1}) {
        write_whole(dir + "renopnum.cn2", whole.substr(0, length));
        std::string output;
        ASSERT_EQ(run(CONSTANTS_INPUT, "", &output), 0) << length;
        EXPECT_EQ(count_of(output, BAD_CONSTANTS_NOTICE), 1) << length;
        EXPECT_EQ(count_of(output, NO_CONSTANTS_NOTICE), 0) << length; // found, and refused
        EXPECT_GT(count_of(output, DATA_ERROR), 0) << length;
        expect_no_wrong_value(output, "cut to " + std::to_string(length));
    }
}

TEST_F(Faults, AChangedBitAnywhereInTheConstantsGivesNoWrongValue) {
    run_a_copy_beside_the_constants();
    const std::string whole = built_constants();
    for (size_t byte = 0; byte < whole.size(); byte += 11) {
        std::string changed = whole;
        changed[byte] = static_cast<char>(changed[byte] ^ (1 << (byte % 8)));
        write_whole(dir + "renopnum.cn2", changed);
        std::string output;
        ASSERT_EQ(run(CONSTANTS_INPUT, "", &output), 0) << byte;
        expect_no_wrong_value(output, "bit changed in byte " + std::to_string(byte));
    }
}

TEST_F(Faults, ARecordOfGarbageIsNoticed) {
    run_a_copy_beside_the_constants();
    std::string garbage = built_constants();
    for (size_t i = 4; i < 100; i++)
        garbage[i] = static_cast<char>(i * 37);
    write_whole(dir + "renopnum.cn2", garbage);
    std::string output;
    ASSERT_EQ(run(CONSTANTS_INPUT, "", &output), 0);
    EXPECT_EQ(count_of(output, BAD_CONSTANTS_NOTICE), 1);
    expect_no_wrong_value(output, "garbage");
}

// A byte changed in the tail of pi's record, which 64 places do not reach: the record is
// refused when a precision needs it, and said so then, once.
TEST_F(Faults, ARecordDamagedBeyondTheStartPrecisionIsToldWhenNeededOnce) {
    run_a_copy_beside_the_constants();
    std::string damaged = built_constants();
    damaged[100] = static_cast<char>(damaged[100] ^ 0x10);
    write_whole(dir + "renopnum.cn2", damaged);
    std::string output;
    ASSERT_EQ(run("pai\nscale\n50\npai\nscale\n8\npai\nscale\n50\npai\nend\n", "", &output), 0);
    const std::string notice = "\n 定数ファイル renopnum.cn2 が壊れているか不完全です"
                               "（pai は使えません）";
    size_t told = output.find(notice);
    ASSERT_NE(told, std::string::npos) << output;
    EXPECT_EQ(count_of(output, notice), 1) << output;
    EXPECT_GT(told, output.find("計算精度 = 400")) << "nothing is told before: " << output;
    EXPECT_EQ(count_of(output, DATA_ERROR), 2) << output; // the two pai at 50 groups
    const std::string pai64 =
        "数 値 ＝ +3.1415926535897932384626433832795028841971693993751058209749445923";
    EXPECT_EQ(count_of(output, pai64), 2) << output;
}

// A damaged constants file in the current directory is told by its name and passed over for
// the next place of the search order, the one beside the executable.
TEST_F(Faults, ADamagedConstantsFileHereIsPassedOverForTheNextOne) {
    const std::string whole = built_constants();
    for (const std::string& damaged : {whole.substr(0, 300), std::string("garbage")}) {
        write_whole(dir + "renopnum.cn2", damaged);
        std::string output;
        ASSERT_EQ(run(CONSTANTS_INPUT, "", &output), 0);
        EXPECT_EQ(count_of(output, "\n 定数ファイル renopnum.cn2 が壊れているか不完全です"
                                   "（次の場所を探します）"),
                  1)
            << output;
        EXPECT_EQ(count_of(output, "（pai は使えません）"), 0) << output;
        EXPECT_EQ(count_of(output, DATA_ERROR), 0) << output;
        expect_no_wrong_value(output, "passed over");
    }
}

// --- a full disk -----------------------------------------------------------------------------

// A full disk, met as a log file already past the size limit the shell sets (ulimit -f
// counts blocks of 512 or 1024 bytes, below the 2 MB of the file either way).
TEST_F(Faults, ALogFileOnAFullDiskIsReportedOnceAndTheSessionGoesOn) {
    write_whole(dir + "full.log", std::string(2 << 20, 'x'));
    std::string output;
    ASSERT_EQ(run("1+1\n2+2\n3+3\nend\n", "result.txt full.log", &output, "ulimit -f 1024 && "), 0);
    EXPECT_EQ(count_of(output, WRITE_FAILED), 1);
    EXPECT_NE(output.find("+6.0000"), std::string::npos);
}

// --- signals ---------------------------------------------------------------------------------

// Starts tavix with a pipe as its standard input and output; waits until the output holds
// `until`.
struct Child {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

static Child start_child(const std::string& dir, const std::vector<std::string>& args) {
    int in[2], out[2];
    Child c;
    if (pipe(in) != 0 || pipe(out) != 0) return c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[1]);
        close(out[0]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> argv = {const_cast<char*>(TAVIX_PATH)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TAVIX_PATH, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    c.input = in[1];
    c.output = out[0];
    return c;
}

static bool wait_for_output(const Child& c, const std::string& until, std::string* seen) {
    char buf[4096];
    for (int i = 0; i < 200 && seen->find(until) == std::string::npos; i++) {
        struct pollfd p = {c.output, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(c.output, buf, sizeof buf);
        if (n <= 0) return false;
        seen->append(buf, static_cast<size_t>(n));
    }
    return seen->find(until) != std::string::npos;
}

struct SignalCase {
    int sig;
    const char* typed;   // after the lines that fill the files
    const char* waiting; // what the console shows when the signal is sent
};

TEST_F(Faults, SigtermAndSighupFlushAndCloseTheFiles) {
    const SignalCase cases[] = {
        {SIGTERM, "", "[コマンド]"}, // at the prompt
        {SIGHUP, "", "[コマンド]"},
        {SIGTERM, "def 2*3 | put b\nexe 1:1000 | 0\nc\n", "続けます"}, // during a replay
        {SIGHUP, "def 2*3 | put b\nexe 1:1000 | 0\nc\n", "続けます"},
        {SIGTERM, "scale\n", "指定してください"}, // in a dialogue
    };
    int k = 0;
    for (const SignalCase& c : cases) {
        std::string result = "result" + std::to_string(k) + ".txt";
        std::string log = "log" + std::to_string(k++) + ".txt";
        Child child = start_child(dir, {result, log});
        ASSERT_GT(child.pid, 0);
        const std::string typed = std::string("6*7\ndispn\n\"kept\n") + c.typed;
        ASSERT_EQ(write(child.input, typed.data(), typed.size()), ssize_t(typed.size()));
        std::string seen;
        EXPECT_TRUE(wait_for_output(child, "kept", &seen)) << seen;
        EXPECT_TRUE(wait_for_output(child, c.waiting, &seen)) << c.waiting;
        usleep(100000);
        kill(child.pid, c.sig);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
        close(child.input);
        close(child.output);
        EXPECT_NE(file(result).find("kept"), std::string::npos) << c.waiting;
        EXPECT_NE(file(result).find("+42"), std::string::npos) << c.waiting;
        EXPECT_NE(file(log).find("6*7"), std::string::npos) << c.waiting;
        EXPECT_NE(file(log).find("\"kept"), std::string::npos) << c.waiting;
    }
}

// The output pipe is more than half full, and tavix sleeps: nothing but the output can hold
// a script whose input is at hand.
static bool output_blocked(const Child& c) {
    int held = 0;
    int capacity = fcntl(c.output, F_GETPIPE_SZ);
    return ioctl(c.output, FIONREAD, &held) == 0 && held > capacity / 2 &&
           process_state(c.pid) == 'S';
}

// The status of the run once it has ended; false when it goes on.
static bool wait_for_end(pid_t pid, int* status) {
    for (int waited = 0; waited < TERMINAL_WAIT_MS; waited += 10) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    return false;
}

// Standard output is a pipe that nobody reads: a signal that ends the run still ends it, by
// that signal, with the result file and the log whole. In a script Ctrl-C does the same.
TEST_F(Faults, ASignalEndsARunWhoseOutputIsBlocked) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        const std::string result = "blocked" + std::to_string(sig) + ".txt";
        const std::string log = "blocked" + std::to_string(sig) + ".log";
        Child child = start_child(dir, {"-e", "6*7", "-e", "dispn", "-e", "def 2*3 | disp", "-e",
                                        "exe 1:1000 | 0", "-e", "c", result, log});
        ASSERT_GT(child.pid, 0);
        bool blocked = false;
        for (int waited = 0; !blocked && waited < TERMINAL_WAIT_MS; waited += 10) {
            blocked = output_blocked(child);
            if (!blocked) usleep(10000);
        }
        EXPECT_TRUE(blocked) << sig;
        kill(child.pid, sig);
        int status = 0;
        EXPECT_TRUE(wait_for_end(child.pid, &status)) << "still running after signal " << sig;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << ": " << status;
        close(child.input);
        close(child.output);
        EXPECT_EQ(file(result), "+42." + std::string(64, '0')) << sig;
        EXPECT_NE(file(log).find("-dispn"), std::string::npos) << sig;
    }
}

TEST_F(Faults, AFileRemovedWhileOpenIsReportedAndTheSessionGoesOn) {
    Child child = start_child(dir, {"result.txt", "log.txt"});
    ASSERT_GT(child.pid, 0);
    std::string seen;
    const std::string first = "\"before\n";
    ASSERT_EQ(write(child.input, first.data(), first.size()), ssize_t(first.size()));
    ASSERT_TRUE(wait_for_output(child, "before", &seen));
    ASSERT_EQ(unlink((dir + "log.txt").c_str()), 0);
    ASSERT_EQ(unlink((dir + "result.txt").c_str()), 0);
    const std::string rest = "\"after\n6*7\nend\n";
    ASSERT_EQ(write(child.input, rest.data(), rest.size()), ssize_t(rest.size()));
    close(child.input);
    EXPECT_TRUE(wait_for_output(child, "+42", &seen)) << seen;
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    close(child.output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(count_of(seen, std::string(WRITE_FAILED) + "  log.txt"), 1);
    EXPECT_EQ(count_of(seen, std::string(WRITE_FAILED) + "  result.txt"), 1);
}

// --- input that ends in the middle of something ------------------------------------------------

struct EndCase {
    const char* what;
    const char* input;
};

TEST_F(Faults, InputEndingAnywhereEndsTheRunAsEndDoes) {
    std::string forty_five_lines, thirty_functions;
    for (int i = 1; i <= 45; i++)
        forty_five_lines += std::to_string(i) + "+1\n";
    for (int i = 1; i <= 30; i++)
        thirty_functions += "def " + std::to_string(i) + "\n";
    write_whole(dir + "functions.txt", forty_five_lines);
    const std::string paging = thirty_functions + "dispc\n";
    const EndCase cases[] = {
        {"scale dialogue", "scale\n"},
        {"scale dialogue, no line break", "scale"},
        {"scale dialogue, refused answers", "scale\n99\nx\n"},
        {"memsize dialogue", "memsize\n"},
        {"dispsize dialogue", "dispsize\n"},
        {"clear dialogue", "clear\n"},
        {"help page wait", "help\n"},
        {"help of a command", "help exe\n"},
        {"dispc page wait", paging.c_str()},
        {"dispx page wait", "dispx\n"},
        {"exe plan pause", "def 1+1\nexe 1\n"},
        {"pause in a replay", "def pause | 2\nexe 1\nc\n"},
        {"ins block", "ins\n1+1\n2+2\n"},
        {"ins block, nothing in it", "ins\n"},
        {"rtv line editor", "def 1+1\nrtv 1\n"},
        {"edc line editor", "def 1+1\nedc 1\n"},
        {"edc line editor, keys half typed", "def 1+1\nedc 1\n\x1b["},
        {"a line without its break", "1+1"},
    };
    for (const EndCase& c : cases) {
        std::string output;
        EXPECT_EQ(
            run(std::string("\"first\n") + c.input, "result.txt log.txt functions.txt", &output), 0)
            << c.what;
        EXPECT_NE(file("log.txt").find("\"first"), std::string::npos) << c.what;
        EXPECT_NE(file("result.txt").find("first"), std::string::npos) << c.what;
        std::remove((dir + "log.txt").c_str());
        std::remove((dir + "result.txt").c_str());
    }
}

// --- an accumulator left unset ----------------------------------------------------------------

struct UnsetCase {
    const char* command;
    const char* message; // what the command says, or "" for nothing
};

TEST_F(Faults, AnAccumulatorLeftUnsetByAFailedExpressionIsNoOperand) {
    const UnsetCase cases[] = {
        {"add 2", "演算エラー ﾒﾓﾘ(2)"},       {"sub 2", "演算エラー ﾒﾓﾘ(2)"},
        {"mul 2", "演算エラー ﾒﾓﾘ(2)"},       {"div 2", "演算エラー ﾒﾓﾘ(2)"},
        {"power 2", "演算エラー ﾒﾓﾘ(2)"},     {"addacm 2", "演算エラー ﾒﾓﾘ(2)"},
        {"subacm 2", "演算エラー ﾒﾓﾘ(2)"},    {"mulacm 2", "演算エラー ﾒﾓﾘ(2)"},
        {"divacm 2", "演算エラー ﾒﾓﾘ(2)"},    {"poweracm 2", "演算エラー ﾒﾓﾘ(2)"},
        {"round 2", "値が設定されてない"},    {"rndup 1", "値が設定されてない"},
        {"rdw", "値が設定されてない"},        {"dispn", ""},
        {"openr r.txt | dispn | closer", ""},
    };
    for (const UnsetCase& c : cases) {
        std::string output;
        // memory 2 holds 0; "a - z" fails on the unset memories and leaves the accumulator unset
        ASSERT_EQ(run(std::string("put 2\na - z\n") + c.command + "\ndisp 2\nend\n", "", &output),
                  0)
            << c.command;
        if (c.message[0] != '\0') {
            EXPECT_NE(output.find(c.message), std::string::npos) << c.command;
        }
        EXPECT_NE(output.find("ﾒﾓﾘ(2) = +0\n"), std::string::npos) << c.command; // unchanged
    }
}

// --- the function-definition file ---------------------------------------------------------------

TEST_F(Faults, ADefinitionFileWithLongLinesAndBytesThatAreNotTextIsReadSafely) {
    std::string bytes = std::string(3000, '7') + "\n"; // longer than every buffer
    bytes += std::string(511, '1') + "\n" + std::string(512, '2') + "\n";
    bytes += std::string(124, '3') + "\n" + std::string(125, '4') + "\n";
    bytes += std::string("1+\0"
                         "2\n",
                         5);               // a NUL inside
    bytes += "\xff\xfe\x80\x81\x9f\xe0\n"; // neither UTF-8 nor Shift-JIS
    bytes += "\r\r\n\x1b[2J\x07\n";        // control bytes
    bytes += "5*5";                        // no break at the end
    write_whole(dir + "functions.txt", bytes);
    // A line the store refuses (too long, a NUL byte, or the store's own mark bytes 0xFE,
    // 0xFF) ends a load; the lines after it are loaded by naming them.
    const std::string input = "openx functions.txt\ndispx\nloadx\nloadx 4 4\nloadx 6 7\n"
                              "loadx 8 99\ndispc\nexe 4\nc\n!+0\nsavex all /w copy.txt\nend\n";
    for (const char* args : {"", "--encoding=sjis"}) {
        std::string output;
        ASSERT_EQ(run(input, args, &output), 0) << args;
        EXPECT_NE(output.find("+25.0000"), std::string::npos) << args; // the last line ran
        EXPECT_EQ(file("copy.txt"), std::string(124, '3') + "\n\r\n\x1b[2J\x07\n5*5\n") << args;
    }
}
