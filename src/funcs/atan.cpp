// Arc tangent, arc sine and arc cosine: the true value truncated toward zero at exponent p.
//
// All three are one angle, c pi/2 +- atan z with 0 <= z <= 1, computed on the binary form:
// the argument is converted once per evaluation, z is halved as an angle k times and the
// Gregory series of the small rest is summed by rectangular splitting. Each step's error is
// written beside it as a relative error in units of eps = 2^(-64 (prec - 1)), the relative
// error of one operation at prec limbs. These units add up: the products of the (1 + theta)
// they stand for stay below the sum plus one unit, since their sum stays far below 2^32
// while eps <= 2^-64.
#include <cstdint>

#include "funcs/bin_constants.h"
#include "funcs/bin_number.h"
#include "funcs/common.h"
#include "funcs/funcs.h"
#include "funcs/ziv.h"

// Most powers y, y^2, .., y^m the series keeps.
constexpr int MAX_POWERS = 6;

// z = tan(atan(z) / 2) = z / (1 + sqrt(1 + z^2)), 0 < z <= 1. z^2 (1 unit), 1 + z^2 (2, as
// z^2 is the smaller part), its root (half of that and 1), 1 + root (at most 0.59 of the
// root's 2 as root / (1 + root) <= 0.59, and 1), the quotient (1): 3.2 units. An error of z
// itself passes with the factor z h'(z) / h(z) = cos(atan z) <= 1. So: 4 units per halving.
static void halve_angle(BinFloat* z, int prec) {
    BinFloat one, t;
    bf_set_u64(&one, 1);
    bf_mul(&t, z, z, prec);
    bf_add(&t, &t, &one, prec);
    bf_sqrt(&t, &t, prec);
    bf_add(&t, &t, &one, prec);
    bf_div(z, z, &t, prec);
}

// Bits z is brought below (z < 2^-K) before the series: a halving costs a root and a
// quotient, the series about 64 prec / 2K terms of a short division and a sum each, which
// shrink as the blocks do. Measured best at about 4 + prec / 5.
static long reduction_bits(int prec) {
    const long k = 4 + prec / 5;
    return k < 16 ? k : 16;
}

static int square_root_at_most(long n, int cap) {
    int m = 1;
    while (m < cap && long(m + 1) * (m + 1) <= n)
        ++m;
    return m;
}

// r = atan z for 0 < z < 1/4, as z S(y) with y = z^2 and S(y) = sum of (-1)^l y^l / (2l + 1)
// over l < N, N the least with y^N <= eps. Returns the relative error: 3m + 5 units, m the
// block length of the splitting.
//
// The splitting: S = sum over blocks i of Y^i B_i, Y = y^m, B_i = sum over j < m of
// c_(im+j) y^j, by Horner's rule in Y: H = H Y, then B_i's terms added to H one by one. Block
// i reaches S scaled by Y^i < 2^(-2 z_bits m i), so it is computed with fewer limbs, wp_i =
// prec - floor(i (2 z_bits m - 1) / 64): its unit eps_i then weighs Y^i eps_i <= 2^-i eps.
// At level i, with y <= 1/16: y^j is within 2j - 1 units of eps (j - 1 products of the y
// within 1), the term c y^j (y^j cut to wp_i, then divided) within 2j + 1 of eps_i, so B_i's
// terms err by at most 1.22 eps_i in all; every partial sum is at most |H Y| + the terms'
// sizes <= 0.072 + 1.07, so the m sums cut at most 1.15 m eps_i; H Y, with |H| <= 1.15 and
// Y <= 16^-m within 2m - 1 units, cut once, errs by at most 0.144 eps_i besides the error
// carried in H, which Y scales down with the level's weight. In all at most
// (1.15 m + 1.37) eps times the sum of 2^-i < 2 on S, relative (S >= 1 - y/3 >= 0.979)
// 2.35 m + 2.8 units. The tail beyond N is below y^N / (2N + 1) <= eps / 3, 0.35 units; the
// last product z S 1 unit: below 3m + 5 units.
static EpsUnits sum_atan_series(BinFloat* r, const BinFloat* z, int prec) {
    const long z_bits = -bf_bits(z); // z < 2^-z_bits, z_bits >= 2
    const long target = 64L * (prec - 1);
    const long terms = (target + 2 * z_bits - 1) / (2 * z_bits);
    if (terms <= 1) { // atan z = z within z^3 / 3 <= z eps / 3
        bf_copy(r, z);
        return 1;
    }
    const int m = square_root_at_most(terms, MAX_POWERS);
    BinFloat powers[MAX_POWERS]; // powers[j - 1] = y^j
    bf_mul(&powers[0], z, z, prec);
    for (int j = 2; j <= m; ++j)
        bf_mul(&powers[j - 1], &powers[j - 2], &powers[0], prec);
    BinFloat sum, term;
    bf_set_zero(&sum);
    const long blocks = (terms + m - 1) / m;
    const long block_bits = 2 * z_bits * m - 1;
    for (long i = blocks - 1; i >= 0; --i) {
        const long dropped = i * block_bits / 64;
        const int wp = dropped < prec ? prec - int(dropped) : 1;
        if (i < blocks - 1) bf_mul(&sum, &sum, &powers[m - 1], wp);
        for (int j = 0; j < m && i * m + j < terms; ++j) {
            const long l = i * m + j;
            if (j == 0) {
                bf_set_u64(&term, 1);
            } else {
                bf_copy(&term, &powers[j - 1]);
                bf_cut(&term, wp);
            }
            bf_div_u64(&term, &term, std::uint64_t(2 * l + 1), wp);
            if (l % 2 == 1) bf_neg(&term);
            bf_add(&sum, &sum, &term, wp);
        }
    }
    bf_mul(r, &sum, z, prec);
    return EpsUnits(3 * m + 5);
}

// r = atan z for 0 <= z <= 1 (z within z_units): 2^k atan(z_k), z_k the k-th halving of z,
// taken until z_k < 2^-K. Each halving adds 4 units; atan passes z_k's error with the factor
// z atan'(z) / atan z <= 1, and the scaling by 2^k is exact.
static EpsUnits atan_of_reduced(BinFloat* r, BinFloat* z, EpsUnits z_units, int prec) {
    if (bf_is_zero(z)) {
        bf_set_zero(r);
        return 0;
    }
    long halvings = bf_bits(z) + reduction_bits(prec);
    if (halvings < 0) halvings = 0;
    for (long i = 0; i < halvings; ++i)
        halve_angle(z, prec);
    const EpsUnits units = sum_atan_series(r, z, prec);
    bf_mul_2exp(r, r, halvings);
    return z_units + 4 * EpsUnits(halvings) + units;
}

// r = atan(num / den) for num, den >= 0, not both 0 (den null: 1 exactly), or pi minus that
// when from_pi. The ratio is taken the way that gives z <= 1, with atan(num/den) =
// pi/2 - atan(den/num) above 1. Each input's error passes to z whole, the quotient adds 1.
// When pi enters, it is as pi +- 2^(2-c) atan z >= pi/2, atan z <= pi/4, scaled exactly: pi
// (within 2 units, at most 4 of the sum), 2^(2-c) atan z (at most its units of the sum) and
// the sum's cut (1): 5 units more.
static ErrorBound arc_of_ratio(BinFloat* r, const BinFloat* num, EpsUnits num_units,
                               const BinFloat* den, EpsUnits den_units, bool from_pi, int prec) {
    const bool den_zero = den && bf_is_zero(den);
    BinFloat one, z;
    bf_set_u64(&one, 1);
    const BinFloat* above = den ? den : &one;
    const bool inverted = den_zero || (!bf_is_zero(num) && bf_cmp_abs(num, above) > 0);
    const BinFloat* top = inverted ? above : num;
    const BinFloat* bottom = inverted ? num : above;
    EpsUnits z_units = num_units + den_units;
    if (bf_is_zero(top) || (!den && !inverted)) {
        bf_copy(&z, top);
    } else {
        bf_div(&z, top, bottom, prec);
        z_units += 1;
    }
    EpsUnits units = atan_of_reduced(r, &z, z_units, prec);
    // r = c pi/2 + s atan z, as 2^(c-2) (pi + s 2^(2-c) atan z), the scalings exact
    const int quarter_turns = from_pi ? (inverted ? 1 : 2) : (inverted ? 1 : 0);
    if (quarter_turns != 0) {
        bf_mul_2exp(r, r, 2 - quarter_turns);
        if (from_pi == inverted)
            bf_add(r, bf_pi(prec), r, prec);
        else
            bf_sub(r, bf_pi(prec), r, prec);
        bf_mul_2exp(r, r, quarter_turns - 2);
        units += 5;
    }
    return error_of_units(r, units, prec);
}

// |x| to prec limbs, and its relative error.
static EpsUnits magnitude_of(BinFloat* a, const MpNumber* x, int prec) {
    const EpsUnits units = bf_from_number(a, x, prec);
    a->negative = false;
    return units;
}

// root = sqrt(1 - x^2) from a = |x| within a_units, and rest = 1 - |x| exact. Returns root's
// relative error.
static EpsUnits cosine_of_arc(BinFloat* root, const BinFloat* a, EpsUnits a_units,
                              const MpNumber* rest, int prec) {
    BinFloat t;
    if (bf_is_zero(a) || bf_bits(a) <= -1) {
        // a < 1/2: a^2 within 2 a_units + 1, at most 1/4 of 1 - a^2 >= 3/4, which is cut (1):
        // (2 a_units + 1) / 3 + 1; the root halves that and adds 1: below a_units / 3 + 3.
        BinFloat one;
        bf_set_u64(&one, 1);
        bf_mul(&t, a, a, prec);
        bf_sub(&t, &one, &t, prec);
        bf_sqrt(root, &t, prec);
        return a_units / 3 + 3;
    }
    // From 1/2 up, 1 - x^2 = rest (2 - rest) with rest <= 1/2 exact in decimal: no
    // cancellation. rest within u, 2 - rest within u/3 + 1, the product 4u/3 + 2, the root
    // 2u/3 + 2.
    if (mp_sign(rest) == 0) {
        bf_set_zero(root);
        return 0;
    }
    BinFloat d, two;
    const EpsUnits rest_units = bf_from_number(&d, rest, prec);
    bf_set_u64(&two, 2);
    bf_sub(&t, &two, &d, prec);
    bf_mul(&t, &t, &d, prec);
    bf_sqrt(root, &t, prec);
    return rest_units + 2;
}

using Evaluation = ErrorBound (*)(BinFloat* r, const MpNumber* x, const MpNumber* rest, int prec);

static ErrorBound evaluate_arc_tangent(BinFloat* r, const MpNumber* x, const MpNumber*, int prec) {
    BinFloat a;
    const EpsUnits a_units = magnitude_of(&a, x, prec);
    const ErrorBound e = arc_of_ratio(r, &a, a_units, nullptr, 0, false, prec);
    if (mp_sign(x) < 0) bf_neg(r);
    return e;
}

// asin x = atan(x / sqrt(1 - x^2)).
static ErrorBound evaluate_arc_sine(BinFloat* r, const MpNumber* x, const MpNumber* rest,
                                    int prec) {
    BinFloat a, root;
    const EpsUnits a_units = magnitude_of(&a, x, prec);
    const EpsUnits root_units = cosine_of_arc(&root, &a, a_units, rest, prec);
    const ErrorBound e = arc_of_ratio(r, &a, a_units, &root, root_units, false, prec);
    if (mp_sign(x) < 0) bf_neg(r);
    return e;
}

// acos x = atan(sqrt(1 - x^2) / x) for x >= 0, pi minus that of |x| below: near 1 the small
// result keeps its relative precision, as no pi/2 is taken from it.
static ErrorBound evaluate_arc_cosine(BinFloat* r, const MpNumber* x, const MpNumber* rest,
                                      int prec) {
    BinFloat a, root;
    const EpsUnits a_units = magnitude_of(&a, x, prec);
    const EpsUnits root_units = cosine_of_arc(&root, &a, a_units, rest, prec);
    return arc_of_ratio(r, &root, root_units, &a, a_units, mp_sign(x) < 0, prec);
}

// Decimal digits of a result of about 2^bits above the unit 10^(8p), at least 1.
static long result_digits(long bits, int p) {
    const long digits = bits * 30103 / 100000 + 1 - 8L * p;
    return digits > 1 ? digits : 1;
}

// dst = the true value truncated at p, in Ziv's loop (none can lie on a boundary: the value
// is 0 or transcendental).
static FuncStatus truncate_finely(MpNumber* dst, Evaluation evaluate, const MpNumber* x,
                                  const MpNumber* rest, long digits, int p) {
    return ziv_loop(bf_first_precision(digits), [&](int& prec) {
        BinFloat r;
        const ErrorBound e = evaluate(&r, x, rest, prec);
        return bf_truncate(dst, &r, e, p, FUNCS_WORD_LIMIT);
    });
}

static long smaller(long a, long b) {
    return a < b ? a : b;
}

FuncStatus arc_tangent(MpNumber* dst, const MpNumber* x, int p) {
    const long bits = mp_sign(x) == 0 ? 0 : smaller(stored_bits(x), 1);
    return truncate_finely(dst, evaluate_arc_tangent, x, nullptr, result_digits(bits, p), p);
}

// -1 below -1, +1 above 1, else 0.
static int outside_one(const MpNumber* x) {
    Word bound[4];
    set_from_text(bound, "-1");
    if (compare_numbers(x, bound) < 0) return -1;
    set_from_text(bound, "1");
    return compare_numbers(x, bound) > 0 ? 1 : 0;
}

// rest = 1 - |x|, exact, for |x| <= 1 (cwrk: compare_numbers is done with it).
static const MpNumber* one_minus_magnitude(const MpNumber* x) {
    MpNumber* rest = funcs_areas.cwrk;
    set_from_text(rest, "1");
    if (mp_sign(x) < 0)
        mp_add(rest, x, ROUND_DOWN);
    else
        mp_sub(rest, x, ROUND_DOWN);
    return rest;
}

FuncStatus arc_sine(MpNumber* dst, const MpNumber* x, int p) {
    if (outside_one(x) != 0) return FUNC_OUT_OF_DOMAIN;
    const MpNumber* rest = one_minus_magnitude(x);
    const long bits = mp_sign(x) == 0 ? 0 : smaller(stored_bits(x), 1);
    return truncate_finely(dst, evaluate_arc_sine, x, rest, result_digits(bits, p), p);
}

FuncStatus arc_cosine(MpNumber* dst, const MpNumber* x, int p) {
    if (outside_one(x) != 0) return FUNC_OUT_OF_DOMAIN;
    const MpNumber* rest = one_minus_magnitude(x);
    // acos x is about sqrt(2 rest) near 1, at most pi
    long bits = 2;
    if (mp_sign(x) > 0 && mp_sign(rest) > 0) bits = smaller((stored_bits(rest) + 2) / 2, 2);
    return truncate_finely(dst, evaluate_arc_cosine, x, rest, result_digits(bits, p), p);
}
