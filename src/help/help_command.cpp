#include "help/help.h"

#include "expr/expr.h"
#include "expr/operations.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "session/paging.h"

static const char SEPARATOR[] = "|"; // no command, but the first page of "help all"
constexpr int ALL_PAGES = 48;

static void print_page_and_wait(const char* name) {
    help_page(name);
    key_wait(TEXT_HELP_WAIT);
}

// The separator's page, then the commands' pages in the order of their places. Ctrl-C ends
// the listing, as in dispc.
static void print_all_pages(const CommandTable& commands) {
    print_page_and_wait(SEPARATOR);
    for (int place = 2; place <= ALL_PAGES && !interrupt_pending(); ++place)
        for (const CommandRow* row = commands.rows; row < commands.rows + commands.count; ++row)
            if (row->help_place == place) print_page_and_wait(row->name);
}

// The row of the operators and functions page a help text asks for: an operator by its
// character, a function or constant by its name.
static const Operation* operation_asked(const char* text) {
    for (int i = 0; i < OPERATION_ROWS; ++i) {
        const Operation& op = OPERATIONS[i];
        if (op.kind == OPERATOR ? text[0] == op.lower[0] : name_match(text, op.lower) != 0)
            return &op;
    }
    return nullptr;
}

void help_command(const char* text, const CommandTable& commands) {
    while (*text == ' ')
        ++text;
    if (name_match(text, "all")) {
        print_all_pages(commands);
        return;
    }
    if (const CommandRow* row = find_command(commands, text))
        help_page(row->name);
    else if (text[0] == SEPARATOR[0])
        help_page(SEPARATOR);
    else if (name_match(text, "math"))
        help_math_page(NO_MARK);
    else if (const Operation* op = operation_asked(text))
        help_math_page(op->code);
    else
        help_index_page();
}
