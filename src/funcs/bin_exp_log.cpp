// e^a by reduction modulo ln 2, halvings, a short Taylor series and squarings; ln a by
// square roots and the series of atanh.
#include "funcs/bin_exp_log.h"

#include <cmath>
#include <cstring>

#include "funcs/bin_constants.h"

namespace {

BinFloat reduced, sum, k_ln2, guess, t;

// Halvings of the reduced argument: a third of the square root of the bits, where the
// squarings and the series by rectangular splitting cost about the same.
int halvings_for(int prec) {
    int s = 1;
    while (9 * s * s < 64 * prec)
        ++s;
    return s;
}

// The powers r^0 .. r^k of rectangular splitting, k at most POWERS - 1.
constexpr int POWERS = 17;
BinFloat powers[POWERS];

// log2 j!, from below: a table made once, and past it log2 of the last entry's j for each
// further factor.
constexpr int FACTORIAL_LOGS = 4096;
double log2_factorials[FACTORIAL_LOGS];
double log2_factorial(int j) {
    if (log2_factorials[2] == 0)
        for (int i = 2; i < FACTORIAL_LOGS; ++i)
            log2_factorials[i] = log2_factorials[i - 1] + std::log2(double(i));
    if (j < FACTORIAL_LOGS) return log2_factorials[j];
    const int last = FACTORIAL_LOGS - 1;
    return log2_factorials[last] + (j - last) * std::log2(double(last));
}

// Terms of the series of e^r until |r|^N / N! < 2^(-64 wp - 2).
int terms_for(const BinFloat* r, int wp) {
    if (bf_is_zero(r)) return 1;
    const double lr = double(bf_bits(r));
    int n = 1;
    while (n * lr - log2_factorial(n) > -64.0 * wp - 2)
        ++n;
    return n;
}

// Limbs block m of the series may drop: it reaches the sum scaled by its weight
// r^(mk) / (mk)! < 2^(mk bits(r) - log2 (mk)!), so at wp - d limbs its unit, scaled, stays below
// eps' for d = floor(-log2 weight / 64). log2 (mk)! from doubles, one bit taken off for their
// rounding.
int block_limbs_dropped(long bits_r, int m, int k, double log2_mk_factorial) {
    const double weight = double(m) * k * double(bits_r) - (log2_mk_factorial - 1);
    return weight < 0 ? int(-weight / 64) : 0;
}

// The values of the series in fixed point: an integer of limbs standing for itself times
// 2^(-64 w), w the limbs of its unit. r^i at the unit of wp, a block's sum and the sum so far.
Limb fixed_powers[POWERS][BF_LIMBS + 2];
int fixed_power_limbs[POWERS];
Limb block_sum[BF_LIMBS + 4], sum_so_far[BF_LIMBS + 4], carried[2 * BF_LIMBS + 4];

// Terms a block of the series takes: about the square root of the terms N, and few enough
// that the product of a block's divisors, below (scale (N + k) + 1)^k, fits a limb.
int block_terms(int n, int scale) {
    int k = 1;
    while (k * k < n && k < POWERS - 1 &&
           double(k + 1) * std::log2(double(scale) * (n + k + 1) + 1) < 63)
        ++k;
    return k;
}

// powers[i] = v^i at wp limbs for i <= k (powers[0] = 1), and |v^i| for i >= 1 in fixed point
// at the unit 2^(-64 wp) (|v| < 1: wp limbs at most).
void make_powers(const BinFloat* v, int k, int wp) {
    bf_set_u64(&powers[0], 1);
    bf_copy(&powers[1], v);
    for (int i = 2; i <= k; ++i)
        bf_mul(&powers[i], &powers[i - 1], v, wp);
    for (int i = 1; i <= k; ++i) {
        bf_place(fixed_powers[i], wp + 1, &powers[i], -64L * wp);
        fixed_power_limbs[i] = limbs_trim(fixed_powers[i], wp + 1);
    }
}

// out = the fixed-point value of un limbs at the unit 2^(-64 uw), cut to wp limbs.
void set_from_fixed(BinFloat* out, const Limb* value, int un, int uw, int wp) {
    std::memcpy(out->m, value, sizeof(Limb) * un);
    out->n = un == 1 && value[0] == 0 ? 0 : un;
    out->exp = -64L * uw;
    out->negative = false;
    bf_cut(out, wp);
}

// q = s / divisor (s: n limbs), one limb divisor prepared for the one division; q's limbs.
int divide_by(Limb* q, const Limb* s, int n, std::uint64_t divisor) {
    Limb normalised = 0;
    LimbDivisor d;
    limbs_prepare_divisor(&d, &normalised, &divisor, 1);
    limbs_divide_by_limb(q, s, n, &d);
    return limbs_trim(q, n);
}

// s += sign * a * v over s's n limbs, a of an limbs (an <= n - 1; s stays positive).
void add_multiple(Limb* s, int n, const Limb* a, int an, Limb v, bool negative) {
    if (an <= 0) return;
    if (negative)
        limbs_sub_1(s + an, n - an, limbs_submul_1(s, a, an, v));
    else
        limbs_add_1(s + an, n - an, limbs_addmul_1(s, a, an, v));
}

// out = e^r = sum of r^j / j! for |r| < 1/16 at wp limbs, by rectangular splitting in fixed
// point: with blocks of k terms and D_m = (mk+1)..(mk+k),
//   D_m U_m = sum_{i<k} r^i (mk+i+1)..(mk+k) + r^k U_(m+1),  U_0 = e^r,
// each term one product by a limb added in place, one division by D_m a block, one product
// for the carried r^k U_(m+1). Block m works at the unit its weight r^(mk) / (mk)! leaves
// (block_limbs_dropped): the terms at shrinking length. Every sum stays near D_m (the terms
// after the first are below D_m / 16 together), so none changes sign. Returns the terms N.
// Error: r^i within (i - 1) eps' relatively, placed at the unit of wp within one unit; each
// product, placement and the division within one unit of the block, which its weight brings
// below 2^-64 eps'; U_m below 2: within (3N + 2k + 8 + N / k + 1) eps' absolutely, which is
// relatively as e^r > 1/2; the tail past N is below eps'.
int exp_series(BinFloat* out, const BinFloat* r, int wp, int* k_used) {
    const int n = terms_for(r, wp);
    const int k = block_terms(n, 1);
    make_powers(r, k, wp);
    const bool alternating = r->negative;
    const long bits_r = bf_is_zero(r) ? 0 : bf_bits(r);
    int un = 0, uw = 0; // the carried U_(m+1): its limbs and its unit
    for (int m = n / k; m >= 0; --m) {
        const int dropped = block_limbs_dropped(bits_r, m, k, log2_factorial(m * k));
        const int w = dropped < wp ? wp - dropped : 1;
        const int drop = wp - w; // limbs r^i loses at the block's unit
        const int sn = w + 2;
        std::uint64_t divisor = 1, coefficient = 1;
        for (int i = 1; i <= k; ++i)
            divisor *= std::uint64_t(m) * k + i;
        std::memset(block_sum, 0, sizeof(Limb) * sn);
        block_sum[w] = divisor; // r^0 (mk+1)..(mk+k)
        for (int i = 1; i < k; ++i) {
            coefficient *= std::uint64_t(m) * k + k + 1 - i; // coefficient of r^(k-i)
            const int j = k - i;
            add_multiple(block_sum, sn, fixed_powers[j] + drop, fixed_power_limbs[j] - drop,
                         coefficient, alternating && (j & 1));
        }
        if (un != 0 && fixed_power_limbs[k] > drop) {
            // r^k U_(m+1): at the unit uw + w, then at w with its low uw limbs dropped
            const int pn = fixed_power_limbs[k] - drop;
            limbs_multiply(carried, sum_so_far, un, fixed_powers[k] + drop, pn);
            if (un + pn > uw) {
                const int tn = limbs_trim(carried + uw, un + pn - uw);
                if (alternating && (k & 1))
                    limbs_sub_1(block_sum + tn, sn - tn, limbs_sub_n(block_sum, carried + uw, tn));
                else
                    limbs_add_1(block_sum + tn, sn - tn, limbs_add_n(block_sum, carried + uw, tn));
            }
        }
        un = divide_by(sum_so_far, block_sum, sn, divisor);
        uw = w;
    }
    set_from_fixed(out, sum_so_far, un, uw, wp);
    *k_used = k;
    return n;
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

// Error, with wp the working limbs and eps' = 2^(-64(wp - 1)):
// - k = a / ln 2 rounded, r = a - k ln 2: ln 2 within 2 eps', k ln 2 within one more, the
//   difference within eps' |r|: |dr| <= (3 |k| ln 2 + 1) eps' <= (3 |a| + 3) eps'.
// - the series of r / 2^s: within (3 terms + 2k + 8) eps' relatively, plus |dr| / 2^s.
// - s squarings, each doubling the relative error and adding eps': within
//   2^s (3 terms + 2k + 10) eps' + |dr| relatively; the factor 2^k is exact.
// wp carries the bits of those factors beyond prec, so the bound in eps of prec is small.
ErrorBound bf_exp(BinFloat* r, const BinFloat* a, int prec) {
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
    const int wp = working_limbs(prec + limbs_for_bits(extra_bits));
    const BinFloat* ln2 = bf_ln2(working_limbs(wp + limbs_for_bits(double(a2 > 0 ? a2 : 0))));
    // k = nearest integer to a / ln 2
    const std::int64_t k =
        std::int64_t(std::floor((a->negative ? -abs_a : abs_a) / 0.6931471805599453 + 0.5));
    bf_set_i64(&k_ln2, k);
    bf_mul(&k_ln2, &k_ln2, ln2, working_limbs(wp + limbs_for_bits(double(a2 > 0 ? a2 : 0))));
    bf_sub(&reduced, a, &k_ln2, wp);
    bf_mul_2exp(&reduced, &reduced, -s);
    int k_used = 0;
    const int terms = exp_series(&sum, &reduced, wp, &k_used);
    for (int i = 0; i < s; ++i)
        bf_mul(&sum, &sum, &sum, wp);
    bf_mul_2exp(r, &sum, k);
    // in eps' of wp, relatively; then the cut to prec, one eps of prec
    const EpsUnits reduction = 3 * (EpsUnits(abs_a) + 1) + 3;
    const ErrorBound series =
        error_times_2exp(error_of(3 * EpsUnits(terms) + 2 * k_used + terms / k_used + 11, 0), s);
    const ErrorBound in_wp = error_sum(series, error_of(reduction, 0));
    const ErrorBound computed = error_of_units(r, in_wp.ulps, wp);
    bf_cut(r, prec);
    return error_sum(error_times_2exp(computed, in_wp.exp), error_of_units(r, 1, prec));
}

namespace {

BinFloat root, num, den, z, u;

// Square roots taken before the series: about a quarter of the square root of the bits.
int roots_for(int wp) {
    int k = 1;
    while (16 * k * k < 64 * wp)
        ++k;
    return k;
}

// out = sum_j u^j / (2j + 1) for 0 <= u < 2^-8 at wp limbs, by rectangular splitting in
// fixed point: blocks of k terms, D_m = (2mk + 1)(2mk + 3)..(2mk + 2k - 1),
//   D_m B_m = sum_{i<k} u^i D_m / (2(mk + i) + 1),  S_m = u^k S_(m+1) + B_m,  S_0 = out,
// each term one product by a limb added in place, one division by D_m a block and one
// product for u^k S_(m+1); block m at the unit its weight u^(mk) leaves. Returns the terms N;
// *k_used is k.
// Error: u^i within (i - 1) eps' relatively, placed at the unit of wp within one unit; each
// product, placement, the division and the sum within one unit of the block, which its
// weight brings below 2^-64 eps'; every partial value below 2: below
// (3N + 2k + 8 + N / k + 1) eps' absolutely; the tail past N is below eps'.
int atanh_series(BinFloat* out, const BinFloat* v, int wp, int* k_used) {
    int n = 1;
    if (!bf_is_zero(v)) {
        const double lv = double(bf_bits(v));
        while (lv * n > -64.0 * wp - 2)
            ++n;
    }
    const int k = block_terms(n, 2);
    make_powers(v, k, wp);
    const long bits_v = bf_is_zero(v) ? 0 : bf_bits(v);
    int un = 0, uw = 0; // S_(m+1): its limbs and its unit
    for (int m = n / k; m >= 0; --m) {
        // block m reaches the sum scaled by v^(mk) < 2^(mk bits(v)): its unit, scaled, stays
        // below eps' at wp less the limbs that weight drops
        const long dropped = -long(m) * k * bits_v / 64;
        const int w = dropped < wp ? wp - int(dropped) : 1;
        const int drop = wp - w;
        const int sn = w + 2;
        std::uint64_t divisor = 1;
        for (int i = 0; i < k; ++i)
            divisor *= 2 * (std::uint64_t(m) * k + i) + 1;
        std::memset(block_sum, 0, sizeof(Limb) * sn);
        block_sum[w] = divisor / (2 * std::uint64_t(m) * k + 1); // u^0
        for (int i = 1; i < k; ++i)
            add_multiple(block_sum, sn, fixed_powers[i] + drop, fixed_power_limbs[i] - drop,
                         divisor / (2 * (std::uint64_t(m) * k + i) + 1), false);
        divide_by(block_sum, block_sum, sn, divisor);
        if (un != 0 && fixed_power_limbs[k] > drop) {
            // u^k S_(m+1) at the unit uw + w, then at w, added
            const int pn = fixed_power_limbs[k] - drop;
            limbs_multiply(carried, sum_so_far, un, fixed_powers[k] + drop, pn);
            if (un + pn > uw) {
                const int tn = limbs_trim(carried + uw, un + pn - uw);
                limbs_add_1(block_sum + tn, sn - tn, limbs_add_n(block_sum, carried + uw, tn));
            }
        }
        un = limbs_trim(block_sum, sn);
        std::memcpy(sum_so_far, block_sum, sizeof(Limb) * un);
        uw = w;
    }
    set_from_fixed(out, sum_so_far, un, uw, wp);
    *k_used = k;
    return n;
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
    const double e_bits = e == 0 ? 0 : std::log2(std::fabs(double(e)) + 1);
    const int wp = working_limbs(prec + limbs_for_bits(k + e_bits + 12));
    for (int i = 0; i < k; ++i)
        bf_sqrt(&root, &root, wp);
    bf_sub(&num, &root, &one, wp);
    bf_add(&den, &root, &one, wp);
    bf_div(&z, &num, &den, wp);
    bf_mul(&u, &z, &z, wp);
    int k_used = 0;
    const int n = atanh_series(&t, &u, wp, &k_used);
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
