// The prompt's line editing at a real terminal: tavix in a tmux pane, keys as the terminal
// sends them, the screen and the cursor read back. Expected values are worked out by hand:
// the prompt "[コマンド]" takes 10 columns, a Japanese character 2.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

#include "support/tmux_pane.h"

class PromptTerminal : public testing::Test {
  protected:
    void SetUp() override {
        setenv("LC_ALL", "C.UTF-8", 1);
        pane_ = new Pane(dir_, "", "-q");
        ASSERT_TRUE(pane_->wait_prompt()) << pane_->screen();
    }
    void TearDown() override { delete pane_; }
    ScratchDirectory scratch_{"tavix-prompt"};
    const char* dir_ = scratch_.path().c_str();
    Pane& t() { return *pane_; }
    bool shows(const std::string& text) { return t().screen().find(text) != std::string::npos; }

    struct Step {
        const char* keys; // tmux key names; "-l text" types text, after the keys before it
        const char* row;  // the cursor's row afterwards
        int column;       // and its column
    };
    void run_steps(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            std::string keys = std::string(" ") + s.keys;
            std::size_t typed = keys.find(" -l ");
            if (typed != 0) t().keys(keys.substr(0, typed));
            if (typed != std::string::npos) t().type(keys.substr(typed + 4));
            ASSERT_TRUE(t().wait_cursor(s.row, s.column)) << s.keys << ": " << t().cursor_row();
        }
    }
    Pane* pane_ = nullptr;
};

TEST_F(PromptTerminal, ArrowsHomeAndEndEditTheLineThenEnterRunsIt) {
    run_steps({
        {"-l 1+3", "[コマンド]1+3", 13},
        {"Left Left", "[コマンド]1+3", 11},
        {"-l 0", "[コマンド]10+3", 12},
        {"Home", "[コマンド]10+3", 10},
        {"-l 2", "[コマンド]210+3", 11},
        {"End", "[コマンド]210+3", 15},
        {"C-a Right DC", "[コマンド]20+3", 11},
        {"C-e BSpace", "[コマンド]20+", 13},
        {"-l 5", "[コマンド]20+5", 14},
    });
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_TRUE(shows("[コマンド]20+5\n数 値 ＝ +25.0000")) << t().screen();
    t().end();
}

TEST_F(PromptTerminal, UpBringsBackTheLineBeforeToEditAndRun) {
    ASSERT_TRUE(t().command("7*6"));
    ASSERT_TRUE(t().command("1+1"));
    run_steps({
        {"Up", "[コマンド]1+1", 13},
        {"Up", "[コマンド]7*6", 13},
        {"Up", "[コマンド]7*6", 13}, // the oldest line stays
        {"Down", "[コマンド]1+1", 13},
        {"Up BSpace", "[コマンド]7*", 12},
        {"-l 8", "[コマンド]7*8", 13},
    });
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_TRUE(shows("[コマンド]7*8\n数 値 ＝ +56.0000")) << t().screen();
    // the edited line is the newest in the history now
    run_steps({{"Up", "[コマンド]7*8", 13}, {"C-u", "[コマンド]", 10}});
    t().end();
}

// Ctrl-R: the prompt gives way to the search's state, "(reverse-i-search)`TEXT': " (21
// columns and the text's), with the cursor on the match in the line found.
TEST_F(PromptTerminal, CtrlRNarrowsWithEachKeyAndGoesFurtherBackWhenPressedAgain) {
    for (const char* line : {"5*7", "2+2", "15*3", "\"日本語\"", "3-1"})
        ASSERT_TRUE(t().command(line));
    run_steps({
        {"-l 1+", "[コマンド]1+", 12},
        {"C-r", "(reverse-i-search)`': 1+", 24},      // nothing to look for yet: the line as it is
        {"-l 5", "(reverse-i-search)`5': 15*3", 24},  // the newest holding "5"
        {"-l *", "(reverse-i-search)`5*': 15*3", 25}, // still holds "5*"
        {"C-r", "(reverse-i-search)`5*': 5*7", 24},   // the one before
        {"C-r", "(failed reverse-i-search)`5*': 5*7", 31}, // none older
        {"BSpace", "(reverse-i-search)`5': 15*3", 24},     // back to the newest holding "5"
        {"C-g", "[コマンド]1+", 12},                       // the line as it was
        {"C-r -l 本", "(reverse-i-search)`本': \"日本語\"", 27},
        {"Escape", "[コマンド]1+", 12},
        {"C-r -l 日本語x", "(failed reverse-i-search)`日本語x': \"日本語\"", 37},
        {"C-g", "[コマンド]1+", 12},
        {"C-r -l *", "(reverse-i-search)`*': 15*3", 25},
        {"C-e", "[コマンド]15*3", 14}, // another key keeps the line found and acts on it
        {"C-u C-r C-r", "(reverse-i-search)`*': 15*3", 25}, // Ctrl-R Ctrl-R: the last text
    });
    t().keys("C-r Enter"); // Enter runs the line found
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_EQ(count_of(t().screen(), "\n[コマンド]5*7\n数 値 ＝ +35.0000"), 2) << t().screen();
    run_steps({{"C-r -l 本", "(reverse-i-search)`本': \"日本語\"", 27}});
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_EQ(count_of(t().screen(), "[コマンド]\"日本語\"\n日本語\n"), 2) << t().screen();
    t().end();
}

TEST_F(PromptTerminal, TabCompletesCommandsFunctionsMemoriesAndFileNames) {
    ASSERT_TRUE(t().command("7|put q"));
    run_steps({
        {"-l dispsi", "[コマンド]dispsi", 16},
        {"Tab", "[コマンド]dispsize", 18}, // one match: completed
        {"C-u -l 1|disp", "[コマンド]1|disp", 16},
        {"Tab", "[コマンド]1|disp", 16}, // several: nothing yet
    });
    t().keys("Tab"); // the second Tab lists them, and the line comes again below
    ASSERT_TRUE(t().wait_text("\n[コマンド]1|disp\ndisp      dispc     dispn     dispsize  dispx\n"
                              "[コマンド]1|disp"))
        << t().screen();
    run_steps({
        {"C-u -l sq", "[コマンド]sq", 12},
        {"Tab", "[コマンド]sqrt", 14}, // an expression may begin a command
        {"-l (2)+", "[コマンド]sqrt(2)+", 18},
        {"Tab Tab", "[コマンド]sqrt(2)+", 18},
    });
    ASSERT_TRUE(t().wait_text("\nabs   acos  asin  atan  cos   exp   fact  idw   int   iup   log   "
                              "pai   q     sin   sqrt  tan\n"))
        << t().screen(); // the functions, pai and the memory set
    t().keys("C-u");
    write_whole(std::string(dir_) + "results.txt", "");
    write_whole(std::string(dir_) + "result2.txt", "");
    ASSERT_EQ(mkdir((std::string(dir_) + "sub").c_str(), 0700), 0);
    write_whole(std::string(dir_) + "sub/inner.txt", "");
    run_steps({
        {"-l openr res", "[コマンド]openr res", 19},
        {"Tab", "[コマンド]openr result", 22},
        {"Tab", "[コマンド]openr result", 22},
    });
    ASSERT_TRUE(t().wait_text("\nresult2.txt  results.txt\n[コマンド]openr result"))
        << t().screen();
    run_steps({
        {"-l s", "[コマンド]openr results", 23},
        {"Tab", "[コマンド]openr results.txt", 27},
        {"C-u -l 1|savex su", "[コマンド]1|savex su", 20},
        {"Tab", "[コマンド]1|savex sub/", 22},
        {"Tab", "[コマンド]1|savex sub/inner.txt", 31},
        {"C-u -l savex all res", "[コマンド]savex all res", 23},
        {"Tab", "[コマンド]savex all result", 26}, // the last word, after the selector
        {"C-u -l savex 2 3 /w sub/in", "[コマンド]savex 2 3 /w sub/in", 29},
        {"Tab", "[コマンド]savex 2 3 /w sub/inner.txt", 36},
        {"C-u", "[コマンド]", 10},
    });
    t().end();
}

// A line recalled from the history file comes from outside: what Ctrl-C leaves of it on the
// screen is shown as the editor shows it, never sent to the terminal.
TEST(PromptTerminalHistory, CtrlCLeavesARecalledLineShownNeverSent) {
    setenv("LC_ALL", "C.UTF-8", 1);
    ScratchDirectory scratch("tavix-prompt-recall");
    const std::string place = scratch.path() + "history";
    write_whole(place, "'a\x1b]0;PWNED\x07"
                       "b\n");
    Pane t(scratch.path(), "", "-q", "TAVIX_HISTORY=" + place);
    ASSERT_TRUE(t.wait_prompt()) << t.screen();
    const std::string before = t.title();
    t.keys("Up");
    ASSERT_TRUE(t.wait_text("[コマンド]'a^[]0;PWNED^Gb")) << t.screen();
    t.keys("Home");
    t.keys("C-c");
    EXPECT_TRUE(t.wait_text("[コマンド]'a^[]0;PWNED^Gb\n[コマンド]")) << t.screen();
    EXPECT_EQ(t.title(), before);
    t.end();
}

// Tab lists what it finds in the shown form of names, and says how many more there are when
// a folder holds more than the list keeps.
TEST_F(PromptTerminal, TabListsNamesAsShownAndCountsThoseItCannotKeep) {
    write_whole(std::string(dir_) + "fn\x1b]0;PWNED\x07"
                                    "a.txt",
                "");
    write_whole(std::string(dir_) + "fn\x1b]0;PWNED\x07"
                                    "b.txt",
                "");
    run_steps(
        {{"-l openr fn", "[コマンド]openr fn", 18}, {"Tab", "[コマンド]openr fn^[]0;PWNED^G", 30}});
    t().keys("Tab");
    ASSERT_TRUE(t().wait_text("\nfn\\x1b]0;PWNED\\x07a.txt  fn\\x1b]0;PWNED\\x07b.txt\n"))
        << t().screen();
    EXPECT_EQ(t().title().find("PWNED"), std::string::npos) << t().title();
    t().keys("C-u");

    // 300 names of 65 bytes: the list keeps 124 of them
    ASSERT_EQ(mkdir((std::string(dir_) + "many").c_str(), 0700), 0);
    for (int i = 1; i <= 300; i++) {
        char name[80];
        std::snprintf(name, sizeof name, "many/f%064d", i);
        write_whole(std::string(dir_) + name, "");
    }
    run_steps({{"-l openr many/", "[コマンド]openr many/", 21},
               {"Tab", ("[コマンド]openr many/f" + std::string(61, '0')).c_str(), 83}});
    t().keys("Tab");
    ASSERT_TRUE(t().wait_text("\n(and 176 more)\n[コマンド]openr many/f")) << t().screen();
    EXPECT_EQ(count_of(t().screen(), "\nf00000"), 124) << t().screen();
    t().keys("C-u");
    ASSERT_TRUE(t().command("1+1"));
    t().end();
}

// What libedit does by itself and tavix does not mean: its command line (Esc x), its
// pattern search through the history (Esc p, Esc n), repeat counts, and the other keys of
// its own. Each leaves the line as it was.
TEST_F(PromptTerminal, KeysTavixDoesNotMeanDoNothing) {
    ASSERT_TRUE(t().command("7*6"));
    run_steps({
        {"-l 7", "[コマンド]7", 11},
        {"Escape x", "[コマンド]7", 11},
        {"-l \"", "[コマンド]7\"", 12}, // a quote went to libedit's command line
        {"Escape X", "[コマンド]7\"", 12},
        {"BSpace Escape p", "[コマンド]7", 11}, // 7*6 found by its start
        {"Escape n", "[コマンド]7", 11},
        {"Escape P", "[コマンド]7", 11},
        {"Escape N", "[コマンド]7", 11},
        {"Escape 5 -l a", "[コマンド]7a", 12}, // not five of them
        {"C-t", "[コマンド]7a", 12},           // no transposing
        {"C-v C-a", "[コマンド]7a", 10},       // no control key put in the line
        {"C-x C-x", "[コマンド]7a", 10},       // no mark
        {"C-@ C-e", "[コマンド]7a", 12},
        {"Escape C-h", "[コマンド]7a", 12}, // no word deleted
        {"Escape . Escape _", "[コマンド]7a", 12},
        {"C-k C-a C-k -l 1+2", "[コマンド]1+2", 13},
    });
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_TRUE(shows("[コマンド]1+2\n数 値 ＝ +3.0000")) << t().screen();
    t().end();
}

// The keys the manual names that the tests above do not press.
TEST_F(PromptTerminal, TheManualsOtherKeysEditTheLine) {
    run_steps({
        {"-l 12+34", "[コマンド]12+34", 15},
        {"C-b C-b", "[コマンド]12+34", 13},
        {"C-f", "[コマンド]12+34", 14},
        {"M-b", "[コマンド]12+34", 13},
        {"M-b", "[コマンド]12+34", 10},
        {"M-f", "[コマンド]12+34", 12},
        {"C-Right", "[コマンド]12+34", 15},
        {"C-Left", "[コマンド]12+34", 13},
        {"C-k", "[コマンド]12+", 13},
        {"C-y", "[コマンド]12+34", 15},
        {"C-h", "[コマンド]12+3", 14},
    });
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_TRUE(shows("[コマンド]12+3\n数 値 ＝ +15.0000")) << t().screen();
    run_steps(
        {{"C-p", "[コマンド]12+3", 14}, {"C-n", "[コマンド]", 10}, {"-l 5", "[コマンド]5", 11}});
    t().keys("C-l");
    ASSERT_TRUE(t().wait_until([&] { return t().visible().rfind("[コマンド]5\n", 0) == 0; }))
        << t().visible();
    t().keys("Enter");
    ASSERT_TRUE(t().wait_text("数 値 ＝ +5.0000")) << t().screen();
    t().end();
}

TEST_F(PromptTerminal, JapaneseTextIsEditedByCharacters) {
    run_steps({
        {"-l \"日本語テキスト\"", "[コマンド]\"日本語テキスト\"", 26},
        {"Left", "[コマンド]\"日本語テキスト\"", 25},
        {"Left Left", "[コマンド]\"日本語テキスト\"", 21}, // over ト and ス
        {"BSpace", "[コマンド]\"日本語テスト\"", 19},      // キ goes
        {"-l ab", "[コマンド]\"日本語テabスト\"", 21},
        {"DC", "[コマンド]\"日本語テabト\"", 21},         // ス goes
        {"C-a Right DC", "[コマンド]\"本語テabト\"", 11}, // 日 goes
        {"-l 二", "[コマンド]\"二本語テabト\"", 13},
        {"End", "[コマンド]\"二本語テabト\"", 24},
        {"C-w", "[コマンド]\"", 11}, // the word before the quote
        {"-l 日本\"", "[コマンド]\"日本\"", 16},
    });
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_TRUE(shows("[コマンド]\"日本\"\n日本")) << t().screen();
    t().end();
}

TEST_F(PromptTerminal, AWindowChangeMidLineDrawsThePromptAndTheLineAtTheNewWidth) {
    std::string typed;
    for (int i = 0; i < 8; i++)
        typed += "111111111+";
    typed.pop_back(); // 79 columns after the prompt's 10
    t().type(typed);
    ASSERT_TRUE(t().wait_cursor("[コマンド]" + typed, 89)) << t().cursor_row();
    // The prompt's row keeps 30 columns of the line, the next rows 40. The terminal may have
    // scrolled the rows above the cursor out of view: the line is drawn again in view.
    t().resize(40);
    const std::string rows = "[コマンド]" + typed.substr(0, 30) + "\n" + typed.substr(30, 40) +
                             "\n" + typed.substr(70) + "\n";
    ASSERT_TRUE(t().wait_cursor(typed.substr(70), 9)) << t().cursor_row() << t().screen();
    EXPECT_NE(t().visible().find(rows), std::string::npos) << t().visible();
    run_steps({
        {"C-a", ("[コマンド]" + typed.substr(0, 30)).c_str(), 10},
        {"-l 1", ("[コマンド]1" + typed.substr(0, 29)).c_str(), 11},
    });
    t().resize(100);
    ASSERT_TRUE(t().wait_cursor("[コマンド]1" + typed, 11)) << t().cursor_row() << t().screen();
    t().keys("Enter");
    // the line shown is the line run
    ASSERT_TRUE(t().wait_text("\n数 値 ＝ +.1888888888")) << t().screen();

    t().line("scale"); // a dialogue's prompt of 54 columns
    ASSERT_TRUE(t().wait_text("指定してください－＞ -")) << t().screen();
    t().type("3");
    ASSERT_TRUE(t().wait_cursor(" 計算精度を100000000**(-n)単位で指定してください－＞ -3", 55))
        << t().cursor_row();
    t().resize(30);
    ASSERT_TRUE(t().wait_cursor("で指定してください－＞ -3", 25)) << t().cursor_row();
    EXPECT_NE(t().visible().find(" 計算精度を100000000**(-n)単位\nで指定してください－＞ -3\n"),
              std::string::npos)
        << t().visible();
    t().type("2");
    t().keys("Enter");
    ASSERT_TRUE(t().wait_text(" 計算精度 = 256")) << t().screen();
    t().end();
}

TEST_F(PromptTerminal, CtrlCClearsAHalfTypedLineAndTheRunGoesOn) {
    run_steps({{"-l 12", "[コマンド]12", 12}, {"Left", "[コマンド]12", 11}});
    t().keys("C-c");
    ASSERT_TRUE(t().wait_prompt());
    run_steps({{"-l 5", "[コマンド]5", 11}});
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    std::string shown = t().screen();
    EXPECT_NE(shown.find("[コマンド]12\n[コマンド]5\n数 値 ＝ +5.0000"), std::string::npos)
        << shown;
    t().end();
}

TEST_F(PromptTerminal, DialogueAnswersAreEditedButNotKept) {
    t().line("scale");
    ASSERT_TRUE(t().wait_text("指定してください－＞ -")) << t().screen();
    t().type("31");
    t().keys("Left BSpace");
    t().keys("Enter");
    ASSERT_TRUE(t().wait_text(" 計算精度 = 8\n")) << t().screen();
    ASSERT_TRUE(t().wait_prompt());
    run_steps({{"Up", "[コマンド]scale", 15}, {"C-u", "[コマンド]", 10}});
    ASSERT_TRUE(t().command("1/3"));
    EXPECT_TRUE(shows("数 値 ＝ +0.33333333\n")) << t().screen();
    t().end();
}

TEST_F(PromptTerminal, ARecalledLineIsLoggedAsTyped) {
    ASSERT_TRUE(t().command("openl typed.log"));
    ASSERT_TRUE(t().command("2^10"));
    t().keys("Up Enter");
    ASSERT_TRUE(t().wait_prompt());
    t().keys("Up"); // the same line again is kept once
    ASSERT_TRUE(t().wait_cursor("[コマンド]2^10", 14)) << t().cursor_row();
    t().keys("BSpace BSpace");
    t().type("3");
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    ASSERT_TRUE(t().command("closel"));
    t().end();
    std::string log = read_whole(std::string(dir_) + "/typed.log");
    EXPECT_EQ(count_of(log, "-2^10\n数 値 ＝ +1024.0"), 2) << log;
    EXPECT_EQ(count_of(log, "-2^3\n数 値 ＝ +8.0"), 1) << log;
}

// A line holds 127 bytes: the keys past them are refused, a paste stops there, and text put
// back with Ctrl-Y loses what is over them.
TEST_F(PromptTerminal, ALineStopsAtItsLimitWhateverPutsTextThere) {
    auto shown_text = [](char c) { // 125 of c, shown as the value of a quoted text
        return "\n" + std::string(100, c) + "\n" + std::string(25, c) + "\n";
    };
    t().type("\"" + std::string(125, 'a') + "\"bb"); // 129 bytes in one write, as a paste
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_TRUE(shows(shown_text('a'))) << t().screen();
    t().type("\"" + std::string(125, 'b'));
    t().type("\"");
    t().type("b"); // one key at a full line
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_TRUE(shows(shown_text('b'))) << t().screen();

    std::string japanese = "\"";
    for (int i = 0; i < 42; i++)
        japanese += "日"; // 127 bytes
    t().type(japanese + "語\"");
    ASSERT_TRUE(t().wait_cursor("[コマンド]" + japanese, 95)) << t().cursor_row();
    t().keys("C-u");

    const std::string xs(60, 'x');
    run_steps({
        {"-l \"\"", "[コマンド]\"\"", 12},
        {("Left -l " + xs).c_str(), ("[コマンド]\"" + xs + "\"").c_str(), 71},
    });
    t().keys("C-w C-y C-y C-y"); // 182 bytes: the last 55 x put back go
    t().keys("Enter");
    ASSERT_TRUE(t().wait_prompt());
    EXPECT_TRUE(shows(shown_text('x'))) << t().screen();
    EXPECT_FALSE(shows("コマンド行が長すぎます")) << t().screen();
    t().end();
}

// libedit's redisplay failed on a line longer than the window's area.
TEST_F(PromptTerminal, ALongLineInATinyWindowIsEditedAndRun) {
    t().tmux("resize-window -t t -x 8 -y 3");
    t().type(std::string(40, 'a'));
    t().keys("C-a");
    t().keys("C-e");
    for (int i = 0; i < 10; i++)
        t().type("x");
    ASSERT_TRUE(t().wait_until([&] { return t().visible().find("xxx") != std::string::npos; }))
        << t().visible();
    ASSERT_TRUE(t().wait_reading()); // all keys taken in the tiny window
    t().tmux("resize-window -t t -x 100 -y 60");
    ASSERT_TRUE(t().wait_cursor("[コマンド]" + std::string(40, 'a') + std::string(10, 'x'), 60))
        << t().cursor_row() << t().screen();
    t().keys("C-u");
    ASSERT_TRUE(t().command("2+2"));
    EXPECT_TRUE(shows("数 値 ＝ +4.0000")) << t().screen();
    t().end();
}

TEST_F(PromptTerminal, CtrlDAtAnEmptyPromptEndsTheRunAndRestoresTheTerminal) {
    t().type("1+2");
    t().keys("C-d"); // not at an empty line: deletes nothing at the end, the run goes on
    t().keys("C-a C-d");
    ASSERT_TRUE(t().wait_cursor("[コマンド]+2", 10)) << t().cursor_row();
    t().keys("C-e C-u C-d");
    t().expect_ended_with_terminal_restored();
}

TEST_F(PromptTerminal, TheTerminalIsRestoredWhenTheRunEndsAtThePrompt) {
    t().type("1+");
    ASSERT_TRUE(t().wait_cursor("[コマンド]1+", 12)) << t().cursor_row();
    int pid = t().program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    t().expect_ended_with_terminal_restored();
}

TEST(PromptTerminalJobControl, CtrlZAtThePromptGivesTheShellItsTerminalAndFgGoesOn) {
    ScratchDirectory scratch("tavix-prompt");
    const char* dir = scratch.path().c_str();
    setenv("LC_ALL", "C.UTF-8", 1);
    {
        Pane t(dir, "env PS1=shell$ bash --norc --noprofile -i");
        ASSERT_TRUE(t.wait_text("shell$")) << t.screen();
        t.line(std::string("cd ") + dir + " && stty -g > before.txt");
        t.line(std::string("LC_ALL=C.UTF-8 ") + TAVIX_PATH + " -q");
        ASSERT_TRUE(t.wait_prompt()) << t.screen();
        t.type("4*4");
        ASSERT_TRUE(t.wait_cursor("[コマンド]4*4", 13)) << t.cursor_row();
        t.keys("C-z");
        ASSERT_TRUE(t.wait_text("Stopped")) << t.screen();
        t.line("stty -g > stopped.txt; fg");
        ASSERT_TRUE(
            t.wait_until([&] { return !read_whole(std::string(dir) + "/stopped.txt").empty(); }));
        EXPECT_EQ(read_whole(std::string(dir) + "/stopped.txt"),
                  read_whole(std::string(dir) + "/before.txt"));
        ASSERT_TRUE(t.wait_resumed()) << t.screen();
        // the first key after fg draws the line again, then acts
        t.keys("BSpace");
        ASSERT_TRUE(t.wait_cursor("[コマンド]4*", 12)) << t.cursor_row();
        t.type("5");
        t.keys("Enter");
        ASSERT_TRUE(t.wait_text("数 値 ＝ +20.0000")) << t.screen();
        t.line("end");
        t.line("stty -g > after.txt");
        ASSERT_TRUE(
            t.wait_until([&] { return !read_whole(std::string(dir) + "/after.txt").empty(); }));
        EXPECT_EQ(read_whole(std::string(dir) + "/after.txt"),
                  read_whole(std::string(dir) + "/before.txt"));
    }
}

// A byte that begins no UTF-8 character stays in the line as the editor shows it ("\U+DCFF")
// and goes back as the byte: in a line of an earlier run and in a file name Tab completes.
TEST(PromptTerminalBytes, ABadByteInARecalledLineOrAFileNameIsKept) {
    ScratchDirectory scratch("tavix-prompt");
    const std::string dir = scratch.path();
    setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_EQ(mkdir((dir + "state").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "state/tavix").c_str(), 0700), 0);
    write_whole(dir + "state/tavix/history", "'ab\xff"
                                             "cd\n");
    write_whole(dir + "odd\xff"
                      "name.txt",
                "");
    Pane t(dir, "", "-q");
    ASSERT_TRUE(t.wait_prompt()) << t.screen();
    t.keys("Up");
    ASSERT_TRUE(t.wait_cursor("[コマンド]'ab\\U+DCFFcd", 22)) << t.cursor_row();
    t.keys("C-u");
    t.type("openr od");
    t.keys("Tab");
    ASSERT_TRUE(t.wait_cursor("[コマンド]openr odd\\U+DCFFname.txt", 34)) << t.cursor_row();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_prompt());
    ASSERT_TRUE(t.command("closer"));
    EXPECT_EQ(t.screen().find("ｅｒｒｏｒ"), std::string::npos) << t.screen();
    t.end();
}
