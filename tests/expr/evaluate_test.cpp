// The evaluator with the four operations and "^" by integers: values against exact GMP
// rationals cut at every step as the calculator cuts them.
#include <functional>
#include <string>
#include <vector>

#include "expr_fixture.h"

struct ValueCase {
    const char* text;
    std::function<mpq_class()> expected; // with the cuts the calculator makes
    int exponent;                        // of the accumulator afterwards
};

static mpq_class q(const char* text) {
    return rational(text);
}

class EvaluateTest : public ExprTest {
  protected:
    void check_value(const ValueCase& c) {
        ASSERT_EQ(run(c.text), 0) << c.text;
        EXPECT_EQ(value_of(acc), c.expected()) << c.text;
        EXPECT_EQ(mp_exponent(acc), c.exponent) << c.text;
    }
};

TEST_F(EvaluateTest, ArithmeticAtTheWorkingExponent) {
    const ValueCase cases[] = {
        {"1+2", []() -> mpq_class { return q("3"); }, -9},
        {"7", []() -> mpq_class { return q("7"); }, -9}, // a lone literal is extended
        {"-2.5", []() -> mpq_class { return q("-5/2"); }, -9},
        {"3 -2", []() -> mpq_class { return q("1"); }, -9},
        {"3*-2", []() -> mpq_class { return q("-6"); }, -9},
        {"3-(-2)", []() -> mpq_class { return q("5"); }, -9},
        {"1/3", []() -> mpq_class { return cut(q("1/3")); }, -9},
        {"-2/3", []() -> mpq_class { return cut(q("-2/3")); }, -9},
        {"1/3*3", []() -> mpq_class { return cut(cut(q("1/3")) * 3); }, -9},
        {"1/3+1/3", []() -> mpq_class { return 2 * cut(q("1/3")); }, -9},
        {"1/7-1/3", []() -> mpq_class { return cut(q("1/7")) - cut(q("1/3")); }, -9},
        {"(1.5+2.25)*4", []() -> mpq_class { return q("15"); }, -9},
        {"1.5*1.5", []() -> mpq_class { return q("9/4"); }, -9},
        {"12345678901234567890*98765432109876543210",
         []() -> mpq_class { return q("1219326311370217952237463801111263526900"); }, -9},
        {"0.000000001*0.000000001", []() -> mpq_class { return q("1/1000000000000000000"); }, -9},
        {"10/4/5", []() -> mpq_class { return q("1/2"); }, -9},
        {"2^10", []() -> mpq_class { return q("1024"); }, -9},
        {"2^3^2", []() -> mpq_class { return q("64"); }, -9}, // from the left: (2^3)^2
        {"-2^2", []() -> mpq_class { return q("4"); }, -9},   // the sign belongs to the literal
        {"(-2)^3", []() -> mpq_class { return q("-8"); }, -9},
        {"2^-1", []() -> mpq_class { return q("1/2"); }, -9},
        {"3^-2", []() -> mpq_class { return cut(q("1/9")); }, -9},
        {"(1+2)*(3+4)", []() -> mpq_class { return q("21"); }, -9},
        {"2*(3+4*(5-6/(7+8)))",
         []() -> mpq_class { return cut(2 * (3 + 4 * (5 - cut(q("6/15"))))); }, -9},
        {"1-1", []() -> mpq_class { return q("0"); }, -9},
        {"0/5", []() -> mpq_class { return q("0"); }, -9},
        {"-0.123456789012345678901234567890123456789012345678901234567890123456789012345678",
         []() -> mpq_class {
             return cut(-q(
                 "123456789012345678901234567890123456789012345678901234567890123456789012345678/"
                 "100000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "0"));
         },
         -9}, // a lone literal is cut
    };
    for (const ValueCase& c : cases)
        check_value(c);
}

TEST_F(EvaluateTest, MemoriesAndPi) {
    set_memory('a', "1.5");
    set_memory('b', "-4");
    set_memory('Y', "100");
    set_memory('Z', "0.25");
    const ValueCase cases[] = {
        {"a", []() -> mpq_class { return q("3/2"); }, -9},
        {"a*b", []() -> mpq_class { return q("-6"); }, -9},
        {"(a+b)*(a-b)", []() -> mpq_class { return q("-55/4"); }, -9},
        {"Y/b+Z", []() -> mpq_class { return q("-99/4"); }, -9},
        {"a^2", []() -> mpq_class { return q("9/4"); }, -9},
    };
    for (const ValueCase& c : cases)
        check_value(c);
    // pi is reached through its own reference.
    ASSERT_GT(mp_from_text(funcs_areas.pai, LITERAL_CAPACITY, "3.14159265358979323846", 512), 2);
    check_value({"pai",
                 []() -> mpq_class { return q("314159265358979323846/100000000000000000000"); },
                 -9});
    check_value({"2*pai",
                 []() -> mpq_class { return 2 * q("314159265358979323846/100000000000000000000"); },
                 -9});
}

TEST_F(EvaluateTest, OtherWorkingExponents) {
    struct Case {
        const char* text;
        int work_exp;
        mpq_class expected;
    };
    const Case cases[] = {
        {"1/3", -1, cut(q("1/3"), -1)},
        {"2/3", -1, cut(q("2/3"), -1)},
        {"1/3", -51, cut(q("1/3"), -51)},
        {"1+1/3", 0, q("1")},
        {"10/4", 0, q("2")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.text, c.work_exp), 0) << c.text;
        EXPECT_EQ(value_of(acc), c.expected) << c.text;
        EXPECT_EQ(mp_exponent(acc), c.work_exp) << c.text;
    }
}

TEST_F(EvaluateTest, FailuresGiveNine) {
    set_memory('a', "2");
    const char* cases[] = {
        "b", "a+b", "b*a", "(a+1)*(b+1)", "1/0", "a/(a-a)", "1/(1-1)", "0^-1", "2^40000",
    };
    for (const char* text : cases)
        EXPECT_EQ(run(text), 9) << text;
}

TEST_F(EvaluateTest, SumsKeepTheFinerExponentWithinTheLimit) {
    // 1 + 10^-80 at -9 is cut back to -9 afterwards: the extra fraction units are dropped.
    ASSERT_EQ(
        run("1+0.00000000000000000000000000000000000000000000000000000000000000000000000000000001"),
        0);
    EXPECT_EQ(value_of(acc), q("1"));
    EXPECT_EQ(mp_exponent(acc), -9);
}

// A literal brought to the exponent of the memory it is added to, in turn for memories at
// different exponents and for different literals: each sum is the exact one.
TEST_F(EvaluateTest, ALiteralAlignedAgainAndAgainGivesEachSumExactly) {
    store_number(memory('a'), 25, -1);  // 25 * 10^-8
    store_number(memory('b'), 3, -2);   // 3 * 10^-16
    store_number(memory('c'), -7, -1);  // -7 * 10^-8
    store_number(memory('d'), 11, -12); // 11 * 10^-96, finer than the working exponent
    struct Case {
        const char* text;
        mpq_class expected;
    };
    const mpq_class a = q("25/100000000");
    const mpq_class b = q("3/10000000000000000");
    const mpq_class c = q("-7/100000000");
    const Case cases[] = {
        {"a+1", a + 1},          {"a+1", a + 1},          {"b+1", b + 1},  {"a+1", a + 1},
        {"a+2", a + 2},          {"a-1", a - 1},          {"c+1", c + 1},  {"c-1", c - 1},
        {"a+1.5", a + q("3/2")}, {"b+1.5", b + q("3/2")}, {"d+1", q("1")}, {"a+1", a + 1},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(run(k.text), 0) << k.text;
        EXPECT_EQ(value_of(acc), cut(k.expected)) << k.text;
        EXPECT_EQ(mp_exponent(acc), TEST_WORK_EXP) << k.text;
    }
}

TEST_F(EvaluateTest, IntermediatesThroughTheStackArea) {
    set_memory('a', "1");
    set_memory('b', "2");
    set_memory('c', "3");
    set_memory('d', "4");
    ASSERT_EQ(run("(a+b)*(c+d)"), 0);
    EXPECT_EQ(value_of(acc), q("21"));
    ASSERT_EQ(run("a-(b-(c-d))"), 0); // operand on the left of a slot
    EXPECT_EQ(value_of(acc), q("-2"));
    ASSERT_EQ(run("(a+b)/((c+d)*((a+b)-(c-d)))"), 0);
    EXPECT_EQ(value_of(acc), cut(q("3/28")));
}

TEST_F(EvaluateTest, PendingOperandsUpTo127) {
    set_memory('a', "1");
    for (int pending : {127, 128}) {
        unsigned char bytes[EXPR_CODE_BYTES] = {};
        int i = 1;
        for (int k = 0; k < pending; ++k)
            bytes[i++] = 0x82;
        for (int k = 1; k < pending; ++k)
            bytes[i++] = 1;
        mp_from_text(acc, LITERAL_CAPACITY, "5", 1);
        const int status = expr_evaluate(acc, bytes, literals, names, nullptr, nullptr, nullptr,
                                         TEST_WORK_EXP, EXPR_WORD_LIMIT);
        if (pending == 127) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(value_of(acc), q("127"));
        } else {
            EXPECT_EQ(status, 9);
            EXPECT_EQ(value_of(acc), q("5")); // nothing was computed
        }
    }
}

TEST_F(EvaluateTest, StackAreaOverflowIsReported) {
    // A value of 58 words at the working exponent: each pending product keeps one entry.
    mpz_class m;
    mpz_ui_pow_ui(m.get_mpz_t(), 10, 272);
    store_number(memory('a'), m + 1, TEST_WORK_EXP);
    const int length = mp_length(memory('a'));
    std::string text = "a*1";
    for (int k = 0; k < 20; ++k)
        text = "a*1+(" + text + ")";
    ASSERT_LT(text.size(), 200u);
    testing::internal::CaptureStdout();
    const int status = run(text.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 9);
    const std::string prefix = "\n stack area overflow size(800) used(";
    ASSERT_EQ(out.substr(0, prefix.size()), prefix) << out;
    ASSERT_EQ(out.back(), ')') << out;
    const std::string used = out.substr(prefix.size(), out.size() - prefix.size() - 1);
    // The first entry that does not fit with twice its copied operand.
    int k = 1;
    while (2 + (k - 1) * length + 2 * length <= 800)
        ++k;
    EXPECT_EQ(used, std::to_string(2 + (k - 1) * length + 2 * length));
}

TEST_F(EvaluateTest, OperandTooLargeForTheWorkingExponent) {
    // 10^800 at exponent 100 would need far more than 100 words at -9: the operators and a
    // lone operand keep it at its own exponent, the functions refuse it.
    store_number(memory('a'), 1, 100);
    const mpq_class a = value_of(memory('a'));
    struct Case {
        const char* text;
        int status;
        mpq_class value;
    };
    const Case cases[] = {
        {"a", 0, a},   {"a+1", 0, a}, {"1*a", 0, a},    {"a*3", 0, 3 * a}, {"a-a", 0, 0},
        {"a/a", 0, 1}, {"5/a", 0, 0}, {"sin(a)", 9, 0}, {"a/3", 9, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.text), c.status) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(value_of(acc), c.value) << c.text;
        }
    }
}

TEST_F(EvaluateTest, ALongerLeftOperandIsNotCopiedPastTheArea) {
    // Twelve pending products of 58 words fill the area up to word 640; the innermost sum
    // then gets the last entry, and b, far longer than that sum, would be copied over it.
    mpz_class m;
    mpz_ui_pow_ui(m.get_mpz_t(), 10, 272);
    store_number(memory('a'), m + 1, TEST_WORK_EXP);
    mpz_ui_pow_ui(m.get_mpz_t(), 10, 800);
    store_number(memory('b'), m, TEST_WORK_EXP);
    const int a_length = mp_length(memory('a'));
    std::string text = "b-(1+1)";
    for (int k = 0; k < 12; ++k)
        text = "a*1+(" + text + ")";
    const Word z_before = names[0][0];
    testing::internal::CaptureStdout();
    const int status = run(text.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 9);
    EXPECT_EQ(names[0][0], z_before); // what follows the accumulator is untouched
    const int entry = 2 + 11 * a_length;
    EXPECT_EQ(out, "\n stack area overflow size(800) used(" +
                       std::to_string(entry + mp_length(memory('b'))) + ")");
}

TEST_F(EvaluateTest, TheAccumulatorIsNeverWrittenPastItsRoom) {
    mpz_class m;
    mpz_ui_pow_ui(m.get_mpz_t(), 2, 16 * 196 - 1);
    store_number(memory('a'), m, TEST_WORK_EXP); // 198 words with the long header
    const Word z_before = names[0][0];
    EXPECT_EQ(run("a+a"), 9);
    ASSERT_EQ(run("a"), 0); // a lone operand of 198 words still fits
    EXPECT_EQ(value_of(acc), mpq_class(m) / mpq_class(mpz_class("1" + std::string(72, '0'))));
    store_number(memory('c'), m, 0); // would grow by 15 words at the working exponent
    ASSERT_EQ(run("c"), 0);          // so it keeps its own
    EXPECT_EQ(value_of(acc), mpq_class(m));
    EXPECT_EQ(mp_exponent(acc), 0);
    EXPECT_EQ(names[0][0], z_before);
}

TEST_F(EvaluateTest, ArgumentVariables) {
    Word x[8] = {};
    Word y[8] = {};
    mp_from_text(x, 8, "2.5", 3);
    mp_from_text(y, 8, "4", 1);
    ASSERT_EQ(expr_compile(code, literals, "xyw", "x*y+w", "Zab"), 0);
    EXPECT_EQ(
        expr_evaluate(acc, code, literals, names, x, y, nullptr, TEST_WORK_EXP, EXPR_WORD_LIMIT),
        9); // the third argument is missing
    ASSERT_EQ(expr_compile(code, literals, "xy", "x*y-1", "Zab"), 0);
    ASSERT_EQ(
        expr_evaluate(acc, code, literals, names, x, y, nullptr, TEST_WORK_EXP, EXPR_WORD_LIMIT),
        0);
    EXPECT_EQ(value_of(acc), rational("9"));
}

TEST_F(EvaluateTest, MalformedCodeIsRefused) {
    set_memory('a', "1");
    struct Case {
        std::vector<unsigned char> tokens;
        int status;
    };
    const Case cases[] = {
        {{}, 0},                 // nothing pushed: the accumulator is left as it is
        {{1}, 9},                // an operator without operands
        {{0x82, 1}, 9},          // one operand short
        {{0x82, 0x82, 0x16}, 9}, // no such operator
        {{0x82, 0x82, 6}, 9},    // parentheses are not operations
        {{0x82, 0x82}, 9},       // two values left
        {{0x82, 0x84, 1}, 9},    // unset memory
        {{0x80}, 9},             // no memory 0x80
        {{0xB5}, 9},             // past the name table
        {{0x44}, 9},             // no fourth argument
        {{0xC9}, 9},             // no ninth literal
        {{0xC0}, 0},             // the constant one
    };
    for (const Case& c : cases) {
        unsigned char bytes[EXPR_CODE_BYTES] = {};
        for (size_t i = 0; i < c.tokens.size(); ++i)
            bytes[i + 1] = c.tokens[i];
        for (Word& w : literals)
            w = 0;
        EXPECT_EQ(expr_evaluate(acc, bytes, literals, names, nullptr, nullptr, nullptr,
                                TEST_WORK_EXP, EXPR_WORD_LIMIT),
                  c.status)
            << c.tokens.size() << " tokens, first " << (c.tokens.empty() ? 0 : int(c.tokens[0]));
    }
}

// A number written word by word: leading zero words and a long header kept as given.
static void place(MpNumber* x, int exp, bool negative, const std::vector<Word>& mantissa,
                  bool long_header) {
    const int n = static_cast<int>(mantissa.size());
    int hdr = 1;
    if (long_header) {
        x[0] = Word(0x8000 | (exp & 0x7FFF));
        x[1] = Word((negative ? 0x8000 : 0) | n);
        hdr = 2;
    } else {
        mp_write_header(x, exp, negative ? 1 : 0, n);
    }
    for (int i = 0; i < n; ++i)
        x[hdr + i] = mantissa[i];
}

// A line's value cut back to the kept exponent is the same, word for word, whether the last
// sum or lone operand goes through the working exponent or stays where it stands.
TEST_F(EvaluateTest, ALineCutBackHasTheFormOfTheMoveAndTheCut) {
    struct Case {
        const char* text;
        int work_exp;
    };
    const Case cases[] = {
        {"a+1", -9},   {"a-1", -9},  {"a-a", -9}, {"a-b", -9}, {"b-a", -9},   {"c", -9},
        {"c+0", -9},   {"z", -9},    {"z+z", -9}, {"a", -9},   {"a+d", -9},   {"d+a", -9},
        {"a*2+1", -9}, {"1+a", -9},  {"l+1", -9}, {"l", -9},   {"a+1", -64},  {"c", -64},
        {"c+1", -64},  {"a+1", -63}, {"a", -10},  {"a+1", -8}, {"a-a", -64},  {"z", -64},
        {"m", -64},    {"m+1", -64}, {"1+2", -9}, {"c*1", -9}, {"a+1.5", -9}, {"0-a", -9},
    };
    for (const Case& k : cases) {
        const int kept = k.work_exp + 1;
        place(memory('a'), kept, false, {0, 0, 0x1234, 0xFFFF, 0x0001}, false);
        place(memory('b'), kept, false, {0x1234, 0xFFFF, 0x0000}, false);
        place(memory('c'), kept, true, {0, 0x00FF, 0xFFFF, 0xFFFF}, true);
        place(memory('z'), kept, true, {0, 0, 0}, false);
        place(memory('d'), kept - 3, false, {0x0007, 0x0001}, false);
        place(memory('m'), kept, false, {0x0001}, true);
        std::vector<Word> long_mantissa(98, 0xFFFF);
        place(memory('l'), kept, false, long_mantissa, false); // does not fit a unit finer
        ASSERT_EQ(compile(k.text), 0) << k.text;

        // the expression path's cut of a value left at the working exponent
        const auto cut_back = [&]() {
            return mp_exponent(acc) == k.work_exp
                       ? mp_mul_small(acc, 1, EXP_GIVEN, ROUND_DOWN, kept)
                       : MP_OK;
        };
        ASSERT_EQ(evaluate(k.work_exp), 0) << k.text;
        ASSERT_EQ(cut_back(), MP_OK) << k.text;
        const std::vector<Word> moved(acc, acc + mp_length(acc));
        const mpq_class value = value_of(acc);

        ASSERT_EQ(expr_evaluate_for_cut(acc, code, literals, names, k.work_exp, EXPR_WORD_LIMIT), 0)
            << k.text;
        ASSERT_EQ(cut_back(), MP_OK) << k.text;
        EXPECT_EQ(std::vector<Word>(acc, acc + mp_length(acc)), moved) << k.text;
        EXPECT_EQ(value_of(acc), value) << k.text;
    }
}
