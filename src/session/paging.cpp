#include "session/paging.h"

#include "platform/console.h"
#include "platform/terminal.h"

bool page_after_line(int lines) {
    if (lines % LINES_PER_PAGE != 0) return true;
    con_print("\n・・・・何かキーを押して下さい ・・・・・");
    con_flush();
    con_wait_key();
    return !interrupt_pending();
}
