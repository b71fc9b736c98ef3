// The prompt's history between runs, at a real terminal: tavix in a tmux pane.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/tmux_pane.h"

// Each test runs tavix in a tmux pane, types at its prompt, waits until the screen shows the
// effect, ends the run and only then reads the history file. The waits matter because the pane is
// a separate process: keys or signals sent too early would meet it in another state. Directories
// belong to the fixture or to a single run, so a file can be carried from one run to the next or
// kept apart.
class HistoryTerminal : public testing::Test {
  protected:
    void SetUp() override { setenv("LC_ALL", "C.UTF-8", 1); }
    // The members below are initialised from this one, so their order counts. The paths are joined
    // without a slash and rely on path() ending in one.
    ScratchDirectory scratch_{"tavix-history"};
    const std::string dir_ = scratch_.path();
    const std::string file_ = dir_ + "state/tavix/history";
};

TEST_F(HistoryTerminal, LinesTypedAtThePromptAreKeptForTheNextRun) {
    {
        Pane t(dir_, "", "-q");
        ASSERT_TRUE(t.wait_prompt()) << t.screen();
        ASSERT_TRUE(t.command("2*21"));
        t.line("scale");
        ASSERT_TRUE(t.wait_text("指定してください－＞ -")) << t.screen();
        t.line("5"); // a dialogue's answer is not kept
        ASSERT_TRUE(t.wait_prompt());
        t.line("pause");
        ASSERT_TRUE(t.wait_text("続けるときは'c'を入力してください")) << t.screen();
        t.type("c"); // nor a key wait's key
        ASSERT_TRUE(t.wait_prompt());
        t.end();
    }
    EXPECT_EQ(read_whole(file_), "2*21\nscale\npause\nend\n");
    struct stat info;
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be reading and writing for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    {
        Pane t(dir_, "", "-q");
        ASSERT_TRUE(t.wait_prompt()) << t.screen();
        // The first run left four lines, so the fourth Up reaches the oldest, 2*21.
        t.keys("Up Up Up Up");
        // Column 14 is the prompt's 10 columns plus the 4 characters of the line.
        ASSERT_TRUE(t.wait_cursor("[コマンド]2*21", 14)) << t.cursor_row();
        t.keys("Enter");
        ASSERT_TRUE(t.wait_text("数 値 ＝ +42.0000")) << t.screen();
        ASSERT_TRUE(t.wait_prompt());
        t.end();
    }
    // A recalled line is added again at the end, and its older copy stays where it was.
    EXPECT_EQ(read_whole(file_), "2*21\nscale\npause\nend\n2*21\nend\n");
}

TEST_F(HistoryTerminal, TurnedOffOrMovedAsAsked) {
    struct Case {
        std::string options;
        std::string history; // the assignments in front of tavix
        std::string file;    // where the lines go; "" nowhere
    };
    // By row: the option wins over the environment; an empty TAVIX_HISTORY turns history off; a
    // set one wins over XDG_STATE_HOME; with XDG_STATE_HOME empty the place is found under HOME.
    const Case cases[] = {
        {"-q --no-history", "XDG_STATE_HOME=" + dir_ + "state", ""},
        {"-q", "TAVIX_HISTORY= XDG_STATE_HOME=" + dir_ + "state", ""},
        {"-q", "TAVIX_HISTORY=" + dir_ + "moved XDG_STATE_HOME=" + dir_ + "state", dir_ + "moved"},
        {"-q", "XDG_STATE_HOME= HOME=" + dir_ + "home", dir_ + "home/.local/state/tavix/history"},
    };
    for (const Case& c : cases) {
        ScratchDirectory run("tavix-history-run");
        {
            Pane t(run.path(), "", c.options, c.history);
            ASSERT_TRUE(t.wait_prompt()) << t.screen();
            ASSERT_TRUE(t.command("3+4"));
            t.end();
        }
        // The rows share dir_, so this absence check holds only as long as no earlier row writes
        // to file_.
        if (c.file.empty())
            EXPECT_NE(access(file_.c_str(), F_OK), 0) << c.history;
        else
            EXPECT_EQ(read_whole(c.file), "3+4\nend\n") << c.history;
    }
}

TEST_F(HistoryTerminal, TwoRunsEndingTogetherKeepAWellFormedFile) {
    const std::string history = "TAVIX_HISTORY=" + dir_ + "shared";
    ScratchDirectory one("tavix-history-one"), two("tavix-history-two");
    Pane a(one.path(), "", "-q", history);
    Pane b(two.path(), "", "-q", history);
    ASSERT_TRUE(a.wait_prompt()) << a.screen();
    ASSERT_TRUE(b.wait_prompt()) << b.screen();
    // The two runs take turns here, yet the file must hold each run's lines as one block.
    for (int i = 1; i <= 3; i++) {
        ASSERT_TRUE(a.command("10+" + std::to_string(i)));
        ASSERT_TRUE(b.command("20+" + std::to_string(i)));
    }
    // Both ends are typed before either is waited for, so the two runs may write at the same time.
    a.line("end");
    b.line("end");
    a.expect_ended_with_terminal_restored();
    b.expect_ended_with_terminal_restored();
    std::string kept = read_whole(dir_ + "shared");
    const std::string lines_a = "10+1\n10+2\n10+3\nend\n";
    const std::string lines_b = "20+1\n20+2\n20+3\nend\n";
    // Either run may come first, but lines mixed, lost or doubled match neither order.
    EXPECT_TRUE(kept == lines_a + lines_b || kept == lines_b + lines_a) << kept;
}

TEST_F(HistoryTerminal, AFileThatCannotBeWrittenIsNotedAndTheRunGoesOn) {
    // The folder does not exist, so the file cannot be created in it.
    std::string place = dir_ + "no-folder/history";
    {
        // The redirection travels with the options, which keeps the notice off the screen and puts
        // it in a file.
        Pane t(dir_, "", "-q 2>errors.txt", "TAVIX_HISTORY=" + place);
        ASSERT_TRUE(t.wait_prompt()) << t.screen();
        ASSERT_TRUE(t.command("1+1"));
        t.end();
    }
    // The whole file is compared, so a notice told twice would fail too.
    EXPECT_EQ(read_whole(dir_ + "errors.txt"),
              "tavix: the history file " + place +
                  " cannot be written (No such file or directory); the history is not kept\n");
}

TEST_F(HistoryTerminal, AWindowClosedAtThePromptKeepsTheLines) {
    for (int sig : {SIGHUP, SIGTERM}) {
        ScratchDirectory run("tavix-history-signal");
        std::string place = run.path() + "history";
        Pane t(run.path(), "", "-q", "TAVIX_HISTORY=" + place);
        ASSERT_TRUE(t.wait_prompt()) << t.screen();
        ASSERT_TRUE(t.command("6*7"));
        t.type("1+");
        // Waiting for column 12, the prompt's 10 and the 2 typed, makes sure the half line has
        // arrived before the signal is sent.
        ASSERT_TRUE(t.wait_cursor("[コマンド]1+", 12)) << t.cursor_row();
        int pid = t.program_pid();
        // kill() takes 0 as the caller's own process group and -1 as every process it may signal,
        // so a failed lookup must stop here.
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, sig), 0);
        t.expect_ended_with_terminal_restored();
        // The unfinished "1+" is not kept, and no "end" appears because none was typed.
        EXPECT_EQ(read_whole(place), "6*7\n") << sig;
    }
}
