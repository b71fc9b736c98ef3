// The header word(s) of a number: short or long form, written and checked.
#include "arith/library.h"
#include "arith/words.h"

// Packs exponent, sign and length into one word when they fit, else two; sizing and writing share
// this test, so they agree.
static bool fits_short(int exp, int length) {
    return exp >= -63 && exp <= 63 && length <= 127;
}

int mp_header_words_for(int exp, int length) {
    return fits_short(exp, length) ? 1 : 2;
}

void mp_write_header(MpNumber* x, int exp, int negative, int length) {
    if (fits_short(exp, length)) {
        // Bit 15 stays clear, unlike the long form: exponent -1, negative, length 3 gives 0x7F83.
        x[0] = Word(((exp & 0x7F) << 8) | (negative ? 0x80 : 0) | length);
    } else {
        x[0] = Word(0x8000 | (exp & 0x7FFF));
        x[1] = Word((negative ? 0x8000 : 0) | length);
    }
}

void mp_write_long_result_header(MpNumber* x, int old_hdr_words, int exp, int negative,
                                 int length) {
    // The mantissa moves first, because writing x[1] would overwrite its first word.
    if (old_hdr_words == 1 && !fits_short(exp, length)) words_move_up(x + 1, length, 1);
    // A two-word header stays long even for small values, so the mantissa stays in place.
    if (old_hdr_words == 2) {
        x[0] = Word(0x8000 | (exp & 0x7FFF));
        x[1] = Word((negative ? 0x8000 : 0) | length);
    } else {
        mp_write_header(x, exp, negative, length);
    }
}

bool mp_valid_exponent(int e) {
    return e >= -MP_EXP_MAX && e <= MP_EXP_MAX;
}
