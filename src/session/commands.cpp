// The lookup of a command line's name in the command table.
#include "session/commands.h"

// A name of letters matches when no letter follows it, so at most one name matches and the
// order of the table does not decide: a binary search over the names finds it.
const CommandRow* find_command(const CommandTable& table, const char* text) {
    const int key_length = command_key_length(text);
    if (key_length == 0) return nullptr;
    int low = 0;
    int high = table.count;
    while (low < high) {
        const int middle = (low + high) / 2;
        const CommandRow* row = &table.rows[table.by_name[middle]];
        const int order = compare_command_key(text, key_length, row->name);
        if (order == 0) return row;
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

const CommandRow* find_command_code(const CommandTable& table, int code) {
    for (const CommandRow* row = table.rows; row < table.rows + table.count; ++row)
        if (row->code == code) return row;
    return nullptr;
}
