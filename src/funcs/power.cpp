#include "funcs/common.h"
#include "funcs/funcs.h"

// Largest distance, in units, between a result's exponent and p that a result is kept at.
static constexpr int FARTHEST_UNITS = 2000;

// e^x = sum of x^k / k!, all at exponent p, until a term falls to one unit.
void exp_series(MpNumber* dst, const MpNumber* x, int p) {
    MpNumber* term = mp_areas.cwrk;
    const std::uint32_t last = unit_magnitude(p);
    set_from_text(term, "1.0");
    set_from_text(dst, "1.0");
    for (int k = 1;; ++k) {
        multiply_at(term, x, p);
        mp_div_small(term, k, EXP_GIVEN, ROUND_DOWN, p);
        mp_add(dst, term, ROUND_DOWN);
        if (mp_magnitude(term) <= last) break;
    }
}

// Brings a result to p when its integer part fits W words there; a larger one keeps its own
// exponent (its low places are gone already).
static void settle_at(MpNumber* x, int p, int W) {
    const int h = mp_exponent(x) - p;
    if (h < 0 || (h > 0 && h <= FARTHEST_UNITS && mp_words_for_units(h) + mp_length(x) <= W))
        bring_to_exponent(x, p, ROUND_DOWN);
}

// Steps of x^y once t = y ln x is in cfuncwrk2, held to exponent q. With |t| = |n| ln 2 + |r|
// the series sees |r| < ln 2 at exponent s, and the factor 2^n is restored by exact doublings
// (carried in a guard word) or halvings at s.
static int power_from_t(MpNumber* dst, int q, int s, int p, int W) {
    MpNumber* w = funcs_areas.cfuncwrk2;
    const MpNumber* log2 = q == p ? mp_areas.log2 : log2_for(q - 1);
    const int sign = mp_sign(w);
    if (sign == 0) {
        set_from_text(dst, "1.0");
        return bring_to_exponent(dst, p, ROUND_DOWN);
    }
    mp_mul_small(w, sign, EXP_GIVEN, ROUND_DOWN, mp_exponent(log2));
    mp_set_remainder_target(dst);
    mp_div(w, log2, EXP_NATURAL, ROUND_DOWN, 0);
    int k = 0;
    if (small_integer_value(w, &k) != 0) return MP_BAD_ARGUMENT;
    int n = sign * k;
    mp_copy(w, dst);
    if (n == 0) {
        if (sign < 0) negate(w);
        exp_series(dst, w, q);
        return q == p ? 0 : bring_to_exponent(dst, p, ROUND_DOWN);
    }
    if (sign < 0) negate(dst);
    if (mp_exponent(dst) < s) bring_to_exponent(dst, s, ROUND_DOWN); // r * term stays short
    exp_series(w, dst, s);
    for (; n > 0; --n) {
        mp_double(w);
        if (keep_within(w, W + GUARD_WORDS) != 0) return MP_BAD_ARGUMENT;
    }
    while (n < 0) {
        mp_halve(w, 0, 0, s);
        n = mp_sign(w) == 0 ? 0 : n + 1;
    }
    if (keep_within(w, W) != 0) return MP_BAD_ARGUMENT;
    // Places finer than p are always cut (a long result held finer would show wrong ones).
    const int h = mp_exponent(w) - p;
    if (h < 0 || (h <= FARTHEST_UNITS && (h > 0 ? mp_words_for_units(h) : 0) + mp_length(w) < W))
        bring_to_exponent(w, p, ROUND_DOWN);
    mp_copy(dst, w);
    return 0;
}

// |x| as a double to a few digits, saturated at 10^300 (and 0 below 10^-300): enough to
// size the guard groups, with no call into the maths library.
static double approximate_value(const MpNumber* x) {
    const MpHeader h = mp_read_header(x);
    const Word* m = mp_mantissa(x);
    int z = 0;
    while (z < h.length && m[z] == 0)
        ++z;
    const int top = h.length - z < 4 ? h.length - z : 4;
    double v = 0;
    for (int i = 0; i < top; ++i)
        v = v * 65536.0 + m[z + i];
    int e = h.exp;
    for (int k = h.length - z - top; k > 0 && v < 1e300; --k) {
        v *= 65536.0;
        for (; v > 1e200 && e < 0; ++e)
            v *= 1e-8; // the fraction groups first
    }
    for (; e > 0 && v < 1e300; --e)
        v *= 1e8;
    for (; e < 0 && v > 1e-300; ++e)
        v *= 1e-8;
    return v < 1e300 ? v : 1e300;
}

// Decimal digits of v before the point, less one (0 for v below 10).
static int decimal_exponent(double v) {
    int digits = 0;
    for (; v >= 10; v /= 10)
        ++digits;
    return digits;
}

// Exponents for t = y ln x and for ln x where one guard group does not cover the error
// growth: an error d in t moves e^t by d e^t, one in ln x by d |y| e^t. Below 10^6 the
// literal steps are right (q = p); beyond, t is held to the last unit of the result (its
// last kept group when it is longer than W words) and ln x |y|'s groups finer, within the
// finest exponent. True when guard groups are needed.
static bool guard_exponents(const MpNumber* t, const MpNumber* y, int p, int* q, int* q_ln) {
    const double result = mp_sign(t) > 0 ? approximate_value(t) * 0.43429448190325 : 0;
    const int ly = decimal_exponent(approximate_value(y));
    if (result + ly <= 6) return false;
    const int lead = result < 1e6 ? int(result / 8) : 125000; // leading group of e^t
    const int last = p - lead > FINEST_EXPONENT + 1 ? p - lead : FINEST_EXPONENT + 1;
    *q = last - 1;
    const int y_groups = ly > 0 ? ly / 8 + 1 : 0;
    *q_ln = *q - y_groups > FINEST_EXPONENT ? *q - y_groups : FINEST_EXPONENT;
    return true;
}

// Longest pair of numbers whose product stays within the length limit of 197 words.
static constexpr int LONGEST_PAIR_WORDS = 190;

// w = w * y at exponent q, truncated. A pair too long for one product (ln x held finely times
// a long stored y) takes y in two parts, y = high + low, each product truncated at q: one unit
// more, and the length guard is never reached.
static void multiply_long_at(MpNumber* w, const MpNumber* y, int q) {
    if (mp_length(w) + mp_length(y) <= LONGEST_PAIR_WORDS) {
        multiply_at(w, y, q);
        return;
    }
    MpNumber* high = mp_areas.cwrk2;
    MpNumber* low = mp_areas.cwrk4;
    MpNumber* part = mp_areas.cwrk;
    mp_copy(high, y);
    bring_to_exponent(high, mp_exponent(y) + mp_length(y) * 3 / 10, ROUND_DOWN); // half its groups
    bring_to_exponent(high, mp_exponent(y), ROUND_DOWN); // a difference takes this exponent
    mp_copy(low, y);
    mp_sub(low, high, ROUND_DOWN);
    mp_copy(part, w);
    multiply_at(part, low, q);
    multiply_at(w, high, q);
    mp_add(w, part, ROUND_DOWN);
}

// x^y = e^(y ln x); x may be cfuncwrk2 itself (it is kept in cwrk3 for a finer logarithm).
int power_general(MpNumber* dst, const MpNumber* x, const MpNumber* y, int p, int W) {
    MpNumber* w = funcs_areas.cfuncwrk2;
    MpNumber* kept_x = mp_areas.cwrk3;
    if (constant_unset(mp_areas.log2)) return MP_BAD_ARGUMENT;
    mp_copy(kept_x, x);
    if (natural_log(w, kept_x, p) != 0) return MP_BAD_ARGUMENT;
    multiply_long_at(w, y, p);
    int q = p, q_ln = p;
    if (!guard_exponents(w, y, p, &q, &q_ln)) return power_from_t(dst, p, p - 1, p, W);
    natural_log(w, kept_x, q_ln);
    multiply_long_at(w, y, q);
    return power_from_t(dst, q, q, p, W);
}

// w = w^n (n >= 2) by n - 1 exact products, carried in guard words beyond W and cut to W
// words at the end; w must not be cfuncwrk2's copy of the base, which stays in base.
static int raise_exactly(MpNumber* w, const MpNumber* base, int n, int W) {
    for (int i = 1; i < n; ++i) {
        const int e = mp_exponent(base) + mp_exponent(w);
        if (e > MP_EXP_MAX || e < -MP_EXP_MAX) return MP_BAD_ARGUMENT;
        mp_mul(w, base, EXP_NATURAL, ROUND_DOWN, 0);
        if (keep_within(w, W + GUARD_WORDS) != 0) return MP_BAD_ARGUMENT;
    }
    return keep_within(w, W);
}

// dst = dst^n by n - 1 exact products; the product keeps at most W words.
int power_integer(MpNumber* dst, int n, int p, int W) {
    if (n < 0 || n > 32767) return MP_BAD_ARGUMENT;
    if (n == 0) {
        set_from_text(dst, "1.0");
        return 0;
    }
    if (n == 1) return 0;
    MpNumber* w = funcs_areas.cfuncwrk2;
    mp_copy(w, dst);
    if (raise_exactly(w, dst, n, W) != 0) return MP_BAD_ARGUMENT;
    settle_at(w, p, W);
    mp_copy(dst, w);
    return 0;
}

// Groups of a reciprocal's quotient taken by its second division.
static constexpr int LOWER_QUOTIENT_GROUPS = 29;

// dst = 1 / w at exponent e by two divisions, the second one of the remainder: one division
// for 59 groups of quotient by a 60-group divisor would pass the length limit.
static int reciprocal_at(MpNumber* dst, const MpNumber* w, int e) {
    MpNumber* rest = mp_areas.cwrk;
    Word unit[4];
    // at most 1 / w's natural exponent, so that the remainder is that of the quotient at mid
    const int upper = e + LOWER_QUOTIENT_GROUPS;
    const int mid = upper < -mp_exponent(w) ? upper : -mp_exponent(w);
    set_from_text(dst, "1");
    mp_set_remainder_target(rest);
    const int status = divide_at(dst, w, mid);
    if (status != 0) {
        mp_set_remainder_target(nullptr); // a refused division leaves it registered
        return status;
    }
    // the remainder comes in units of the scaled dividend: 1 - dst * w sits at w's exponent + mid
    if (mp_sign(rest) == 0) return bring_to_exponent(dst, e, ROUND_DOWN);
    mp_make_unit(unit, mp_exponent(w) + mid - mp_exponent(rest));
    mp_mul(rest, unit, EXP_NATURAL, ROUND_DOWN, 0);
    divide_at(rest, w, e);
    return mp_add(dst, rest, ROUND_DOWN);
}

// dst = 1 / x^n at p (n >= 1), x in dst: the power is divided as it stands, not cut to p
// first, so that a small x^n keeps the digits its reciprocal needs.
static int reciprocal_power(MpNumber* dst, int n, int p, int W) {
    MpNumber* w = funcs_areas.cfuncwrk2;
    mp_copy(w, dst);
    if (n > 1 && raise_exactly(w, dst, n, W) != 0) return MP_BAD_ARGUMENT;
    // The quotient keeps at most 59 groups (464 digits in any alignment of its first group;
    // its exponent rises above p when it is larger), and the divisor two groups more.
    const int lead = mp_exponent(w) + mp_int_units(w) - 1;
    const int e = -lead + FINEST_EXPONENT > p ? -lead + FINEST_EXPONENT : p;
    const int quotient_groups = -lead - e > 0 ? -lead - e : 0;
    const int kept = lead - quotient_groups - 2;
    if (mp_exponent(w) < kept && bring_to_exponent(w, kept, ROUND_DOWN) != 0)
        return MP_BAD_ARGUMENT;
    return reciprocal_at(dst, w, e);
}

// The applier of "^": an integer exponent multiplies, any other goes through the logarithm.
int power_operator(MpNumber* dst, const MpNumber* y, int p, int W) {
    MpNumber* w = funcs_areas.cfuncwrk2;
    if (mp_exponent(y) != 0) {
        mp_copy(w, dst);
        return power_general(dst, w, y, p, W);
    }
    mp_set_long(w, 1, 0, 0);
    mp_mul(w, y, EXP_NATURAL, ROUND_DOWN, 0);
    int v = 0;
    if (small_integer_value(w, &v) != 0) return MP_BAD_ARGUMENT;
    if (mp_sign(y) >= 0 || v == 0) return power_integer(dst, v, p, W);
    return reciprocal_power(dst, v, p, W);
}

// ln e as computed here (the series of e, then its logarithm) for one working exponent and
// one stored ln 2: the same for every call, so it is computed once.
static struct {
    bool filled;
    int p;
    Word log2[2 * FUNCS_WORD_LIMIT]; // the stored ln 2 it was computed with
    Word ln_e[2 * FUNCS_WORD_LIMIT];
} ln_e_cache = {false, 0, {0}, {0}};

static bool same_number(const MpNumber* a, const MpNumber* b) {
    const int n = mp_length(a);
    if (n != mp_length(b)) return false;
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The applier of "exp": e^y = e^(y ln e), with e from the series; where guard groups are
// needed, t is y itself (ln e is 1).
int exponential(MpNumber* dst, const MpNumber* y, int p, int W) {
    MpNumber* w = funcs_areas.cfuncwrk2;
    const MpNumber* log2 = mp_areas.log2;
    if (constant_unset(log2)) return MP_BAD_ARGUMENT;
    if (!ln_e_cache.filled || ln_e_cache.p != p || !same_number(ln_e_cache.log2, log2)) {
        set_from_text(dst, "1");
        exp_series(w, dst, p);
        natural_log(w, w, p);
        mp_copy(ln_e_cache.ln_e, w);
        mp_copy(ln_e_cache.log2, log2);
        ln_e_cache.p = p;
        ln_e_cache.filled = true;
    }
    mp_copy(w, ln_e_cache.ln_e);
    multiply_at(w, y, p);
    int q = p, q_ln = p;
    if (!guard_exponents(w, y, p, &q, &q_ln)) return power_from_t(dst, p, p - 1, p, W);
    mp_copy(w, y);
    return power_from_t(dst, q, q, p, W);
}

// dst = base^n at exponent p (the memory power commands): exact products as for "^", then
// the cut to p; a negative n divides one by the power. 0, or 9 when the power cannot be held.
int power_integer_fixed(MpNumber* dst, const MpNumber* base, int n, int p) {
    mp_copy(dst, base);
    if (n == 0) return divide_at(dst, base, p);
    const int status = n < 0 ? reciprocal_power(dst, -n, p, FUNCS_WORD_LIMIT)
                             : power_integer(dst, n, p, FUNCS_WORD_LIMIT);
    if (status != 0) return status;
    if (mp_exponent(dst) < p) return bring_to_exponent(dst, p, ROUND_DOWN);
    return 0;
}
