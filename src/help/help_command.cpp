#include "help/help.h"

#include "expr/expr.h"
#include "platform/console.h"
#include "platform/terminal.h"

static const char SEPARATOR[] = "|"; // no command, but the first page of "help all"
constexpr int ALL_PAGES = 48;

struct SymbolCode {
    char symbol;
    int code;
};

static const SymbolCode symbol_codes[] = {
    {'(', 116}, {')', 117}, {'*', 112}, {'+', 114}, {'-', 115}, {'/', 113}, {'^', 111},
};

// "math" and the function names, in the order of their codes from HELP_MATH on.
static const char* const math_words[] = {
    "math", "abs", "acos", "asin", "atan", "cos", "exp",  "fact",
    "idw",  "int", "iup",  "log",  "pai",  "sin", "sqrt", "tan",
};
static_assert(sizeof math_words / sizeof math_words[0] ==
              1 + HELP_LAST_FUNCTION - HELP_FIRST_FUNCTION + 1);

static void print_page_and_wait(const char* name) {
    help_page(name);
    con_print("\n・・・・・何かキ－を押してください");
    con_flush();
    con_wait_key();
}

// The separator's page, then the commands' pages in the order of their places. Ctrl-C ends
// the listing, as in dispc.
static void print_all_pages(const CommandTable& commands) {
    print_page_and_wait(SEPARATOR);
    for (int place = 2; place <= ALL_PAGES && !interrupt_pending(); ++place)
        for (const CommandRow* row = commands.rows; row < commands.rows + commands.count; ++row)
            if (row->help_place == place) print_page_and_wait(row->name);
}

// The help code of a text that names no command: a symbol, a math word, else the index.
static int code_of_other_text(const char* text) {
    for (const SymbolCode& entry : symbol_codes)
        if (text[0] == entry.symbol) return entry.code;
    for (int i = 0; i < static_cast<int>(sizeof math_words / sizeof math_words[0]); ++i) {
        if (!name_match(text, math_words[i])) continue;
        return i == 0 ? HELP_MATH : HELP_FIRST_FUNCTION + i - 1;
    }
    return HELP_INDEX;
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
    else
        help_other_page(code_of_other_text(text));
}
