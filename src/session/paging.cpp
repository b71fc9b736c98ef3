// The key wait, and the listings that stop after every page.
#include "session/paging.h"

#include "platform/console.h"
#include "platform/terminal.h"
#include "session/session.h"
#include "session/user_files.h"

bool wait_for_key() {
    con_flush();
    flush_user_files();
    if (!session.script.active) con_wait_key(); // a script's next line is no key to throw away
    return !interrupt_pending();
}

bool key_wait(TextKey line) {
    con_print(screen_text(line));
    return wait_for_key();
}

bool page_after_line(int lines) {
    return lines % LINES_PER_PAGE != 0 || key_wait(TEXT_PAGE_WAIT);
}
