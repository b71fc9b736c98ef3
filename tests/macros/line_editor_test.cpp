// The line editor with keys from standard input: what it leaves in the buffer, what it
// draws, and what rtv and edc return and store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "macros/line_editor.h"
#include "macros/store.h"
#include "macros_test_support.h"
#include "platform/console.h"
#include "session/commands.h"

using Texts = std::vector<std::string>;

// The keys as a Linux terminal sends them.
static const std::string LEFT = "\x1b[D";
static const std::string RIGHT = "\x1b[C";
static const std::string DEL = "\x1b[3~";
static const std::string INS = "\x1b[2~";
static const std::string F7 = "\x1b[18~";
static const std::string F8 = "\x1b[19~";
static const std::string F9 = "\x1b[20~";
static const std::string F10 = "\x1b[21~";
static const std::string BS = "\x7f";
static const std::string CTRL_H = "\x08";
static const std::string CTRL_D = "\x04";
static const std::string CTRL_I = "\t";
static const std::string CTRL_L = "\x0c";
static const std::string ENTER = "\r";

static const std::string REFUSED = "\n ｅｒｒｏｒ コマンドの変更はできません";

static std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; i++)
        out += s;
    return out;
}

struct EditCase {
    std::string text;
    std::string keys;
    std::string edited;
    std::string drawn;
};

static void check_edits(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        char buffer[128];
        std::strcpy(buffer, c.text.c_str());
        feed_keys(c.keys);
        begin_capture();
        int length = line_edit(buffer, static_cast<int>(c.text.size()));
        EXPECT_EQ(end_capture(), c.drawn) << c.text << " / " << testing::PrintToString(c.keys);
        EXPECT_EQ(std::string(buffer), c.edited)
            << c.text << " / " << testing::PrintToString(c.keys);
        EXPECT_EQ(length, static_cast<int>(c.edited.size())) << c.text;
    }
}

TEST(LineEdit, CursorKeysDeleteAndTyping) {
    check_edits({
        {"ac", ENTER, "ac", ""},
        {"ac", "\n", "ac", ""},
        {"ac", "", "ac", ""}, // the end of input ends the edit as Enter does
        {"", "x" + ENTER, "x", "x"},
        {"ab", "c" + ENTER, "abc", "c"},
        // insert inside: the rest is drawn again and the cursor stepped back over it
        {"ac", LEFT + "b" + ENTER, "abc", "\bbc\b"},
        {"ace", LEFT + LEFT + "b" + ENTER, "abce", "\b\bbce\b\b"},
        // overwrite: one press of Insert, Ctrl-I or F8
        {"ac", LEFT + INS + "b" + ENTER, "ab", "\bb"},
        {"ac", LEFT + CTRL_I + "b" + ENTER, "ab", "\bb"},
        {"ac", LEFT + F8 + "b" + ENTER, "ab", "\bb"},
        {"ac", LEFT + CTRL_I + CTRL_I + "b" + ENTER, "abc", "\bbc\b"},
        {"ac", CTRL_I + "b" + ENTER, "acb", "b"}, // overwrite at the end appends
        {"ab", LEFT + LEFT + INS + "xyz" + ENTER, "xyz", "\b\bxyz"},
        // left: Left, Backspace (both bytes), Ctrl-H, F7; never past the start
        {"abc", LEFT + LEFT + LEFT + LEFT + ENTER, "abc", "\b\b\b"},
        {"abc", BS + CTRL_H + F7 + BS + ENTER, "abc", "\b\b\b"},
        // right: Right, Ctrl-L, F9; never past the end
        {"abc", LEFT + LEFT + RIGHT + CTRL_L + F9 + ENTER, "abc", "\b\bbc"},
        // delete: Delete, Ctrl-D, F10; nothing at the end
        {"abc", DEL + CTRL_D + F10 + ENTER, "abc", ""},
        {"abc", LEFT + LEFT + DEL + ENTER, "ac", "\b\bc \b\b"},
        {"abc", LEFT + LEFT + CTRL_D + ENTER, "ac", "\b\bc \b\b"},
        {"abc", LEFT + F10 + ENTER, "ab", "\b \b"},
        {"a", BS + DEL + ENTER, "", "\b \b"},
        {"abc", LEFT + LEFT + LEFT + DEL + DEL + DEL + DEL + ENTER, "", "\b\b\bbc \b\b\bc \b\b \b"},
    });
}

TEST(LineEdit, KeysWithoutAnActionAreIgnoredWhole) {
    const std::string ignored[] = {
        "\x01",      "\x1b[A",    "\x1b[B", "\x1b[H",     "\x1b[15~",   "\x1bOP",
        "\x1b[[A",   "\x1b[5;5~", "\x1bx",  "\xc3\xa9",   "\x1b[?1;2c", "\x1b[200~",
        "\x1b[1;5A", "\x80",      "\xff",   "\x1b\x1b[A",
    };
    for (const std::string& keys : ignored)
        check_edits({{"ab", keys + ENTER, "ab", ""}});
}

TEST(LineEdit, ModifiedArrowsAndLinuxConsoleKeysAct) {
    check_edits({
        {"abc", "\x1b[1;5D" + DEL + ENTER, "ab", "\b \b"},     // Ctrl-Left
        {"abc", "\x1bOD\x1bOD\x1bOC" + ENTER, "abc", "\b\bb"}, // application cursor mode
        {"abc", "\x1b[D\x1b[3;2~" + ENTER, "ab", "\b \b"},     // Shift-Delete
    });
}

// Two columns each, as "^" and a letter, and a C1 control four; the cursor steps over them.
TEST(LineEdit, ControlBytesOfTheTextAreShownAsCaretAndLetter) {
    check_edits({
        {"a\tb", LEFT + LEFT + RIGHT + DEL + ENTER, "a\t", "\b\b\b^I \b"},
        {"a\x1b[2Jb", LEFT + LEFT + LEFT + LEFT + LEFT + DEL + ENTER, "a[2Jb",
         "\b\b\b\b\b\b[2Jb  \b\b\b\b\b\b"},
        {"\x7f\x01", LEFT + "x" + ENTER, "\x7fx\x01", "\b\bx^A\b\b"},
        {"a\x1f"
         "b",
         LEFT + LEFT + "x" + ENTER,
         "ax\x1f"
         "b",
         "\b\b\bx^_b\b\b\b"},
        // a C1 control, four columns as "\x9b"; one step
        {"a\xc2\x9b"
         "b",
         LEFT + LEFT + DEL + ENTER, "ab", "\b\b\b\b\bb    \b\b\b\b\b"},
        {"\xc2\x9d", LEFT + "x" + ENTER, "x\xc2\x9d", "\b\b\b\bx\\x9d\b\b\b\b"},
    });
}

TEST(LineEdit, SeventyNineBytesAtMost) {
    const std::string full(LINE_EDIT_MAX, 'a');
    const std::string almost(LINE_EDIT_MAX - 1, 'a');
    check_edits({
        {almost, "b" + ENTER, almost + "b", "b"},
        {almost, "bc" + ENTER, almost + "b", "b"},
        {full, "b" + ENTER, full, ""},
        {full, LEFT + "b" + ENTER, full, "\b"},
        {full, CTRL_I + "b" + ENTER, full, ""},
        {full, LEFT + CTRL_I + "b" + ENTER, full.substr(0, 78) + "b", "\bb"},
        {full, DEL + LEFT + DEL + "bc" + ENTER, full.substr(0, 78) + "b", "\b \bb"},
    });
}

TEST(LineEdit, Utf8StepsOverWholeCharactersAndTheirColumns) {
    check_edits({
        // a double-width character: two backspaces, two blanks when it goes
        {"日本語", LEFT + ENTER, "日本語", "\b\b"},
        {"日本語", LEFT + LEFT + DEL + ENTER, "日語", "\b\b\b\b語  \b\b\b\b"},
        {"日本語", LEFT + LEFT + RIGHT + ENTER, "日本語", "\b\b\b\b本"},
        {"日本", LEFT + "a" + ENTER, "日a本", "\b\ba本\b\b"},
        {"日本", LEFT + CTRL_I + "x" + ENTER, "日x", "\b\bx \b"},
        {"日本語", LEFT + LEFT + CTRL_I + "x" + ENTER, "日x語", "\b\b\b\bx語 \b\b\b"},
        {"a日", BS + BS + DEL + ENTER, "日", "\b\b\b日 \b\b\b"},
        // a character of two bytes and one column, half-width katakana of three bytes
        {"é1", LEFT + LEFT + DEL + ENTER, "1", "\b\b1 \b\b"},
        {"ｱｲ", LEFT + CTRL_I + "x" + ENTER, "ｱx", "\bx"},
        // a combining mark goes with the character before it
        {"e\xcc\x81x", LEFT + LEFT + DEL + ENTER, "x", "\b\bx \b\b"},
        {"ae\xcc\x81", LEFT + ENTER, "ae\xcc\x81", "\b"},
    });
}

TEST(LineEdit, ShiftJisStepsOverWholeCharacters) {
    console_set_encoding(TextEncoding::ShiftJis);
    const std::string nihon = "\x93\xfa\x96\x7b"; // two double-byte characters
    check_edits({
        {nihon, LEFT + ENTER, nihon, "\b\b"},
        {nihon, LEFT + LEFT + DEL + ENTER, "\x96\x7b", "\b\b\b\b\x96\x7b  \b\b\b\b"},
        {nihon, LEFT + LEFT + RIGHT + ENTER, nihon, "\b\b\b\b\x93\xfa"},
        {nihon, LEFT + CTRL_I + "x" + ENTER, "\x93\xfax", "\b\bx \b"},
        {nihon, BS + "a" + ENTER,
         "\x93\xfa"
         "a\x96\x7b",
         "\b\ba\x96\x7b\b\b"},
        // a lead byte that no trail byte follows is one "?" column, the escape after it "^["
        {"a\x93\x1b", LEFT + LEFT + DEL + ENTER, "a\x1b", "\b\b\b^[ \b\b\b"},
        // half-width katakana: one byte, one column
        {"\xb1\xb2", LEFT + DEL + ENTER, "\xb1", "\b \b"},
    });
    console_set_encoding(TextEncoding::Utf8);
}

struct StoredCase {
    Texts store;
    std::string line;
    int code;
    std::string keys;
    EditOutcome result;
    std::string line_after; // the buffer, when the line editor ran
    Texts store_after;
    std::string shown;
};

static void check_stored(const std::vector<StoredCase>& cases) {
    for (const StoredCase& c : cases) {
        fill_store(c.store);
        char line[128];
        std::strcpy(line, c.line.c_str());
        feed_keys(c.keys);
        begin_capture();
        EditOutcome result = edit_stored_function(line, c.code);
        std::string shown = end_capture();
        const std::string what = c.line + " / " + testing::PrintToString(c.keys);
        EXPECT_EQ(result, c.result) << what;
        EXPECT_EQ(std::string(line), c.line_after) << what;
        EXPECT_EQ(stored_functions(), c.store_after) << what;
        EXPECT_EQ(shown, c.shown) << what;
    }
}

TEST(Rtv, RetrievesEditsAndSaysWhatToDo) {
    const Texts two = {"1+2", "sin(x) - x"};
    check_stored({
        {two, "rtv", CMD_RTV, ENTER, EDIT_RUN_EDITED, "sin(x) - x", two, "sin(x) - x\n"},
        {two, "rtv 1", CMD_RTV, ENTER, EDIT_RUN_EDITED, "1+2", two, "1+2\n"},
        {two, "  rtv   2  ", CMD_RTV, ENTER, EDIT_RUN_EDITED, "sin(x) - x", two, "sin(x) - x\n"},
        {two, "rtv 1", CMD_RTV, BS + "*" + ENTER, EDIT_RUN_EDITED, "1+*2", two, "1+2\b*2\b\n"},
        {two, "rtv 9999", CMD_RTV, ENTER, EDIT_RUN_EDITED, "sin(x) - x", two, "sin(x) - x\n"},
        {two, "rtv 123456", CMD_RTV, ENTER, EDIT_RUN_EDITED, "sin(x) - x", two, "sin(x) - x\n"},
        {two, "rtv 01", CMD_RTV, ENTER, EDIT_RUN_EDITED, "1+2", two, "1+2\n"},
        // nothing there: the prompt again, nothing shown
        {two, "rtv 3", CMD_RTV, "", EDIT_PROMPT_AGAIN, "rtv 3", two, ""},
        {{}, "rtv", CMD_RTV, "", EDIT_PROMPT_AGAIN, "rtv", {}, ""},
        {{}, "rtv 1", CMD_RTV, "", EDIT_PROMPT_AGAIN, "rtv 1", {}, ""},
        // no number: the typed line runs and the dispatcher reports it
        {two, "rtv 0", CMD_RTV, "", EDIT_RUN_LINE, "rtv 0", two, ""},
        {two, "rtv x", CMD_RTV, "", EDIT_RUN_LINE, "rtv x", two, ""},
        {two, "rtv -1", CMD_RTV, "", EDIT_RUN_LINE, "rtv -1", two, ""},
        // the code of the retrieved line's first command
        {{"def 5"}, "rtv", CMD_RTV, ENTER, EDIT_RUN_EDITED, "def 5", {"def 5"}, "def 5\n"},
        {{"ins 2"}, "rtv", CMD_RTV, ENTER, EDIT_RUN_EDITED, "ins 2", {"ins 2"}, "ins 2\n"},
        {{"edc 1"}, "rtv", CMD_RTV, ENTER, EDIT_RUN_EDITED, "edc 1", {"edc 1"}, "edc 1\n"},
        {{"put a | 1"},
         "rtv",
         CMD_RTV,
         ENTER,
         EDIT_RUN_EDITED,
         "put a | 1",
         {"put a | 1"},
         "put a | 1\n"},
        {{"1+\x1b[2J\t2"},
         "rtv",
         CMD_RTV,
         ENTER,
         EDIT_RUN_EDITED,
         "1+\x1b[2J\t2",
         {"1+\x1b[2J\t2"},
         "1+^[[2J^I2\n"},
        {{"1"},
         "rtv",
         CMD_RTV,
         BS + "def " + ENTER,
         EDIT_RUN_EDITED,
         "def 1",
         {"1"},
         "1\bd1\be1\bf1\b 1\b\n"},
    });
}

TEST(Edc, StoresTheEditedLineInPlace) {
    const Texts abc = {"a", "b", "c"};
    check_stored({
        {abc, "edc 1", CMD_EDC, BS + DEL + ENTER, EDIT_PROMPT_AGAIN, "", {"", "b", "c"}, "a\b \b"},
        {abc, "edc 1", CMD_EDC, ENTER, EDIT_PROMPT_AGAIN, "a", abc, "a"},
        {abc, "edc 2", CMD_EDC, "x" + ENTER, EDIT_PROMPT_AGAIN, "bx", {"a", "bx", "c"}, "bx"},
        {abc, "edc 3", CMD_EDC, "x" + ENTER, EDIT_PROMPT_AGAIN, "cx", {"a", "b", "cx"}, "cx"},
        {abc, "edc", CMD_EDC, "x" + ENTER, EDIT_PROMPT_AGAIN, "cx", {"a", "b", "cx"}, "cx"},
        {abc, "edc 4", CMD_EDC, "", EDIT_PROMPT_AGAIN, "edc 4", abc, ""},
        {abc, "edc 0", CMD_EDC, "", EDIT_RUN_LINE, "edc 0", abc, ""},
        {{}, "edc", CMD_EDC, "", EDIT_PROMPT_AGAIN, "edc", {}, ""},
        // a def line is stored like any other
        {abc,
         "edc 2",
         CMD_EDC,
         BS + "def " + ENTER,
         EDIT_PROMPT_AGAIN,
         "def b",
         {"a", "def b", "c"},
         "b\bdb\beb\bfb\b b\b"},
    });
}

TEST(RtvEdc, LongFunctionsAreCutToSeventyNineBytes) {
    const std::string hundred = repeated("0123456789", 10);
    const std::string cut = hundred.substr(0, LINE_EDIT_MAX);
    check_stored({
        {{hundred}, "rtv", CMD_RTV, ENTER, EDIT_RUN_EDITED, cut, {hundred}, cut + "\n"},
        {{hundred}, "edc 1", CMD_EDC, ENTER, EDIT_PROMPT_AGAIN, cut, {cut}, cut},
        {{hundred}, "edc 1", CMD_EDC, "x" + ENTER, EDIT_PROMPT_AGAIN, cut, {cut}, cut},
    });
    // in UTF-8 a character is not cut in two: 26 characters of three bytes fit, not 27
    const std::string wide = repeated("日", 30);
    const std::string wide_cut = repeated("日", 26);
    check_stored(
        {{{wide}, "edc 1", CMD_EDC, ENTER, EDIT_PROMPT_AGAIN, wide_cut, {wide_cut}, wide_cut}});
}

// 21 texts of 124 bytes and one of 88: with their NULs the 2714 bytes of the store.
static Texts full_store() {
    Texts texts(21, std::string(STORE_TEXT_MAX, 'f'));
    texts.push_back(std::string(88, 'g'));
    return texts;
}

TEST(Edc, ARefusedLineIsDroppedAndTheFunctionKeepsItsText) {
    const Texts full = full_store();
    check_stored({
        {full, "edc 22", CMD_EDC, BS + DEL + ENTER, EDIT_PROMPT_AGAIN, std::string(78, 'g'), full,
         std::string(79, 'g') + "\b \b" + REFUSED},
    });
}

TEST(Edc, FunctionsPastTheSelectorsReachAreReplacedInPlace) {
    Texts many(1200, "");
    many[1099] = "f";
    Texts edited = many;
    edited[1099] = "fx";
    check_stored({{many, "edc 1100", CMD_EDC, "x" + ENTER, EDIT_PROMPT_AGAIN, "fx", edited, "fx"}});

    // so far from both ends that no selector names it: refused, nothing changed
    Texts crowd(2100, "");
    crowd[1049] = "f";
    check_stored({{crowd, "edc 1050", CMD_EDC, "x" + ENTER, EDIT_PROMPT_AGAIN, "fx", crowd,
                   "fx" + REFUSED}});
}
