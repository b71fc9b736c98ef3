#include "session/commands.h"

#include "expr/expr.h"

static bool row_matches(const CommandRow& row, const char* text) {
    if (!is_ascii_letter(row.name[0])) return text[0] == row.name[0];
    return name_match(text, row.name) != 0;
}

const CommandRow* find_command(const CommandTable& table, const char* text) {
    for (const CommandRow* row = table.rows; row < table.rows + table.count; ++row)
        if (row_matches(*row, text)) return row;
    return nullptr;
}

const CommandRow* find_command_code(const CommandTable& table, int code) {
    for (const CommandRow* row = table.rows; row < table.rows + table.count; ++row)
        if (row->code == code) return row;
    return nullptr;
}
