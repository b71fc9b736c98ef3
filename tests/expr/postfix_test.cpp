// Infix token strings to postfix, without the scanner.
#include <gtest/gtest.h>

#include <vector>

#include "expr/expr.h"

using Tokens = std::vector<unsigned char>;

// Input and output are the same buffer, as the name of the test promises. The zero fill supplies
// the end mark, so an infix string must be shorter than EXPR_CODE_BYTES. The tokens are collected
// whatever the status, and the caller ignores them after a failure.
static int convert(const Tokens& infix, Tokens& out) {
    unsigned char buffer[EXPR_CODE_BYTES] = {};
    unsigned char stack[EXPR_BYTE_STACK] = {};
    for (size_t i = 0; i < infix.size(); ++i)
        buffer[i] = infix[i];
    const int status = expr_to_postfix(buffer, buffer, stack);
    out.clear();
    for (int i = 0; buffer[i] != 0; ++i)
        out.push_back(buffer[i]);
    return status;
}

TEST(ExprToPostfix, ConvertsInPlace) {
    struct Case {
        Tokens infix;
        int status;
        Tokens postfix;
    };
    // A memory is 0x80 plus its place in the name list, and 0xC0 is the constant one. It stands
    // before a function token (8 or 9) as a left operand, so functions pass through the conversion
    // like two-sided operators.
    const unsigned char a = 0x82, b = 0x83, c = 0x84, d = 0x85, one = 0xC0;
    const Case cases[] = {
        {{a, 1, b}, 0, {a, b, 1}},
        {{a, 1, b, 3, c}, 0, {a, b, c, 3, 1}},
        {{a, 3, b, 1, c}, 0, {a, b, 3, c, 1}},
        {{a, 2, b, 2, c}, 0, {a, b, 2, c, 2}},
        {{a, 4, b, 4, c}, 0, {a, b, 4, c, 4}}, // "^" groups from the left
        {{a, 4, b, 3, c}, 0, {a, b, 4, c, 3}},
        {{6, a, 1, b, 7, 3, 6, c, 1, d, 7}, 0, {a, b, 1, c, d, 1, 3}},
        {{one, 8, a, 4, b}, 0, {one, a, 8, b, 4}}, // functions bind tighter than "^"
        {{one, 8, 6, a, 1, b, 7}, 0, {one, a, b, 1, 8}},
        {{one, 8, one, 9, a}, 0, {one, one, 8, a, 9}}, // a function pops one before it
        {{a, b}, 9, {}},                               // two operands in a row
        {{a, 6, b, 7}, 9, {}},
        {{6, a, 7, b}, 9, {}},
        {{6, a, 7, 6, b, 7}, 9, {}},
        {{6, 7}, 9, {}},
        {{a, 1, 7}, 9, {}},
        {{a, 7}, 9, {}},
        {{6, a}, 9, {}},
        {{0x16}, 9, {}},
    };
    for (const Case& c : cases) {
        Tokens out;
        ASSERT_EQ(convert(c.infix, out), c.status) << c.infix.size();
        // After a refusal the buffer's contents are unspecified here, so the empty lists in the
        // failing cases are never compared.
        if (c.status == 0) {
            EXPECT_EQ(out, c.postfix);
        }
    }
}
