// The output of a script, ended line by line.
#include "platform/console.h"
#include "platform/script.h"

void script_output_end_line() {
    con_flush();
    if (con_last_written() == '\n') return;
    con_putc('\n');
    con_flush();
}
