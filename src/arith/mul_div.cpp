// Products and quotients at a chosen result exponent, with rounding.
#include <cstdint>
#include <cstring>

#include "arith/library.h"
#include "arith/scale.h"
#include "arith/words.h"

static bool valid_modes(int exp_mode, int round_mode) {
    return exp_mode >= EXP_GIVEN && exp_mode <= EXP_NATURAL && round_mode >= ROUND_DOWN &&
           round_mode <= ROUND_HALF_UP;
}

// The result exponent of the mode, or false when it lies outside the header's range.
static bool result_exponent(int exp_mode, int given, int ex, int ey, int natural, int* out) {
    switch (exp_mode) {
    case EXP_GIVEN:
        *out = given;
        break;
    case EXP_FIRST:
        *out = ex;
        break;
    case EXP_SECOND:
        *out = ey;
        break;
    default:
        *out = natural;
        break;
    }
    return mp_valid_exponent(*out);
}

// Whether a rescaling by `units` (either way) of a mantissa of at most `words` words can be
// made; an upward one that cannot trips the length guard as a runaway length would.
static bool rescale_possible(int units, bool upward, int words, const Word* mantissa) {
    if (units == 0 || rescale_reachable(units, upward, words)) return true;
    if (upward) mp_check_length(mantissa, 0x7FFF);
    return false;
}

// The number |k| with k's sign at exponent 0: one word, two for a magnitude above 65535.
static void small_operand(Word* y, int k) {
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

MpStatus mp_mul(MpNumber* x, const MpNumber* y, int exp_mode, int round_mode, int exp) {
    mp_assert_operands(x, y);
    mp_check_interrupt();
    if (!valid_modes(exp_mode, round_mode)) return MP_BAD_ARGUMENT;
    MpHeader hx = mp_read_header(x), hy = mp_read_header(y);
    int natural = hx.exp + hy.exp, er;
    if (!result_exponent(exp_mode, exp, hx.exp, hy.exp, natural, &er)) return MP_EXPONENT_RANGE;
    Word* xm = mp_mantissa(x);
    int shift = natural - er;
    if (!rescale_possible(shift < 0 ? -shift : shift, shift > 0, hx.length + hy.length, xm))
        return MP_CANNOT_RESCALE;

    LimbValue& a = mp_library.scratch.x;
    LimbValue& b = mp_library.scratch.y;
    limb_value_from_words(&a, xm, hx.length);
    limb_value_from_words(&b, mp_mantissa(y), hy.length);
    limb_value_multiply(&a, &b);
    int length = limb_value_words(&a);
    mp_check_length(xm, length);
    if (shift < 0) {
        limbs_scale_down(&a, -shift, round_mode);
        length = quotient_words(length, power_word_length(-shift), &a);
    } else if (shift > 0) {
        limbs_scale_up(&a, shift);
        length = limb_value_words(&a);
        mp_check_length(xm, length);
    }
    limb_value_to_words(&a, xm, length);
    mp_write_result_header(x, hx.hdr_words, er, hx.negative ^ hy.negative, length);
    return MP_OK;
}

// x's mantissa times a magnitude below 2^32: the product of words_multiply, normalised, from
// its first word.
static int multiply_mantissa_small(Word* m, int n, std::uint32_t k) {
    Limb* v = mp_library.scratch.small_product;
    int nl = limbs_from_words(v, m, n);
    Limb carry = limbs_mul_add_small(v, nl, k, 0);
    if (carry) v[nl++] = carry;
    int length = limbs_word_length(v, nl);
    limbs_to_words(m, length, v, nl);
    return length;
}

// x times +-1 brought down from its exponent to er: the rescaling alone, as mp_mul would
// give it, without the product by one.
static MpStatus cut_by_one(MpNumber* x, MpHeader hx, int negative, int er, int round_mode) {
    mp_check_interrupt();
    Word* xm = mp_mantissa(x);
    // the product's length as mp_mul bounds it: x's words and the one word of 1
    if (!rescale_possible(er - hx.exp, false, hx.length + 1, xm)) return MP_CANNOT_RESCALE;
    int zeros = 0;
    while (zeros < hx.length - 1 && xm[zeros] == 0)
        zeros++;
    mp_check_length(xm, hx.length - zeros);
    int length = words_normalize(xm, hx.length);
    length = mp_scale_down(xm, length, er - hx.exp, round_mode);
    mp_write_result_header(x, hx.hdr_words, er, hx.negative ^ negative, length);
    return MP_OK;
}

// x times +-1 brought up from its exponent to er: the rescaling alone, as mp_mul would give
// it, without the product by one.
static MpStatus extend_by_one(MpNumber* x, MpHeader hx, int negative, int er) {
    mp_check_interrupt();
    Word* xm = mp_mantissa(x);
    // the product's length as mp_mul bounds it: x's words and the one word of 1
    if (!rescale_possible(hx.exp - er, true, hx.length + 1, xm)) return MP_CANNOT_RESCALE;
    int zeros = 0;
    while (zeros < hx.length - 1 && xm[zeros] == 0)
        zeros++;
    mp_check_length(xm, hx.length - zeros);
    int length;
    if (hx.exp - er == 1) {
        Word* product = mp_library.scratch.unit_product;
        length = mp_unit_product(product, xm, hx.length);
        mp_check_length(xm, length);
        std::memcpy(xm, product, sizeof(Word) * length);
    } else {
        LimbValue& a = mp_library.scratch.x;
        limb_value_from_words(&a, xm, hx.length);
        limbs_scale_up(&a, hx.exp - er);
        length = limb_value_words(&a);
        mp_check_length(xm, length);
        limb_value_to_words(&a, xm, length);
    }
    mp_write_result_header(x, hx.hdr_words, er, hx.negative ^ negative, length);
    return MP_OK;
}

MpStatus mp_mul_small(MpNumber* x, int k, int exp_mode, int round_mode, int exp) {
    mp_assert_operands(x, nullptr);
    MpHeader hx = mp_read_header(x);
    int er;
    bool valid =
        valid_modes(exp_mode, round_mode) && result_exponent(exp_mode, exp, hx.exp, 0, hx.exp, &er);
    int negative = k < 0;
    if (valid && er == hx.exp) {
        // no rescaling: the common case of a series step or an exact product
        mp_check_interrupt();
        std::uint32_t magnitude = negative ? 0u - std::uint32_t(k) : std::uint32_t(k);
        Word* xm = mp_mantissa(x);
        int length = multiply_mantissa_small(xm, hx.length, magnitude);
        mp_check_length(xm, length);
        mp_write_result_header(x, hx.hdr_words, er, hx.negative ^ negative, length);
        return MP_OK;
    }
    if (valid && er > hx.exp && (k == 1 || k == -1))
        return cut_by_one(x, hx, negative, er, round_mode);
    if (valid && er < hx.exp && (k == 1 || k == -1)) return extend_by_one(x, hx, negative, er);
    Word y[3];
    small_operand(y, k);
    return mp_mul(x, y, exp_mode, round_mode, exp);
}

// Stores a division's remainder in the registered target, once: with a plus sign, the
// dividend's exponent and no leading zero words (an all-zero remainder as the canonical zero).
static void store_remainder(const LimbValue* r, int exp) {
    MpNumber* target = mp_library.remainder_target;
    if (!target) return;
    mp_library.remainder_target = nullptr;
    if (r->n == 1 && r->v[0] == 0) {
        target[0] = 0x0001;
        target[1] = 0;
        return;
    }
    int length = limb_value_words(r);
    mp_write_header(target, exp, 0, length);
    limb_value_to_words(r, mp_mantissa(target), length);
}

// Whether the remainder r of a division by d calls for one more unit under the round mode.
static bool quotient_rounds_up(const LimbValue* r, const LimbValue* d, int round_mode) {
    if (round_mode == ROUND_DOWN || (r->n == 1 && r->v[0] == 0)) return false;
    if (round_mode == ROUND_UP) return true;
    LimbValue& twice = mp_library.scratch.doubled;
    limb_value_copy(&twice, r);
    Limb carry = limbs_mul_add_small(twice.v, twice.n, 2, 0);
    if (carry) twice.v[twice.n++] = carry;
    if (twice.n != d->n) return twice.n > d->n;
    for (int i = d->n - 1; i >= 0; i--) {
        if (twice.v[i] != d->v[i]) return twice.v[i] > d->v[i];
    }
    return true;
}

MpStatus mp_div(MpNumber* x, const MpNumber* y, int exp_mode, int round_mode, int exp) {
    mp_assert_operands(x, y);
    mp_check_interrupt();
    if (!valid_modes(exp_mode, round_mode)) return MP_BAD_ARGUMENT;
    MpHeader hx = mp_read_header(x), hy = mp_read_header(y);
    int natural = hx.exp - hy.exp, er;
    if (!result_exponent(exp_mode, exp, hx.exp, hy.exp, natural, &er)) return MP_EXPONENT_RANGE;
    // The divisor from its first nonzero word.
    const Word* ym = mp_mantissa(y);
    int ylen = hy.length;
    while (ylen > 0 && ym[0] == 0) {
        ym++;
        ylen--;
    }
    if (ylen == 0) return MP_ZERO_DIVISOR;
    Word* xm = mp_mantissa(x);
    int shift = natural - er; // > 0: scale the dividend up; < 0: the quotient down afterwards
    if (!rescale_possible(shift < 0 ? -shift : shift, shift > 0, hx.length, xm))
        return MP_CANNOT_RESCALE;

    LimbValue& a = mp_library.scratch.x;
    LimbValue& d = mp_library.scratch.y;
    LimbValue& q = mp_library.scratch.quotient;
    LimbValue& r = mp_library.scratch.remainder;
    limb_value_from_words(&a, xm, hx.length);
    int length = hx.length;
    if (shift > 0) {
        limbs_scale_up(&a, shift);
        length = limb_value_words(&a);
    }
    mp_check_length(xm, length);
    limb_value_from_words(&d, ym, ylen);
    if (a.n < d.n) {
        q.n = 1;
        q.v[0] = 0;
        limb_value_copy(&r, &a);
    } else {
        limbs_divide(q.v, r.v, a.v, a.n, d.v, d.n);
        q.n = limbs_trim(q.v, a.n - d.n + 1);
        r.n = limbs_trim(r.v, d.n);
    }
    store_remainder(&r, hx.exp);
    int qlen;
    if (shift < 0) { // brought down afterwards: that step alone rounds
        int before = quotient_words(length, ylen, &q);
        limbs_scale_down(&q, -shift, round_mode);
        qlen = quotient_words(before, power_word_length(-shift), &q);
    } else {
        if (quotient_rounds_up(&r, &d, round_mode)) limb_value_add_one(&q);
        qlen = quotient_words(length, ylen, &q);
    }
    limb_value_to_words(&q, xm, qlen);
    mp_write_result_header(x, hx.hdr_words, er, hx.negative ^ hy.negative, qlen);
    return MP_OK;
}

MpStatus mp_div_small(MpNumber* x, int k, int exp_mode, int round_mode, int exp) {
    Word y[3];
    small_operand(y, k);
    return mp_div(x, y, exp_mode, round_mode, exp);
}
