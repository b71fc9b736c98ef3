// Command codes and the form of the command table: every command line is cut into commands,
// each classified by its first characters into one of these codes.
#pragma once

enum CommandCode {
    CMD_EXPRESSION = 0,
    CMD_PUT = 1,
    CMD_GET = 2,
    CMD_HELP = 3,
    CMD_SCALE = 4,
    CMD_END = 5,
    CMD_CLEAR = 6,
    CMD_MEMSIZE = 7,
    CMD_DISP = 8,
    CMD_ADD = 9,
    CMD_SUB = 10,
    CMD_MUL = 11,
    CMD_DIV = 12,
    CMD_POWER = 13,
    CMD_ROUND = 14,
    CMD_RNDUP = 15,
    CMD_RNDDW = 16,
    CMD_INF = 17,
    CMD_RND = 18,
    CMD_RUP = 19,
    CMD_RDW = 20,
    CMD_ADDM = 21,
    CMD_SUBM = 22,
    CMD_MULM = 23,
    CMD_DIVM = 24,
    CMD_POWERM = 25,
    CMD_ADDACM = 26,
    CMD_SUBACM = 27,
    CMD_MULACM = 28,
    CMD_DIVACM = 29,
    CMD_POWERACM = 30,
    CMD_DEF = 31,
    CMD_DQUOTE = 32,
    CMD_SQUOTE = 33,
    CMD_CR = 34,
    CMD_DISPN = 35,
    CMD_OPENR = 36,
    CMD_OPENL = 37,
    CMD_PAUSE = 38,
    CMD_DISPSIZE = 39,
    CMD_CLOSER = 40,
    CMD_CLOSEL = 41,
    CMD_SAVEX = 42,
    CMD_OPENX = 43,
    CMD_CLOSEX = 44,
    CMD_DISPX = 45,
    CMD_LOADX = 46,
    CMD_RTV = 47,
    CMD_COLON = 48,
    CMD_REM = 49,
    CMD_ASSIGN = 50,
    CMD_EQUAL = 51,
    CMD_GTZ = 52,
    CMD_GEZ = 53,
    CMD_EQZ = 54,
    CMD_LEZ = 55,
    CMD_LTZ = 56,
    CMD_NQZ = 57,
    CMD_INS = 58,
    CMD_EDC = 59,
    CMD_DISPC = 101,
    CMD_DELC = 102,
    CMD_EXE = 103,
    CMD_MEMORYADDRESS = 999,
};

#include "expr/expr.h"
#include "session/status.h"

// One command as the dispatcher hands it to its handler.
struct CommandCall {
    const char* text; // from the command's first character to the end of the line
    const char* arg;  // what follows the command's name
    int code;
};
using CommandHandler = Status (*)(const CommandCall& call);

// How the dispatcher reports what a handler returned.
enum Report {
    REPORT_STATUS,        // the message of a failed status
    REPORT_MEMORY_LAYOUT, // the same, then the precision and the memory layout (memsize)
};

// One row of the command table. A name that begins with no letter is matched by its first
// character alone; a name of letters matches when no letter follows it.
struct CommandRow {
    const char* name;
    int code;
    CommandHandler handler;
    Report report;
};

// The key a command is looked up by: the run of ASCII letters at the start of the text, or
// its first character alone when that is no letter. Keys and names compare as bytes.
constexpr int command_key_length(const char* text) {
    if (text[0] == '\0') return 0;
    if (!is_ascii_letter(text[0])) return 1;
    int n = 0;
    while (is_ascii_letter(text[n]))
        ++n;
    return n;
}

// <0, 0 or >0 as the key (its first key_length bytes) sorts before, as or after name.
constexpr int compare_command_key(const char* key, int key_length, const char* name) {
    for (int i = 0; i < key_length; ++i) {
        if (name[i] == '\0') return 1;
        auto k = static_cast<unsigned char>(key[i]);
        auto c = static_cast<unsigned char>(name[i]);
        if (k != c) return k < c ? -1 : 1;
    }
    return name[key_length] == '\0' ? 0 : -1;
}

constexpr int constexpr_text_length(const char* text) {
    int n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

// The rows in the order of their names, for a binary search; built by the compiler from the
// table itself, which must hold each name once, as its own key.
template <int N> struct CommandOrder { unsigned char rows[N]; };

template <int N> constexpr CommandOrder<N> order_commands_by_name(const CommandRow (&rows)[N]) {
    CommandOrder<N> order{};
    for (int i = 0; i < N; ++i) {
        int j = i;
        for (; j > 0; --j) {
            const char* before = rows[order.rows[j - 1]].name;
            if (compare_command_key(rows[i].name, constexpr_text_length(rows[i].name), before) >= 0)
                break;
            order.rows[j] = order.rows[j - 1];
        }
        order.rows[j] = static_cast<unsigned char>(i);
    }
    return order;
}

template <int N>
constexpr bool command_names_usable(const CommandRow (&rows)[N], const CommandOrder<N>& order) {
    for (int i = 0; i < N; ++i) {
        const char* name = rows[order.rows[i]].name;
        if (command_key_length(name) != constexpr_text_length(name)) return false;
        if (i > 0 && compare_command_key(name, constexpr_text_length(name),
                                         rows[order.rows[i - 1]].name) <= 0)
            return false; // a name twice
    }
    return N <= 256;
}

struct CommandTable {
    const CommandRow* rows;
    int count;
    const unsigned char* by_name; // row numbers in the order of the names
};

// The row of the command at text (blanks skipped), or nullptr for an expression.
const CommandRow* find_command(const CommandTable& table, const char* text);
// The row of a code, or nullptr.
const CommandRow* find_command_code(const CommandTable& table, int code);
