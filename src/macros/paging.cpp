/*
 * Waits for a key after each full page.
 */
#include "macros/paging.h"

#include "platform/console.h"

void page_after_line(int lines)
{
    // A count of 0 pauses too.
    if (lines % LINES_PER_PAGE != 0) return;
    con_print("\n・・・・何かキーを押して下さい ・・・・・");
    con_flush();
    con_wait_key();
}
