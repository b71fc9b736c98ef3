// Small steps the functions share: numbers from text, moves between exponents, products and
// quotients at an exponent, small integer values.
#include "funcs/common.h"

#include <cstring>

#include "funcs/funcs.h"

// 64-aligned, as the few other variables every start touches: the link sorts variables by
// alignment, so these lie together on the first pages of .bss (a page first touched costs
// about 2 us).
alignas(64) FuncsAreas funcs_areas;

void set_from_text(MpNumber* dst, const char* text) {
    mp_from_text(dst, 8, text, static_cast<int>(std::strlen(text)));
}

MpStatus bring_to_exponent(MpNumber* x, int e, int round_mode) {
    MpStatus status = MP_OK;
    while (status == MP_OK && mp_exponent(x) < e - MP_POWER_TABLE_UNITS)
        status = mp_mul_small(x, 1, EXP_GIVEN, round_mode, mp_exponent(x) + MP_POWER_TABLE_UNITS);
    while (status == MP_OK && mp_exponent(x) > e + MP_POWER_TABLE_UNITS)
        status = mp_mul_small(x, 1, EXP_GIVEN, round_mode, mp_exponent(x) - MP_POWER_TABLE_UNITS);
    if (status == MP_OK) status = mp_mul_small(x, 1, EXP_GIVEN, round_mode, e);
    return status;
}

// Moves x so that the rescaling an operation makes (shift units; up when positive) has a
// power in the table: extends it exactly, or drops places far below the result's last one.
// A move that fails leaves a rescaling that the operation after it cannot make either, and
// that operation reports the failure.
static void fit_shift(MpNumber* x, int shift) {
    if (shift > MP_POWER_TABLE_UNITS)
        (void)bring_to_exponent(x, mp_exponent(x) - (shift - MP_POWER_TABLE_UNITS), ROUND_DOWN);
    else if (shift < -MP_POWER_TABLE_UNITS)
        (void)bring_to_exponent(x, mp_exponent(x) + (-shift - MP_POWER_TABLE_UNITS), ROUND_DOWN);
}

MpStatus multiply_at(MpNumber* x, const MpNumber* y, int e) {
    fit_shift(x, mp_exponent(x) + mp_exponent(y) - e);
    return mp_mul(x, y, EXP_GIVEN, ROUND_DOWN, e);
}

MpStatus divide_at(MpNumber* x, const MpNumber* y, int e) {
    fit_shift(x, mp_exponent(x) - mp_exponent(y) - e);
    return mp_div(x, y, EXP_GIVEN, ROUND_DOWN, e);
}

void negate(MpNumber* x) {
    mp_mul_small(x, -1, EXP_NATURAL, ROUND_DOWN, 0);
}

std::uint32_t unit_magnitude(int e) {
    Word unit[4];
    (void)mp_make_unit(unit, e); // its callers give exponents of held numbers: in range
    return mp_magnitude(unit);
}

long stored_bits(const MpNumber* x) {
    return long(mp_magnitude(x)) - long(unit_magnitude(0)) + 1;
}

bool constant_unset(const MpNumber* c) {
    return mp_sign(c) == MP_UNSET;
}

FuncStatus small_integer_value(const MpNumber* x, int* value) {
    const MpHeader h = mp_read_header(x);
    if (h.length < 1) return FUNC_BAD_ARGUMENT;
    const Word* m = mp_mantissa(x);
    int skip = 0;
    while (skip < h.length - 1 && m[skip] == 0)
        ++skip;
    const int words = h.length - skip;
    if (h.exp != 0 || words > 2) return FUNC_BAD_ARGUMENT;
    const std::uint32_t v = words == 1 ? m[skip] : (std::uint32_t{m[skip]} << 16) | m[skip + 1];
    if (v > 32767) return FUNC_BAD_ARGUMENT;
    *value = static_cast<int>(v);
    return FUNC_OK;
}

bool whole_value(const MpNumber* y, MpNumber* t, int* n) {
    mp_copy(t, y);
    if (mp_exponent(t) < 0 && bring_to_exponent(t, 0, ROUND_DOWN) != MP_OK) return false;
    if (mp_exponent(t) != 0 || compare_numbers(t, y) != 0) return false;
    int v = 0;
    if (small_integer_value(t, &v) != FUNC_OK) return false;
    *n = v * (mp_sign(y) < 0 ? -1 : 1);
    return true;
}
