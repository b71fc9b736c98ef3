#include "session/commands.h"

#include "expr/expr.h"

struct CommandName {
    const char* name;
    int code;
};

// Tried in this order; the first name that stands at the text followed by a non-letter wins.
static const CommandName command_table[] = {
    {"put", CMD_PUT},         {"get", CMD_GET},           {"help", CMD_HELP},
    {"scale", CMD_SCALE},     {"end", CMD_END},           {"clear", CMD_CLEAR},
    {"memsize", CMD_MEMSIZE}, {"disp", CMD_DISP},         {"add", CMD_ADD},
    {"sub", CMD_SUB},         {"mul", CMD_MUL},           {"div", CMD_DIV},
    {"power", CMD_POWER},     {"round", CMD_ROUND},       {"rndup", CMD_RNDUP},
    {"rnddw", CMD_RNDDW},     {"inf", CMD_INF},           {"rnd", CMD_RND},
    {"rup", CMD_RUP},         {"rdw", CMD_RDW},           {"addm", CMD_ADDM},
    {"subm", CMD_SUBM},       {"mulm", CMD_MULM},         {"divm", CMD_DIVM},
    {"powerm", CMD_POWERM},   {"addacm", CMD_ADDACM},     {"subacm", CMD_SUBACM},
    {"mulacm", CMD_MULACM},   {"divacm", CMD_DIVACM},     {"poweracm", CMD_POWERACM},
    {"def", CMD_DEF},         {"cr", CMD_CR},             {"dispn", CMD_DISPN},
    {"openr", CMD_OPENR},     {"openl", CMD_OPENL},       {"pause", CMD_PAUSE},
    {"dispsize", CMD_DISPSIZE}, {"closer", CMD_CLOSER},   {"closel", CMD_CLOSEL},
    {"savex", CMD_SAVEX},     {"openx", CMD_OPENX},       {"closex", CMD_CLOSEX},
    {"dispx", CMD_DISPX},     {"loadx", CMD_LOADX},       {"rtv", CMD_RTV},
    {"rem", CMD_REM},         {"equal", CMD_EQUAL},       {"gtz", CMD_GTZ},
    {"gez", CMD_GEZ},         {"eqz", CMD_EQZ},           {"lez", CMD_LEZ},
    {"ltz", CMD_LTZ},         {"nqz", CMD_NQZ},           {"ins", CMD_INS},
    {"edc", CMD_EDC},         {"dispc", CMD_DISPC},       {"delc", CMD_DELC},
    {"exe", CMD_EXE},         {"memoryaddress", CMD_MEMORYADDRESS},
};

static int first_character_code(char c)
{
    switch (c) {
    case '"': return CMD_DQUOTE;
    case '\'': return CMD_SQUOTE;
    case ':': return CMD_COLON;
    case '=': return CMD_ASSIGN;
    default: return CMD_EXPRESSION;
    }
}

int classify(const char* text)
{
    int code = first_character_code(text[0]);
    if (code != CMD_EXPRESSION) return code;
    for (const CommandName& entry : command_table)
        if (name_match(text, entry.name)) return entry.code;
    return CMD_EXPRESSION;
}

const char* command_name(int code)
{
    for (const CommandName& entry : command_table)
        if (entry.code == code) return entry.name;
    return nullptr;
}
