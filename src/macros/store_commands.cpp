// The commands that work on the store directly: def and ins at the prompt, dispc and delc.
#include "expr/expr.h"
#include "macros/macros.h"
#include "macros/store.h"
#include "platform/console.h"
#include "session/arguments.h"

constexpr int INSERT_POSITION_BOUND = 1000;

Status define_function_dropping_oldest(const char* text) {
    const char* p = skip_spaces(text);
    if (*p == 0) return ST_OK;
    // Deleting cannot make room for such a text: refuse it before anything is deleted.
    if (store_holds_mark_byte(p)) return ST_UNUSABLE_BYTE;
    // A typed line always fits an empty store, so this ends; the count guards a longer text.
    while (store_define(p) != STORE_OK && store_count() > 0)
        store_delete("o 1");
    return ST_OK;
}

int insertion_position(const char* arg) {
    const char* p = skip_spaces(arg);
    int position = read_decimal(&p, INSERT_POSITION_BOUND, nullptr);
    return position == 0 ? store_count() + 1 : position;
}

bool is_insertion_end(const char* line) {
    const char* p = skip_spaces(line);
    return *p == 0 || name_match(p, "/e") || name_match(p, "/end");
}

InsertResult insert_function_line(const char* line, int* position) {
    if (store_holds_mark_byte(line)) return INSERT_UNUSABLE_BYTE;
    if (store_define(skip_spaces(line)) != STORE_OK) return INSERT_REFUSED;
    (void)store_move_newest(*position); // the position read after ins is at least 1
    ++*position;
    return INSERT_STORED;
}

Status dispc_command(const char* arg) {
    return store_list(arg) == 0 ? ST_NO_SUCH_FUNCTION : ST_OK;
}

Status delc_command(const char* arg) {
    return store_delete(arg) == 0 ? ST_NO_SUCH_FUNCTION : ST_OK;
}
