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

struct CommandTable {
    const CommandRow* rows;
    int count;
};

// The row of the command at text (blanks skipped), or nullptr for an expression.
const CommandRow* find_command(const CommandTable& table, const char* text);
// The row of a code, or nullptr.
const CommandRow* find_command_code(const CommandTable& table, int code);
