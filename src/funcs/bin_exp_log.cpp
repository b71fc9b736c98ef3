// e^a by reduction modulo ln 2, halvings, a short Taylor series and squarings; ln a by
// square roots and the series of atanh.
#include "funcs/bin_exp_log.h"

#include <cstring>

#include "funcs/bin_constants.h"
#include "funcs/estimates.h"
#include "funcs/series.h"
#include "funcs/steps.h"

namespace {

BinFloat reduced, sum, k_ln2, guess, t;

// The divisors of e^r's series, r^j / j!.
std::uint64_t term_index(std::uint64_t l) {
    return l;
}

// Halvings of the reduced argument: a third of the square root of the bits, where the
// squarings and the series by rectangular splitting cost about the same.
int halvings_for(int prec) {
    int s = 1;
    while (9 * s * s < 64 * prec)
        ++s;
    return s;
}

// The working limbs, within the form's room; the bounds below are computed from the limbs
// actually taken, so a precision near BF_LIMBS only loosens them.
int working_limbs(int limbs) {
    return limbs < BF_LIMBS - 1 ? limbs : BF_LIMBS - 1;
}

// Limbs needed for the bits of v (at least 1).
int limbs_for_bits(double bits) {
    return bits <= 0 ? 1 : int(bits / 64) + 1;
}

} // namespace

// Error, with eps' = 2^(-64(wp - 1)):
// - k = a / ln 2 rounded, r = a - k ln 2: ln 2 within 2 eps', k ln 2 within one more, the
//   difference within eps' |r|: |dr| <= (3 |k| ln 2 + 1) eps' <= (3 |a| + 3) eps'.
// - the series of r / 2^s: within (3 terms + 2k + 8) eps' relatively, plus |dr| / 2^s.
// - s squarings, each doubling the relative error and adding eps': within
//   2^s (3 terms + 2k + 10) eps' + |dr| relatively; the factor 2^k is exact.
ErrorBound bf_exp_by_squarings(BinFloat* r, const BinFloat* a, int halvings, int wp) {
    const long a2 = bf_is_zero(a) ? 0 : bf_bits(a);
    const double a_value = bf_to_double(a);
    const double abs_a = a_value < 0 ? -a_value : a_value;
    const int s = halvings;
    const int ln2_limbs = working_limbs(wp + limbs_for_bits(double(a2 > 0 ? a2 : 0)));
    const BinFloat* ln2 = bf_ln2(ln2_limbs);
    // k = nearest integer to a / ln 2
    const std::int64_t k = nearest_integer(a_value / 0.6931471805599453);
    bf_set_i64(&k_ln2, k);
    bf_mul(&k_ln2, &k_ln2, ln2, ln2_limbs);
    bf_sub(&reduced, a, &k_ln2, wp);
    bf_mul_2exp(&reduced, &reduced, -s);
    int k_used = 0;
    const int terms = series_of_divisors(&sum, &reduced, term_index, wp, &k_used);
    for (int i = 0; i < s; ++i)
        bf_mul(&sum, &sum, &sum, wp);
    bf_mul_2exp(r, &sum, k);
    // in eps' of wp, relatively
    const EpsUnits reduction = 3 * (EpsUnits(abs_a) + 1) + 3;
    const ErrorBound series =
        error_times_2exp(error_of(3 * EpsUnits(terms) + 2 * k_used + terms / k_used + 11, 0), s);
    const ErrorBound in_wp = error_sum(series, error_of(reduction, 0));
    return error_times_2exp(error_of_units(r, in_wp.ulps, wp), in_wp.exp);
}

// e^a at wp limbs, wp carrying the bits of the squarings' and the reduction's factors beyond
// prec, so that their bound in eps of prec is small; then the cut to prec, one eps of prec.
ErrorBound bf_exp(BinFloat* r, const BinFloat* a, int prec) {
    if (bf_is_zero(a)) {
        bf_set_u64(r, 1);
        return {0, 0};
    }
    const long a2 = bf_bits(a);
    const int s = halvings_for(prec);
    const double extra_bits = s + 8 + (a2 > 0 ? a2 + 2 : 2);
    const int wp = working_limbs(prec + limbs_for_bits(extra_bits));
    const ErrorBound computed = bf_exp_by_squarings(r, a, s, wp);
    bf_cut(r, prec);
    return error_sum(computed, error_of_units(r, 1, prec));
}

namespace {

BinFloat root, num, den, z, u;

// Square roots taken before the series: one, and one more for every 8 limbs. A root costs
// an integer square root of twice the limbs, and the terms it saves are products by a limb at
// shrinking length: fewer roots measured faster at every precision (one root already leaves
// z^2 below 1/16).
int roots_for(int prec) {
    return 1 + prec / 8;
}

} // namespace

// ln a = e ln 2 + 2^k ln y with a = f 2^e, 2/3 <= f < 4/3, y = f^(1/2^k) by k square roots,
// and ln y = 2 z sum z^(2j) / (2j + 1), z = (y - 1)/(y + 1), |z| < 2^-(k+1).
// Error, absolute, with eps' = 2^(-64(wp - 1)):
// - the roots: each within eps' of the root of the one before, whose error it halves, so
//   ln y is within 2.02 eps' of ln f / 2^k;
// - y - 1 and y + 1 are exact or within eps', z within 3 eps' relatively and its series
//   within (3N + 2k + 8) eps': 2 z times those stays below 2^-k (3N + 2k + 20) eps';
// - times 2^k: (3 2^k + 3N + 2k + 20) eps'; e ln 2 within 3 |e| eps'; the sum within
//   eps' (|ln a| + 1). wp carries k bits and those factors beyond prec.
ErrorBound bf_log(BinFloat* r, const BinFloat* a, int prec) {
    static BinFloat one;
    bf_set_u64(&one, 1);
    if (bf_cmp(a, &one) == 0) {
        bf_set_zero(r); // ln 1
        return {0, 0};
    }
    long e = bf_bits(a) - 1; // a / 2^e in [1, 2)
    bf_mul_2exp(&root, a, -e);
    double fm;
    long f2;
    bf_frexp(&root, &fm, &f2); // root = fm 2^f2, f2 = 1
    if (fm * 2 > 4.0 / 3) {
        ++e;
        bf_mul_2exp(&root, &root, -1);
    }
    const int k = roots_for(prec);
    const double e_bits = e == 0 ? 0 : estimate_log2(double(e < 0 ? -e : e) + 1, 0);
    const int wp = working_limbs(prec + limbs_for_bits(k + e_bits + 12));
    for (int i = 0; i < k; ++i)
        bf_sqrt(&root, &root, wp);
    bf_sub(&num, &root, &one, wp);
    bf_add(&den, &root, &one, wp);
    bf_div(&z, &num, &den, wp);
    bf_mul(&u, &z, &z, wp);
    int k_used = 0;
    const int n = series_of_odd_reciprocals(&t, &u, wp, &k_used);
    bf_mul(&t, &t, &z, wp);
    bf_mul_2exp(&t, &t, k + 1);
    if (e != 0) {
        bf_set_i64(&guess, e);
        bf_mul(&guess, &guess, bf_ln2(working_limbs(wp + 1)), wp);
        bf_add(&t, &t, &guess, wp);
    }
    bf_copy(r, &t);
    bf_cut(r, prec);
    // absolute, in eps' = 2^(-64(wp - 1)); the cut to prec within eps of prec times
    // |ln a| <= 0.7 |e| + 2
    const EpsUnits magnitude = (7 * EpsUnits(e < 0 ? -e : e) + 9) / 10 + 2;
    const ErrorBound roots = error_times_2exp(error_of(3, 0), k);
    const EpsUnits rest =
        3 * EpsUnits(n) + 2 * k_used + n / k_used + 26 + 3 * EpsUnits(e < 0 ? -e : e) + magnitude;
    const ErrorBound in_wp = error_sum(roots, error_of(rest, 0));
    return error_sum(error_times_2exp(in_wp, -64L * (wp - 1)),
                     error_of(magnitude + 2, -64L * (prec - 1)));
}
