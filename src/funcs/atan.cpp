#include "funcs/common.h"
#include "funcs/funcs.h"

// Reductions recorded in f.
enum {
    REDUCED_BY_EIGHTH = 1,  // atan x = pi/8 - atan((s - x)/(1 + s x)), s = tan(pi/8)
    REDUCED_BY_QUARTER = 2, // atan x = pi/4 - atan((1 - x)/(1 + x))
    REDUCED_BY_INVERSE = 4, // atan x = pi/2 - atan(1/x)
    WAS_NEGATIVE = 8,
};

// atan x = pi * times / over + sign * S for the reductions f mod 8, S the series' sum.
struct Combination {
    int times; // pi times this
    int over;  // divided by this; 0: the sum alone
    int sign;  // of the sum S
};
static constexpr Combination COMBINATIONS[8] = {
    {0, 0, +1}, // S
    {1, 8, -1}, // pi/8 - S
    {1, 4, -1}, // pi/4 - S
    {1, 8, +1}, // pi/8 + S
    {1, 2, -1}, // pi/2 - S
    {3, 8, +1}, // 3pi/8 + S
    {1, 4, +1}, // pi/4 + S
    {3, 8, -1}, // 3pi/8 - S
};

static bool constants_unset() {
    return constant_unset(mp_areas.pai) || constant_unset(mp_areas.sqrt21) ||
           constant_unset(mp_areas.tan16);
}

// Brings z = cwrk2 down to 0 <= z <= tan(pi/16) and returns the reductions taken.
static int reduce_argument(int p) {
    MpNumber* z = mp_areas.cwrk2;
    MpNumber* num = mp_areas.cwrk3;
    MpNumber* den = mp_areas.cwrk4;
    Word one[4];
    set_from_text(one, "1.0");
    int f = 0;
    if (compare_numbers(z, one) == 1) {
        set_from_text(num, "1.0");
        divide_at(num, z, p);
        mp_copy(z, num);
        f += REDUCED_BY_INVERSE;
    }
    if (compare_numbers(z, mp_areas.sqrt21) == 1) {
        set_from_text(num, "1.0");
        mp_sub(num, z, ROUND_DOWN);
        set_from_text(den, "1.0");
        mp_add(den, z, ROUND_DOWN);
        divide_at(num, den, p);
        mp_copy(z, num);
        f += REDUCED_BY_QUARTER;
    }
    if (compare_numbers(z, mp_areas.tan16) == 1) {
        mp_copy(num, mp_areas.sqrt21);
        multiply_at(num, z, p);
        set_from_text(den, "1.0");
        mp_add(den, num, ROUND_DOWN);
        mp_copy(num, mp_areas.sqrt21);
        mp_sub(num, z, ROUND_DOWN);
        divide_at(num, den, p);
        mp_copy(z, num);
        f += REDUCED_BY_EIGHTH;
    }
    return f;
}

// cwrk3 = the Gregory series of z = cwrk2, the sum of (-1)^l z^(2l+1)/(2l+1); each term
// gains at least 1.4 digits since z <= 0.199.
static void sum_gregory_series(int p) {
    MpNumber* z2 = mp_areas.cwrk2;
    MpNumber* term = mp_areas.cwrk;
    MpNumber* sum = mp_areas.cwrk3;
    const std::uint32_t last = unit_magnitude(p);
    mp_copy(term, z2);
    mp_copy(sum, z2);
    multiply_at(z2, term, p);
    for (int l = 1;; ++l) {
        mp_mul_small(term, 1 - 2 * l, EXP_GIVEN, ROUND_DOWN, p);
        multiply_at(term, z2, p);
        mp_div_small(term, 2 * l + 1, EXP_GIVEN, ROUND_DOWN, p);
        mp_add(sum, term, ROUND_DOWN);
        if (mp_magnitude(term) <= last) break;
    }
}

int arc_tangent(MpNumber* dst, const MpNumber* x, int p) {
    if (constants_unset()) return MP_BAD_ARGUMENT;
    MpNumber* z = mp_areas.cwrk2;
    mp_copy(z, x);
    int f = 0;
    if (mp_sign(x) < 0) {
        mp_mul_small(z, -1, EXP_GIVEN, ROUND_DOWN, p);
        f = WAS_NEGATIVE;
    } else {
        mp_mul_small(z, 1, EXP_GIVEN, ROUND_DOWN, p);
    }
    f += reduce_argument(p);
    sum_gregory_series(p);
    const MpNumber* sum = mp_areas.cwrk3;
    const Combination& c = COMBINATIONS[f % 8];
    if (c.over == 0) {
        mp_copy(dst, sum);
    } else {
        mp_copy(dst, mp_areas.pai);
        if (c.times != 1) mp_mul_small(dst, c.times, EXP_GIVEN, ROUND_DOWN, p);
        mp_div_small(dst, c.over, EXP_GIVEN, ROUND_DOWN, p);
        if (c.sign > 0)
            mp_add(dst, sum, ROUND_DOWN);
        else
            mp_sub(dst, sum, ROUND_DOWN);
    }
    if (f >= WAS_NEGATIVE) negate(dst);
    return 0;
}

// dst = pi / k at exponent p.
static void set_pi_over(MpNumber* dst, int k, int p) {
    mp_copy(dst, mp_areas.pai);
    mp_div_small(dst, k, EXP_GIVEN, ROUND_DOWN, p);
}

// rest = 1 - x^2 for |x| < 1. Within 10^-8 of 1, x*x at p would cancel the places that the
// root and the quotient need (the error of the root grows as 1/sqrt(rest)), so rest is then
// (1 - |x|)(1 + |x|), exact. Returns the exponent its root is to be taken at: p, or one that
// keeps a group of a root below a unit of p (a root of 0 would leave no quotient).
static int one_minus_square(MpNumber* rest, const MpNumber* x, int p) {
    MpNumber* t = mp_areas.cwrk;
    MpNumber* sum = mp_areas.cwrk3;
    mp_copy(t, x);
    if (mp_sign(t) < 0) negate(t);
    set_from_text(rest, "1");
    mp_sub(rest, t, ROUND_DOWN);
    if (mp_magnitude(rest) < unit_magnitude(-1)) {
        // rest < 10^(-8z); the root needs it to about a unit of its exponent times the root
        const int z = -(mp_exponent(rest) + mp_int_units(rest));
        const int e_root = -z / 2 - 2 < p ? -z / 2 - 2 : p;
        const int e = e_root - (z + 1) / 2 - 1;
        set_from_text(sum, "1");
        mp_add(sum, t, ROUND_DOWN);
        mp_mul(rest, sum, EXP_NATURAL, ROUND_DOWN, 0);
        if (mp_exponent(rest) < e) bring_to_exponent(rest, e, ROUND_DOWN);
        return e_root;
    }
    MpNumber* square = t;
    mp_copy(square, x);
    multiply_at(square, x, p);
    set_from_text(rest, "1");
    mp_sub(rest, square, ROUND_DOWN);
    return p;
}

// asin x = atan(x / sqrt(1 - x^2)); at x = -1 and 1 it is -pi/2 and pi/2 from the stored pi.
int arc_sine(MpNumber* dst, const MpNumber* x, int p) {
    if (constants_unset()) return MP_BAD_ARGUMENT;
    Word bound[4];
    set_from_text(bound, "-1");
    const int below = compare_numbers(x, bound);
    if (below < 0) return MP_BAD_ARGUMENT;
    if (below == 0) {
        set_pi_over(dst, -2, p);
        return 0;
    }
    set_from_text(bound, "1");
    const int above = compare_numbers(x, bound);
    if (above > 0) return MP_BAD_ARGUMENT;
    if (above == 0) {
        set_pi_over(dst, 2, p);
        return 0;
    }
    MpNumber* rest = mp_areas.cwrk2;
    MpNumber* root = mp_areas.cwrk3;
    MpNumber* quotient = mp_areas.cwrk5;
    square_root(root, rest, one_minus_square(rest, x, p));
    mp_copy(quotient, x);
    divide_at(quotient, root, p);
    return arc_tangent(dst, quotient, p);
}

// acos x = pi/2 - asin x; at x = -1 and 1 it is pi and 0.
int arc_cosine(MpNumber* dst, const MpNumber* x, int p) {
    if (constants_unset()) return MP_BAD_ARGUMENT;
    Word bound[4];
    set_from_text(bound, "-1");
    const int below = compare_numbers(x, bound);
    if (below < 0) return MP_BAD_ARGUMENT;
    set_from_text(bound, "1");
    const int above = below == 0 ? -1 : compare_numbers(x, bound);
    if (above > 0) return MP_BAD_ARGUMENT;
    int factor = 1;
    if (below == 0) {
        mp_copy(dst, mp_areas.pai);
    } else if (above == 0) {
        set_from_text(dst, "0.0");
    } else {
        arc_sine(dst, x, p);
        MpNumber* half_pi = mp_areas.cwrk;
        set_pi_over(half_pi, 2, p);
        mp_sub(dst, half_pi, ROUND_DOWN);
        factor = -1;
    }
    return mp_mul_small(dst, factor, EXP_GIVEN, ROUND_DOWN, p);
}
