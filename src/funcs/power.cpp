#include "funcs/common.h"
#include "funcs/funcs.h"

// Largest distance, in units, between a result's exponent and p that a result is kept at.
static constexpr int FARTHEST_UNITS = 2000;

// e^x = sum of x^k / k!, all at exponent p, until a term falls to one unit.
void exp_series(MpNumber* dst, const MpNumber* x, int p)
{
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

// Keeps a growing value within W words by dropping its lowest eight-digit groups.
static void keep_within(MpNumber* x, int W)
{
    while (mp_length(x) > W) mp_mul_small(x, 1, EXP_GIVEN, ROUND_DOWN, mp_exponent(x) + 1);
}

// Brings a result to p when its integer part fits W words there; a larger one keeps its own
// exponent (its low places are gone already).
static void settle_at(MpNumber* x, int p, int W)
{
    const int h = mp_exponent(x) - p;
    if (h < 0 || (h > 0 && mp_words_for_units(h) + mp_length(x) <= W))
        bring_to_exponent(x, p, ROUND_DOWN);
}

// Steps of x^y after the logarithm: cfuncwrk2 holds ln x. With |y ln x| = |n| ln 2 + |r|
// the series sees |r| < ln 2, and the factor 2^n is restored by exact doublings (halvings),
// one unit finer than p.
static int power_from_log(MpNumber* dst, const MpNumber* y, int p, int W)
{
    MpNumber* w = funcs_areas.cfuncwrk2;
    const MpNumber* log2 = mp_areas.log2;
    multiply_at(w, y, p);
    const int s = mp_sign(w);
    if (s == 0) {
        set_from_text(dst, "1.0");
        return bring_to_exponent(dst, p, ROUND_DOWN);
    }
    mp_mul_small(w, s, EXP_GIVEN, ROUND_DOWN, mp_exponent(log2));
    mp_set_remainder_target(dst);
    mp_div(w, log2, EXP_NATURAL, ROUND_DOWN, 0);
    int q = 0;
    if (small_integer_value(w, &q) != 0) return MP_BAD_ARGUMENT;
    int n = s * q;
    mp_copy(w, dst);
    if (n == 0) {
        if (s < 0) negate(w);
        exp_series(dst, w, p);
        return 0;
    }
    if (s < 0) negate(dst);
    exp_series(w, dst, p - 1);
    while (n > 0) {
        mp_double(w);
        keep_within(w, W);
        --n;
    }
    while (n < 0) {
        mp_halve(w, 0, 0, p - 1);
        n = mp_sign(w) == 0 ? 0 : n + 1;
    }
    const int h = mp_exponent(w) - p;
    if (h <= FARTHEST_UNITS && (h > 0 ? mp_words_for_units(h) : 0) + mp_length(w) < W)
        bring_to_exponent(w, p, ROUND_DOWN);
    mp_copy(dst, w);
    return 0;
}

// x^y = e^(y ln x).
int power_general(MpNumber* dst, const MpNumber* x, const MpNumber* y, int p, int W)
{
    MpNumber* w = funcs_areas.cfuncwrk2;
    if (constant_unset(mp_areas.log2)) return MP_BAD_ARGUMENT;
    if (natural_log(w, x, p) != 0) return MP_BAD_ARGUMENT;
    return power_from_log(dst, y, p, W);
}

// dst = dst^n by n - 1 exact products; the product keeps at most W words.
int power_integer(MpNumber* dst, int n, int p, int W)
{
    if (n < 0 || n > 32767) return MP_BAD_ARGUMENT;
    if (n == 0) {
        set_from_text(dst, "1.0");
        return 0;
    }
    if (n == 1) return 0;
    MpNumber* w = funcs_areas.cfuncwrk2;
    mp_copy(w, dst);
    for (int i = 1; i < n; ++i) {
        const int e = mp_exponent(dst) + mp_exponent(w);
        if (e > MP_EXP_MAX || e < -MP_EXP_MAX) return MP_BAD_ARGUMENT;
        mp_mul(w, dst, EXP_NATURAL, ROUND_DOWN, 0);
        keep_within(w, W);
    }
    if (mp_exponent(w) - p > FARTHEST_UNITS) return MP_BAD_ARGUMENT;
    settle_at(w, p, W);
    mp_copy(dst, w);
    return 0;
}

// The applier of "^": an integer exponent multiplies, any other goes through the logarithm.
int power_operator(MpNumber* dst, const MpNumber* y, int p, int W)
{
    MpNumber* w = funcs_areas.cfuncwrk2;
    if (mp_exponent(y) != 0) {
        mp_copy(w, dst);
        return power_general(dst, w, y, p, W);
    }
    mp_set_long(w, 1, 0, 0);
    mp_mul(w, y, EXP_NATURAL, ROUND_DOWN, 0);
    int v = 0;
    if (small_integer_value(w, &v) != 0) return MP_BAD_ARGUMENT;
    const int status = power_integer(dst, v, p, W);
    if (status != 0 || mp_sign(y) >= 0) return status;
    mp_copy(w, dst);
    set_from_text(dst, "1");
    return divide_at(dst, w, p);
}

// ln e as computed here (the series of e, then its logarithm) for one working exponent and
// one stored ln 2: the same for every call, so it is computed once.
static struct {
    bool filled;
    int p;
    Word log2[2 * FUNCS_WORD_LIMIT]; // the stored ln 2 it was computed with
    Word ln_e[2 * FUNCS_WORD_LIMIT];
} ln_e_cache = {false, 0, {0}, {0}};

static bool same_number(const MpNumber* a, const MpNumber* b)
{
    const int n = mp_length(a);
    if (n != mp_length(b)) return false;
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The applier of "exp": e^y = e^(y ln e), with e from the series.
int exponential(MpNumber* dst, const MpNumber* y, int p, int W)
{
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
    return power_from_log(dst, y, p, W);
}

// dst = base^n with every step at exponent p (the memory power commands).
void power_integer_fixed(MpNumber* dst, const MpNumber* base, int n, int p)
{
    if (n < 0) {
        set_from_text(dst, "1.0");
        for (int i = 0; i < -n; ++i) divide_at(dst, base, p - 1);
        mp_mul_small(dst, 1, EXP_GIVEN, ROUND_DOWN, p);
    } else if (n == 0) {
        mp_copy(dst, base);
        divide_at(dst, base, p);
    } else {
        mp_copy(dst, base);
        if (n == 1) mp_mul_small(dst, 1, EXP_GIVEN, ROUND_DOWN, p);
        for (int i = 1; i < n; ++i) multiply_at(dst, base, p);
    }
}
