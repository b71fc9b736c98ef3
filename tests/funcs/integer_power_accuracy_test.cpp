// x^n, the memory commands' base^n and n! against GMP, exactly: small and large n, negative
// n, long bases, at every held exponent; each result is the true value truncated toward zero,
// held at the working exponent or at the finest coarser one within the word limit.
#include <gmp.h>

#include <random>
#include <string>

#include "expr/expr.h"
#include "fixture.h"
#include "funcs/funcs.h"
#include "held_value.h"

namespace {

constexpr int W = EXPR_WORD_LIMIT;

// digits with `places` of them after the point, either sign.
std::string random_number(std::mt19937& gen, int digits, int places, bool negative) {
    std::string s = random_digits(gen, digits);
    if (places >= digits) s = std::string(size_t(places - digits + 1), '0') + s;
    if (places > 0) s.insert(s.size() - size_t(places), ".");
    return (negative ? "-" : "") + s;
}

class IntegerPowerAccuracyTest : public FuncsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { use_precision(GetParam()); }
    static int p() { return -GetParam(); }

    // x^n through the evaluator's "^" (fixed = false) or the memory commands' power.
    static void check(const std::string& x, int n, bool fixed) {
        mpq_t v;
        mpq_init(v);
        rational_of(v, x);
        const bool zero = mpq_sgn(v) == 0;
        const std::string call = x + "^" + std::to_string(n) + (fixed ? " (memory)" : "") +
                                 " at precision " + std::to_string(GetParam());
        if (!zero) {
            mpz_t num, den;
            mpz_inits(num, den, nullptr);
            const unsigned long m = unsigned(n < 0 ? -n : n);
            mpz_pow_ui(num, mpq_numref(v), m);
            mpz_pow_ui(den, mpq_denref(v), m);
            if (n < 0) mpz_swap(num, den);
            if (mpz_sgn(den) < 0) {
                mpz_neg(den, den);
                mpz_neg(num, num);
            }
            mpq_set_num(v, num);
            mpq_set_den(v, den);
            mpq_canonicalize(v);
            mpz_clears(num, den, nullptr);
        }
        FuncStatus status = FUNC_OK;
        if (fixed) {
            status = power_integer_fixed(result(), number_x(x.c_str()), n, p(), FUNCS_WORD_LIMIT);
        } else {
            mp_copy(result(), number_x(x.c_str()));
            status = power_operator(result(), number_y(std::to_string(n).c_str()), p(), W);
        }
        if (status == FUNC_TOO_LARGE) {
            // only where the power passes the exponent range
            const double lead = double(mpz_sizeinbase(mpq_numref(v), 10)) -
                                double(mpz_sizeinbase(mpq_denref(v), 10));
            EXPECT_GT(lead > 0 ? lead : -lead, 131000) << call;
        } else {
            ASSERT_EQ(status, 0) << call;
            EXPECT_TRUE(holds_truncation(result(), rational_truth(v), mpq_sgn(v) < 0, p(),
                                         fixed ? FUNCS_WORD_LIMIT : W))
                << call;
        }
        mpq_clear(v);
    }
};

TEST_P(IntegerPowerAccuracyTest, SmallExponents) {
    std::mt19937 gen(1234u + unsigned(GetParam()));
    std::uniform_int_distribution<int> digits(1, 30), n(-40, 40), coin(0, 1);
    for (int i = 0; i < 300; ++i) {
        const int d = digits(gen);
        std::uniform_int_distribution<int> places(0, d + 10);
        const int k = n(gen);
        if (k == 0) continue;
        // the evaluator's x^1 is x as it stands; the memory command's is cut to p
        check(random_number(gen, d, places(gen), coin(gen)), k, k == 1 || coin(gen));
    }
}

TEST_P(IntegerPowerAccuracyTest, LargeExponents) {
    std::mt19937 gen(99u + unsigned(GetParam()));
    std::uniform_int_distribution<int> digits(1, 12), n(100, 32767), coin(0, 1);
    for (int i = 0; i < 24; ++i) {
        const int d = digits(gen);
        const int k = n(gen) * (coin(gen) ? 1 : -1);
        // near 1, so that most powers stay within the range
        std::string x = "1." + std::string(size_t(digits(gen)), '0') + random_digits(gen, d);
        if (coin(gen)) x = "0.9" + random_digits(gen, d);
        check(x, k, coin(gen));
    }
    check("1.0001", 32767, false);
    check("2", 32767, false);
    check("0.5", -32767, true);
    check("-1.5", 32767, false);
}

TEST_P(IntegerPowerAccuracyTest, LongBases) {
    std::mt19937 gen(31u + unsigned(GetParam()));
    std::uniform_int_distribution<int> digits(100, 460), n(-60, 60), coin(0, 1);
    for (int i = 0; i < 40; ++i) {
        const int d = digits(gen);
        std::uniform_int_distribution<int> places(0, d);
        const int k = n(gen);
        if (k == 0) continue;
        check(random_number(gen, d, places(gen), coin(gen)), k, k == 1 || coin(gen));
    }
}

struct Exact {
    const char* x;
    int n;
};
// Powers whose exact value lies on a truncation boundary at every precision, the far
// products, and the powers a session shows.
constexpr Exact EXACT[] = {
    {"1.5", 25},
    {"2", 10},
    {"-2", 3},
    {"2", -1},
    {"0.5", -3},
    {"1.25", -2},
    {"0.2", -300},
    {"0.5", -1000},
    {"5", -1000},
    {"10", 16383},
    {"7"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000",
     3},
    {"0.3226", -19},
    {"1.0001", 2},
    {"0", 5},
};

TEST_P(IntegerPowerAccuracyTest, ExactValuesOnTheBoundaries) {
    for (const Exact& e : EXACT) {
        check(e.x, e.n, false);
        check(e.x, e.n, true);
    }
}

class FactorialAccuracyTest : public FuncsTest {};

TEST_F(FactorialAccuracyTest, ExactOrItsLeadingDigitsTruncated) {
    std::mt19937 gen(2026u);
    std::uniform_int_distribution<int> n(0, 32767);
    std::vector<int> cases = {0,   1,   2,    37,   38,   100,  170,   249,   250,
                              260, 300, 1000, 1850, 1851, 2000, 10000, 32000, 32767};
    for (int i = 0; i < 30; ++i)
        cases.push_back(n(gen));
    for (int k : cases) {
        mpq_t v;
        mpq_init(v);
        mpz_fac_ui(mpq_numref(v), unsigned(k));
        const FuncStatus status = factorial(result(), k, W);
        if (status == FUNC_TOO_LARGE) {
            // only where the exponent passes its range: 8 * 16384 digits and more
            EXPECT_GT(mpz_sizeinbase(mpq_numref(v), 10), 131000u) << k << "!";
        } else {
            ASSERT_EQ(status, 0) << k << "!";
            EXPECT_TRUE(holds_truncation(result(), rational_truth(v), false, 0, W)) << k << "!";
        }
        mpq_clear(v);
    }
}

INSTANTIATE_TEST_SUITE_P(Precisions, IntegerPowerAccuracyTest, ::testing::Values(0, 1, 8, 31, 50));

} // namespace
