#include "funcs/arc_series.h"
#include "funcs/common.h"
#include "funcs/funcs.h"

// Arguments below about 2^12 are reduced with the stored pi at exponent p: its error of a unit
// times the quotient (below 5300) stays far below the shown places. Larger ones are reduced one
// group finer for every group of their integer part, with a finer pi.
static constexpr int MODERATE_BITS = 12;
// A reduction's dividend longer than this would reach the length guard (197 words); such an
// argument has no right digits within the storage and gives a data error.
static constexpr int REDUCTION_WORDS = 190;
// pi as fine as any reduction within REDUCTION_WORDS can use: the constants file's record where
// it reaches, else computed once with renop.
static constexpr int FINEST_PI_UNITS = -115;
static constexpr int PI_ROOM = 200;
static Word fine_pi[PI_ROOM]; // a first word of 0: nothing held yet
static bool pi_file_read = false;

// log2 |x| to within a few bits; far below 0 for x = 0.
static int bits_of(const MpNumber* x) {
    return static_cast<int>(mp_magnitude(x)) - static_cast<int>(unit_magnitude(0));
}

static bool is_moderate(const MpNumber* x) {
    return bits_of(x) < MODERATE_BITS;
}

// g with |x| < 10^(8g): the groups of the integer part.
static int integer_groups(const MpNumber* x) {
    const int g = mp_exponent(x) + mp_int_units(x);
    return g > 0 ? g : 0;
}

// z with |x| < 10^(-8z): whole zero groups after the point.
static int zero_groups(const MpNumber* x) {
    return -(mp_exponent(x) + mp_int_units(x));
}

// The file's pi is used only when it is the record the stored pai was cut from.
static bool agrees_with_pai(const MpNumber* pi) {
    MpNumber* cut = mp_areas.cwrk2;
    mp_copy(cut, pi);
    bring_to_exponent(cut, mp_exponent(mp_areas.pai), ROUND_DOWN);
    return compare_numbers(cut, mp_areas.pai) == 0;
}

// pi = 16 atan(1/5) - 4 atan(1/239), two groups finer than kept.
static void compute_finest_pi() {
    const int e = FINEST_PI_UNITS - 2;
    MpNumber* fifth = mp_areas.cwrk3;
    MpNumber* rest = mp_areas.cwrk4;
    arc_reciprocal_series(fifth, 5, -1, e, mp_areas.cwrk, mp_areas.cwrk2);
    arc_reciprocal_series(rest, 239, -1, e, mp_areas.cwrk, mp_areas.cwrk2);
    mp_mul_small(fifth, 16, EXP_GIVEN, ROUND_DOWN, e);
    mp_mul_small(rest, 4, EXP_GIVEN, ROUND_DOWN, e);
    mp_sub(fifth, rest, ROUND_DOWN);
    bring_to_exponent(fifth, FINEST_PI_UNITS, ROUND_DOWN);
    mp_copy(fine_pi, fifth);
}

// pi held at exponent e or finer, or none when no pi that fine is kept. Uses cwrk .. cwrk4.
static const MpNumber* pi_at(int e) {
    if (e < FINEST_PI_UNITS) return nullptr;
    if (!pi_file_read) {
        pi_file_read = true;
        if (!read_finest_constant(101, fine_pi) || mp_length(fine_pi) > PI_ROOM ||
            !agrees_with_pai(fine_pi))
            fine_pi[0] = 0;
    }
    if (fine_pi[0] == 0 || mp_exponent(fine_pi) > e) compute_finest_pi();
    return fine_pi;
}

// q = |x| / quarter and r the rest, both at quarter's exponent (q holds |x| there already);
// returns the octant and mirrors r in odd octants.
static int divide_into_octants(MpNumber* r, MpNumber* q, const MpNumber* quarter) {
    mp_set_remainder_target(r);
    mp_div(q, quarter, EXP_NATURAL, ROUND_DOWN, 0);
    const int o = static_cast<int>(mp_to_long(q) & 7);
    if (o & 1) {
        mp_sub(r, quarter, ROUND_DOWN);
        negate(r);
    }
    return o;
}

// The reduction of a moderate x: pi/4 is the stored pi halved twice, both at exponent p.
static int reduce_moderately(MpNumber* r, const MpNumber* x, int p) {
    MpNumber* q = mp_areas.cwrk;
    MpNumber* quarter = mp_areas.cwrk2;
    mp_copy(q, x);
    if (mp_sign(q) < 0) negate(q);
    mp_copy(quarter, mp_areas.pai);
    mp_halve(quarter, 0, 0, 0);
    mp_halve(quarter, 0, 0, 0);
    if (mp_exponent(q) != p) bring_to_exponent(q, p, ROUND_DOWN);
    if (mp_exponent(quarter) != p) bring_to_exponent(quarter, p, ROUND_DOWN);
    return divide_into_octants(r, q, quarter);
}

// The reduction at exponent pr with a pi at least that fine: r at pr, error below a unit
// of pr times the quotient. -1 when the dividend would not fit or no such pi is kept.
static int reduce_finely(MpNumber* r, const MpNumber* x, int pr) {
    const int rise = mp_exponent(x) - pr;
    if (rise > 2000) return -1;
    const int extension = rise > 0 ? mp_words_for_units(rise) : 0;
    if (mp_length(x) + extension > REDUCTION_WORDS) return -1;
    const MpNumber* pi = pi_at(pr);
    if (pi == nullptr) return -1;
    MpNumber* q = mp_areas.cwrk;
    MpNumber* quarter = mp_areas.cwrk2;
    mp_copy(quarter, pi);
    bring_to_exponent(quarter, pr, ROUND_DOWN);
    mp_div_small(quarter, 4, EXP_GIVEN, ROUND_DOWN, pr);
    mp_copy(q, x);
    if (mp_sign(q) < 0) negate(q);
    bring_to_exponent(q, pr, ROUND_DOWN);
    return divide_into_octants(r, q, quarter);
}

// |x| = q pi/4 + rest with o = q mod 8; r = rest for even o and pi/4 - rest for odd o, so that
// 0 <= r <= pi/4, left at exponent p.
int reduce_quarter_pi(MpNumber* r, const MpNumber* x, int p) {
    if (is_moderate(x)) return reduce_moderately(r, x, p);
    const int o = reduce_finely(r, x, p - integer_groups(x));
    if (o >= 0) bring_to_exponent(r, p, ROUND_DOWN);
    return o;
}

// Two factors this long make a product just below the length guard.
static constexpr int SQUARED_WORDS = 98;

// One factor j of the denominators: t = t / (a * b), a single division while the product
// fits the small divisor, else two.
static void divide_by_pair(MpNumber* t, int a, int b, int p) {
    if (a * b <= 32767 && a * b >= -32767) {
        mp_div_small(t, a * b, EXP_GIVEN, ROUND_DOWN, p);
    } else {
        mp_div_small(t, a, EXP_GIVEN, ROUND_DOWN, p);
        mp_div_small(t, b, EXP_GIVEN, ROUND_DOWN, p);
    }
}

// cwrk4 = cos r and cwrk5 = sin r by their power series; the cosine term, the larger of the
// two, decides when both stop.
void sin_cos_series(const MpNumber* r, int p) {
    MpNumber* r2 = mp_areas.cwrk;
    MpNumber* cos_term = mp_areas.cwrk2;
    MpNumber* sin_term = mp_areas.cwrk3;
    MpNumber* cos_sum = mp_areas.cwrk4;
    MpNumber* sin_sum = mp_areas.cwrk5;
    const std::uint32_t last = unit_magnitude(p);
    set_from_text(cos_sum, "1.0");
    mp_copy(sin_sum, r);
    set_from_text(cos_term, "1.0");
    mp_copy(sin_term, r);
    mp_copy(r2, r);
    // a small r held far finer than its size (the tangent near a pole) is cut to the places
    // its square keeps, so that the product stays within the length guard
    if (mp_length(r) > SQUARED_WORDS) bring_to_exponent(r2, p + zero_groups(r) - 1, ROUND_DOWN);
    multiply_at(r2, r, p);
    for (int j = 1;; ++j) {
        multiply_at(cos_term, r2, p);
        multiply_at(sin_term, r2, p);
        divide_by_pair(cos_term, 2 * j, 1 - 2 * j, p);
        divide_by_pair(sin_term, -2 * j, 2 * j + 1, p);
        mp_add(cos_sum, cos_term, ROUND_DOWN);
        mp_add(sin_sum, sin_term, ROUND_DOWN);
        if (mp_magnitude(cos_term) <= last) break;
    }
}

// dst = 2 c s (the sine of the whole reduced angle) or 1 - 2 s s (its cosine), from the
// series of the half angle.
static void rebuild_full_angle(MpNumber* dst, bool want_sine, int p) {
    const MpNumber* c = mp_areas.cwrk4;
    const MpNumber* s = mp_areas.cwrk5;
    if (want_sine) {
        mp_copy(dst, c);
        multiply_at(dst, s, p);
        mp_double(dst);
        return;
    }
    MpNumber* twice_square = mp_areas.cwrk;
    mp_copy(twice_square, s);
    multiply_at(twice_square, s, p);
    mp_double(twice_square);
    set_from_text(dst, "1.0");
    mp_sub(dst, twice_square, ROUND_DOWN);
}

// Octants whose reduced angle gives the sine as sin r (the others give cos r).
static bool octant_uses_sine(int o) {
    return o == 0 || o == 3 || o == 4 || o == 7;
}

// Reduces x and sums the series of half the reduced angle; returns the octant, or -1.
static int half_angle_series(const MpNumber* x, int p) {
    MpNumber* r = mp_areas.cwrk6;
    const int o = reduce_quarter_pi(r, x, p);
    if (o < 0) return o;
    mp_halve(r, 0, 0, 0);
    sin_cos_series(r, p);
    return o;
}

int sine(MpNumber* dst, const MpNumber* x, int p) {
    if (constant_unset(mp_areas.pai)) return MP_BAD_ARGUMENT;
    const bool negative = mp_sign(x) < 0;
    const int o = half_angle_series(x, p);
    if (o < 0) return MP_BAD_ARGUMENT;
    rebuild_full_angle(dst, octant_uses_sine(o), p);
    if ((o > 3) != negative) negate(dst);
    return 0;
}

int cosine(MpNumber* dst, const MpNumber* x, int p) {
    if (constant_unset(mp_areas.pai)) return MP_BAD_ARGUMENT;
    const int o = half_angle_series(x, p);
    if (o < 0) return MP_BAD_ARGUMENT;
    rebuild_full_angle(dst, !octant_uses_sine(o), p);
    if (o >= 2 && o <= 5) negate(dst);
    return 0;
}

// Groups a result near a pole keeps at most: every digit that 464 display digits show, in
// any alignment of its first group (8 x 58 + 1 = 465), within the word limit.
static constexpr int POLE_RESULT_GROUPS = 59;
// Error bound (units of p, as a power of two) above which cos r / sin r at p may miss the
// last shown place (10^8 units).
static constexpr int POLE_ERROR_BITS = 25;

// cos r / sin r at p errs by about err(r) / r^2 units, err(r) a unit times the quotient for a
// moderate argument and a unit otherwise, plus a few units of the series.
static bool cotangent_loses_places(const MpNumber* x, const MpNumber* r) {
    const int reduction_bits = is_moderate(x) ? bits_of(x) + 1 : 0;
    return reduction_bits + 3 - 2 * bits_of(r) > POLE_ERROR_BITS;
}

// k with 1/r < 10^(8k) for 0 < r < 1.
static int reciprocal_groups(const MpNumber* r) {
    return 1 - mp_exponent(r) - mp_int_units(r);
}

// cwrk4 = cot r near a pole, where r = cwrk6 is small: the result keeps the places of p, or
// POLE_RESULT_GROUPS groups when it is longer, at the exponent *pq. The error of cot r is
// err(r) / r^2, so r is reduced 2k + 1 groups finer than *pq, k the groups of 1/r; a first r
// that was too coarse to show k is reduced again. Returns the octant, or -1.
static int cotangent_near_pole(const MpNumber* x, int p, int* pq) {
    MpNumber* r = mp_areas.cwrk6;
    int k = mp_sign(r) == 0 ? 1 - p : reciprocal_groups(r);
    for (;;) {
        *pq = k - POLE_RESULT_GROUPS > p ? k - POLE_RESULT_GROUPS : p;
        const int ps = *pq - 2 * k - 1;
        const int o = reduce_finely(r, x, ps - integer_groups(x));
        if (o < 0) return o;
        bring_to_exponent(r, ps, ROUND_DOWN);
        const int found = mp_sign(r) == 0 ? 1 - ps : reciprocal_groups(r);
        if (found > k) {
            k = found;
            continue;
        }
        sin_cos_series(r, ps);
        // sin r keeps the groups of the result; cos r is held so that the quotient lands on
        // *pq without a rescaling, and the dividend stays within the length guard
        MpNumber* c = mp_areas.cwrk4;
        MpNumber* s = mp_areas.cwrk5;
        const int es = -zero_groups(s) - POLE_RESULT_GROUPS;
        if (es > ps) bring_to_exponent(s, es, ROUND_DOWN);
        bring_to_exponent(c, *pq + mp_exponent(s), ROUND_DOWN);
        mp_div(c, s, EXP_GIVEN, ROUND_DOWN, *pq);
        return o;
    }
}

// tan = sin r / cos r or cos r / sin r by the octant; an odd multiple of pi/2 (as the stored
// pi sees it) leaves a zero sine and fails. Near a pole r is taken as fine as the result needs.
int tangent(MpNumber* dst, const MpNumber* x, int p) {
    if (constant_unset(mp_areas.pai)) return MP_BAD_ARGUMENT;
    const bool negative = mp_sign(x) < 0;
    int o = reduce_quarter_pi(mp_areas.cwrk6, x, p);
    if (o < 0) return MP_BAD_ARGUMENT;
    MpNumber* num = octant_uses_sine(o) ? mp_areas.cwrk5 : mp_areas.cwrk4;
    if (!octant_uses_sine(o) && cotangent_loses_places(x, mp_areas.cwrk6)) {
        int pq = p;
        o = cotangent_near_pole(x, p, &pq);
        if (o < 0) return MP_BAD_ARGUMENT;
    } else {
        sin_cos_series(mp_areas.cwrk6, p);
        const MpNumber* den = octant_uses_sine(o) ? mp_areas.cwrk4 : mp_areas.cwrk5;
        if (divide_at(num, den, p) != 0) return MP_ZERO_DIVISOR;
    }
    mp_copy(dst, num);
    const bool flip = o == 2 || o == 3 || o == 6 || o == 7;
    if (flip != negative) negate(dst);
    return 0;
}
