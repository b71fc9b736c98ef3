#include "funcs/common.h"
#include "funcs/funcs.h"

// Leading eight-digit groups of a long argument kept before it is scaled into 1..100 (the
// root needs no more for 464 digits, and mp_int_units counts no further).
static constexpr int KEPT_GROUPS = 62;
static constexpr int FINEST_ROOT_EXPONENT = FINEST_EXPONENT + 1;

// One Newton step y = (a/y + y)/2 at exponent e. Leaves the change (old y - new y) in cwrk
// and returns its magnitude.
static std::uint32_t newton_step(MpNumber* y, const MpNumber* a, int e) {
    MpNumber* cwrk = mp_areas.cwrk;
    mp_copy(cwrk, y);
    mp_copy(y, a);
    divide_at(y, cwrk, e);
    mp_add(y, cwrk, ROUND_DOWN);
    mp_div_small(y, 2, EXP_GIVEN, ROUND_DOWN, e);
    mp_sub(cwrk, y, ROUND_DOWN);
    return mp_magnitude(cwrk);
}

// Coarse phase at eight places first (only worth it for long results), then full-length
// steps, which double the correct digits each time, until a step moves y by about one unit.
void newton_root(MpNumber* y, const MpNumber* a, int q) {
    mp_copy(y, a);
    if (q < -10) {
        const std::uint32_t coarse = unit_magnitude(-1);
        while (newton_step(y, a, -1) > coarse) {
        }
        mp_mul_small(y, 1, EXP_GIVEN, ROUND_DOWN, q);
    }
    const std::uint32_t fine = unit_magnitude(q);
    while (newton_step(y, a, q) > fine) {
    }
}

// y = 10^i at exponent p, built from a unit and single factors of ten.
static void make_power_of_ten(MpNumber* y, int i, int p) {
    mp_make_unit(y, i / 8);
    for (int r = i % 8; r > 0; --r)
        mp_mul_small(y, 10, EXP_GIVEN, ROUND_DOWN, p);
    for (int r = i % 8; r < 0; ++r)
        mp_div_small(y, 10, EXP_GIVEN, ROUND_DOWN, p);
}

// x = s * 100^i with 1 <= s <= 100, so sqrt(x) = sqrt(s) * 10^i.
int square_root(MpNumber* dst, const MpNumber* x, int p) {
    const int sign = mp_sign(x);
    if (sign == 0) {
        set_from_text(dst, "0.0");
        return 0;
    }
    if (sign < 0) return FUNC_OUT_OF_DOMAIN;
    MpNumber* cwrk = mp_areas.cwrk;
    MpNumber* s = mp_areas.cwrk2;
    MpNumber* root = mp_areas.cwrk3;
    mp_copy(s, x);
    while (mp_int_units(s) > KEPT_GROUPS)
        mp_mul_small(s, 1, EXP_GIVEN, ROUND_DOWN, mp_exponent(s) + 1);
    int i = mp_exponent(s) + mp_int_units(s) - 1;
    const bool at_least_one = i >= 0;
    if (i != 0) {
        mp_make_unit(cwrk, -i);
        i *= 4;
        // A large x only moves its exponent; cut to p it would lose the places its root needs.
        if (at_least_one)
            mp_mul(s, cwrk, EXP_NATURAL, ROUND_DOWN, 0);
        else
            multiply_at(s, cwrk, p);
    }
    // The divisions by 100 of an x of at least 100 are exact one unit below s's last place.
    const int e = at_least_one ? (mp_exponent(s) < p ? mp_exponent(s) : p) - 1 : p;
    set_from_text(root, "100.0");
    while (compare_numbers(s, root) == 1) {
        mp_div_small(s, 100, EXP_GIVEN, ROUND_DOWN, e);
        ++i;
    }
    // The root to p's places, or where those would pass the finest exponent of its division
    // (s below 100 and a 58-group root: 193 words), to 58 groups, 464 places after its first
    // digit: 10^i then moves it exactly and it keeps its own exponent.
    const int q = p - i / 8 - 1;
    if (q < FINEST_ROOT_EXPONENT) {
        if (mp_exponent(s) < FINEST_ROOT_EXPONENT)
            bring_to_exponent(s, FINEST_ROOT_EXPONENT, ROUND_DOWN);
        newton_root(root, s, FINEST_ROOT_EXPONENT);
        make_power_of_ten(cwrk, i, i / 8 - 1);
        mp_mul(root, cwrk, EXP_NATURAL, ROUND_DOWN, 0);
        if (mp_exponent(root) < p) bring_to_exponent(root, p, ROUND_DOWN);
    } else {
        newton_root(root, s, q);
        if (i == 0) {
            mp_mul_small(root, 1, EXP_GIVEN, ROUND_DOWN, p);
        } else {
            make_power_of_ten(cwrk, i, p);
            multiply_at(root, cwrk, p);
        }
    }
    mp_copy(dst, root);
    return 0;
}
