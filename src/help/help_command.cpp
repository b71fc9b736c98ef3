#include "help/help.h"

#include "expr/expr.h"
#include "platform/console.h"
#include "session/commands.h"

// The pages of "help all", in the order of their names ("|" and the quotes first).
static const int all_pages[] = {
    HELP_SEPARATOR, CMD_DQUOTE, CMD_SQUOTE, CMD_ADD, CMD_ADDACM, CMD_ADDM, CMD_CLEAR,
    CMD_CLOSEL, CMD_CLOSER, CMD_CLOSEX, CMD_CR, CMD_DEF, CMD_DELC, CMD_DISP, CMD_DISPC,
    CMD_DISPN, CMD_DISPSIZE, CMD_DISPX, CMD_DIV, CMD_DIVACM, CMD_DIVM, CMD_END, CMD_EXE,
    CMD_GET, CMD_HELP, CMD_INF, CMD_MEMSIZE, CMD_MUL, CMD_MULACM, CMD_MULM, CMD_OPENL,
    CMD_OPENR, CMD_OPENX, CMD_PAUSE, CMD_POWER, CMD_POWERACM, CMD_POWERM, CMD_PUT, CMD_RDW,
    CMD_RND, CMD_RTV, CMD_RUP, CMD_SAVEX, CMD_SCALE, CMD_LOADX, CMD_SUB, CMD_SUBACM, CMD_SUBM,
};
static_assert(sizeof all_pages / sizeof all_pages[0] == 48);

struct SymbolCode {
    char symbol;
    int code;
};

static const SymbolCode symbol_codes[] = {
    {'(', 116}, {')', 117}, {'*', 112}, {'+', 114}, {'-', 115},
    {'/', 113}, {':', CMD_COLON}, {'^', 111}, {'|', HELP_SEPARATOR},
};

// "math" and the function names, in the order of their codes from HELP_MATH on.
static const char* const math_words[] = {
    "math", "abs", "acos", "asin", "atan", "cos", "exp", "fact", "idw",
    "int", "iup", "log", "pai", "sin", "sqrt", "tan",
};
static_assert(sizeof math_words / sizeof math_words[0] ==
              1 + HELP_LAST_FUNCTION - HELP_FIRST_FUNCTION + 1);

static void print_all_pages()
{
    for (int code : all_pages) {
        help_page(code);
        con_print("\n・・・・・何かキ－を押してください");
        con_flush();
        con_wait_key();
    }
}

// The help code of a text that names no command: a symbol, a math word, else the index.
static int code_of_other_text(const char* text)
{
    for (const SymbolCode& entry : symbol_codes)
        if (text[0] == entry.symbol) return entry.code;
    for (int i = 0; i < static_cast<int>(sizeof math_words / sizeof math_words[0]); ++i) {
        if (!name_match(text, math_words[i])) continue;
        return i == 0 ? HELP_MATH : HELP_FIRST_FUNCTION + i - 1;
    }
    return HELP_INDEX;
}

void help_command(const char* text)
{
    while (*text == ' ') ++text;
    if (name_match(text, "all")) {
        print_all_pages();
        return;
    }
    int code = classify(text);
    help_page(code == CMD_EXPRESSION ? code_of_other_text(text) : code);
}
