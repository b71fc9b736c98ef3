// Powers and exp: statuses, exact cases and values against GMP and bc -l.
#include <gmp.h>

#include <string>
#include <vector>

#include "expr/expr.h"
#include "fixture.h"
#include "funcs/common.h"
#include "funcs/funcs.h"
#include "reference.h"

namespace {

// Runs powers and the exponential at precision 8 and checks statuses, exact texts and truncations
// against literals, GMP integers and bc. SetUp sets the precision before each test, so it agrees
// with the exponent p() passes on. power() leaves its answer in result(), which the tests read
// after checking the status.
class PowerTest : public FuncsTest {
  protected:
    void SetUp() override { use_precision(P); }
    static constexpr int P = 8;
    static int p() { return work_exponent(P); }
    // The operator takes its base from result() and overwrites it with the power, so x has to be
    // copied there first. The return value is the status, not the power.
    static int power(const char* x, const char* y) {
        mp_copy(result(), number_x(x));
        return power_operator(result(), number_y(y), p(), EXPR_WORD_LIMIT);
    }
};

struct PowerStatus {
    const char* x;
    const char* y;
    FuncStatus status;
};

TEST_F(PowerTest, StatusesOfThePowerOperator) {
    const PowerStatus cases[] = {
        {"-2", "0.5", FUNC_OUT_OF_DOMAIN}, // the logarithm of a negative base
        {"0", "0.5", FUNC_OUT_OF_DOMAIN},  // and of zero
        {"2", "40000", FUNC_BAD_ARGUMENT}, // integer exponent above 32767
        {"2", "-40000", FUNC_BAD_ARGUMENT},
        {"10", "10000.5", FUNC_TOO_LARGE}, // |y ln x| / ln 2 above 32767
        {"0", "-1", FUNC_ZERO_DIVISOR},    // the reciprocal of zero
        {"-2", "3", FUNC_OK},
        {"2", "32767", FUNC_OK},
    };
    for (const PowerStatus& c : cases)
        EXPECT_EQ(power(c.x, c.y), c.status) << c.x << "^" << c.y;
}

TEST_F(PowerTest, IntegerPowersAreExact) {
    ASSERT_EQ(power("2", "10"), 0);
    EXPECT_EQ(cut_text(result(), P), "+1024." + std::string(64, '0'));
    ASSERT_EQ(power("-2", "3"), 0);
    EXPECT_EQ(cut_text(result(), P), "-8." + std::string(64, '0'));
    ASSERT_EQ(power("2", "-1"), 0);
    EXPECT_EQ(cut_text(result(), P), "+0.5" + std::string(63, '0'));
}

// Powers of ten far past the working exponent are exact, held at the finest exponent at
// which they fit the word limit: 10^32767 (it was a data error, its power too long for the
// binary form to settle a boundary), 10000^32195 = 10^128780, and (-10)^32767.
TEST_F(PowerTest, PowersOfTenAreThePowerItself) {
    struct Case {
        const char* x;
        const char* y;
        unsigned long digits; // |x^y| = 10^digits
        bool negative;
    };
    const Case cases[] = {{"10", "32767", 32767, false},   {"10000", "32195", 128780, false},
                          {"-10", "32767", 32767, true},   {"100", "9", 18, false},
                          {"0.1", "-20417", 20417, false}, {"-0.1", "-32767", 32767, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(power(c.x, c.y), 0) << c.x << "^" << c.y;
        const MpHeader h = mp_read_header(result());
        mpz_t held, expected;
        mpz_inits(held, expected, nullptr);
        mpz_import(held, size_t(h.length), 1, sizeof(Word), 0, 0, mp_mantissa(result()));
        // held 10^(8e) = 10^digits
        if (h.exp >= 0) {
            mpz_ui_pow_ui(expected, 10, 8UL * unsigned(h.exp));
            mpz_mul(held, held, expected);
            mpz_ui_pow_ui(expected, 10, c.digits);
        } else {
            mpz_ui_pow_ui(expected, 10, c.digits + 8UL * unsigned(-h.exp));
        }
        EXPECT_EQ(mpz_cmp(held, expected), 0) << c.x << "^" << c.y;
        EXPECT_LE(h.length, EXPR_WORD_LIMIT) << c.x << "^" << c.y;
        EXPECT_EQ(h.negative != 0, c.negative) << c.x << "^" << c.y;
        mpz_clears(held, expected, nullptr);
    }
}

// One to any integer power is one, and minus one is minus one to an odd power: also where
// the exponent is too large for the exact test of other bases (past 20416).
TEST_F(PowerTest, PowersOfOneAreOne) {
    const char* bases[] = {"1", "-1", "1.0", "-1.0000000000000000"};
    const long exponents[] = {-20416, -20417, -20418, -29187, -32767, 20417, 29187, 32767};
    for (const char* x : bases) {
        for (long n : exponents) {
            const std::string y = std::to_string(n);
            ASSERT_EQ(power(x, y.c_str()), 0) << x << "^" << y;
            const bool negative = x[0] == '-' && n % 2 != 0;
            EXPECT_EQ(cut_text(result(), P), (negative ? "-1." : "+1.") + std::string(64, '0'))
                << x << "^" << y;
        }
    }
    for (int n : {-32768, -20417, 32767}) {
        ASSERT_EQ(power_integer_fixed(result(), number_x("-1"), n, -P, FUNCS_WORD_LIMIT), 0) << n;
        EXPECT_EQ(cut_text(result(), P), (n % 2 ? "-1." : "+1.") + std::string(64, '0')) << n;
    }
}

// A negative value truncated to zero holds -0: to an even power it is +0, to an odd power
// it keeps the sign of the true power.
TEST_F(PowerTest, ANegativeZeroToAnEvenPowerIsPlusZero) {
    const Word negative_zero[3] = {0x7F82, 0, 0}; // -0 at exponent -1
    const std::string zeros = "0." + std::string(64, '0');
    for (int n : {1, 2, 3, 4, 32766}) {
        mp_copy(result(), negative_zero);
        ASSERT_EQ(
            power_operator(result(), number_y(std::to_string(n).c_str()), p(), EXPR_WORD_LIMIT), 0)
            << n;
        EXPECT_EQ(cut_text(result(), P), (n % 2 ? "-" : "+") + zeros) << n;
        ASSERT_EQ(power_integer_fixed(result(), negative_zero, n, -P, FUNCS_WORD_LIMIT), 0) << n;
        EXPECT_EQ(cut_text(result(), P), (n % 2 ? "-" : "+") + zeros) << n;
    }
}

TEST_F(PowerTest, ZerothPowerIsOneAtExponentMinusOne) {
    ASSERT_EQ(power("2", "0"), 0);
    EXPECT_EQ(full_text(result()), "+1.00000000");
}

TEST_F(PowerTest, ExpOfZeroIsOne) {
    ASSERT_EQ(exponential(result(), number_x("0"), p(), EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(cut_text(result(), P), "+1." + std::string(64, '0'));
}

TEST_F(PowerTest, ExpGivesTheSameDigitsAfterAnotherPrecision) {
    ASSERT_EQ(exponential(result(), number_x("0.7"), p(), EXPR_WORD_LIMIT), 0);
    const std::string first = full_text(result());
    // A run at another precision sits between two equal runs, so that anything it left behind
    // would show in the third result. The precision must be set back before p() is used again.
    use_precision(1);
    ASSERT_EQ(exponential(result(), number_x("0.7"), work_exponent(1), EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(mp_exponent(result()), work_exponent(1));
    use_precision(P);
    ASSERT_EQ(exponential(result(), number_x("0.7"), p(), EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(full_text(result()), first);
}

// e^t for a t far below the unit: 1 < e^t < 1 + 2t and 1 - |t| < e^t < 1 put the power just
// above or just below 1, though 1 + t lies beyond the binary form's reach: exp and x^y of
// +-10^(8e).
TEST_F(PowerTest, ExponentsFarBelowTheUnit) {
    const int exponents[] = {-984, -5000, -16000};
    const int precisions[] = {1, 8, 50};
    for (int e : exponents) {
        for (bool minus : {false, true}) {
            for (int q : precisions) {
                use_precision(q);
                const std::string above = "+1." + std::string(8 * q, '0');
                const std::string below = "+0." + std::string(8 * q, '9');
                const std::string at = (minus ? "-10^(8*" : "10^(8*") + std::to_string(e) +
                                       ") at " + std::to_string(q);
                MpNumber* t = number_y("1");
                ASSERT_EQ(mp_make_unit(t, e), MP_OK);
                if (minus) negate(t);
                ASSERT_EQ(exponential(result(), t, work_exponent(q), EXPR_WORD_LIMIT), FUNC_OK)
                    << at;
                EXPECT_EQ(cut_text(result(), q), minus ? below : above) << "exp " << at;
                ASSERT_EQ(
                    power_general(result(), number_x("2"), t, work_exponent(q), EXPR_WORD_LIMIT),
                    FUNC_OK)
                    << at;
                EXPECT_EQ(cut_text(result(), q), minus ? below : above) << "2^ " << at;
                ASSERT_EQ(
                    power_general(result(), number_x("0.5"), t, work_exponent(q), EXPR_WORD_LIMIT),
                    FUNC_OK)
                    << at;
                EXPECT_EQ(cut_text(result(), q), minus ? above : below) << "0.5^ " << at;
            }
        }
    }
}

struct FixedPower {
    const char* base;
    int n;
    const char* bc;
};

TEST_F(PowerTest, FixedIntegerPowerEveryStepAtP) {
    const FixedPower cases[] = {{"1.5", 7, "1.5^7"}, {"3", 1, "3"},         {"2.5", 0, "1"},
                                {"3", -3, "1/27"},   {"-1.1", 5, "-1.1^5"}, {"0.7", -4, "0.7^-4"}};
    std::vector<std::string> lines, ours;
    for (const FixedPower& c : cases) {
        (void)power_integer_fixed(result(), number_x(c.base), c.n, -P, FUNCS_WORD_LIMIT);
        ours.push_back(full_text(result()));
        lines.push_back(c.bc);
    }
    const std::vector<std::string> ref = bc_evaluate(lines, 8 * P + 20);
    ASSERT_EQ(ref.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(units_apart(ours[i], ref[i], 8 * P), 0) << lines[i] << " " << ours[i];
}

// Integer powers past the word limit: the exact value cut towards zero at the result's last
// group (GMP).
TEST_F(PowerTest, LongIntegerPowersAreTheTruncationAtTheLastGroup) {
    struct Case {
        unsigned base;
        int n;
    };
    const Case cases[] = {{2, 32767}, {3, 20000}, {7, 1000}, {57891, 1500}, {99, 2000}};
    mpz_t ours, exact, unit;
    mpz_inits(ours, exact, unit, nullptr);
    for (const Case& c : cases) {
        mp_copy(result(), number_x(std::to_string(c.base).c_str()));
        ASSERT_EQ(power_integer(result(), c.n, p(), EXPR_WORD_LIMIT), 0) << c.base << "^" << c.n;
        EXPECT_LE(mp_length(result()), EXPR_WORD_LIMIT);
        const std::string text = full_text(result());
        // The sign is skipped because mpz_set_str accepts no plus. It refuses a decimal point too,
        // so the result must be whole, as the unsigned power of ten below requires.
        ASSERT_EQ(mpz_set_str(ours, text.c_str() + 1, 10), 0) << text;
        mpz_ui_pow_ui(exact, c.base, unsigned(c.n));
        mpz_ui_pow_ui(unit, 10, 8 * unsigned(mp_exponent(result())));
        // The difference is what the truncation dropped: a negative one means the result was
        // rounded up, and one of a whole unit or more means too much was lost. At exponent 3 the
        // unit is 10^24.
        mpz_sub(exact, exact, ours);
        EXPECT_GE(mpz_sgn(exact), 0) << c.base << "^" << c.n;
        EXPECT_LT(mpz_cmp(exact, unit), 0)
            << c.base << "^" << c.n << " is not the truncation " << mp_length(result()) << " "
            << mpz_sizeinbase(exact, 10) << " " << mp_exponent(result());
    }
    mpz_clears(ours, exact, unit, nullptr);
}

// A power whose exponent would pass the header's range stops (it looped before).
TEST_F(PowerTest, IntegerPowersBeyondTheExponentRangeStop) {
    const PowerStatus cases[] = {{"57891", "32767", FUNC_TOO_LARGE},
                                 {"10000000000000000000000000000000000000", "3852", FUNC_TOO_LARGE},
                                 {"0.0000000001", "32767", FUNC_TOO_LARGE}};
    for (const PowerStatus& c : cases)
        EXPECT_EQ(power(c.x, c.y), c.status) << c.x << "^" << c.y;
}

TEST_F(PowerTest, IntegerPowerRefusesExponentsOutOfRange) {
    mp_copy(result(), number_x("3"));
    EXPECT_EQ(power_integer(result(), -1, p(), EXPR_WORD_LIMIT), FUNC_BAD_ARGUMENT);
    EXPECT_EQ(power_integer(result(), 32768, p(), EXPR_WORD_LIMIT), FUNC_BAD_ARGUMENT);
    EXPECT_EQ(full_text(result()), "+3");
}

} // namespace
