// The key wait, and the listings that stop after every page.
#include "session/paging.h"

#include "platform/console.h"
#include "platform/terminal.h"
#include "session/user_files.h"

void key_wait(TextKey line) {
    con_print(screen_text(line));
    con_flush();
    flush_user_files();
    con_wait_key();
}

bool page_after_line(int lines) {
    if (lines % LINES_PER_PAGE != 0) return true;
    key_wait(TEXT_PAGE_WAIT);
    return !interrupt_pending();
}
