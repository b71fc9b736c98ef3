#include "help/help.h"

#include "help/pages.h"
#include "platform/console.h"

// Row of the operators and functions page that a code marks.
static int math_mark(int code) {
    if (code >= HELP_FIRST_OPERATOR && code <= HELP_LAST_OPERATOR)
        return code - HELP_FIRST_OPERATOR;
    if (code >= HELP_FIRST_FUNCTION && code <= HELP_LAST_FUNCTION)
        return HELP_LAST_OPERATOR - HELP_FIRST_OPERATOR + 1 + code - HELP_FIRST_FUNCTION;
    return -1;
}

void help_page(const char* name) {
    if (const HelpLine* page = find_command_page(name)) print_command_page(page, name);
    con_flush();
}

void help_other_page(int code) {
    if (code == HELP_INDEX)
        print_index_pages();
    else
        print_math_page(math_mark(code));
    con_flush();
}
