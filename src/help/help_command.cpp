// The help command: which page a word asks for, and the pages of "help all" in their order.
#include "help/help.h"

#include "expr/expr.h"
#include "expr/operations.h"
#include "platform/console.h"
#include "session/paging.h"

static const char SEPARATOR[] = "|"; // no command, but the first page of "help all"

// The pages of "help all", in order, by the names that title them.
const char* const HELP_ALL_PAGES[] = {
    "|",        "\"",     "'",       "add",      "addacm", "addm", "clear",  "closel",
    "closer",   "closex", "cr",      "def",      "delc",   "disp", "dispc",  "dispn",
    "dispsize", "dispx",  "div",     "divacm",   "divm",   "end",  "exe",    "get",
    "help",     "inf",    "memsize", "mul",      "mulacm", "mulm", "openl",  "openr",
    "openx",    "pause",  "power",   "poweracm", "powerm", "put",  "rdw",    "rnd",
    "rtv",      "rup",    "savex",   "scale",    "loadx",  "sub",  "subacm", "subm"};
const int HELP_ALL_PAGE_COUNT = sizeof HELP_ALL_PAGES / sizeof HELP_ALL_PAGES[0];

// The pages in the order of the list, each followed by a key wait; a Ctrl-C during a wait
// ends the listing, as in dispc.
static void print_all_pages() {
    for (int i = 0; i < HELP_ALL_PAGE_COUNT; ++i) {
        help_page(HELP_ALL_PAGES[i]);
        if (!key_wait(TEXT_HELP_WAIT)) return;
    }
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
    text = skip_spaces(text);
    if (name_match(text, "all")) {
        print_all_pages();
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
