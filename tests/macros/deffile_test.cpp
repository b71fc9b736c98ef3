// The function-definition file: savex, loadx and dispx, their selectors, errors and bytes.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "macros/macros.h"
#include "macros/store.h"
#include "macros_test_support.h"
#include "platform/console.h"
#include "session/messages.h"
#include "session/session.h"
#include "support/test_support.h"

using Texts = std::vector<std::string>;

// The line break at the front belongs to the message: these three start on a new line, while the
// two after them have none. The tests compare whole outputs, so the difference matters.
static const std::string NOTHING_TO_SAVE = "\nｅｒｒｏｒ　セ－ブ対象の関数がない";
static const std::string BAD_MODE = "\nｅｒｒｏｒ　a/w（追加/上書き)オプションの誤り";
static const std::string CANNOT_OPEN = "\nｅｒｒｏｒ　指定のファイルがオ－プンできない";
static const std::string NOT_DEFINED = "ｅｒｒｏｒ　定義されてません";
static const std::string BAD_NUMBER = "ｅｒｒｏｒ　指定番号の誤り";
static const std::string DISPX_QUESTION =
    "\n ・・・続けて表示するときはスペ－ス、表示しないときはその他を入力してください";

// Gives closex_command the signature that run expects; the argument is dropped.
static Status closex_with_arg(const char*) {
    return closex_command();
}
static Status dispx_with_arg(const char*) {
    return dispx_command();
}

// Each test works in a fresh directory of its own.
class DefinitionFile : public testing::Test {
  protected:
    void SetUp() override {
        // The tests use plain relative file names, so the working directory must be the scratch
        // one before anything is written.
        ASSERT_TRUE(scratch.enter());
        std::memset(&session.functions, 0, sizeof session.functions);
        // The flag is a character: '0' for no file defined and '1' after a successful openx. The
        // zero bytes from memset are not the same value.
        session.functions.flag = '0';
    }
    // The output of a command with its status reported as the dispatcher reports it.
    std::string run(Status (*command)(const char*), const char* arg, Status* result = nullptr) {
        // report runs inside the capture, so an error message becomes part of the returned text
        // along with what the command itself printed.
        begin_capture();
        Status r = report(command(arg));
        if (result) *result = r;
        return end_capture();
    }
    ScratchDirectory scratch{"tavix-deffile"};
};

// The line savex prints for a function; n is the number in the chosen counting, not always the
// position in the store.
static std::string saved(int n, const std::string& text) {
    return "\n (" + std::to_string(n) + ") " + text;
}

TEST_F(DefinitionFile, SavexSelectors) {
    struct Case {
        const char* arg;
        std::string file;
        std::string shown;
    };
    // With a, b, c stored, "o 2" takes the two oldest and "n 2" the two newest, newest first and
    // numbered from there. "- 3" counts back from the newest and reaches a. An end beyond the
    // store is cut, as in "1 9", and an end below the start leaves just the start, so "3 1" saves
    // c.
    const Case cases[] = {
        {"all f.txt", "a\nb\nc\n", saved(1, "a") + saved(2, "b") + saved(3, "c")},
        {"a f.txt", "a\nb\nc\n", saved(1, "a") + saved(2, "b") + saved(3, "c")},
        {"  all   /w  f.txt", "a\nb\nc\n", saved(1, "a") + saved(2, "b") + saved(3, "c")},
        {"2 f.txt", "b\n", saved(2, "b")},
        {"2 2 f.txt", "b\n", saved(2, "b")},
        {"+ 2 3 f.txt", "b\nc\n", saved(2, "b") + saved(3, "c")},
        {"1 9 f.txt", "a\nb\nc\n", saved(1, "a") + saved(2, "b") + saved(3, "c")},
        {"3 1 f.txt", "c\n", saved(3, "c")},
        {"o 2 f.txt", "a\nb\n", saved(1, "a") + saved(2, "b")},
        {"n 2 f.txt", "c\nb\n", saved(1, "c") + saved(2, "b")},
        {"- 1 f.txt", "c\n", saved(1, "c")},
        {"- 3 f.txt", "a\n", saved(3, "a")},
        {"o3 f.txt", "a\nb\nc\n", saved(1, "a") + saved(2, "b") + saved(3, "c")},
    };
    for (const Case& c : cases) {
        fill_store({"a", "b", "c"});
        // Without a mode savex appends, so the file of the previous case would otherwise still be
        // in front of the new text.
        std::remove("f.txt");
        // Starts at a value no case expects, so a status that was not filled in fails the check.
        Status result = ST_COUNT;
        EXPECT_EQ(run(savex_command, c.arg, &result), c.shown) << c.arg;
        EXPECT_EQ(result, ST_OK) << c.arg;
        EXPECT_EQ(read_whole("f.txt"), c.file) << c.arg;
    }
}

TEST_F(DefinitionFile, SavexErrors) {
    struct Case {
        const char* arg;
        Status result;
        std::string shown;
    };
    // A count or number outside the store finds nothing: "o 4" is refused with three functions,
    // while the range "1 9" above is cut to fit. The mode letter must be a lower-case a or w. The
    // mode is judged before the file name, so "all /" is a mode error and "all /w" an open error.
    const Case cases[] = {
        {"o 4 x.txt", ST_NOTHING_TO_SAVE, NOTHING_TO_SAVE},
        {"0 x.txt", ST_NOTHING_TO_SAVE, NOTHING_TO_SAVE},
        {"x.txt", ST_NOTHING_TO_SAVE, NOTHING_TO_SAVE},
        {"n 4 x.txt", ST_NOTHING_TO_SAVE, NOTHING_TO_SAVE},
        {"- 0 x.txt", ST_NOTHING_TO_SAVE, NOTHING_TO_SAVE},
        {"all /x x.txt", ST_BAD_SAVE_MODE, BAD_MODE},
        {"2 /A x.txt", ST_BAD_SAVE_MODE, BAD_MODE},
        {"all /", ST_BAD_SAVE_MODE, BAD_MODE},
        {"all", ST_SAVE_FILE_FAILED, CANNOT_OPEN},
        {"all /w", ST_SAVE_FILE_FAILED, CANNOT_OPEN},
        {"all no/such/dir/f", ST_SAVE_FILE_FAILED, CANNOT_OPEN},
    };
    for (const Case& c : cases) {
        fill_store({"a", "b", "c"});
        Status result = ST_COUNT;
        EXPECT_EQ(run(savex_command, c.arg, &result), c.shown) << c.arg;
        EXPECT_EQ(result, c.result) << c.arg;
        // A refused command must not leave an empty x.txt behind, so the selector and mode have to
        // be checked before the file is opened.
        EXPECT_EQ(access("x.txt", F_OK), -1) << c.arg;
    }
    // With an empty store even "all" has nothing to save.
    store_clear();
    EXPECT_EQ(run(savex_command, "all x.txt"), NOTHING_TO_SAVE);
}

TEST_F(DefinitionFile, SavexAppendsOrOverwrites) {
    fill_store({"a", "b", "c"});
    run(savex_command, "all funcs.txt");
    // /w drops the three lines written before and leaves b alone.
    run(savex_command, "2 /w funcs.txt");
    EXPECT_EQ(read_whole("funcs.txt"), "b\n");
    run(savex_command, "+ 2 3 /a funcs.txt");
    EXPECT_EQ(read_whole("funcs.txt"), "b\nb\nc\n");
    // Without a mode the text goes to the end, as with /a: b, b, c becomes b, b, c, a.
    run(savex_command, "1 funcs.txt");
    EXPECT_EQ(read_whole("funcs.txt"), "b\nb\nc\na\n");
}

TEST_F(DefinitionFile, SavexFileNameEndsAtABlank) {
    // Blanks and bars inside a function are saved as they are; the blank that ends the file name
    // concerns the argument alone.
    fill_store({"x | disp"});
    run(savex_command, "all g.txt more words");
    EXPECT_EQ(read_whole("g.txt"), "x | disp\n");
}

TEST_F(DefinitionFile, OpenxAndClosex) {
    Status result = ST_COUNT;
    EXPECT_EQ(run(openx_command, " f1.txt", &result), "");
    EXPECT_EQ(result, ST_OK);
    EXPECT_EQ(session.functions.flag, '1');
    EXPECT_STREQ(session.functions.name, "f1.txt");
    // openx proves that the file can be opened but keeps no handle.
    EXPECT_EQ(session.functions.handle, nullptr);
    EXPECT_EQ(access("f1.txt", F_OK), 0); // created empty
    // A second openx is refused while the flag is '1', and the first name stays in place.
    EXPECT_EQ(run(openx_command, "f2.txt"), "ｅｒｒｏｒ　既に定義されています");
    EXPECT_STREQ(session.functions.name, "f1.txt");
    EXPECT_EQ(run(closex_with_arg, ""), "");
    EXPECT_EQ(session.functions.flag, '0');
    EXPECT_EQ(run(closex_with_arg, ""), NOT_DEFINED);
    // closex resets the flag but keeps the name, which dispx still uses afterwards.
    EXPECT_STREQ(session.functions.name, "f1.txt");
    EXPECT_EQ(run(openx_command, "f2.txt"), "");
    EXPECT_STREQ(session.functions.name, "f2.txt");
}

TEST_F(DefinitionFile, OpenxOfAFileThatCannotBeOpened) {
    EXPECT_EQ(run(openx_command, "no/such/dir/f"), "ｅｒｒｏｒ　定義できません");
    EXPECT_EQ(session.functions.flag, '0');
    // The name is stored even though the open failed; the flag alone tells that nothing is
    // defined.
    EXPECT_STREQ(session.functions.name, "no/such/dir/f");
    EXPECT_EQ(run(openx_command, ""), "ｅｒｒｏｒ　定義できません");
    EXPECT_EQ(run(dispx_with_arg, ""), NOT_DEFINED);
}

TEST_F(DefinitionFile, OpenxKeepsTheFirstWordWhole) {
    // Forty characters are more than the 31 checked below, so a name cut to that length would
    // create a different file.
    std::string name(40, 'n');
    EXPECT_EQ(run(openx_command, (name + " rest").c_str()), "");
    EXPECT_EQ(std::string(session.functions.name), name);
    EXPECT_EQ(access(name.c_str(), F_OK), 0);
    EXPECT_NE(access(std::string(31, 'n').c_str(), F_OK), 0);
}

TEST_F(DefinitionFile, StartUpNameIsTakenAsOpenxTakesIt) {
    // Called directly, as there is no command whose status could be reported; the flag shows the
    // outcome.
    open_function_file("start.txt");
    EXPECT_EQ(session.functions.flag, '1');
    EXPECT_EQ(session.functions.handle, nullptr);
    // Clears the first definition, so the second call is judged by its path and not by a file
    // already defined.
    std::memset(&session.functions, 0, sizeof session.functions);
    session.functions.flag = '0';
    open_function_file("no/such/dir/f");
    EXPECT_EQ(session.functions.flag, '0');
}

// The line dispx prints: file name, line number from 1, then the text without its line break.
static std::string listed(const char* file, int n, const std::string& text) {
    return std::string("\n") + file + "(" + std::to_string(n) + "):" + text;
}

TEST_F(DefinitionFile, DispxReadsLfAndCrLfAndALastLineWithoutBreak) {
    // Four lines in all: the carriage return is dropped, the empty third line keeps its number,
    // and the last one counts without a break.
    write_whole("d.txt", "one\r\ntwo | disp\n\nlast");
    run(openx_command, "d.txt");
    EXPECT_EQ(run(dispx_with_arg, ""), listed("d.txt", 1, "one") +
                                           listed("d.txt", 2, "two | disp") +
                                           listed("d.txt", 3, "") + listed("d.txt", 4, "last"));
    EXPECT_EQ(read_whole("d.txt"), "one\r\ntwo | disp\n\nlast"); // never changed
}

TEST_F(DefinitionFile, DispxOfAnEmptyFileShowsNothing) {
    // openx creates the file, so dispx finds one with no lines, which is a success with no output.
    run(openx_command, "e.txt");
    Status result = ST_COUNT;
    EXPECT_EQ(run(dispx_with_arg, "", &result), "");
    EXPECT_EQ(result, ST_OK);
}

TEST_F(DefinitionFile, DispxUsesTheNameAlsoAfterClosex) {
    write_whole("d.txt", "x\n");
    run(openx_command, "d.txt");
    closex_command();
    EXPECT_EQ(run(dispx_with_arg, ""), listed("d.txt", 1, "x"));
}

// Builds line1 to lineN, each with a line break, so that a listed line can be matched to its
// number.
static std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line" + std::to_string(i) + "\n";
    return text;
}

TEST_F(DefinitionFile, DispxOf45LinesAsksAfterLines20And40) {
    write_whole("l.txt", numbered_lines(45));
    run(openx_command, "l.txt");
    struct Case {
        const char* keys;
        int lines_shown;
        int questions;
    };
    // A blank goes on to the next 20 lines and another key ends the listing. Two blanks show all
    // 45 lines; " x" goes on at 20 and ends at 40. The end of input counts as a refusal, so the
    // listing cannot hang.
    const Case cases[] = {{"  ", 45, 2}, {" x", 40, 2}, {"x", 20, 1}, {"\r", 20, 1}, {"", 20, 1}};
    for (const Case& c : cases) {
        std::string expected;
        for (int i = 1; i <= c.lines_shown; ++i) {
            expected += listed("l.txt", i, "line" + std::to_string(i));
            // The question is printed before the key is read, so it also appears where the listing
            // ends.
            if (i % 20 == 0) expected += DISPX_QUESTION;
        }
        feed_keys(c.keys);
        EXPECT_EQ(run(dispx_with_arg, ""), expected) << c.keys;
    }
}

TEST_F(DefinitionFile, LinesLongerThanTheBufferAreCutNotSpilled) {
    std::string longer(600, 'q');
    write_whole("long.txt", longer + "\nshort\n");
    run(openx_command, "long.txt");
    EXPECT_EQ(run(dispx_with_arg, ""),
              listed("long.txt", 1, std::string(511, 'q')) + listed("long.txt", 2, "short"));
    fill_store({"a"});
    // loadx must count lines as dispx does, so the overlong line is still one line and "short" is
    // number 2.
    EXPECT_EQ(run(loadx_command, "2"), "\n(2):short");
    EXPECT_EQ(run(loadx_command, ""), ""); // the first line does not fit a function: load ends
    EXPECT_EQ(stored_functions(), (Texts{"a", "short"}));
}

// A NUL byte would cut a function short and the marks 0xFE, 0xFF would break the store:
// loadx stops at such a line and says which it was; the lines before it stay loaded.
TEST_F(DefinitionFile, LoadxRefusesALineWithAByteNoFunctionMayHold) {
    // The explicit lengths keep the NUL bytes, since a string made from a plain literal ends at
    // the first one. The split literal stops the digit 2 from joining the escape before it.
    const std::string bad_lines[] = {std::string("1+\0"
                                                 "2",
                                                 4),
                                     std::string(1, '\0'), "q\xFEr", "\xFF",
                                     std::string("\xFE\0", 2)};
    const std::string refused = "\nｅｒｒｏｒ　2行目に関数に使えないバイトがあります";
    for (const std::string& bad_line : bad_lines) {
        write_whole("bad.txt", "p\n" + bad_line + "\ns\n");
        // Drops the definition from the previous round; otherwise openx would be refused as
        // already defined.
        std::memset(&session.functions, 0, sizeof session.functions);
        run(openx_command, "bad.txt");
        fill_store({"a"});
        EXPECT_EQ(run(loadx_command, ""), "\n(1):p" + refused);
        EXPECT_EQ(stored_functions(), (Texts{"a", "p"}));
        // The range starts at the bad line, so nothing is inserted.
        EXPECT_EQ(run(loadx_command, "/1 2 3"), refused);
        EXPECT_EQ(stored_functions(), (Texts{"a", "p"}));
        EXPECT_EQ(run(loadx_command, "3"), "\n(3):s");
        EXPECT_EQ(stored_functions(), (Texts{"a", "p", "s"}));
    }
}

TEST_F(DefinitionFile, DispxShowsANulByte) {
    // Eleven bytes make three lines, the last without a break; the length is given because the
    // text holds NUL bytes.
    write_whole("nul.txt", std::string("1+\0"
                                       "2\n\0\nx\0\0y",
                                       11));
    run(openx_command, "nul.txt");
    EXPECT_EQ(run(dispx_with_arg, ""), listed("nul.txt", 1, "1+^@2") + listed("nul.txt", 2, "^@") +
                                           listed("nul.txt", 3, "x^@^@y"));
}

TEST_F(DefinitionFile, LoadxChoices) {
    struct Case {
        const char* arg;
        Texts after;
        std::string shown;
    };
    const Case cases[] = {
        {"", {"a", "b", "x", "y", "z"}, "\n(1):x\n(2):y\n(3):z"},
        {"/2 2 3", {"a", "y", "z", "b"}, "\n(2):y\n(3):z"},
        {"  /1  ", {"x", "y", "z", "a", "b"}, "\n(1):x\n(2):y\n(3):z"},
        {"/", {"a", "b", "x", "y", "z"}, "\n(1):x\n(2):y\n(3):z"},
        {"3", {"a", "b", "z"}, "\n(3):z"},
        {"2 9", {"a", "b", "y", "z"}, "\n(2):y\n(3):z"},
        {"0 2", {"a", "b", "x", "y"}, "\n(1):x\n(2):y"},
        {"3 2", {"a", "b"}, ""},
        {"4", {"a", "b"}, ""},
        {"1 1 | dispc", {"a", "b", "x"}, "\n(1):x"},
        {"/9 1", {"a", "b", "x"}, "\n(1):x"},
        {"x", {"a", "b"}, BAD_NUMBER},
        {"1 | dispc", {"a", "b"}, BAD_NUMBER},
        {"| dispc", {"a", "b"}, BAD_NUMBER},
        {"/x", {"a", "b"}, BAD_NUMBER},
        {"/ 2", {"a", "b"}, BAD_NUMBER},
        {"1 x", {"a", "b"}, BAD_NUMBER},
    };
    write_whole("xyz.txt", "x\ny\nz\n");
    run(openx_command, "xyz.txt");
    for (const Case& c : cases) {
        // Each case starts from a, b again, as the previous one may have added functions.
        fill_store({"a", "b"});
        EXPECT_EQ(run(loadx_command, c.arg), c.shown) << c.arg;
        EXPECT_EQ(stored_functions(), c.after) << c.arg;
    }
}

TEST_F(DefinitionFile, LoadxOfALastLineWithoutBreakAndCrLf) {
    write_whole("n.txt", "p\r\nq | disp\r\nr");
    run(openx_command, "n.txt");
    store_clear();
    EXPECT_EQ(run(loadx_command, ""), "\n(1):p\n(2):q | disp\n(3):r");
    EXPECT_EQ(stored_functions(), (Texts{"p", "q | disp", "r"}));
    // The last line can be picked by its number although no line break ends it.
    EXPECT_EQ(run(loadx_command, "3"), "\n(3):r");
}

TEST_F(DefinitionFile, LoadxStopsAtAFullStore) {
    store_clear();
    for (int i = 0; i < 21; ++i)
        ASSERT_EQ(store_define(std::string(124, 'a' + i).c_str()), STORE_OK);
    // The sizes are chosen to leave exactly 4 bytes: "12" still fits, "3" no longer does.
    ASSERT_EQ(store_define(std::string(84, 'z').c_str()), STORE_OK); // 4 bytes left
    write_whole("full.txt", "12\n3\n45\n");
    run(openx_command, "full.txt");
    EXPECT_EQ(run(loadx_command, ""), "\n(1):12");
    // 22 functions were stored before and one was loaded. The load ends without a message, and 45
    // is not tried once 3 has failed.
    EXPECT_EQ(store_count(), 23);
    // Index -1 fetches the newest function.
    EXPECT_STREQ(store_fetch(-1), "12");
}

TEST_F(DefinitionFile, LoadxWithoutAFile) {
    fill_store({"a"});
    EXPECT_EQ(run(loadx_command, ""), NOT_DEFINED);
    run(openx_command, "gone.txt");
    // The flag still says defined, so the failure comes from opening the file and gives the same
    // message.
    std::remove("gone.txt");
    EXPECT_EQ(run(loadx_command, "1"), NOT_DEFINED);
    EXPECT_EQ(stored_functions(), Texts{"a"});
}

TEST_F(DefinitionFile, SavedFunctionsComeBackTheSame) {
    // Covers what a line-based file could lose: an empty function, quotes with multi-byte text,
    // and blanks at both ends.
    const Texts texts = {"x = sin(x) + cos(y)", "1 | put a | gtz a", "", "\"関数\" | cr",
                         "  spaced  "};
    fill_store(texts);
    run(savex_command, "all /w round.txt");
    store_clear();
    run(openx_command, "round.txt");
    run(loadx_command, "");
    EXPECT_EQ(stored_functions(), texts);
}

// /proc/self/mem is a regular file whose every read fails: it is no empty file.
TEST_F(DefinitionFile, AFileThatCannotBeReadIsToldAndLoadsNothing) {
    const std::string told = "\nｅｒｒｏｒ　ファイルを読み込めません  /proc/self/mem";
    // The name is set directly, without openx, so the flag stays '0'; dispx and loadx go by the
    // name.
    std::strcpy(session.functions.name, "/proc/self/mem");
    fill_store({"a", "b"});
    EXPECT_EQ(run(dispx_with_arg, ""), told);
    EXPECT_EQ(run(loadx_command, ""), told);
    EXPECT_EQ(run(loadx_command, "/1 2 3"), told);
    // A failed read leaves the store as it was, also for the insert form with /1.
    EXPECT_EQ(stored_functions(), (Texts{"a", "b"}));
}

static Texts numbered_lines(const std::string& stem, int count) {
    Texts lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(stem + " " + std::to_string(i) + std::string(30, '+') + "1");
    return lines;
}

static std::string file_of(const Texts& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// savex /w whose write fails (past the size limit of the process, as on a full disk) says
// so and leaves the old file whole: a file cut short would load as other functions.
TEST_F(DefinitionFile, SavexOverwritingKeepsTheOldFileWhenTheWriteFails) {
    const std::string old_text = file_of(numbered_lines("old", 40));
    write_whole("funcs.txt", old_text);
    int shown[2]; // the console, through a pipe, which the size limit does not apply to
    ASSERT_EQ(pipe(shown), 0);
    pid_t pid = fork();
    if (pid == 0) {
        fill_store(numbered_lines("new", 40));
        dup2(shown[1], STDOUT_FILENO);
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        Status result = report(savex_command("all /w funcs.txt"));
        con_flush();
        _exit(result == ST_REPORTED ? 0 : 1);
    }
    close(shown[1]);
    std::string out;
    char chunk[4096];
    for (ssize_t n; (n = read(shown[0], chunk, sizeof chunk)) > 0;)
        out.append(chunk, static_cast<std::size_t>(n));
    close(shown[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string told = "\nｅｒｒｏｒ　ファイルに書き込めません  funcs.txt";
    EXPECT_EQ(out.substr(out.size() < told.size() ? 0 : out.size() - told.size()), told);
    EXPECT_EQ(read_whole("funcs.txt"), old_text);
    EXPECT_EQ(names_in("."), Texts{"funcs.txt"}) << "a temporary left behind";
}

// The new file keeps the old one's mode; through a link the target is written and the link
// stays; a device is written where it is.
TEST_F(DefinitionFile, SavexOverwritingKeepsTheModeAndTheLink) {
    fill_store({"a", "b"});
    write_whole("f.txt", "old\n");
    chmod("f.txt", 0640);
    ASSERT_EQ(symlink("f.txt", "link"), 0);
    for (const char* name : {"f.txt", "link"}) {
        Status result = ST_COUNT;
        run(savex_command, (std::string("all /w ") + name).c_str(), &result);
        EXPECT_EQ(result, ST_OK) << name;
        EXPECT_EQ(read_whole("f.txt"), "a\nb\n") << name;
        struct stat info;
        ASSERT_EQ(stat("f.txt", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << name;
        ASSERT_EQ(lstat("link", &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
        write_whole("f.txt", "old\n");
    }
    if (mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0) return; // needs root
    Status result = ST_COUNT;
    run(savex_command, "all /w null", &result);
    EXPECT_EQ(result, ST_OK);
    struct stat info;
    ASSERT_EQ(lstat("null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}
