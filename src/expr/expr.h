// The expression compiler (infix text to postfix token code with its literals) and the
// evaluator (token code to the accumulator).
#pragma once

#include "arith/renop.h"

// What the compiler and the evaluator report. Their callers tell only success from failure,
// so the failures keep the two codes the callers have always seen (8 for the name lists, 9
// for the rest); each name is one condition.
enum ExprStatus {
    EXPR_OK = 0,
    EXPR_BAD_NAME_LIST = 8,    // too many letters, a letter twice, or one in both lists
    EXPR_SYNTAX = 9,           // not a well-formed expression: a misplaced token, an unknown name
    EXPR_CODE_FULL = 9,        // the code, the literals or a byte stack past their bound
    EXPR_NO_ROOM = 9,          // a number that its room or the word limit cannot hold
    EXPR_NO_VALUE = 9,         // an operand without a value: unset, or no such name
    EXPR_NOT_APPLIED = 9,      // a byte that is no operation
    EXPR_OPERATION_FAILED = 9, // an applier failed; its own status is not passed on
    EXPR_LITERAL_RANGE = 10,   // a literal's exponent takes it past what a number can hold
};

// The library's results that the evaluator does not check are those of numbers whose room
// it has checked before; a mantissa that still runs past its bound trips renop's length
// guard, which abandons the command (shell/dispatch.cpp) instead of writing past the room.

// Areas laid out by expr_setup after the library's areas.
struct ExprAreas {
    MpNumber* cfuncwrk;    // right operand when it is an intermediate result
    MpNumber* cfuncwrk2;   // scratch of add_sub_aligned and the power/exp/fact appliers
    Word* cfuncstarea;     // stack of intermediate numbers; starts with the number one
    int cstacksize;        // words of cfuncstarea
    unsigned char* cfhwrk; // byte stack of the compiler and the evaluator
    int stacksize;         // pending operands allowed
};
extern ExprAreas expr_areas;

constexpr int EXPR_CODE_BYTES = 256;
constexpr int EXPR_LITERAL_BYTES = 1000;
constexpr int EXPR_BYTE_STACK = 256;
constexpr int EXPR_WORD_LIMIT = 100;
constexpr int LITERAL_CAPACITY = 107;                       // words of a converted numeral
constexpr int EXPR_ACCUMULATOR_WORDS = 2 * EXPR_WORD_LIMIT; // room the caller's accumulator has

// a >= 10 words per work number, b > a words of stack area, c stack depth; returns the place
// after the stack area (the accumulator's), or nullptr for bad sizes.
Word* expr_setup(Word* p, int a, int b, unsigned char* byte_area, int c);

[[nodiscard]] ExprStatus expr_compile(unsigned char* code, Word* literals, const char* arg_names,
                                      const char* text, const char* memory_names);
// EXPR_OK with the value in acc.
[[nodiscard]] ExprStatus expr_evaluate(MpNumber* acc, const unsigned char* code,
                                       const Word* literals, MpNumber* const* name_table,
                                       const MpNumber* arg1, const MpNumber* arg2,
                                       const MpNumber* arg3, int work_exp, int word_limit);
// As expr_evaluate, for a caller that cuts a result at work_exp to work_exp + 1: a last sum or
// a lone operand that stands there already is left there, in the form the move to work_exp
// and the cut back give it.
[[nodiscard]] ExprStatus expr_evaluate_for_cut(MpNumber* acc, const unsigned char* code,
                                               const Word* literals, MpNumber* const* name_table,
                                               int work_exp, int word_limit);

// text helpers, shared with the command interpreter
int char_position(const char* text, char c);       // 1-based, 0 when absent
int name_match(const char* pos, const char* name); // 1 when pos begins with name + non-letter
const char* skip_blanks(const char* pos, const char* stops); // nullptr at NUL or a stop char
int token_length(const char* pos);
int letter_ordinal(const char* list, char c);
int function_code(const char* pos);    // a function's code, 0 when no function name stands there
const char* expr_function_name(int i); // the i-th function's name from 0, nullptr past the last
int operator_priority(unsigned char token);
[[nodiscard]] ExprStatus expr_to_postfix(unsigned char* out, const unsigned char* in,
                                         unsigned char* stack);

// evaluator parts: destination = destination (token) right, at the working exponent, results
// kept within the word limit; EXPR_OK, an ExprStatus, or the status of the library or the
// function that failed.
[[nodiscard]] int apply_operator(MpNumber* dest, const MpNumber* right, int token, int work_exp,
                                 int word_limit);
[[nodiscard]] int add_within_limit(MpNumber* dest, const MpNumber* right, int work_exp,
                                   int word_limit);
[[nodiscard]] int sub_within_limit(MpNumber* dest, const MpNumber* right, int work_exp,
                                   int word_limit);
[[nodiscard]] int add_sub_aligned(MpNumber* dest, const MpNumber* right, int token, int work_exp,
                                  int word_limit);
[[nodiscard]] int mul_within_limit(MpNumber* dest, const MpNumber* right, int work_exp,
                                   int word_limit);
[[nodiscard]] int div_within_limit(MpNumber* dest, const MpNumber* right, int work_exp,
                                   int word_limit);
// apply_operator for the last operation of expr_evaluate_for_cut, into the accumulator.
[[nodiscard]] int apply_last_operator(MpNumber* dest, const MpNumber* right, int token,
                                      int work_exp, int word_limit);
// x, at work_exp + 1, as moving it to work_exp and cutting it back leaves it (the mantissa
// from its first nonzero word, the header rewritten); false, x unchanged, where that is not
// sure, or x stands elsewhere.
bool hold_as_moved_back(MpNumber* x, int work_exp);
// Words the destination may occupy while apply_operator works on it.
int operation_room(const MpNumber* dest, const MpNumber* right, int token, int work_exp,
                   int word_limit);
// Drops what the appliers keep of the last operand they aligned (expr_setup does).
void forget_aligned_operand();
// Words that bringing a number up by `units` exponent units adds: 0 for none or a move down,
// more than any limit when the library cannot build that power.
int rise_words(int units);
MpNumber* stack_area_entry(int n);             // start of stack-area entry n >= 1
int stack_area_used(int n, int newest_length); // words in use with entry n that long
constexpr bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
