// x^y and e^y against MPFR, exactly: for seeded random arguments over bands of t = y ln x
// from 0 to the overflow edge (about 22713), for x near 1 with large |y|, and at the hard
// points, the result is the true value truncated toward zero at its held unit, 0 units off.
// The rational results (4^0.5, 0.25^1.5, ...) come out exact.
#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <random>
#include <string>

#include "expr/expr.h"
#include "fixture.h"
#include "funcs/funcs.h"
#include "held_value.h"

namespace {

constexpr int W = EXPR_WORD_LIMIT;
// Bits of the reference: the held digits (at most 490), the arguments' and a wide margin.
constexpr mpfr_prec_t REFERENCE_BITS = 8000;

// y's value as a whole number of magnitude below 40000, when it is one.
bool whole(const std::string& y, long* n) {
    const size_t point = y.find('.');
    if (point != std::string::npos && y.find_first_not_of('0', point + 1) != std::string::npos)
        return false;
    const std::string integer = y.substr(0, point);
    if (integer.size() > 6) return false;
    *n = std::stol(integer);
    return *n > -40000 && *n < 40000;
}

// q = x^n exactly.
void rational_power(mpq_t q, const std::string& x, long n) {
    rational_of(q, x);
    const unsigned long m = unsigned(n < 0 ? -n : n);
    mpz_pow_ui(mpq_numref(q), mpq_numref(q), m);
    mpz_pow_ui(mpq_denref(q), mpq_denref(q), m);
    if (n < 0) mpq_inv(q, q);
}

class PowerAccuracyTest : public FuncsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { use_precision(GetParam()); }
    static int p() { return -GetParam(); }

    // x^y (or e^y when x is empty) against MPFR; false when it gave a data error.
    static bool check(const std::string& x, const std::string& y) {
        mpfr_t a, b, v;
        mpfr_inits2(REFERENCE_BITS, a, b, v, nullptr);
        mpfr_of(b, y);
        FuncStatus status = FUNC_OK;
        if (x.empty()) {
            mpfr_exp(v, b, MPFR_RNDN);
            status = exponential(result(), number_y(y.c_str()), p(), W);
        } else {
            mpfr_of(a, x);
            mpfr_pow(v, a, b, MPFR_RNDN);
            MpNumber* base = number_x(x.c_str());
            status = power_general(result(), base, number_y(y.c_str()), p(), W);
        }
        const std::string call = (x.empty() ? "exp(" + y + ")" : x + "^" + y) + " at precision " +
                                 std::to_string(GetParam());
        bool answered = status == 0;
        if (status == FUNC_TOO_LARGE) {
            // only past the overflow edge: |t| / ln 2 at 32768 or more
            mpfr_t t;
            mpfr_init2(t, 64);
            mpfr_log2(t, v, MPFR_RNDN);
            EXPECT_GE(std::fabs(mpfr_get_d(t, MPFR_RNDN)), 32767.99) << call;
            mpfr_clear(t);
        } else {
            EXPECT_EQ(status, 0) << call;
            long n = 0;
            if (status == 0 && !x.empty() && whole(y, &n)) {
                // exact, and on a boundary as often as not: MPFR's binary x would miss it
                mpq_t q;
                mpq_init(q);
                rational_power(q, x, n);
                EXPECT_TRUE(holds_truncation(result(), rational_truth(q), false, p(), W)) << call;
                mpq_clear(q);
            } else if (status == 0) {
                EXPECT_TRUE(holds_truncation(result(), mpfr_truth(v), false, p(), W)) << call;
            }
        }
        mpfr_clears(a, b, v, nullptr);
        return answered;
    }
};

// A decimal text of v with `digits` significant digits.
std::string decimal_text(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    // mp_from_text takes plain decimals: write the exponent out
    mpf_t f;
    mpf_init2(f, 256);
    mpf_set_str(f, buf, 10);
    mp_exp_t e = 0;
    char* d = mpf_get_str(nullptr, &e, 10, 0, f);
    std::string s = d;
    free(d);
    mpf_clear(f);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    if (e <= 0)
        s = "0." + std::string(size_t(-e), '0') + s;
    else if (size_t(e) >= s.size())
        s += std::string(size_t(e) - s.size(), '0');
    else
        s.insert(size_t(e), ".");
    return (negative ? "-" : "") + s;
}

// A random positive base: 1 to 20 digits, 10^-30 to 10^30, not 1.
std::string random_base(std::mt19937& gen) {
    std::uniform_int_distribution<int> digits(1, 20), magnitude(-30, 30);
    for (;;) {
        const std::string m = random_digits(gen, digits(gen));
        const int e = magnitude(gen);
        std::string s = e > 0 ? m + std::string(size_t(e), '0') : m;
        if (e < 0) {
            const int at = int(s.size()) + e;
            s = at > 0 ? s.substr(0, size_t(at)) + "." + s.substr(size_t(at))
                       : "0." + std::string(size_t(-at), '0') + s;
        }
        if (s != "1") return s;
    }
}

struct Band {
    double lo, hi; // |t|
};
// Fine where the series and the doublings used to lose digits (9 to 14), then decades.
constexpr Band BANDS[] = {{1e-6, 1e-3}, {1e-3, 1},   {1, 9},        {9, 11.5},      {11.5, 14},
                          {14, 100},    {100, 1000}, {1000, 10000}, {10000, 20000}, {20000, 22713}};
constexpr int PER_BAND = 24;

double log_uniform(std::mt19937& gen, double lo, double hi) {
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    return std::exp(u(gen));
}

TEST_P(PowerAccuracyTest, GeneralPowerInEveryBandOfYLnX) {
    std::mt19937 gen(20261220u + unsigned(GetParam()));
    std::uniform_int_distribution<int> y_digits(3, 30), coin(0, 1);
    for (const Band& band : BANDS)
        for (int i = 0; i < PER_BAND; ++i) {
            const std::string x = random_base(gen);
            const double ln_x = std::log(std::stod(x));
            const double t = log_uniform(gen, band.lo, band.hi) * (coin(gen) ? 1 : -1);
            check(x, decimal_text(t / ln_x, y_digits(gen)));
        }
}

TEST_P(PowerAccuracyTest, BaseNearOneWithLargeExponent) {
    std::mt19937 gen(777u + unsigned(GetParam()));
    std::uniform_int_distribution<int> closeness(2, 30), digits(1, 12), y_digits(6, 34), coin(0, 1);
    for (int i = 0; i < 120; ++i) {
        const int k = closeness(gen);
        const std::string tail = std::string(size_t(k - 1), '0') + random_digits(gen, digits(gen));
        // 1 + d or 1 - d with d about 10^-k
        std::string x = "1." + tail;
        if (coin(gen)) {
            mpq_t one, d;
            mpq_inits(one, d, nullptr);
            rational_of(d, "0." + tail);
            mpq_set_ui(one, 1, 1);
            mpq_sub(d, one, d);
            mpf_t f;
            mpf_init2(f, 512);
            mpf_set_q(f, d);
            char buf[256];
            gmp_snprintf(buf, sizeof buf, "%.*Ff", int(tail.size()), f);
            x = buf;
            mpf_clear(f);
            mpq_clears(one, d, nullptr);
        }
        mpfr_t xv;
        mpfr_init2(xv, 400);
        mpfr_of(xv, x);
        mpfr_log(xv, xv, MPFR_RNDN);
        const double ln_x = mpfr_get_d(xv, MPFR_RNDN);
        mpfr_clear(xv);
        const double t = log_uniform(gen, 0.5, 20000) * (coin(gen) ? 1 : -1);
        check(x, decimal_text(t / ln_x, y_digits(gen)));
    }
}

TEST_P(PowerAccuracyTest, ExponentialInEveryBand) {
    std::mt19937 gen(4242u + unsigned(GetParam()));
    std::uniform_int_distribution<int> y_digits(1, 30), coin(0, 1);
    for (const Band& band : BANDS)
        for (int i = 0; i < PER_BAND; ++i)
            check("", decimal_text(log_uniform(gen, band.lo, band.hi) * (coin(gen) ? 1 : -1),
                                   y_digits(gen)));
}

struct HardPoint {
    const char* x; // empty: e^y
    const char* y;
};
// The cases that showed wrong digits, the overflow edges and far arguments.
constexpr HardPoint HARD_POINTS[] = {
    {"0.13781", "-6.85194284"},
    {"0.9", "-87.238"},
    {"0.999936841961090663", "-223405341.670981619165795254138061"},
    {"", "11"},
    {"", "10.6"},
    {"", "11.5"},
    {"10", "5.5"},
    {"100", "2.75"},
    {"1.5", "25.5"},
    {"2", "32767.99"},
    {"2", "-32767.99"},
    {"", "22713.04"},
    {"", "-22713.04"},
    {"", "0.00000000000000000000000000000000000001"},
    {"1.00000000000000000000000000000000000001", "123456789012345678901234567890123456.5"},
    {"0.99999999999999999999999999999999999999", "0.5"},
    {"12345678901234567890.123456789", "-0.000000000000000000000000001"},
};

TEST_P(PowerAccuracyTest, HardPoints) {
    for (const HardPoint& h : HARD_POINTS)
        check(h.x, h.y);
}

struct Rational {
    const char* x;
    const char* y;
    const char* value; // exact, as a fraction
};
constexpr Rational RATIONALS[] = {
    {"4", "0.5", "2"},
    {"0.25", "1.5", "1/8"},
    {"100", "2.5", "100000"},
    {"1.21", "0.5", "11/10"},
    {"1024", "0.1", "2"},
    {"0.0625", "0.25", "1/2"},
    {"4", "-0.5", "1/2"},
    {"16", "-1.25", "1/32"},
    {"1", "7.5", "1"},
    {"7.5", "0.0", "1"},
    {"10", "2.0", "100"},
    {"0.00000001", "0.5", "1/10000"},
    {"1.5", "-3.0", "8/27"},
    {"2.25", "-0.5", "2/3"},
    {"0.00390625", "0.125", "1/2"},
    {"0.4096", "1.5", "262144/1000000"},
};

TEST_P(PowerAccuracyTest, RationalResultsAreExact) {
    for (const Rational& r : RATIONALS) {
        mpq_t v;
        mpq_init(v);
        mpq_set_str(v, r.value, 10);
        mpq_canonicalize(v);
        const std::string call = std::string(r.x) + "^" + r.y;
        ASSERT_EQ(power_general(result(), number_x(r.x), number_y(r.y), p(), W), 0) << call;
        EXPECT_TRUE(holds_truncation(result(), rational_truth(v), false, p(), W)) << call;
        mpq_clear(v);
    }
}

struct Edge {
    const char* x;
    const char* y;
    FuncStatus status;
};
// A whole y written with places takes the general path: its range is that of e^t (the power
// of two of the result below 2^32768), also where the integer power would hold the result.
// 2^32768 lies on the edge itself, where no precision decides: the loop ends unsettled.
constexpr Edge EDGES[] = {
    {"10", "20000.0", FUNC_TOO_LARGE},   {"4", "16384.0", FUNC_TOO_LARGE},
    {"4", "16383.0", FUNC_OK},           {"0.5", "-32767.0", FUNC_OK},
    {"0.5", "-32768.0", FUNC_UNSETTLED}, {"10", "9864.2", FUNC_TOO_LARGE},
    {"2", "32768.5", FUNC_TOO_LARGE},    {"-2", "3.0", FUNC_OUT_OF_DOMAIN},
    {"0", "2.0", FUNC_OUT_OF_DOMAIN},    {"2", "32767.9", FUNC_OK},
    {"10", "10000.5", FUNC_TOO_LARGE},   {"10", "9864.05", FUNC_OK},
    {"10", "-9864.05", FUNC_OK},
};

TEST_P(PowerAccuracyTest, RangeOfTheGeneralPath) {
    for (const Edge& e : EDGES)
        EXPECT_EQ(power_general(result(), number_x(e.x), number_y(e.y), p(), W), e.status)
            << e.x << "^" << e.y;
}

INSTANTIATE_TEST_SUITE_P(Precisions, PowerAccuracyTest,
                         ::testing::Values(0, 1, 2, 8, 16, 39, 49, 50));

} // namespace
