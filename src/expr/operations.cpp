// The table of operators, functions and constants, and the adapters that fit the elementary
// functions to the appliers' shape.
#include "expr/operations.h"

#include "expr/expr.h"
#include "expr/tokens.h"
#include "funcs/funcs.h"

// A function of its operand at the working exponent.
template <FuncStatus (*F)(MpNumber*, const MpNumber*, int)>
static int at_exponent(MpNumber* d, const MpNumber* r, int p, int) {
    return func_status_code(F(d, r, p));
}

static int apply_power(MpNumber* d, const MpNumber* r, int p, int w) {
    return func_status_code(power_operator(d, r, p, w));
}
static int apply_exp(MpNumber* d, const MpNumber* r, int p, int w) {
    return func_status_code(exponential(d, r, p, w));
}
static int apply_fact(MpNumber* d, const MpNumber* r, int, int w) {
    return func_status_code(factorial_operator(d, r, w));
}
static int apply_abs(MpNumber* d, const MpNumber* r, int, int) {
    absolute_value(d, r);
    return EXPR_OK;
}
template <int ROUNDING> static int integer_rounded(MpNumber* d, const MpNumber* r, int, int) {
    integer_part(d, r, ROUNDING);
    return EXPR_OK;
}

// The four operators size their results themselves, log and sqrt reduce an operand at its
// own exponent and atan takes the reciprocal of a large one; "^" and the other functions take
// operands that the working exponent can hold.
constexpr Operation OPERATIONS[] = {
    {TOKEN_PLUS, OPERATOR, "+", nullptr, 1, add_within_limit, SIZED_INSIDE, "加算", {3, 0}},
    {TOKEN_MINUS, OPERATOR, "-", nullptr, 1, sub_within_limit, SIZED_INSIDE, "減算", {3, 1}},
    {TOKEN_TIMES, OPERATOR, "*", nullptr, 2, mul_within_limit, SIZED_INSIDE, "乗算", {2, 0}},
    // grouped from the left
    {TOKEN_POWER, OPERATOR, "^", nullptr, 3, apply_power, AT_WORKING_EXPONENT, "べき乗", {1, 0}},
    {TOKEN_DIVIDE, OPERATOR, "/", nullptr, 2, div_within_limit, SIZED_INSIDE, "除算", {2, 1}},
    {TOKEN_OPEN, OPERATOR, "(", nullptr, 0, nullptr, NOT_APPLIED, "かっこ", {4, 0}},
    {TOKEN_CLOSE, OPERATOR, ")", nullptr, 0, nullptr, NOT_APPLIED, "かっこ", {4, 1}},
    {8, FUNCTION, "sin", "SIN", 4, at_exponent<sine>, AT_WORKING_EXPONENT, "三角関数",
     IN_FUNCTION_LIST},
    {9, FUNCTION, "cos", "COS", 4, at_exponent<cosine>, AT_WORKING_EXPONENT, "三角関数",
     IN_FUNCTION_LIST},
    {10, FUNCTION, "tan", "TAN", 4, at_exponent<tangent>, AT_WORKING_EXPONENT, "三角関数",
     IN_FUNCTION_LIST},
    {11, FUNCTION, "log", "LOG", 4, at_exponent<natural_log>, SIZED_INSIDE, "対数関数",
     IN_FUNCTION_LIST},
    {12, FUNCTION, "atan", "ATAN", 4, at_exponent<arc_tangent>, SIZED_INSIDE, "逆三角関数",
     IN_FUNCTION_LIST},
    {13, FUNCTION, "sqrt", "SQRT", 4, at_exponent<square_root>, SIZED_INSIDE, "平方根",
     IN_FUNCTION_LIST},
    {14, FUNCTION, "exp", "EXP", 4, apply_exp, AT_WORKING_EXPONENT, "指数関数", IN_FUNCTION_LIST},
    {15, FUNCTION, "fact", "FACT", 4, apply_fact, AT_WORKING_EXPONENT, "階乗", IN_FUNCTION_LIST},
    {16, FUNCTION, "abs", "ABS", 4, apply_abs, AT_WORKING_EXPONENT, "絶対値", IN_FUNCTION_LIST},
    {17, FUNCTION, "int", "INT", 4, integer_rounded<ROUND_HALF_UP>, AT_WORKING_EXPONENT,
     "四捨五入して整数化", IN_FUNCTION_LIST},
    {18, FUNCTION, "iup", "IUP", 4, integer_rounded<ROUND_UP>, AT_WORKING_EXPONENT,
     "切り上げて整数化", IN_FUNCTION_LIST},
    {19, FUNCTION, "idw", "IDW", 4, integer_rounded<ROUND_DOWN>, AT_WORKING_EXPONENT,
     "切り捨てで整数化", IN_FUNCTION_LIST},
    {20, FUNCTION, "asin", "ASIN", 4, at_exponent<arc_sine>, AT_WORKING_EXPONENT, "逆三角関数",
     IN_FUNCTION_LIST},
    {21, FUNCTION, "acos", "ACOS", 4, at_exponent<arc_cosine>, AT_WORKING_EXPONENT, "逆三角関数",
     IN_FUNCTION_LIST},
    {TOKEN_PAI, CONSTANT, "pai", nullptr, 0, nullptr, NOT_APPLIED, "円周率（π）・・・定数",
     IN_FUNCTION_LIST},
};
constexpr int OPERATION_ROWS = sizeof(OPERATIONS) / sizeof(OPERATIONS[0]);

// Operators and functions take the codes from 1 on, one after the other, and stay below the
// operand tokens; the constants follow with their own operand tokens.
constexpr bool rows_in_code_order() {
    int i = 0;
    for (; i < OPERATION_ROWS && OPERATIONS[i].kind != CONSTANT; ++i)
        if (OPERATIONS[i].code != i + 1 || is_operand_token(OPERATIONS[i].code) ||
            (OPERATIONS[i].kind == OPERATOR) != (OPERATIONS[i].code < TOKEN_FIRST_FUNCTION))
            return false;
    for (; i < OPERATION_ROWS; ++i)
        if (OPERATIONS[i].kind != CONSTANT || !is_operand_token(OPERATIONS[i].code)) return false;
    return true;
}
static_assert(rows_in_code_order());

constexpr int name_length(const char* text) {
    int n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

constexpr bool function_names_within_lengths() {
    for (const Operation& op : OPERATIONS) {
        if (op.kind != FUNCTION) continue;
        const int n = name_length(op.lower);
        if (n < SHORTEST_FUNCTION_NAME || n > LONGEST_FUNCTION_NAME) return false;
    }
    return true;
}
static_assert(function_names_within_lengths());

const Operation* operation_of(int code) {
    if (code < TOKEN_PLUS || code > OPERATION_ROWS) return nullptr;
    const Operation& row = OPERATIONS[code - 1];
    return row.kind != CONSTANT ? &row : nullptr;
}
