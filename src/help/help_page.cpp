// Printing a command's page, the index or the operators and functions page.
#include "help/help.h"

#include "help/pages.h"
#include "platform/console.h"

void help_page(const char* name) {
    if (const HelpLine* page = find_command_page(name)) print_command_page(page, name);
    con_flush();
}

void help_index_page() {
    print_index_pages();
    con_flush();
}

void help_math_page(int marked_code) {
    print_math_page(marked_code);
    con_flush();
}
