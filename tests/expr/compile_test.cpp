// The compiler: syntax, token code and the literals it converts.
#include <string>
#include <vector>

#include "expr_fixture.h"

using Tokens = std::vector<unsigned char>;

// Adds a reader for the token code that compile() leaves in the fixture, so that tests can compare
// whole token lists.
class CompileTest : public ExprTest {
  protected:
    // Tokens start at index 1, behind a leading zero byte, and run to the next zero, so 0 can
    // never be a token itself.
    Tokens postfix() const {
        Tokens out;
        for (int i = 1; code[i] != 0; ++i)
            out.push_back(code[i]);
        return out;
    }
};

TEST_F(CompileTest, ValidExpressionsGivePostfixCode) {
    struct Case {
        const char* text;
        Tokens code;
    };
    // Literals are numbered from 0xC1 in order of appearance and memories from 0x81 in the order
    // of their name list. A function is applied like a two-operand operator, with 0xC0 pushed
    // first as its left operand. Operators of equal rank group to the left, "^" too: 2^3^2 is
    // (2^3)^2. A sign belongs to its numeral, so -2^2 squares -2, and sin 2^2 squares sin 2. An
    // expression ends at "|" or ";", and what follows is not checked.
    const Case cases[] = {
        {"1+2", {0xC1, 0xC2, 1}},
        {"  1 + 2  ", {0xC1, 0xC2, 1}},
        {"2^3^2", {0xC1, 0xC2, 4, 0xC3, 4}},
        {"-2^2", {0xC1, 0xC2, 4}},
        {"2^-1", {0xC1, 0xC2, 4}},
        {"3 -2", {0xC1, 0xC2, 2}},
        {"3*-2", {0xC1, 0xC2, 3}},
        {"3-(-2)", {0xC1, 0xC2, 2}},
        {"sin 2^2", {0xC0, 0xC1, 8, 0xC2, 4}},
        {"sin2", {0xC0, 0xC1, 8}},
        {"sin(-1)", {0xC0, 0xC1, 8}},
        {"SIN(1)", {0xC0, 0xC1, 8}},
        {"acos a", {0xC0, 0x82, 21}},
        {"sin(2+3)", {0xC0, 0xC1, 0xC2, 1, 8}},
        {"Z", {0x81}},
        {"a", {0x82}},
        {"z", {0x9B}},
        {"A", {0x9C}},
        {"Y", {0xB4}},
        {"pai", {0xBF}},
        {"2*pai", {0xC1, 0xBF, 3}},
        {"0.5", {0xC1}},
        {"-.5", {0xC1}},
        {"(a+b)*(c+d)", {0x82, 0x83, 1, 0x84, 0x85, 1, 3}},
        {"a-b-c", {0x82, 0x83, 2, 0x84, 2}},
        {"a/b*c", {0x82, 0x83, 5, 0x84, 3}},
        {"1+2|a", {0xC1, 0xC2, 1}},
        {"1+2;a", {0xC1, 0xC2, 1}},
        {"1+2 |junk(", {0xC1, 0xC2, 1}},
        {"((1))", {0xC1}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(compile(c.text), 0) << c.text;
        // The zero in front is part of the code format, so the code is bounded by zeros at both
        // ends.
        EXPECT_EQ(code[0], 0) << c.text;
        EXPECT_EQ(postfix(), c.code) << c.text;
    }
}

TEST_F(CompileTest, InvalidExpressionsGiveNine) {
    const char* cases[] = {
        "",        "    ",   "|1+2",  "  ;1",             // no operand
        "-a",      "-(1)",   "-pai",  "-sin 1", "+a",     // only numerals take a sign
        "sinx",    "Sin(1)", "ab",    "xyz",    "sin -1", // no such name; sign after a function
        ".",       "1.2.3",  "-",     "1..2",   ".e5",    // not numerals
        "2e",      "2e+",    "2E-",   "1e2e3",  "1e5.5", // an exponent needs digits, and ends there
        "2exp(1)", "e5",     "1 e5",  "2ee5",   "1e 5",  // e and E stay names elsewhere
        "2 3",     "a b",    "2(3)",  "(2)3",   "pai2",   "2 pai", "(1)(2)",
        "2+",      "(2",     "2)",    "*2",     "2*",     "()",    "sin",
        "sin()",   "1+|2",   "1 # 2", "a_b",    "1+2)|",  "!",     "5%",
    };
    for (const char* text : cases)
        EXPECT_EQ(compile(text), 9) << '"' << text << '"';
}

// A literal with a leading point or an exponent, and the forms the display shows, read
// exactly: the value against GMP's rational of the same decimal.
TEST_F(CompileTest, LiteralsWithAnExponentOrALeadingPoint) {
    struct Case {
        const char* text;
        const char* value; // a rational
    };
    const std::string big = "1" + std::string(80, '0');
    const std::string top = "1" + std::string(131064, '0');
    const std::string top7 = "1" + std::string(131071, '0');
    const std::string bottom = "1/" + top;
    const Case cases[] = {
        {".5", "1/2"},
        {"+.25", "1/4"},
        {"1e5", "100000"},
        {"1E5", "100000"},
        {"1e+5", "100000"},
        {"1.5e-3", "3/2000"},
        {"+.31415926535897932384e+1", "31415926535897932384/10000000000000000000"},
        {"3.1415926535897932384e+0", "31415926535897932384/10000000000000000000"},
        {"-2.5e+0", "-5/2"},
        {"-.5e1", "-5"},
        {"12.345e3", "12345"},
        {"12.345e2", "24690/20"},
        {"7e-1", "7/10"},
        {"5.e-9", "5/1000000000"},
        {"123456789e-17", "123456789/100000000000000000"},
        {"0.000000015e8", "3/2"},
        {"1e80", big.c_str()},
        {"+.1e+81", big.c_str()},
        {"0e9", "0"},
        {"1e131064", top.c_str()},
        {"1e131071", top7.c_str()},
        {"1e-131064", bottom.c_str()},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(compile(c.text), 0) << c.text;
        EXPECT_EQ(value_of(literals), rational(c.value)) << c.text;
    }
}

// After an operand a sign is still an operator, also before a literal with an exponent.
TEST_F(CompileTest, AnExponentKeepsTheSignRule) {
    ASSERT_EQ(compile("3-1e2"), 0);
    EXPECT_EQ(postfix(), (Tokens{0xC1, 0xC2, 2}));
    ASSERT_EQ(compile("2^-1e1"), 0);
    EXPECT_EQ(postfix(), (Tokens{0xC1, 0xC2, 4}));
    ASSERT_EQ(compile("e*1e1"), 0); // the memory e, then a literal
    EXPECT_EQ(postfix(), (Tokens{0x86, 0xC1, 3}));
}

// An exponent that takes the number past what its header holds is no syntax error.
TEST_F(CompileTest, AnExponentOutOfRangeIsItsOwnStatus) {
    for (const char* text : {"1e131072", "1e-131065", "1e99999999999999999999", "2+1e-999999"})
        EXPECT_EQ(compile(text), EXPR_LITERAL_RANGE) << text;
}

TEST_F(CompileTest, LiteralsAreStoredInOrderAndNormalised) {
    ASSERT_EQ(compile("-.5 + 12345678901234567890 * 0.000000001 - 0007"), 0);
    // Literals lie back to back without an index. Each one is found by adding the length of the
    // one before, header word included, so a wrong length would misplace all that follow.
    const MpNumber* first = literals;
    const MpNumber* second = first + mp_length(first);
    const MpNumber* third = second + mp_length(second);
    const MpNumber* fourth = third + mp_length(third);
    EXPECT_EQ(value_of(first), rational("-1/2"));
    EXPECT_EQ(value_of(second), rational("12345678901234567890"));
    EXPECT_EQ(value_of(third), rational("1/1000000000"));
    // Nine decimals take two groups of eight, hence exponent -2 and mantissa 10^7.
    EXPECT_EQ(mp_exponent(third), -2);
    EXPECT_EQ(value_of(fourth), rational("7"));
    EXPECT_EQ(mp_length(fourth), 2); // leading zero words dropped
}

TEST_F(CompileTest, SixtyThreeLiteralsAndNoMore) {
    std::string text = "1";
    for (int i = 2; i <= 63; ++i)
        text += "+1";
    ASSERT_EQ(compile(text.c_str()), 0);
    const Tokens tokens = postfix();
    // Literal 63 gets 0xC1 + 62 = 0xFF, the last value a byte can hold, so a 64th literal has no
    // token left.
    EXPECT_EQ(tokens[tokens.size() - 2], 0xFF); // the 63rd literal, before the last "+"
    text += "+1";
    EXPECT_EQ(compile(text.c_str()), 9);
}

TEST_F(CompileTest, LiteralsNeverPassTheEndOfTheLiteralArea) {
    const Word sentinel = 0xA5A5;
    // The 200 extra words are more than one whole literal of this test, so a literal written
    // across the end would land in them and be noticed.
    Word area[EXPR_LITERAL_BYTES / 2 + 200];
    for (Word& w : area)
        w = sentinel;
    const std::string numeral(480, '9'); // 101 words each
    std::string text = numeral;
    for (int i = 0; i < 5; ++i)
        text += "+" + numeral;
    // Six literals would take 606 words, while the four that are accepted below take 404.
    EXPECT_EQ(expr_compile(code, area, nullptr, text.c_str(), TEST_MEMORY_NAMES), 9);
    for (int i = EXPR_LITERAL_BYTES / 2; i < EXPR_LITERAL_BYTES / 2 + 200; ++i)
        ASSERT_EQ(area[i], sentinel) << i;
    // Four of them fit.
    text = numeral + "+" + numeral + "+" + numeral + "+" + numeral;
    EXPECT_EQ(expr_compile(code, area, nullptr, text.c_str(), TEST_MEMORY_NAMES), 0);
}

TEST_F(CompileTest, LiteralTooLongForItsCapacity) {
    // 505 nines fill 105 mantissa words and 506 need 106, the same border that mp_from_text has
    // with a capacity of 107.
    const std::string accepted(505, '9');
    const std::string refused(506, '9');
    EXPECT_EQ(compile(accepted.c_str()), 0);
    EXPECT_EQ(compile(refused.c_str()), 9);
}

TEST_F(CompileTest, CodeNeverPassesTheEndOfItsBuffer) {
    // The 64 bytes behind the allowed size keep their 0xEE unless the compiler writes past the
    // end.
    unsigned char buffer[EXPR_CODE_BYTES + 64];
    for (unsigned char& b : buffer)
        b = 0xEE;
    std::string text = "a";
    for (int i = 0; i < 200; ++i)
        text += "+a";
    EXPECT_EQ(expr_compile(buffer, literals, nullptr, text.c_str(), TEST_MEMORY_NAMES), 9);
    for (int i = EXPR_CODE_BYTES; i < EXPR_CODE_BYTES + 64; ++i)
        ASSERT_EQ(buffer[i], 0xEE) << i;
    // The longest code that fits: 254 tokens and the terminators.
    text = "a";
    // 126 repeats give 127 operands and 126 operators, 253 tokens; with the zero at each end that
    // is 255 bytes. One more "+a" adds two bytes and is refused.
    for (int i = 0; i < 126; ++i)
        text += "+a";
    EXPECT_EQ(expr_compile(buffer, literals, nullptr, (text + "+a").c_str(), TEST_MEMORY_NAMES), 9);
    EXPECT_EQ(expr_compile(buffer, literals, nullptr, text.c_str(), TEST_MEMORY_NAMES), 0);
}

TEST_F(CompileTest, ArgumentNamesComeBeforeMemories) {
    // A letter may not be both an argument and a memory. The clash is reported as 8 although the
    // expression itself is well formed.
    EXPECT_EQ(expr_compile(code, literals, "xyw", "x+y*w", TEST_MEMORY_NAMES),
              8); // y, w, x are memories too
    // Arguments are numbered from 0x41 in list order, apart from the memories, where Z, a and b
    // become 0x81, 0x82 and 0x83.
    EXPECT_EQ(expr_compile(code, literals, "xy", "x+y", "Zab"), 0);
    EXPECT_EQ(postfix(), (Tokens{0x41, 0x42, 1}));
    EXPECT_EQ(expr_compile(code, literals, "q", "a*q+b", "Zab"), 0);
    EXPECT_EQ(postfix(), (Tokens{0x82, 0x41, 3, 0x83, 1}));
    EXPECT_EQ(expr_compile(code, literals, nullptr, "c", "Zab"), 9);
    // Without a memory list no letter names a memory, but an expression made of literals alone
    // still compiles.
    EXPECT_EQ(expr_compile(code, literals, nullptr, "a", nullptr), 9);
    EXPECT_EQ(expr_compile(code, literals, nullptr, "1+2", nullptr), 0);
}

TEST_F(CompileTest, InvalidNameListsGiveEight) {
    struct Case {
        const char* args;
        const char* memories;
        int status;
    };
    // The expression is always the valid "1", so the status depends on the lists alone. A letter
    // may occur once across both lists; the comma and blank in "x, y" are not taken for names.
    const Case cases[] = {
        {"xx", "Zab", 8}, {"x y x", nullptr, 8}, {nullptr, "Zaba", 8},
        {"a", "Zab", 8},  {"x, y", "Zab", 0},    {nullptr, TEST_MEMORY_NAMES, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expr_compile(code, literals, c.args, "1", c.memories), c.status)
            << (c.args ? c.args : "-") << " / " << (c.memories ? c.memories : "-");
}
