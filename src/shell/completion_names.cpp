// What Tab completes at the prompt: the command names of the command table at the start of
// a command, the file name after the commands that take one, and in an expression (which
// may begin a command too) the function names, pai and the memories that hold a value.
#include <cstring>

#include "expr/expr.h"
#include "platform/completion.h"
#include "session/memory_table.h"
#include "session/session.h"
#include "shell/command_table.h"
#include "shell/shell.h"

// The commands whose argument holds a file name: the whole argument, or for savex its last
// word, after the selector and the "/a" or "/w".
static const struct {
    int code;
    CompletionKind kind;
} FILE_COMMANDS[] = {
    {CMD_OPENR, COMPLETE_FILE},
    {CMD_OPENL, COMPLETE_FILE},
    {CMD_OPENX, COMPLETE_FILE},
    {CMD_SAVEX, COMPLETE_LAST_FILE},
};

static CompletionKind kind_after(const char* command, int length) {
    if (length == 0) return COMPLETE_COMMAND;
    int name_length = 0;
    while (name_length < length && command[name_length] >= 'a' && command[name_length] <= 'z')
        name_length++;
    if (name_length == 0 || name_length == length || command[name_length] != ' ')
        return COMPLETE_NAME;
    for (const auto& c : FILE_COMMANDS) {
        const char* name = command_name(c.code);
        if (std::strlen(name) == static_cast<std::size_t>(name_length) &&
            std::strncmp(command, name, static_cast<std::size_t>(name_length)) == 0)
            return c.kind;
    }
    return COMPLETE_NAME;
}

// The command names of letters, in the table's order.
static const char* command_word(int index) {
    for (int i = 0; i < command_table.count; i++) {
        const char* name = command_name(command_table.rows[i].code);
        if (name != nullptr && index-- == 0) return name;
    }
    return nullptr;
}

// The functions, pai, then the memories set ("Z", the accumulator's, is the program's own).
static const char* expression_word(int index) {
    static char memory[2];
    const char* function = expr_function_name(index);
    if (function != nullptr) return function;
    int functions = 0;
    while (expr_function_name(functions) != nullptr)
        functions++;
    if (index == functions) return "pai";
    int rest = index - functions - 1;
    for (int k = 1; k < MEMORY_NAMES_COUNT; k++) {
        if (!memory_is_set(k) || rest-- > 0) continue;
        memory[0] = MEMORY_NAME_LIST[k];
        return memory;
    }
    return nullptr;
}

// A command may be an expression too: at its start, the command names and then the
// expression's.
static const char* completion_name(CompletionKind kind, int index) {
    if (kind != COMPLETE_COMMAND) return expression_word(index);
    int commands = 0;
    while (command_word(commands) != nullptr)
        commands++;
    return index < commands ? command_word(index) : expression_word(index - commands);
}

static const CompletionSource names = {kind_after, completion_name};

void offer_completion_names() {
    completion_set_source(&names);
}
