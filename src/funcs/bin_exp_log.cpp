// e^a by reduction modulo ln 2, halvings, a short Taylor series and squarings; ln a by
// Newton's iteration on e^y, doubling the precision at each step.
#include "funcs/bin_exp_log.h"

#include <cmath>

#include "funcs/bin_constants.h"

namespace {

BinFloat reduced, term, sum, k_ln2, guess, t;

// Halvings of the reduced argument: about the square root of the bits, so that the series
// and the squarings share the work.
int halvings_for(int prec) {
    int s = 1;
    while (s * s < 64 * prec)
        ++s;
    return s;
}

// sum = e^r for |r| <= 2^-s ln 2 by its Taylor series at wp limbs; returns the terms taken.
// Term j is term j-1 times r over j: one product and one division, each within eps, so
// term j is within 2j eps of r^j/j!; with |r| < 1/2 those errors sum to below 2 eps, the
// partial sums are rounded at most `terms` times within eps, and the tail after the last
// term (below 2^(-64 wp)) is below eps.
std::uint64_t exp_series(BinFloat* out, const BinFloat* r, int wp) {
    bf_set_u64(&term, 1);
    bf_set_u64(out, 1);
    const long last = -64L * wp;
    std::uint64_t j = 1;
    for (;; ++j) {
        bf_mul(&term, &term, r, wp);
        bf_div_u64(&term, &term, j, wp);
        if (bf_is_zero(&term) || bf_bits(&term) < last) break;
        bf_add(out, out, &term, wp);
    }
    return j;
}

// Limbs needed for the bits of v (at least 1).
int limbs_for_bits(double bits) {
    return bits <= 0 ? 1 : int(bits / 64) + 1;
}

} // namespace

// Error, with wp the working limbs and eps' = 2^(-64(wp - 1)):
// - k = a / ln 2 rounded, r = a - k ln 2: ln 2 within 2 eps', k ln 2 within one more, the
//   difference within eps' |r|: |dr| <= (3 |k| ln 2 + 1) eps' <= (3 |a| + 3) eps'.
// - the series of r / 2^s: within (terms + 4) eps' relatively, plus |dr| / 2^s.
// - s squarings, each doubling the relative error and adding eps': within
//   2^s (terms + 5) eps' + |dr| relatively; the factor 2^k is exact.
// wp carries the bits of those factors beyond prec, so the bound in eps of prec is small.
BfError bf_exp(BinFloat* r, const BinFloat* a, int prec) {
    if (bf_is_zero(a)) {
        bf_set_u64(r, 1);
        return {0, 0};
    }
    double am;
    long a2;
    bf_frexp(a, &am, &a2);
    const double abs_a = std::ldexp(am, int(a2 > 40 ? 40 : a2));
    const int s = halvings_for(prec);
    const double extra_bits = s + 8 + (a2 > 0 ? a2 + 2 : 2);
    const int wp = prec + limbs_for_bits(extra_bits);
    const BinFloat* ln2 = bf_ln2(wp + limbs_for_bits(double(a2 > 0 ? a2 : 0)));
    // k = nearest integer to a / ln 2
    const std::int64_t k =
        std::int64_t(std::floor((a->negative ? -abs_a : abs_a) / 0.6931471805599453 + 0.5));
    bf_set_i64(&k_ln2, k);
    bf_mul(&k_ln2, &k_ln2, ln2, wp + limbs_for_bits(double(a2 > 0 ? a2 : 0)));
    bf_sub(&reduced, a, &k_ln2, wp);
    bf_mul_2exp(&reduced, &reduced, -s);
    const std::uint64_t terms = exp_series(&sum, &reduced, wp);
    for (int i = 0; i < s; ++i)
        bf_mul(&sum, &sum, &sum, wp);
    bf_mul_2exp(r, &sum, k);
    // the bound in eps of wp, then in eps of prec (2^(64 (wp - prec)) finer)
    const double bound_wp = std::ldexp(double(terms + 5), s) + 3 * abs_a + 3;
    const double bound = std::ldexp(bound_wp, -64 * (wp - prec)) + 1;
    const std::uint64_t c = std::uint64_t(bound) + 1;
    bf_cut(r, prec);
    return bf_relative_error(r, c + 1, prec); // the cut to prec: one eps more
}

// Newton's step y <- y + a e^-y - 1 takes an error d of y to d^2/2 (1 + |d|) plus the errors
// of the step: e^-y within c eps relatively, the product by a and the difference within
// eps more each, and the sum within eps |y'|. Starting from the double estimate (error
// below 2^-40 |ln a| + 2^-50, taken as 2^-30 with |ln a| < 2^20) each step doubles the
// bits; the bound is carried along in doubles, rounded up.
BfError bf_log(BinFloat* r, const BinFloat* a, int prec) {
    double am;
    long a2;
    bf_frexp(a, &am, &a2);
    const double estimate = std::log(am) + double(a2) * 0.6931471805599453;
    const double magnitude = std::fabs(estimate) + 1;
    static BinFloat one;
    bf_set_u64(&one, 1);
    if (bf_cmp(a, &one) == 0) {
        bf_set_zero(r); // ln 1
        return {0, 0};
    }
    // stages of working limbs, finest last
    int stages[16], count = 0;
    const int wp = prec + limbs_for_bits(std::log2(magnitude) + 8);
    for (int w = wp;; w = w / 2 + 1) {
        stages[count++] = w;
        if (w <= 2 || count == 16) break;
    }
    // the double estimate as a BinFloat: its 53 bits, exactly
    int ie2;
    const double m53 = std::frexp(estimate, &ie2);
    bf_set_i64(&guess, std::int64_t(std::ldexp(m53, 53)));
    bf_mul_2exp(&guess, &guess, long(ie2) - 53);
    double d = std::ldexp(magnitude, -30); // the estimate's error bound
    for (int i = count - 1; i >= 0; --i) {
        const int w = stages[i];
        const double eps_w = std::ldexp(1.0, -64 * (w - 1));
        bf_copy(&t, &guess);
        bf_neg(&t);
        const BfError e = bf_exp(&t, &t, w);
        // e^-y's relative error in eps of w: its absolute bound over |e^-y| >= 2^(bits - 1)
        const double c_exp = std::ldexp(double(e.ulps), int(e.exp - bf_bits(&t) + 1)) / eps_w;
        bf_mul(&t, &t, a, w);
        bf_sub(&t, &t, &one, w);
        bf_add(&guess, &guess, &t, w);
        d = 0.5 * d * d * (1 + d) * 1.01 + (c_exp + 3) * eps_w * 1.01 + eps_w * magnitude;
    }
    bf_copy(r, &guess);
    bf_cut(r, prec);
    // the bound, with the cut, in units of 2^(-64 (prec - 1)): absolute
    const double unit = std::ldexp(1.0, -64 * (prec - 1));
    const double ulps = d / unit + magnitude + 2;
    return {std::uint64_t(ulps) + 1, -64L * (prec - 1)};
}
