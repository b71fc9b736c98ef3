// Sums and differences at the exponent of the second operand.
#include "arith/library.h"
#include "arith/scale.h"
#include "arith/words.h"

// Whether x may be brought up `units`: a mantissa that would reach the length limit is not
// made, since the caller's room is sized by that limit.
static bool growth_allowed(int length, int units) {
    const int limit = mp_library.length_limit;
    return limit == 0 || length + power_word_length(units) < limit;
}

// Brings x's mantissa from exponent ex to ey; the new length, or NOT_ALIGNED when no power
// serves or the mantissa would grow past the length limit (x unchanged then).
static constexpr int NOT_ALIGNED = -1;
static int align_mantissa(Word* xm, int length, int ex, int ey, int round_mode) {
    if (ex == ey) return length;
    if (ex > ey && !growth_allowed(length, ex - ey)) return NOT_ALIGNED;
    int n =
        ex > ey ? mp_scale_up(xm, length, ex - ey) : mp_scale_down(xm, length, ey - ex, round_mode);
    return n < 0 ? NOT_ALIGNED : n;
}

static void negate_twos_complement(Word* a, int n) {
    for (int i = 0; i < n; i++)
        a[i] = Word(~a[i]);
    words_add_small(a, n, 1);
}

static MpStatus add_or_subtract(MpNumber* x, const MpNumber* y, int round_mode, int subtract) {
    mp_assert_operands(x, y);
    if (round_mode < ROUND_DOWN || round_mode > ROUND_HALF_UP) return MP_BAD_ARGUMENT;
    MpHeader hx = mp_read_header(x), hy = mp_read_header(y);
    Word* xm = mp_mantissa(x);
    const Word* ym = mp_mantissa(y);
    int lx = align_mantissa(xm, hx.length, hx.exp, hy.exp, round_mode);
    if (lx == NOT_ALIGNED) return MP_CANNOT_ALIGN;
    if (lx < hy.length) {
        int pad = hy.length - lx;
        words_move_up(xm, lx, pad);
        for (int i = 0; i < pad; i++)
            xm[i] = 0;
        lx = hy.length;
    }
    int negative = hx.negative;
    int code = subtract * 4 + hx.negative * 2 + hy.negative;
    bool magnitudes_add = code == 0 || code == 3 || code == 5 || code == 6;
    if (magnitudes_add) {
        lx += words_add(xm, lx, ym, hy.length);
    } else if (words_sub(xm, lx, ym, hy.length)) {
        negate_twos_complement(xm, lx);
        negative = !negative;
    }
    mp_write_result_header(x, hx.hdr_words, hy.exp, negative, lx);
    return MP_OK;
}

MpStatus mp_add(MpNumber* x, const MpNumber* y, int round_mode) {
    return add_or_subtract(x, y, round_mode, 0);
}

MpStatus mp_sub(MpNumber* x, const MpNumber* y, int round_mode) {
    return add_or_subtract(x, y, round_mode, 1);
}
