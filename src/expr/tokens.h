// Token bytes of the expression code. The top two bits give the class, the low six an index:
//
//   0x00            end of the code; on the evaluation stack 0x00..0x3F are slot numbers
//   0x01 .. 0x07    operators, the position in "+-*^/()"          (table below)
//   0x08 .. 0x15    functions, applied to their right operand     (table below)
//   0x41 .. 0x43    argument variable 1..3
//   0x81 .. 0xB4    memory 0..51 through the name table ("Z" is 0x81)
//   0xBF            pi through the pai reference
//   0xC0            the constant one at the start of the stack area (left operand of functions)
//   0xC1 .. 0xFF    the 1st..63rd numeric literal of the expression
#pragma once

constexpr unsigned char TOKEN_END = 0x00;
constexpr unsigned char TOKEN_PLUS = 1;
constexpr unsigned char TOKEN_MINUS = 2;
constexpr unsigned char TOKEN_TIMES = 3;
constexpr unsigned char TOKEN_POWER = 4;
constexpr unsigned char TOKEN_DIVIDE = 5;
constexpr unsigned char TOKEN_OPEN = 6;
constexpr unsigned char TOKEN_CLOSE = 7;
constexpr unsigned char TOKEN_FIRST_FUNCTION = 8;
constexpr unsigned char TOKEN_LAST_FUNCTION = 21;

constexpr unsigned char TOKEN_VARIABLE = 0x40; // + argument index 1..3
constexpr unsigned char TOKEN_CONSTANT = 0x80; // + memory index 1..52
constexpr unsigned char TOKEN_PAI = 0xBF;
constexpr unsigned char TOKEN_ONE = 0xC0; // + literal number 1..63
constexpr unsigned char TOKEN_CLASS_MASK = 0xC0;
constexpr unsigned char TOKEN_INDEX_MASK = 0x3F;
constexpr int MAX_LITERALS = 63;

// One row per operator and function code, in code order.
struct TokenSpelling {
    unsigned char code;
    const char* lower; // the operator character, or the lower-case function name
    const char* upper; // upper-case function name; nullptr for operators
    int priority;      // for the conversion to postfix
};

constexpr TokenSpelling TOKEN_SPELLINGS[] = {
    {TOKEN_PLUS, "+", nullptr, 1},   // destination + right
    {TOKEN_MINUS, "-", nullptr, 1},  // destination - right
    {TOKEN_TIMES, "*", nullptr, 2},  // destination * right
    {TOKEN_POWER, "^", nullptr, 3},  // destination ^ right, grouped from the left
    {TOKEN_DIVIDE, "/", nullptr, 2}, // destination / right
    {TOKEN_OPEN, "(", nullptr, 0},   // compile time only
    {TOKEN_CLOSE, ")", nullptr, 0},  // compile time only
    {8, "sin", "SIN", 4},            // sine
    {9, "cos", "COS", 4},            // cosine
    {10, "tan", "TAN", 4},           // tangent
    {11, "log", "LOG", 4},           // natural logarithm
    {12, "atan", "ATAN", 4},         // arc tangent
    {13, "sqrt", "SQRT", 4},         // square root
    {14, "exp", "EXP", 4},           // exponential
    {15, "fact", "FACT", 4},         // factorial
    {16, "abs", "ABS", 4},           // absolute value
    {17, "int", "INT", 4},           // round to the nearest integer
    {18, "iup", "IUP", 4},           // round up to an integer
    {19, "idw", "IDW", 4},           // cut down to an integer
    {20, "asin", "ASIN", 4},         // arc sine
    {21, "acos", "ACOS", 4},         // arc cosine
};
constexpr int TOKEN_CODES = sizeof(TOKEN_SPELLINGS) / sizeof(TOKEN_SPELLINGS[0]);

constexpr bool token_spellings_in_code_order() {
    for (int i = 0; i < TOKEN_CODES; ++i)
        if (TOKEN_SPELLINGS[i].code != i + 1) return false;
    return TOKEN_CODES == TOKEN_LAST_FUNCTION;
}
static_assert(token_spellings_in_code_order());

inline bool is_operand_token(unsigned char t) {
    return (t & TOKEN_CLASS_MASK) != 0;
}
