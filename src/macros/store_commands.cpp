// The commands that work on the store directly: def and ins at the prompt, dispc and delc.
#include "expr/expr.h"
#include "macros/macros.h"
#include "macros/store.h"
#include "platform/console.h"
#include "session/arguments.h"

constexpr int INSERT_POSITION_BOUND = 1000;

static const char* const NO_SUCH_FUNCTION = "ｅｒｒｏｒ　該当の関数はありません";

void define_function_dropping_oldest(const char* text) {
    const char* p = skip_spaces(text);
    if (*p == 0) return;
    // A typed line always fits an empty store, so this ends; the count guards a longer text.
    while (store_define(p) != 0 && store_count() > 0)
        store_delete("o 1");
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

int insert_function_line(const char* line, int* position) {
    if (store_define(skip_spaces(line)) != 0) return 8;
    store_move_newest(*position);
    ++*position;
    return 0;
}

int dispc_command(const char* arg) {
    int result = store_list(arg);
    if (result == 0) con_print(NO_SUCH_FUNCTION);
    return result;
}

int delc_command(const char* arg) {
    int result = store_delete(arg);
    if (result == 0) con_print(NO_SUCH_FUNCTION);
    return result;
}
