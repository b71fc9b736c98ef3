#include "funcs/common.h"
#include "funcs/funcs.h"

// Largest n whose factorial is kept exactly by the plain product (44 digits).
static constexpr int EXACT_FACTORIAL = 37;

// The applier of "fact": y must be an exact integer 0..32767 (exponent 0).
int factorial_operator(MpNumber* dst, const MpNumber* y, int W) {
    if (mp_sign(y) < 0 || mp_exponent(y) != 0) return MP_BAD_ARGUMENT;
    MpNumber* w = funcs_areas.cfuncwrk2;
    mp_set_long(w, 1, 0, 0);
    mp_mul(w, y, EXP_NATURAL, ROUND_DOWN, 0);
    int n = 0;
    if (small_integer_value(w, &n) != 0) return MP_BAD_ARGUMENT;
    return factorial(dst, n, W);
}

// Exact while the product is shorter than W words; beyond, the product is carried in guard
// words and its lowest eight-digit groups dropped as it grows, so the leading digits stay and
// the exponent grows; at the end it is cut to W words, which hold the 464 digits a display
// shows. From about 32300! the exponent
// would pass 16383 units: status 9.
int factorial(MpNumber* dst, int n, int W) {
    if (W < 10 || n < 0 || n > 32767) return MP_BAD_ARGUMENT;
    if (n <= EXACT_FACTORIAL) return factorial_small(dst, n);
    MpNumber* w = funcs_areas.cfuncwrk2;
    factorial_small(w, EXACT_FACTORIAL);
    for (int i = EXACT_FACTORIAL + 1; i <= n; ++i) {
        mp_mul_small(w, i, EXP_NATURAL, ROUND_DOWN, 0);
        if (keep_within(w, W + GUARD_WORDS) != 0) return MP_BAD_ARGUMENT;
    }
    if (keep_within(w, W) != 0) return MP_BAD_ARGUMENT;
    mp_copy(dst, w);
    return 0;
}

int factorial_small(MpNumber* dst, int n) {
    if (n < 0) return MP_BAD_ARGUMENT;
    set_from_text(dst, "1");
    for (int i = 2; i <= n; ++i)
        mp_mul_small(dst, i, EXP_GIVEN, ROUND_DOWN, 0);
    return 0;
}

void absolute_value(MpNumber* dst, const MpNumber* y) {
    mp_copy(dst, y);
    if (mp_sign(dst) < 0) negate(dst);
}

// A number at exponent 0 or above is an integer already.
void integer_part(MpNumber* dst, const MpNumber* y, int round_mode) {
    mp_copy(dst, y);
    if (mp_exponent(dst) < 0) bring_to_exponent(dst, 0, round_mode);
}
