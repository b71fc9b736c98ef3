// One row per operator, function and constant of expressions: its token code, spelling,
// priority, applier, what it asks of its operands, and its line on the operators and
// functions page. The compiler, the evaluator and the help pages all read this table, so a
// new function is its file in funcs/, its row in operations.cpp and its test.
#pragma once

#include "arith/renop.h"

// destination = destination (op) right, at the working exponent, results kept within the
// word limit; 0 or a non-zero status.
using Applier = int (*)(MpNumber* dest, const MpNumber* right, int work_exp, int word_limit);

enum OperationKind {
    OPERATOR, // a character between two operands, or a parenthesis
    FUNCTION, // a name applied to its right operand (the left one is the number one)
    CONSTANT, // a name that stands for a number
};

// What an applier needs of its operands before it is called.
enum OperandRule {
    NOT_APPLIED,         // the parentheses and the constants
    SIZED_INSIDE,        // sizes its result itself, from operands at any exponent
    AT_WORKING_EXPONENT, // both operands must fit the word limit at the working exponent
};

// Where a row stands on the operators and functions page: a line of the operators' part and
// its column there (0 left, 1 right), or the functions' part, where rows go alphabetically.
struct MathPlace {
    int line;
    int column;
};
constexpr MathPlace IN_FUNCTION_LIST{0, 0};
constexpr int MATH_OPERATOR_LINES = 4;

struct Operation {
    unsigned char code; // token byte (expr/tokens.h)
    OperationKind kind;
    const char* lower; // the operator character, or the lower-case name
    const char* upper; // the upper-case name of a function; nullptr otherwise
    int priority;      // for the conversion to postfix
    Applier apply;
    OperandRule operand;
    const char* gloss; // its words on the operators and functions page
    MathPlace place;
};

// Lengths of the function names: a word of another length is passed over before the table
// is searched (operations.cpp checks every row against them).
constexpr int SHORTEST_FUNCTION_NAME = 3;
constexpr int LONGEST_FUNCTION_NAME = 4;

// In code order: the operators 1..7, the functions from 8 on, then the constants.
extern const Operation OPERATIONS[];
extern const int OPERATION_ROWS;

// The row of an operator or function code, nullptr for any other byte.
const Operation* operation_of(int code);
