// The series of atan(1/m) and atanh(1/m) on stored numbers, for the constants-file generator.
#include "funcs/arc_series.h"

// power = 1 at exponent e, extended in steps the power table holds.
static void set_one_at(MpNumber* power, int e) {
    mp_set_long(power, 1, 0, 0);
    while (mp_exponent(power) > e) {
        const int step = mp_exponent(power) - e;
        mp_mul_small(power, 1, EXP_GIVEN, ROUND_DOWN,
                     step > MP_POWER_TABLE_UNITS ? mp_exponent(power) - MP_POWER_TABLE_UNITS : e);
    }
}

void arc_reciprocal_series(MpNumber* out, int m, int sign, int e, MpNumber* power, MpNumber* term) {
    set_one_at(power, e);
    mp_div_small(power, m, EXP_GIVEN, ROUND_DOWN, e);
    mp_copy(out, power);
    for (int k = 1;; ++k) {
        // m^2 passes the small divisor for m = 239
        mp_div_small(power, m, EXP_GIVEN, ROUND_DOWN, e);
        mp_div_small(power, m, EXP_GIVEN, ROUND_DOWN, e);
        if (mp_sign(power) == 0) break;
        mp_copy(term, power);
        mp_div_small(term, 2 * k + 1, EXP_GIVEN, ROUND_DOWN, e);
        if (k % 2 == 1 && sign < 0)
            mp_sub(out, term, ROUND_DOWN);
        else
            mp_add(out, term, ROUND_DOWN);
    }
}
