// Products and quotients at a chosen result exponent, with rounding.
#include <cstdint>

#include "arith/library.h"
#include "arith/words.h"

static bool valid_modes(int exp_mode, int round_mode)
{
    return exp_mode >= EXP_GIVEN && exp_mode <= EXP_NATURAL && round_mode >= ROUND_DOWN &&
           round_mode <= ROUND_HALF_UP;
}

// The result exponent of the mode, or false when it lies outside the header's range.
static bool result_exponent(int exp_mode, int given, int ex, int ey, int natural, int* out)
{
    switch (exp_mode) {
    case EXP_GIVEN: *out = given; break;
    case EXP_FIRST: *out = ex; break;
    case EXP_SECOND: *out = ey; break;
    default: *out = natural; break;
    }
    return mp_valid_exponent(*out);
}

// Whether a rescaling by `units` (either way) has a power; an upward one without a power
// trips the length guard as a runaway length would.
static bool power_available(int units, bool upward, const Word* mantissa)
{
    if (units == 0) return true;
    const Word* p;
    if (mp_power(units, &p) > 0) return true;
    if (upward) mp_check_length(mantissa, 0x7FFF);
    return false;
}

// The number |k| with k's sign at exponent 0: one word, two for a magnitude above 65535.
static void small_operand(Word* y, int k)
{
    int negative = k < 0;
    std::uint32_t magnitude = negative ? 0u - std::uint32_t(k) : std::uint32_t(k);
    if (magnitude > 0xFFFF) {
        mp_write_header(y, 0, negative, 2);
        y[1] = Word(magnitude >> 16);
        y[2] = Word(magnitude);
    } else {
        mp_write_header(y, 0, negative, 1);
        y[1] = Word(magnitude);
    }
}

int mp_mul(MpNumber* x, const MpNumber* y, int exp_mode, int round_mode, int exp)
{
    if (!valid_modes(exp_mode, round_mode)) return MP_BAD_ARGUMENT;
    MpHeader hx = mp_read_header(x), hy = mp_read_header(y);
    int natural = hx.exp + hy.exp, er;
    if (!result_exponent(exp_mode, exp, hx.exp, hy.exp, natural, &er)) return MP_NOT_NUMBER;
    Word* xm = mp_mantissa(x);
    int shift = natural - er;
    if (!power_available(shift < 0 ? -shift : shift, shift > 0, xm)) return MP_ZERO_DIVISOR;

    int length = words_multiply(xm, hx.length, mp_mantissa(y), hy.length);
    mp_check_length(xm, length);
    if (shift < 0) {
        length = mp_scale_down(xm, length, -shift, round_mode);
    } else if (shift > 0) {
        length = mp_scale_up(xm, length, shift);
        mp_check_length(xm, length);
    }
    mp_write_result_header(x, hx.hdr_words, er, hx.negative ^ hy.negative, length);
    return MP_OK;
}

int mp_mul_small(MpNumber* x, int k, int exp_mode, int round_mode, int exp)
{
    Word y[3];
    small_operand(y, k);
    return mp_mul(x, y, exp_mode, round_mode, exp);
}

// Stores a division's remainder (rlen words at r) in the registered target, once.
static void store_remainder(const Word* r, int rlen, int exp)
{
    MpNumber* target = mp_library.remainder_target;
    if (!target) return;
    mp_library.remainder_target = nullptr;
    int z = 0;
    while (z < rlen && r[z] == 0) z++;
    if (z == rlen) {
        target[0] = 0x0001; // canonical zero
        target[1] = 0;
        return;
    }
    int length = rlen - z;
    mp_write_header(target, exp, 0, length);
    words_copy(r + z, mp_mantissa(target), length);
}

int mp_div(MpNumber* x, const MpNumber* y, int exp_mode, int round_mode, int exp)
{
    if (!valid_modes(exp_mode, round_mode)) return MP_BAD_ARGUMENT;
    MpHeader hx = mp_read_header(x), hy = mp_read_header(y);
    int natural = hx.exp - hy.exp, er;
    if (!result_exponent(exp_mode, exp, hx.exp, hy.exp, natural, &er)) return MP_NOT_NUMBER;
    // D1: the divisor from its first nonzero word.
    const Word* ym = mp_mantissa(y);
    int ylen = hy.length;
    while (ylen > 0 && ym[0] == 0) {
        ym++;
        ylen--;
    }
    if (ylen == 0) return MP_ZERO_DIVISOR;
    Word* xm = mp_mantissa(x);
    int shift = natural - er; // > 0: scale the dividend up; < 0: the quotient down afterwards
    if (!power_available(shift < 0 ? -shift : shift, shift > 0, xm)) return MP_ZERO_DIVISOR;

    // D2: bring the dividend to the result exponent.
    int length = hx.length;
    if (shift > 0) length = mp_scale_up(xm, length, shift);
    mp_check_length(xm, length);
    // D3: divide.
    int rlen;
    int qlen = words_divide(xm, length, ym, ylen, &rlen);
    Word* r = xm + qlen;
    store_remainder(r, rlen, hx.exp);
    // D4: round; a quotient brought down afterwards is rounded by that step alone.
    if (shift < 0) {
        qlen = mp_scale_down(xm, qlen, -shift, round_mode);
    } else if (mp_rounds_up(r, rlen, ym, ylen, round_mode)) {
        qlen = mp_round_up_quotient(xm, qlen);
    }
    mp_write_result_header(x, hx.hdr_words, er, hx.negative ^ hy.negative, qlen);
    return MP_OK;
}

int mp_div_small(MpNumber* x, int k, int exp_mode, int round_mode, int exp)
{
    Word y[3];
    small_operand(y, k);
    return mp_div(x, y, exp_mode, round_mode, exp);
}
