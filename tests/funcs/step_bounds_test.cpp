// The error bound of each step that a function runs finer than its result, checked at the
// step's own precision against MPFR: e^a by halvings and squarings, ln of a converted stored
// number, the reduction of a far argument by N pi/2. Each case is built so that the term of the
// bound that the finer precision around the step hides is the larger part of the true error, so a
// bound without it fails here.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdio>
#include <string>

#include "bin_reference.h"
#include "fixture.h"
#include "funcs/steps.h"

namespace {

// Bits of the references beyond the step's precision: their error is far below every bound.
constexpr long REFERENCE_GUARD = 256;

struct Mpfr {
    mpfr_t v;
    explicit Mpfr(long bits) { mpfr_init2(v, bits); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    ~Mpfr() { mpfr_clear(v); }
};

// |got - truth| / e (infinity for an exact bound that is not met).
double error_ratio(const BinFloat* got, ErrorBound e, const mpfr_t truth) {
    Mpfr g(64), d(mpfr_get_prec(truth) + 64L * BF_LIMBS), bound(64);
    bf_to_mpfr(g.v, got);
    mpfr_sub(d.v, g.v, truth, MPFR_RNDN);
    mpfr_abs(d.v, d.v, MPFR_RNDN);
    if (e.ulps == 0) return mpfr_zero_p(d.v) ? 0 : 1.0 / 0.0;
    mpfr_set_ui_2exp(bound.v, e.ulps, e.exp, MPFR_RNDN);
    mpfr_div(d.v, d.v, bound.v, MPFR_RNDU);
    return mpfr_get_d(d.v, MPFR_RNDU);
}

// The cases of one step: how many exceed their bound, the worst, and how many use more than
// 1/64 of it (a bound with room for a missing term shows as none at all).
struct Tally {
    int cases = 0, exceeded = 0, close = 0;
    double worst = 0;
    std::string first_exceeding;
    void add(double ratio, const std::string& what) {
        ++cases;
        if (ratio > worst) worst = ratio;
        if (ratio > 1.0 / 64) ++close;
        if (ratio > 1 && exceeded++ == 0) first_exceeding = what;
    }
};

::testing::AssertionResult all_within(const Tally& t) {
    if (t.exceeded == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << t.exceeded << " of " << t.cases << " cases exceed the bound, the worst by " << t.worst
           << " times it; the first: " << t.first_exceeding;
}

// --- e^a by halvings and squarings -------------------------------------------------------

// e^a at wp limbs with s halvings, |a| from 2^-60 to 2^12, both signs: for a reduced to r >= 0
// the series' sum and every square have a top limb of one bit, so each cut errs by up to the
// whole eps, and s squarings make that 2^s eps.
TEST(StepBounds, ExpSquaringsAgainstMpfr) {
    BinRng rng(2901);
    BinFloat a, r;
    Tally tally;
    for (int round = 0; round < 4000; ++round) {
        const int wp = int(round % 8 == 0 ? rng.range(2, 80) : rng.range(2, 12));
        const int s = int(rng.range(3, 48));
        rng.value(&a, int(rng.range(1, wp)), 0, rng.coin());
        const long top = rng.range(-60, 12);
        a.exp = top - (bf_bits(&a) - a.exp);
        const ErrorBound e = bf_exp_by_squarings(&r, &a, s, wp);
        ASSERT_TRUE(well_formed(&r, wp));
        Mpfr x(64), truth(64L * wp + 2 * s + REFERENCE_GUARD);
        bf_to_mpfr(x.v, &a);
        mpfr_exp(truth.v, x.v, MPFR_RNDN);
        char what[96];
        std::snprintf(what, sizeof what, "a ~ %.17g, %d halvings, %d limbs",
                      mpfr_get_d(x.v, MPFR_RNDN), s, wp);
        tally.add(error_ratio(&r, e, truth.v), what);
    }
    EXPECT_TRUE(all_within(tally));
    EXPECT_GT(tally.close, 0) << "no case comes within 1/64 of the bound; worst " << tally.worst;
}

// --- ln of a stored number ------------------------------------------------------------------

class StepBoundsOfStored : public FuncsTest {};

std::string random_digits(BinRng& rng, long count) {
    std::string d;
    for (long i = 0; i < count; ++i)
        d += char('0' + rng.range(0, 9));
    return d;
}

// A positive decimal that no binary fraction of a few limbs holds: up to 40 digits before the
// point and 1 to 80 after it, or 1 plus or minus a small tail (ln x near 0).
std::string inexact_decimal(BinRng& rng) {
    std::string s;
    if (rng.range(0, 3) == 0) {
        if (rng.coin())
            s.append("1.");
        else
            s.append("0.").append(size_t(rng.range(1, 30)), '9');
        return s.append(size_t(rng.range(0, 40)), '0').append(random_digits(rng, 20)).append("7");
    }
    s.append("0").append(random_digits(rng, rng.range(0, 40))).append(".");
    return s.append(random_digits(rng, rng.range(0, 79))).append("1");
}

// ln x with x converted at c limbs and the logarithm taken at c + 1 .. c + 3, where the
// logarithm's own bound is some 2^-64 of the conversion's error; and at c - 1, as the function
// takes it.
TEST_F(StepBoundsOfStored, LogOfAConvertedNumberAgainstMpfr) {
    BinRng rng(2902);
    BinFloat y;
    Tally tally;
    for (int round = 0; round < 4000; ++round) {
        const std::string text = inexact_decimal(rng);
        const int conversion = int(rng.range(2, 8));
        const int prec = round % 4 == 0 ? conversion - 1 : conversion + int(rng.range(1, 3));
        const ErrorBound e = log_of_number(&y, number_x(text.c_str()), conversion, prec);
        const long bits = 64L * (prec + conversion) + 4L * long(text.size()) + REFERENCE_GUARD;
        Mpfr x(bits), truth(bits);
        mpfr_set_str(x.v, text.c_str(), 10, MPFR_RNDN);
        mpfr_log(truth.v, x.v, MPFR_RNDN);
        tally.add(error_ratio(&y, e, truth.v), "ln " + text + " converted at " +
                                                   std::to_string(conversion) + " limbs, at " +
                                                   std::to_string(prec));
    }
    EXPECT_TRUE(all_within(tally));
    EXPECT_GT(tally.close, 0) << "no case comes within 1/64 of the bound; worst " << tally.worst;
}

// --- the reduction by N pi/2 ---------------------------------------------------------------

// The decimal text of m / 2^k, m > 0, exactly (k places).
std::string dyadic_text(const mpz_t m, unsigned long k) {
    mpz_t t;
    mpz_init(t);
    mpz_ui_pow_ui(t, 5, k);
    mpz_mul(t, t, m);
    char* d = mpz_get_str(nullptr, 10, t);
    std::string s = d;
    free(d);
    mpz_clear(t);
    std::string text;
    if (s.size() <= k) text.append(k + 1 - s.size(), '0');
    text.append(s);
    const size_t point = text.size() - k;
    return text.substr(0, point).append(1, '.').append(text, point, k);
}

// An x that the form holds exactly at pr limbs, within 2^-k of N pi/2 for an N of b bits
// (|x| from 2^30 to 2^62): r is tiny, the product and the difference exact, and the error of
// r is N times that of pi/2.
std::string near_a_multiple(BinRng& rng, int pr) {
    const long b = rng.range(30, 61);
    // the mantissa m 2^(8j - k) of the stored m / 10^(8j) stays within pr limbs
    const long k_most = 64L * pr - 70 < 200 ? 64L * pr - 70 : 200;
    const unsigned long k = static_cast<unsigned long>(rng.range(40, k_most));
    mpz_t n, m;
    mpz_inits(n, m, nullptr);
    mpz_set_ui(n, 1);
    mpz_mul_2exp(n, n, static_cast<unsigned long>(b - 1));
    mpz_add_ui(n, n, rng.g() >> (65 - b));
    Mpfr v(long(k) + 200);
    mpfr_const_pi(v.v, MPFR_RNDN);
    mpfr_mul_z(v.v, v.v, n, MPFR_RNDN);
    mpfr_mul_2si(v.v, v.v, long(k) - 1, MPFR_RNDN);
    mpfr_get_z(m, v.v, MPFR_RNDZ);
    mpz_add_ui(m, m, static_cast<unsigned long>(rng.range(0, 3)));
    const std::string text = dyadic_text(m, k);
    mpz_clears(n, m, nullptr);
    return text;
}

// |x| from 2^30 to 2^62, an integer or with 1 to 40 places.
std::string far_decimal(BinRng& rng) {
    const long b = rng.range(30, 61);
    mpz_t n;
    mpz_init_set_ui(n, 1);
    mpz_mul_2exp(n, n, static_cast<unsigned long>(b));
    mpz_add_ui(n, n, rng.g() >> (64 - b));
    char* d = mpz_get_str(nullptr, 10, n);
    std::string s = d;
    free(d);
    mpz_clear(n);
    if (rng.coin()) s.append(".").append(random_digits(rng, rng.range(0, 39))).append("3");
    return s;
}

// Reduces x at pr limbs and checks r and its quadrant against |x| - N pi/2 from MPFR.
void expect_reduction(const MpNumber* x, const std::string& text, int pr, Tally* tally) {
    Reduced red;
    ASSERT_TRUE(reduce_half_pi(&red, x, pr, false)) << text;
    const long bits = 64L * pr + 64 + REFERENCE_GUARD;
    Mpfr ax(bits + 4L * long(text.size())), half_pi(bits), r(bits), n(bits), truth(bits);
    mpfr_set_str(ax.v, text.c_str(), 10, MPFR_RNDN);
    mpfr_abs(ax.v, ax.v, MPFR_RNDN);
    mpfr_const_pi(half_pi.v, MPFR_RNDN);
    mpfr_div_2ui(half_pi.v, half_pi.v, 1, MPFR_RNDN);
    bf_to_mpfr(r.v, &red.r);
    // N from the r found: (|x| - r) / (pi/2), an integer to far more than 1/2
    mpfr_sub(n.v, ax.v, r.v, MPFR_RNDN);
    mpfr_div(n.v, n.v, half_pi.v, MPFR_RNDN);
    mpfr_rint(n.v, n.v, MPFR_RNDN);
    mpfr_fms(truth.v, n.v, half_pi.v, ax.v, MPFR_RNDN);
    mpfr_neg(truth.v, truth.v, MPFR_RNDN);
    mpz_t nz;
    mpz_init(nz);
    mpfr_get_z(nz, n.v, MPFR_RNDN);
    EXPECT_EQ(red.quadrant, int(mpz_fdiv_ui(nz, 4))) << text << " at " << pr;
    mpz_clear(nz);
    tally->add(error_ratio(&red.r, red.error, truth.v),
               text + " at " + std::to_string(pr) + " limbs");
}

// Far arguments at the reduction's own limbs: next to a multiple of pi/2, where N pi's error
// is all of r's; any integers and decimals there; and at the finest limbs, where pi is held
// a limb coarser than the reduction.
TEST_F(StepBoundsOfStored, ReductionOfFarArgumentsAgainstMpfr) {
    BinRng rng(2903);
    Tally tally;
    for (int round = 0; round < 4000; ++round) {
        const int pr = int(round % 100 == 0 ? rng.range(BF_LIMBS - 1, BF_LIMBS) : rng.range(2, 8));
        const bool near = round % 2 == 0 && pr < BF_LIMBS - 1;
        std::string text(rng.coin() ? "-" : "");
        text.append(near ? near_a_multiple(rng, pr) : far_decimal(rng));
        expect_reduction(number_x(text.c_str()), text, pr, &tally);
    }
    EXPECT_TRUE(all_within(tally));
    EXPECT_GT(tally.close, 0) << "no case comes within 1/64 of the bound; worst " << tally.worst;
}

} // namespace
