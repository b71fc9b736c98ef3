// Set-up calls and the library's registered places: work area, remainder target, limit.
#include "arith/library.h"

MpStatus mp_set_limit(int n) {
    if (n < 0 || (n >= 1 && n <= 3)) return MP_BAD_ARGUMENT;
    mp_library.length_limit = n == 0 ? 0 : n - 3;
    return MP_OK;
}

MpStatus mp_set_work_area(Word* area, int capacity) {
    if (capacity < 3) return MP_BAD_ARGUMENT;
    area[0] = Word(capacity);
    mp_library.work_area = area;
    return MP_OK;
}

// The expanded form: capacity, exponent, sign and length, then the mantissa.
MpStatus mp_load_work(const MpNumber* x) {
    Word* w = mp_library.work_area;
    MpHeader h = mp_read_header(x);
    w[1] = Word(h.exp);
    w[2] = Word((h.negative ? 0x8000 : 0) | h.length);
    if (h.length > w[0] - 3) return MP_WORK_AREA_SHORT;
    const Word* m = mp_mantissa(x);
    for (int i = 0; i < h.length; i++)
        w[3 + i] = m[i];
    return MP_OK;
}

MpStatus mp_set_remainder_target(MpNumber* x) {
    mp_library.remainder_target = x;
    return MP_OK;
}
