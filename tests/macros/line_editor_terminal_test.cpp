// rtv and edc at a real terminal: tavix runs in a tmux pane, the test presses keys with
// send-keys (tmux sends them as a terminal does) and reads the screen and the cursor with
// capture-pane, waiting until the screen shows what it should.
#include <gtest/gtest.h>

#include <vector>

#include "support/tmux_pane.h"

// Gives each test its own directory and a pane with the program waiting at its prompt. The pane is
// made in SetUp, after the locale is set, so that the program can start with it; ASSERT could not
// be used in a constructor either. TearDown runs even when the ASSERT in SetUp fails, and deletes
// the pane while scratch_ still exists.
class EditorTerminal : public testing::Test {
  protected:
    void SetUp() override {
        setenv("LC_ALL", "C.UTF-8", 1);
        pane_ = new Pane(dir_);
        ASSERT_TRUE(pane_->wait_prompt()) << pane_->screen();
    }
    void TearDown() override { delete pane_; }
    Pane& t() { return *pane_; }
    ScratchDirectory scratch_{"tavix-editor"};
    const char* dir_ = scratch_.path().c_str();
    Pane* pane_ = nullptr;
};

// One step of an edit: keys pressed (tmux key names, bytes in hex after "-H", or text to
// type after "="), then the row the cursor is on and its column.
struct CursorStep {
    const char* keys;
    const char* row;
    int column;
};

// Presses each step's keys and waits for the cursor to stand where it says.
static void expect_steps(const Pane& pane, const std::vector<CursorStep>& steps) {
    for (const CursorStep& s : steps) {
        if (s.keys[0] == '=')
            pane.type(s.keys + 1);
        else
            pane.keys(s.keys);
        ASSERT_TRUE(pane.wait_cursor(s.row, s.column)) << s.keys << ": " << pane.cursor_row();
    }
}

TEST_F(EditorTerminal, RtvRunsTheRetrievedLine) {
    ASSERT_TRUE(t().command("def 1+2"));
    ASSERT_TRUE(t().command("def sin(1) - 1"));
    t().line("rtv 1");
    // wait_cursor takes the text of the row the cursor is on and its column counted from 0: behind
    // the three characters of 1+2 it stands at 3.
    ASSERT_TRUE(t().wait_cursor("1+2", 3)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_NE(t().screen().find("\n1+2\n数 値 ＝ +3.0"), std::string::npos) << t().screen();
    t().line("rtv");
    ASSERT_TRUE(t().wait_cursor("sin(1) - 1", 10)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    // sin(1) - 1 is -0.158529015192..., so the digits expected are cut after the tenth place;
    // rounding there would end them in 2.
    EXPECT_NE(t().screen().find("数 値 ＝ -0.1585290151"), std::string::npos) << t().screen();
    t().end();
}

TEST_F(EditorTerminal, AWindowChangeDrawsTheEditedLineAtTheNewWidth) {
    std::string text;
    for (int i = 0; i < 6; i++)
        text += "123456789+";
    text += "1"; // 61 columns
    ASSERT_TRUE(t().command("def " + text));
    t().line("rtv");
    ASSERT_TRUE(t().wait_cursor(text, 61)) << t().cursor_row();
    t().keys("Left Left Left");
    ASSERT_TRUE(t().wait_cursor(text, 58)) << t().cursor_row();
    // The screen wiped, so that only a drawing afresh can show the line again.
    t().keys("-R");
    // The blank screen must be seen before the resize, or the old drawing could satisfy the checks
    // below.
    ASSERT_TRUE(t().wait_until([&] { return rstrip(t().visible()).empty(); })) << t().visible();
    t().resize(30);
    // At 30 columns the 61 characters take rows of 30, 30 and 1. Place 58 falls on the second row,
    // at column 58 - 30 = 28.
    ASSERT_TRUE(t().wait_cursor(text.substr(30, 30), 28)) << t().cursor_row() << t().visible();
    const std::string rows =
        text.substr(0, 30) + "\n" + text.substr(30, 30) + "\n" + text.substr(60) + "\n";
    EXPECT_NE(t().visible().find(rows), std::string::npos) << t().visible();
    t().type("0");
    const std::string edited = text.substr(0, 58) + "0" + text.substr(58);
    ASSERT_TRUE(t().wait_cursor(edited.substr(30, 30), 29)) << t().cursor_row();
    t().keys("Enter");
    // 5 * 123456789 + 1234567809 + 1
    ASSERT_TRUE(t().wait_text("数 値 ＝ +.1851851755")) << t().screen();
    t().end();
}

TEST_F(EditorTerminal, NothingToRetrieveOnlyPromptsAgain) {
    ASSERT_TRUE(t().command("rtv"));
    ASSERT_TRUE(t().command("def a"));
    ASSERT_TRUE(t().command("def b"));
    ASSERT_TRUE(t().command("rtv 3"));
    // The empty row between the prompts shows that neither an error nor a retrieved text was
    // printed.
    EXPECT_NE(t().screen().find("[コマンド]rtv\n\n[コマンド]def a"), std::string::npos)
        << t().screen();
    EXPECT_NE(t().screen().find("[コマンド]rtv 3\n\n[コマンド]"), std::string::npos)
        << t().screen();
    t().end();
}

TEST_F(EditorTerminal, EdcWithBackspaceDeleteAndEnterLeavesAnEmptyFunction) {
    ASSERT_TRUE(t().command("def a"));
    ASSERT_TRUE(t().command("def b"));
    ASSERT_TRUE(t().command("def c"));
    t().line("edc 1");
    ASSERT_TRUE(t().wait_cursor("a", 1)) << t().cursor_row();
    // Backspace moves the cursor left without removing anything, so the row still shows a; the
    // Delete key after it takes the character away.
    t().keys("BSpace");
    ASSERT_TRUE(t().wait_cursor("a", 0)) << t().cursor_row();
    t().keys("DC");
    ASSERT_TRUE(t().wait_cursor("", 0)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("dispc"));
    // An emptied function keeps its number: b and c are still 2 and 3.
    EXPECT_NE(t().screen().find("\n 関数(1):\n 関数(2):b\n 関数(3):c\n"), std::string::npos)
        << t().screen();
    t().end();
}

TEST_F(EditorTerminal, InsertAndOverwriteOnAc) {
    ASSERT_TRUE(t().command("def ac"));
    ASSERT_TRUE(t().command("def ac"));
    t().line("edc 1");
    ASSERT_TRUE(t().wait_cursor("ac", 2)) << t().cursor_row();
    t().keys("Left b");
    ASSERT_TRUE(t().wait_cursor("abc", 2)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    t().line("edc 2");
    ASSERT_TRUE(t().wait_cursor("ac", 2)) << t().cursor_row();
    // IC is tmux's name for Insert, which switches to overwriting: b replaces c, where the first
    // edit put it in between.
    t().keys("Left IC b");
    ASSERT_TRUE(t().wait_cursor("ab", 2)) << t().cursor_row();
    t().keys("C-i Left Left x Enter"); // Ctrl-I: insert again
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("dispc"));
    EXPECT_NE(t().screen().find("\n 関数(1):abc\n 関数(2):xab\n"), std::string::npos)
        << t().screen();
    t().end();
}

TEST_F(EditorTerminal, SeventyNineBytesAtMost) {
    const std::string almost(78, '1');
    ASSERT_TRUE(t().command("def " + almost));
    t().line("edc 1");
    ASSERT_TRUE(t().wait_cursor(almost, 78)) << t().cursor_row();
    // The line holds 79 bytes: 2 fills the last place and 3 is dropped.
    t().type("23");
    ASSERT_TRUE(t().wait_cursor(almost + "2", 79)) << t().cursor_row();
    // Ctrl-I turns on overwriting, which at the end of the line would append, so the full line
    // refuses 4. One step back, 5 replaces 2 without making the line longer and is accepted.
    t().keys("C-i");
    t().type("4");
    t().keys("Left");
    t().type("5");
    ASSERT_TRUE(t().wait_cursor(almost + "5", 79)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("dispc"));
    EXPECT_NE(t().screen().find("\n 関数(1):" + almost + "5\n"), std::string::npos) << t().screen();
    t().end();
}

TEST_F(EditorTerminal, AHundredByteFunctionIsCutToSeventyNine) {
    std::string hundred;
    for (int i = 0; i < 10; i++)
        hundred += "1234567890";
    ASSERT_TRUE(t().command("def " + hundred));
    t().line("edc");
    ASSERT_TRUE(t().wait_cursor(hundred.substr(0, 79), 79)) << t().cursor_row();
    // Enter without a change still stores what was on the line, so the function loses its last 21
    // bytes.
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("dispc"));
    EXPECT_NE(t().screen().find("\n 関数(1):" + hundred.substr(0, 79) + "\n"), std::string::npos)
        << t().screen();
    t().end();
}

TEST_F(EditorTerminal, ARetrievedDefLineIsNotExecuted) {
    ASSERT_TRUE(t().command("def def 5"));
    t().line("rtv");
    ASSERT_TRUE(t().wait_cursor("def 5", 5)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("dispc"));
    std::string shown = t().screen();
    EXPECT_NE(shown.find("\n 関数(1):def 5\n"), std::string::npos) << shown;
    // Had Enter run def 5, a second function holding 5 would be listed.
    EXPECT_EQ(shown.find("関数(2)"), std::string::npos) << shown;
    t().end();
}

TEST_F(EditorTerminal, TheEditingKeysAsTheTerminalSendsThem) {
    ASSERT_TRUE(t().command("def abcdef"));
    t().line("edc");
    ASSERT_TRUE(t().wait_cursor("abcdef", 6)) << t().cursor_row();
    expect_steps(t(), {
                          {"Left", "abcdef", 5},
                          {"BSpace", "abcdef", 4},
                          {"C-h", "abcdef", 3},
                          {"F7", "abcdef", 2},
                          {"Right", "abcdef", 3},
                          {"C-l", "abcdef", 4},
                          {"F9", "abcdef", 5},
                          {"-H 1b 5b 44", "abcdef", 4}, // Left from the Linux console and xterm
                          {"-H 1b 4f 44", "abcdef", 3}, // Left in application cursor mode
                          {"-H 08", "abcdef", 2},       // Backspace that sends Ctrl-H
                          {"DC", "abdef", 2},
                          {"C-d", "abef", 2},
                          {"F10", "abf", 2},
                          {"-H 1b 5b 33 7e", "ab", 2}, // Delete
                          {"Left IC x", "ax", 2},
                          {"F8 y", "axy", 3},
                          {"C-i Left z", "axz", 3},
                          {"Up Down Home End PPage NPage F1 F5 F12 M-x", "axz", 3},
                      });
    if (HasFatalFailure()) return;
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("dispc"));
    EXPECT_NE(t().screen().find("\n 関数(1):axz\n"), std::string::npos) << t().screen();
    t().end();
}

TEST_F(EditorTerminal, ASequenceSplitByAPauseIsStillOneKey) {
    ASSERT_TRUE(t().command("def abc"));
    t().line("edc");
    ASSERT_TRUE(t().wait_cursor("abc", 3)) << t().cursor_row();
    const int pause_us = 100000; // longer than a lone Escape is waited for
    // 1b 5b 44 is Left and 1b 5b 33 7e is Delete. If the pause broke them up, the rest could be
    // typed into the line as D or ~.
    t().keys("-H 1b 5b");
    usleep(pause_us);
    t().keys("-H 44");
    ASSERT_TRUE(t().wait_cursor("abc", 2)) << t().cursor_row();
    t().keys("-H 1b 5b 33");
    usleep(pause_us);
    t().keys("-H 7e");
    ASSERT_TRUE(t().wait_cursor("ab", 2)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("dispc"));
    EXPECT_NE(t().screen().find("\n 関数(1):ab\n"), std::string::npos) << t().screen();
    t().end();
}

TEST_F(EditorTerminal, JapaneseTextInUtf8KeepsTheCursorInStep) {
    ASSERT_TRUE(t().command("def \"日本語テキスト\""));
    t().line("rtv");
    ASSERT_TRUE(t().wait_cursor("\"日本語テキスト\"", 16)) << t().cursor_row();
    t().keys("Left Left Left"); // over '"', ト and ス: one column and two of each
    ASSERT_TRUE(t().wait_cursor("\"日本語テキスト\"", 11)) << t().cursor_row();
    t().keys("DC");
    ASSERT_TRUE(t().wait_cursor("\"日本語テキト\"", 11)) << t().cursor_row();
    t().type("ab");
    ASSERT_TRUE(t().wait_cursor("\"日本語テキabト\"", 13)) << t().cursor_row();
    // Three steps back cross b, a and キ: 13 - 1 - 1 - 2 = 9. x then overwrites the two-column キ
    // with one column, which leaves the cursor at 10.
    t().keys("C-h C-h C-h C-i x");
    ASSERT_TRUE(t().wait_cursor("\"日本語テxabト\"", 10)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_NE(t().screen().find("\n日本語テxabト"), std::string::npos) << t().screen();
    t().end();
}

// Characters that the terminal draws two columns wide, which a table of blocks had missed.
TEST_F(EditorTerminal, DoubleWidthCharactersKeepTheCursorOverTheText) {
    ASSERT_TRUE(t().command("def \"🚀x⌚yz"));
    t().line("edc");
    ASSERT_TRUE(t().wait_cursor("\"🚀x⌚yz", 8)) << t().cursor_row();
    expect_steps(t(), {
                          {"Left", "\"🚀x⌚yz", 7},
                          {"Left", "\"🚀x⌚yz", 6},
                          {"Left", "\"🚀x⌚yz", 4},
                          {"Left", "\"🚀x⌚yz", 3},
                          {"Left", "\"🚀x⌚yz", 1},
                          {"=Q", "\"Q🚀x⌚yz", 2},
                          {"DC", "\"Qx⌚yz", 2},
                          {"Right Right", "\"Qx⌚yz", 5},
                          {"BSpace", "\"Qx⌚yz", 3},
                          {"C-i w", "\"Qxwyz", 4},
                      });
    if (HasFatalFailure()) return;
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("dispc"));
    EXPECT_NE(t().screen().find("\n 関数(1):\"Qxwyz\n"), std::string::npos) << t().screen();
    t().end();
}

// A text longer than the row: the cursor goes back over the start of a row to the end of the
// one above, and a double-width character that does not fit at a row's end begins the next.
TEST_F(EditorTerminal, LeftGoesBackOverTheStartOfAWrappedRow) {
    t().resize(30);
    const std::string first = "\"abcdefghijklmnopqrstuvwxyzAB"; // 29 columns
    ASSERT_TRUE(t().command("def " + first + "🚀xy"));
    t().line("edc");
    ASSERT_TRUE(t().wait_cursor("🚀xy", 4)) << t().cursor_row();
    expect_steps(t(), {
                          {"Left Left", "🚀xy", 2},
                          {"Left", "🚀xy", 0},
                          {"Left", first.c_str(), 28},
                          {"=Q", "\"abcdefghijklmnopqrstuvwxyzAQB", 29},
                          {"Right", "🚀xy", 0},
                          {"C-h", "\"abcdefghijklmnopqrstuvwxyzAQB", 29},
                          {"DC", "🚀xy", 0},
                          {"Right", "🚀xy", 2},
                          {"Left Left", "\"abcdefghijklmnopqrstuvwxyzAQ", 28},
                          {"DC", "\"abcdefghijklmnopqrstuvwxyzA🚀",
                           28}, // the rocket fits at the row's end now
                          {"=0", "🚀xy", 0},
                      });
    if (HasFatalFailure()) return;
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("savex all f.def"));
    EXPECT_EQ(scratch_.read("f.def"), "\"abcdefghijklmnopqrstuvwxyzA0🚀xy\n");
    t().end();
}

// In Shift-JIS a lead and a trail byte are one character: one step of the cursor. The pane's
// terminal is UTF-8 and cannot draw them, so the edit is checked in the stored text.
TEST_F(EditorTerminal, ShiftJisStepsOverWholeCharacters) {
    delete pane_;
    pane_ = new Pane(dir_, "", "--encoding=sjis");
    // The prompt's Shift-JIS bytes as the UTF-8 pane shows them: the bytes it can read alone.
    int prompts = 0;
    auto wait_prompt = [&] {
        prompts++;
        return t().wait_until([&] { return count_of(t().screen(), "[R}h]") >= prompts; });
    };
    ASSERT_TRUE(wait_prompt()) << t().screen();
    t().type("def a");
    t().keys("-H 93 fa 96 7b"); // 日本
    t().type("b");
    t().keys("Enter");
    ASSERT_TRUE(wait_prompt()) << t().screen();
    t().line("edc");
    ASSERT_TRUE(t().wait_text("]edc\na")) << t().screen(); // the text to edit is drawn
    t().keys("Left Left");                                 // over b and 本
    t().type("Q");
    t().keys("Left Left DC"); // over Q and 日, which goes
    t().keys("Enter");
    ASSERT_TRUE(wait_prompt()) << t().screen();
    t().line("savex all f.def");
    ASSERT_TRUE(wait_prompt()) << t().screen();
    EXPECT_EQ(scratch_.read("f.def"), "aQ\x96\x7b"
                                      "b\n");
    t().end();
}

// A byte that begins no UTF-8 character (here 0xC3 before "y") is one column, shown as "?",
// so that the cursor on the screen and the place in the text stay in step.
TEST_F(EditorTerminal, AnInvalidUtf8ByteIsOneColumn) {
    // loadx takes the lines as they stand, so def remains part of function 1. In the literals a
    // hex escape runs on over hex digits: y and the newline end it here, while a letter from a to
    // f would be swallowed.
    std::ofstream(std::string(dir_) + "/bad.txt", std::ios::binary)
        << "def x\xC3yz\nx\x80\xE3\x81\n";
    ASSERT_TRUE(t().command("openx bad.txt"));
    ASSERT_TRUE(t().command("loadx"));
    t().line("edc 1");
    ASSERT_TRUE(t().wait_cursor("def x?yz", 8)) << t().cursor_row();
    t().keys("Left Left Left");
    ASSERT_TRUE(t().wait_cursor("def x?yz", 5)) << t().cursor_row();
    t().type("Q");
    ASSERT_TRUE(t().wait_cursor("def xQ?yz", 6)) << t().cursor_row();
    t().keys("Right DC");
    ASSERT_TRUE(t().wait_cursor("def xQ?z", 7)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    t().line("edc 2");
    ASSERT_TRUE(t().wait_cursor("x???", 4)) << t().cursor_row(); // a cut sequence: two bytes
    t().keys("Left DC");
    ASSERT_TRUE(t().wait_cursor("x??", 3)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("savex all /w out.txt"));
    // The ? exists only on the screen: the file still has the bytes C3, 80 and E3, less the 81
    // that was deleted.
    EXPECT_EQ(read_whole(std::string(dir_) + "/out.txt"), "def xQ\xC3z\nx\x80\xE3\n");
    t().end();
}

TEST_F(EditorTerminal, CtrlCAbandonsTheEditAndTheTerminalEchoesAgain) {
    ASSERT_TRUE(t().command("def 1+2"));
    t().line("edc 1");
    ASSERT_TRUE(t().wait_cursor("1+2", 3)) << t().cursor_row();
    t().type("9");
    ASSERT_TRUE(t().wait_cursor("1+29", 4)) << t().cursor_row();
    ASSERT_TRUE(t().wait_reading());
    t().keys("C-c");
    ASSERT_TRUE(t().wait_prompt());
    // dispc is typed without Enter first, so that the echoed letters can be seen behind the
    // prompt.
    t().type("dispc");
    ASSERT_TRUE(t().wait_cursor(PROMPT + "dispc", PROMPT_COLUMNS + 5)) << t().cursor_row();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    // The 9 typed before Ctrl-C is not stored.
    EXPECT_NE(t().screen().find("\n 関数(1):1+2\n"), std::string::npos) << t().screen();
    t().end();
}

TEST_F(EditorTerminal, TheTerminalIsRestoredWhenTheRunEndsDuringAnEdit) {
    ASSERT_TRUE(t().command("def 1+2"));
    t().line("rtv");
    ASSERT_TRUE(t().wait_cursor("1+2", 3)) << t().cursor_row();
    int pid = t().program_pid();
    // kill with 0 or a negative number can signal a whole group of processes, so the id is checked
    // first.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    t().expect_ended_with_terminal_restored();
}

// Job control needs a shell above the program, so bash runs in the pane here and starts it. stty
// -g writes the terminal settings in a form that can be compared; they are taken before the start,
// while stopped and after the end, and must agree each time.
TEST(EditorTerminalJobControl, CtrlZGivesTheShellItsTerminalAndFgGoesOnEditing) {
    ScratchDirectory scratch("tavix-editor");
    const char* dir = scratch.path().c_str();
    setenv("LC_ALL", "C.UTF-8", 1);
    {
        // PS1 comes from the environment and the start files are skipped, so a user's own settings
        // cannot change the prompt waited for.
        Pane t(dir, "env PS1=shell$ bash --norc --noprofile -i");
        ASSERT_TRUE(t.wait_text("shell$")) << t.screen();
        t.line(std::string("cd ") + dir + " && stty -g > before.txt");
        t.line(std::string("LC_ALL=C.UTF-8 ") + TAVIX_PATH);
        ASSERT_TRUE(t.wait_prompt()) << t.screen();
        ASSERT_TRUE(t.command("def abc"));
        t.line("edc");
        ASSERT_TRUE(t.wait_cursor("abc", 3)) << t.cursor_row();
        t.keys("C-z");
        ASSERT_TRUE(t.wait_text("Stopped")) << t.screen();
        // Both commands go in one line: the settings are saved while the program is stopped, and
        // fg follows only when stty is done.
        t.line("stty -g > stopped.txt; fg");
        // The shell creates the file before stty writes to it, so its being there is not enough;
        // it must hold something.
        ASSERT_TRUE(
            t.wait_until([&] { return !read_whole(std::string(dir) + "/stopped.txt").empty(); }));
        EXPECT_EQ(read_whole(std::string(dir) + "/stopped.txt"),
                  read_whole(std::string(dir) + "/before.txt"));
        ASSERT_TRUE(t.wait_resumed()) << t.screen();
        // the first key after fg draws the line again, then acts
        t.keys("Left");
        ASSERT_TRUE(t.wait_cursor("abc", 2)) << t.cursor_row();
        t.type("x");
        ASSERT_TRUE(t.wait_cursor("abxc", 3)) << t.cursor_row();
        t.keys("Enter");
        ASSERT_TRUE(t.wait_prompt());
        ASSERT_TRUE(t.command("dispc"));
        EXPECT_NE(t.screen().find("\n 関数(1):abxc\n"), std::string::npos) << t.screen();
        t.line("end");
        t.line("stty -g > after.txt");
        ASSERT_TRUE(
            t.wait_until([&] { return !read_whole(std::string(dir) + "/after.txt").empty(); }));
        EXPECT_EQ(read_whole(std::string(dir) + "/after.txt"),
                  read_whole(std::string(dir) + "/before.txt"));
    }
}
