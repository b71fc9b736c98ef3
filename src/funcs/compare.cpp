// The order of two stored numbers, by their difference or, far apart, by their magnitudes.
#include "funcs/common.h"
#include "funcs/funcs.h"

// Room in cwrk for the raised operand of the subtraction (2w words, w = 100).
static constexpr int COMPARE_ROOM = 196;

static int sign_of_order(std::uint32_t ma, std::uint32_t mb, int sign) {
    if (ma == mb) return 0;
    return (ma > mb) == (sign > 0) ? 1 : -1;
}

// The difference of two equal-signed numbers, taken at the finer exponent. When raising the
// coarser one would not fit cwrk, the numbers are far apart and their magnitudes decide.
int compare_numbers(const MpNumber* a, const MpNumber* b) {
    const int sa = mp_sign(a);
    const int sb = mp_sign(b);
    if (sa != sb) return sa > sb ? 1 : -1;
    if (sa == 0) return 0;
    const bool a_higher = mp_exponent(a) >= mp_exponent(b);
    const MpNumber* high = a_higher ? a : b;
    const MpNumber* low = a_higher ? b : a;
    const int rise = mp_exponent(high) - mp_exponent(low);
    const int room = mp_length(high) + (rise > 0 ? mp_words_for_units(rise) : 0);
    if (rise > MP_POWER_TABLE_UNITS || room > COMPARE_ROOM || mp_length(low) > COMPARE_ROOM)
        return sign_of_order(mp_magnitude(a), mp_magnitude(b), sa);
    MpNumber* cwrk = funcs_areas.cwrk;
    mp_copy(cwrk, high);
    mp_sub(cwrk, low, ROUND_DOWN);
    const int order = mp_sign(cwrk);
    return a_higher ? order : -order;
}
