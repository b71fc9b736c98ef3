// The operators and functions page, printed from the table of operations.
#include <cstring>

#include "expr/operations.h"
#include "help/pages.h"
#include "platform/console.h"

constexpr int OPERATOR_NAME_WIDTH = 6;
constexpr int FUNCTION_NAME_WIDTH = 9;
constexpr int LEFT_GLOSS_COLUMNS = 21; // a left-hand gloss on a line of two operators

static void print_entry(const Operation& op, int marked_code, int name_width) {
    con_printf(" %c  %-*s", op.code == marked_code ? '>' : ' ', name_width, op.lower);
    con_print(op.gloss);
}

static const Operation* operator_at(int line, int column) {
    for (int i = 0; i < OPERATION_ROWS; ++i)
        if (OPERATIONS[i].kind == OPERATOR && OPERATIONS[i].place.line == line &&
            OPERATIONS[i].place.column == column)
            return &OPERATIONS[i];
    return nullptr;
}

static void print_operator_line(int line, int marked_code) {
    con_print("\n");
    const Operation* left = operator_at(line, 0);
    const Operation* right = operator_at(line, 1);
    if (left != nullptr) print_entry(*left, marked_code, OPERATOR_NAME_WIDTH);
    if (right == nullptr) return;
    if (left != nullptr)
        con_printf("%*s", LEFT_GLOSS_COLUMNS - program_text_columns(left->gloss), "");
    print_entry(*right, marked_code, OPERATOR_NAME_WIDTH);
}

// The function or constant whose name comes next after `after` in alphabetical order.
static const Operation* next_named(const char* after) {
    const Operation* next = nullptr;
    for (int i = 0; i < OPERATION_ROWS; ++i) {
        const Operation& op = OPERATIONS[i];
        if (op.kind == OPERATOR || std::strcmp(op.lower, after) <= 0) continue;
        if (next == nullptr || std::strcmp(op.lower, next->lower) < 0) next = &op;
    }
    return next;
}

void print_math_page(int marked_code) {
    con_print("\n式で使用できる演算子");
    for (int line = 1; line <= MATH_OPERATOR_LINES; ++line)
        print_operator_line(line, marked_code);
    con_print("\n\n指定できる数学関数");
    for (const Operation* op = next_named(""); op != nullptr; op = next_named(op->lower)) {
        con_print("\n");
        print_entry(*op, marked_code, FUNCTION_NAME_WIDTH);
    }
}
