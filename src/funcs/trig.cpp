#include "funcs/common.h"
#include "funcs/funcs.h"

// |x| = q pi/4 + rest with o = q mod 8; r = rest for even o and pi/4 - rest for odd o, so that
// 0 <= r <= pi/4. pi/4 is the stored pi halved twice, both at exponent p.
int reduce_quarter_pi(MpNumber* r, const MpNumber* x, int p)
{
    MpNumber* q = mp_areas.cwrk;
    MpNumber* quarter = mp_areas.cwrk2;
    mp_copy(q, x);
    if (mp_sign(q) < 0) negate(q);
    mp_copy(quarter, mp_areas.pai);
    mp_halve(quarter, 0, 0, 0);
    mp_halve(quarter, 0, 0, 0);
    if (mp_exponent(q) != p) bring_to_exponent(q, p, ROUND_DOWN);
    if (mp_exponent(quarter) != p) bring_to_exponent(quarter, p, ROUND_DOWN);
    mp_set_remainder_target(r);
    mp_div(q, quarter, EXP_NATURAL, ROUND_DOWN, 0);
    const int o = static_cast<int>(mp_to_long(q) & 7);
    if (o & 1) {
        mp_sub(r, quarter, ROUND_DOWN);
        negate(r);
    }
    return o;
}

// One factor j of the denominators: t = t / (a * b), a single division while the product
// fits the small divisor, else two.
static void divide_by_pair(MpNumber* t, int a, int b, int p)
{
    if (a * b <= 32767 && a * b >= -32767) {
        mp_div_small(t, a * b, EXP_GIVEN, ROUND_DOWN, p);
    } else {
        mp_div_small(t, a, EXP_GIVEN, ROUND_DOWN, p);
        mp_div_small(t, b, EXP_GIVEN, ROUND_DOWN, p);
    }
}

// cwrk4 = cos r and cwrk5 = sin r by their power series; the cosine term, the larger of the
// two, decides when both stop.
void sin_cos_series(const MpNumber* r, int p)
{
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
static void rebuild_full_angle(MpNumber* dst, bool want_sine, int p)
{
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
static bool octant_uses_sine(int o) { return o == 0 || o == 3 || o == 4 || o == 7; }

// Reduces x and sums the series of half the reduced angle; returns the octant.
static int half_angle_series(const MpNumber* x, int p)
{
    MpNumber* r = mp_areas.cwrk6;
    const int o = reduce_quarter_pi(r, x, p);
    mp_halve(r, 0, 0, 0);
    sin_cos_series(r, p);
    return o;
}

int sine(MpNumber* dst, const MpNumber* x, int p)
{
    if (constant_unset(mp_areas.pai)) return MP_BAD_ARGUMENT;
    const bool negative = mp_sign(x) < 0;
    const int o = half_angle_series(x, p);
    rebuild_full_angle(dst, octant_uses_sine(o), p);
    if ((o > 3) != negative) negate(dst);
    return 0;
}

int cosine(MpNumber* dst, const MpNumber* x, int p)
{
    if (constant_unset(mp_areas.pai)) return MP_BAD_ARGUMENT;
    const int o = half_angle_series(x, p);
    rebuild_full_angle(dst, !octant_uses_sine(o), p);
    if (o >= 2 && o <= 5) negate(dst);
    return 0;
}

// tan = sin r / cos r or cos r / sin r by the octant; an odd multiple of pi/2 (as the stored
// pi sees it) leaves a zero sine and fails.
int tangent(MpNumber* dst, const MpNumber* x, int p)
{
    if (constant_unset(mp_areas.pai)) return MP_BAD_ARGUMENT;
    const bool negative = mp_sign(x) < 0;
    const int o = reduce_quarter_pi(mp_areas.cwrk6, x, p);
    sin_cos_series(mp_areas.cwrk6, p);
    MpNumber* num = octant_uses_sine(o) ? mp_areas.cwrk5 : mp_areas.cwrk4;
    const MpNumber* den = octant_uses_sine(o) ? mp_areas.cwrk4 : mp_areas.cwrk5;
    if (divide_at(num, den, p) != 0) return MP_ZERO_DIVISOR;
    mp_copy(dst, num);
    const bool flip = o == 2 || o == 3 || o == 6 || o == 7;
    if (flip != negative) negate(dst);
    return 0;
}
