// Leaving tavix at a real terminal (a tmux pane) by Ctrl-D at the prompt: the shell's next
// words begin a line of their own, not the line of tavix's prompt.
#include <gtest/gtest.h>

#include "support/tmux_pane.h"

TEST(LeavingTerminal, CtrlDEndsTheLineOfThePrompt) {
    setenv("LC_ALL", "C.UTF-8", 1);
    ScratchDirectory scratch("tavix-leaving");
    const std::string dir = scratch.path();
    Pane pane(dir, "cd " + dir + " && LC_ALL=C.UTF-8 " + std::string(TAVIX_PATH) +
                       " -q --no-history; printf 'after-run'; sleep 60");
    ASSERT_TRUE(pane.wait_prompt()) << pane.screen();
    ASSERT_TRUE(pane.command("1+1")) << pane.screen();
    pane.keys("C-d");
    ASSERT_TRUE(pane.wait_text("after-run")) << pane.screen();
    const std::string screen = pane.screen();
    const std::size_t after = screen.find("\nafter-run"); // at the start of a line
    ASSERT_NE(after, std::string::npos) << screen;
    const std::size_t prompt_line = screen.rfind('\n', after - 1) + 1;
    EXPECT_EQ(screen.compare(prompt_line, PROMPT.size(), PROMPT), 0) << screen;
}
