// The lookup of a command line's name in the command table.
#include "session/commands.h"

#include <cstring>

// The key looked up last in a table and what it found: a replay looks the same key up line
// after line.
constexpr int KEPT_KEY_BYTES = 16;
struct KeptLookup {
    CommandTable table; // rows nullptr: nothing kept
    char key[KEPT_KEY_BYTES];
    int key_length;
    const CommandRow* found;
};
static KeptLookup kept_lookup;

// A name of letters matches when no letter follows it, so at most one name matches and the
// order of the table does not decide: a binary search over the names finds it.
static const CommandRow* search_command(const CommandTable& table, const char* text,
                                        int key_length) {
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

const CommandRow* find_command(const CommandTable& table, const char* text) {
    const int key_length = command_key_length(text);
    if (key_length == 0) return nullptr;
    KeptLookup& kept = kept_lookup;
    if (kept.table.rows == table.rows && kept.table.by_name == table.by_name &&
        kept.table.count == table.count && kept.key_length == key_length &&
        std::memcmp(kept.key, text, static_cast<std::size_t>(key_length)) == 0)
        return kept.found;
    const CommandRow* found = search_command(table, text, key_length);
    if (key_length <= KEPT_KEY_BYTES) {
        kept.table = table;
        std::memcpy(kept.key, text, static_cast<std::size_t>(key_length));
        kept.key_length = key_length;
        kept.found = found;
    }
    return found;
}

const CommandRow* find_command_code(const CommandTable& table, int code) {
    for (const CommandRow* row = table.rows; row < table.rows + table.count; ++row)
        if (row->code == code) return row;
    return nullptr;
}
