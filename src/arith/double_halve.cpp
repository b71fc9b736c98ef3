// Doubling and halving a number in place.
#include "arith/library.h"
#include "arith/words.h"

MpStatus mp_double(MpNumber* x) {
    mp_assert_operands(x, nullptr);
    MpHeader h = mp_read_header(x);
    Word* m = mp_mantissa(x);
    // Without a carry the length stands and the header is still right. With one, x needs room for
    // another word: 0x8000 becomes 0x0001 0x0000.
    if (!words_shift_left_bit(m, h.length)) return MP_OK;
    words_move_up(m, h.length, 1);
    m[0] = 1;
    mp_write_result_header(x, h.hdr_words, h.exp, h.negative, h.length + 1);
    return MP_OK;
}

MpStatus mp_halve(MpNumber* x, int exact, int round, int min_exp) {
    if ((exact != 0 && exact != 1) || (round != 0 && round != 1)) return MP_BAD_ARGUMENT;
    if (!mp_valid_exponent(min_exp)) return MP_BAD_ARGUMENT;
    mp_assert_operands(x, nullptr);
    MpHeader h = mp_read_header(x);
    Word* m = mp_mantissa(x);
    MpStatus status = MP_HALVED_EXACT;
    int exp = h.exp, length = h.length;
    // An odd mantissa would lose its low bit. One unit down in exponent multiplies it by 10^8,
    // which is even: 3 becomes 300000000 and halves to 150000000.
    if (exact && exp > min_exp && (m[length - 1] & 1)) {
        int n = mp_scale_up(m, length, 1);
        if (n > 0) {
            length = n;
            exp--;
            status = MP_HALVED_EXTENDED;
        }
    }
    if (words_shift_right_bit(m, length)) {
        status = MP_HALVED_DROPPED;
        // The dropped bit is exactly one half, so rounding goes away from zero for either sign: 7
        // shifts to 3 and becomes 4.
        if (round) {
            length += words_add_small(m, length, 1);
            status = MP_HALVED_ROUNDED;
        }
    }
    mp_write_result_header(x, h.hdr_words, exp, h.negative, length);
    return status;
}
