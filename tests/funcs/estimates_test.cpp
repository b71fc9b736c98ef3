// The double estimates that size evaluations, against MPFR: the logarithms within a few units
// of the double's last place, log2 exact at powers of two (the power's range edges ask it),
// the scaling exact, the nearest integer as floor(x + 1/2).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <random>

#include "funcs/estimates.h"

namespace {

// ln or log2 of m 2^e at 200 bits, rounded to a double.
double reference_log(double m, long e, bool base_two) {
    mpfr_t x;
    mpfr_init2(x, 200);
    mpfr_set_d(x, m, MPFR_RNDN);
    mpfr_mul_2si(x, x, e, MPFR_RNDN);
    if (base_two)
        mpfr_log2(x, x, MPFR_RNDN);
    else
        mpfr_log(x, x, MPFR_RNDN);
    const double r = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    return r;
}

// |a - b| within ulps units of the last place of b's magnitude (or of 1 near zero: the sum
// k ln 2 + ln f loses the relative accuracy near ln 1 that no caller asks of it).
void expect_close(double a, double b, double ulps) {
    const double scale = std::max(b < 0 ? -b : b, 1.0);
    EXPECT_LE((a > b ? a - b : b - a), ulps * scale * 0x1p-52) << a << " vs " << b;
}

TEST(Estimates, LogarithmsAgainstMpfr) {
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> mantissa(0.5, 1.0);
    std::uniform_int_distribution<long> exponent(-40000, 40000);
    for (int i = 0; i < 20000; ++i) {
        const double m = mantissa(random);
        const long e = i % 4 == 0 ? long(i % 9) - 4 : exponent(random);
        expect_close(estimate_ln(m, e), reference_log(m, e, false), 8);
        expect_close(estimate_log2(m, e), reference_log(m, e, true), 8);
    }
}

TEST(Estimates, LogarithmsNearOneStayRelativelyClose) {
    const double near_one[] = {0.70710678118654746,
                               0.70710678118654757,
                               0.99999999999999989,
                               0.5000000000000001,
                               0.9375,
                               0.75};
    for (double m : near_one)
        for (long e : {0L, 1L}) {
            const double ln = reference_log(m, e, false);
            const double got = estimate_ln(m, e);
            EXPECT_LE((got > ln ? got - ln : ln - got), 8 * (ln < 0 ? -ln : ln) * 0x1p-52 + 0x1p-60)
                << m << " 2^" << e;
        }
}

TEST(Estimates, Log2OfAPowerOfTwoIsExact) {
    for (long e = -70000; e <= 70000; e += 7)
        EXPECT_EQ(estimate_log2(0.5, e), double(e - 1)) << e;
    EXPECT_EQ(estimate_log2(1.0, 0), 0.0);
}

TEST(Estimates, ScalingIsExactOrZeroBelowTheDoubles) {
    struct Case {
        double m;
        long e;
        double expected;
    };
    const Case cases[] = {
        {0.75, 0, 0.75},         {0.75, 40, 0x1.8p39}, {-0.5, 3, -4.0}, {0.5, -1022, 0x1p-1023},
        {0.5, -1073, 0x1p-1074}, {0.5, -1200, 0.0},    {0.0, 12, 0.0},  {0.999, -5000, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(times_2exp(c.m, c.e), c.expected) << c.m << " 2^" << c.e;
}

TEST(Estimates, NearestIntegerRoundsHalvesUp) {
    struct Case {
        double x;
        std::int64_t expected;
    };
    const Case cases[] = {{0.0, 0},
                          {0.49, 0},
                          {0.5, 1},
                          {1.5, 2},
                          {-0.5, 0},
                          {-0.51, -1},
                          {-1.5, -1},
                          {-2.7, -3},
                          {1e15 + 0.5, 1000000000000001},
                          {-0x1p61, -(std::int64_t(1) << 61)}};
    for (const Case& c : cases)
        EXPECT_EQ(nearest_integer(c.x), c.expected) << c.x;
}

} // namespace
