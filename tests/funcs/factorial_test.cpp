// The factorial against GMP's, and its limits.
#include <gmp.h>

#include <string>

#include "expr/expr.h"
#include "fixture.h"
#include "funcs/funcs.h"

namespace {

// Compares factorials with GMP's by value, and the operator, rounding and absolute value helpers
// with expected status codes and texts. For the GMP comparisons a result goes through full_text
// into a GMP integer, so zeros written for a positive exponent count as digits of the number. The
// tests share the one result place of the fixture, so a value must be read before the next call
// overwrites it.
class FactorialTest : public FuncsTest {
  protected:
    // The value of an integer result (exponent >= 0) as a GMP integer.
    static void to_integer(mpz_t out, const MpNumber* x) {
        const std::string text = full_text(x);
        // The text starts with a sign, as in "+120", and mpz_set_str accepts no plus, so parsing
        // begins at the second character. A text with a decimal point fails here too.
        ASSERT_EQ(mpz_set_str(out, text.c_str() + 1, 10), 0) << text;
    }
};

TEST_F(FactorialTest, ExactWhileTheProductFitsTheWordLimit) {
    const int ns[] = {0, 1, 2, 5, 20, 37, 38, 40, 100, 200};
    mpz_t ours, exact;
    mpz_inits(ours, exact, nullptr);
    for (int n : ns) {
        ASSERT_EQ(factorial(result(), n, EXPR_WORD_LIMIT), 0);
        // Exponent 0 means that no low group was dropped, which is why plain equality with GMP is
        // the right test below.
        EXPECT_EQ(mp_exponent(result()), 0) << n;
        to_integer(ours, result());
        mpz_fac_ui(exact, unsigned(n));
        EXPECT_EQ(mpz_cmp(ours, exact), 0) << n << "! = " << full_text(result());
    }
    mpz_clears(ours, exact, nullptr);
}

TEST_F(FactorialTest, PastTheWordLimitTheLeadingDigitsStay) {
    // Each cut drops the lowest group only, so the result lies just below n! with a relative
    // error far below 10^-400.
    const int ns[] = {300, 1000, 3000, 20000};
    mpz_t ours, exact, gap;
    mpz_inits(ours, exact, gap, nullptr);
    for (int n : ns) {
        ASSERT_EQ(factorial(result(), n, EXPR_WORD_LIMIT), 0) << n;
        EXPECT_GT(mp_exponent(result()), 0) << n;
        EXPECT_LE(mp_length(result()), EXPR_WORD_LIMIT) << n;
        to_integer(ours, result());
        mpz_fac_ui(exact, unsigned(n));
        mpz_sub(gap, exact, ours);
        EXPECT_GE(mpz_sgn(gap), 0) << n;
        // Scaling the gap up keeps the relative error test in integers: gap * 2^1350 < n! says
        // that gap / n! is below 2^-1350.
        mpz_mul_2exp(gap, gap, 1350); // 2^1350 > 10^406
        EXPECT_LT(mpz_cmp(gap, exact), 0) << n;
    }
    mpz_clears(ours, exact, gap, nullptr);
}

// n! past the word limit is the exact value cut towards zero at the result's last group
// (GMP), so that all the digits a display of 464 shows are right.
TEST_F(FactorialTest, PastTheWordLimitTheTruncationAtTheLastGroup) {
    const int ns[] = {200, 999, 5000, 10000, 32000};
    mpz_t ours, exact, unit;
    mpz_inits(ours, exact, unit, nullptr);
    for (int n : ns) {
        ASSERT_EQ(factorial(result(), n, EXPR_WORD_LIMIT), 0) << n;
        EXPECT_LE(mp_length(result()), EXPR_WORD_LIMIT) << n;
        to_integer(ours, result());
        mpz_fac_ui(exact, unsigned(n));
        // One unit of the last group held: at exponent 3 it is 10^24. At exponent 0, which 200!
        // has, it is 1, so the check then demands equality.
        mpz_ui_pow_ui(unit, 10, 8 * unsigned(mp_exponent(result())));
        // From here exact holds the difference, no longer n!. A difference from 0 to below one
        // unit proves truncation toward zero; a result rounded up would make it negative.
        mpz_sub(exact, exact, ours);
        EXPECT_GE(mpz_sgn(exact), 0) << n;
        EXPECT_LT(mpz_cmp(exact, unit), 0) << n << "! is not the truncation at its last group";
    }
    mpz_clears(ours, exact, unit, nullptr);
}

struct FactStatus {
    const char* y;
    FuncStatus status;
};

TEST_F(FactorialTest, OperatorRefusesAllButExactSmallIntegers) {
    const FactStatus cases[] = {{"-1", FUNC_BAD_ARGUMENT},
                                {"2.5", FUNC_BAD_ARGUMENT},
                                {"3.0", FUNC_BAD_ARGUMENT},
                                {"40000", FUNC_BAD_ARGUMENT},
                                {"32768", FUNC_BAD_ARGUMENT},
                                {"5", FUNC_OK},
                                {"0", FUNC_OK},
                                {"-0", FUNC_OK}};
    for (const FactStatus& c : cases)
        EXPECT_EQ(factorial_operator(result(), number_x(c.y), EXPR_WORD_LIMIT), c.status) << c.y;
    ASSERT_EQ(factorial_operator(result(), number_x("5"), EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(full_text(result()), "+120");
}

TEST_F(FactorialTest, RangeErrors) {
    EXPECT_EQ(factorial(result(), 32767, EXPR_WORD_LIMIT), FUNC_TOO_LARGE); // past 10^(8 * 16383)
    EXPECT_EQ(factorial(result(), 5, 9), FUNC_BAD_ARGUMENT);
    EXPECT_EQ(factorial(result(), -1, EXPR_WORD_LIMIT), FUNC_BAD_ARGUMENT);
    EXPECT_EQ(factorial_small(result(), -1), FUNC_BAD_ARGUMENT);
}

struct Rounded {
    const char* y;
    int mode;
    const char* expected;
};

// Modes act on the magnitude and the sign is kept, so -2.1 rounded up gives -3, not -2. ROUND_UP
// reacts to the smallest nonzero fraction, as 0.00000001 shows.
TEST_F(FactorialTest, IntegerPartsRoundTheMagnitude) {
    const Rounded cases[] = {
        {"2.5", ROUND_HALF_UP, "+3"},
        {"-2.5", ROUND_HALF_UP, "-3"},
        {"2.49999999", ROUND_HALF_UP, "+2"},
        {"2.1", ROUND_UP, "+3"},
        {"-2.1", ROUND_UP, "-3"},
        {"2", ROUND_UP, "+2"},
        {"2.9", ROUND_DOWN, "+2"},
        {"-2.9", ROUND_DOWN, "-2"},
        {"7", ROUND_HALF_UP, "+7"},
        {"0.00000001", ROUND_UP, "+1"},
    };
    for (const Rounded& c : cases) {
        integer_part(result(), number_x(c.y), c.mode);
        EXPECT_EQ(full_text(result()), c.expected) << c.y;
        EXPECT_GE(mp_exponent(result()), 0) << c.y;
    }
}

TEST_F(FactorialTest, IntegerPartOfAFractionBeyondThePowerTable) {
    const std::string tiny = "0." + std::string(500, '0') + "7"; // 64 fraction groups
    // The only nonzero digit stands 501 places after the point. ROUND_UP must still notice it and
    // give 1, while ROUND_HALF_UP must see a fraction below one half and give 0.
    integer_part(result(), number_x(tiny.c_str()), ROUND_UP);
    EXPECT_EQ(full_text(result()), "+1");
    integer_part(result(), number_x(tiny.c_str()), ROUND_HALF_UP);
    EXPECT_EQ(full_text(result()), "+0");
}

TEST_F(FactorialTest, AbsoluteValueKeepsTheExponent) {
    absolute_value(result(), number_x("-3.25"));
    EXPECT_EQ(full_text(result()), "+3.25000000");
    absolute_value(result(), number_x("4"));
    EXPECT_EQ(full_text(result()), "+4");
}

// A negative value truncated to zero holds -0 (the sign bit set); its absolute value is +0.
TEST_F(FactorialTest, AbsoluteValueOfANegativeZeroIsPlusZero) {
    const Word negative_zero[3] = {0x7F82, 0, 0}; // -0 at exponent -1
    absolute_value(result(), negative_zero);
    EXPECT_EQ(full_text(result()), "+0.00000000");
}

} // namespace
