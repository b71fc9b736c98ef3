// What a definition file's texts send to a real terminal (tavix in a tmux pane): escape
// sequences and C1 controls in a line are shown, in the listings and when the line runs, and
// never reach the terminal, which would take them for its own commands.
#include <gtest/gtest.h>

#include <fstream>

#include "support/tmux_pane.h"

TEST(ShownTextTerminal, AFilesControlCharactersAreShownNeverSent) {
    setenv("LC_ALL", "C.UTF-8", 1);
    ScratchDirectory scratch("tavix-shown");
    std::ofstream(scratch.path() + "evil.def", std::ios::binary)
        << "'hello\x1b]0;PWNED\x07\x1b[2J\n'\xc2\x9d"
           "0;PWNED2\xc2\x9c\n";
    Pane pane(scratch.path());
    ASSERT_TRUE(pane.wait_prompt()) << pane.screen();
    pane.resize(200); // the replay's texts on one row
    const std::string before = pane.title();
    ASSERT_TRUE(pane.command("openx evil.def"));
    ASSERT_TRUE(pane.command("dispx"));
    ASSERT_TRUE(pane.command("loadx"));
    ASSERT_TRUE(pane.command("dispc"));
    pane.line("exe 1-2");
    ASSERT_TRUE(pane.wait_text("'c'")) << pane.screen(); // the pause's question
    pane.type("c");
    ASSERT_TRUE(pane.wait_prompt()) << pane.screen();
    const std::string shown = "hello^[]0;PWNED^G^[[2J";
    const std::string shown_c1 = "\\x9d0;PWNED2\\x9c";
    std::string screen = pane.screen();
    // dispx, loadx, dispc, the plan and the run
    EXPECT_EQ(count_of(screen, shown), 5) << screen;
    EXPECT_EQ(count_of(screen, shown_c1), 5) << screen;
    EXPECT_EQ(pane.title(), before);
    // the screen was not cleared: the first command is still in view
    EXPECT_NE(pane.visible().find(PROMPT + "openx evil.def"), std::string::npos) << pane.visible();
    pane.end();
}
