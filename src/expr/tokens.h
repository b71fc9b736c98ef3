// Token bytes of the expression code. The top two bits give the class, the low six an index:
//
//   0x00            end of the code; on the evaluation stack 0x00..0x3F are slot numbers
//   0x01 .. 0x07    operators, the position in "+-*^/()"          (expr/operations.cpp)
//   0x08 ..         functions, applied to their right operand     (expr/operations.cpp)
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

constexpr unsigned char TOKEN_VARIABLE = 0x40; // + argument index 1..3
constexpr unsigned char TOKEN_CONSTANT = 0x80; // + memory index 1..52
constexpr unsigned char TOKEN_PAI = 0xBF;
constexpr unsigned char TOKEN_ONE = 0xC0; // + literal number 1..63
constexpr unsigned char TOKEN_CLASS_MASK = 0xC0;
constexpr unsigned char TOKEN_INDEX_MASK = 0x3F;
constexpr int MAX_LITERALS = 63;

constexpr bool is_operand_token(unsigned char t) {
    return (t & TOKEN_CLASS_MASK) != 0;
}
