#include <cstdio>

#include "funcs/common.h"
#include "funcs/funcs.h"
#include "platform/files.h"

// ln 2 as the constants file holds it, at its finest; unset until read.
static Word finest_log2[2 * 100];
static bool finest_log2_read = false;

static void read_finest_log2() {
    finest_log2_read = true;
    finest_log2[0] = 0;
    char path[4096];
    if (!locate_data_file(CONSTANTS_FILE_NAME, path, sizeof path)) return;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return;
    if (read_keyed_number(102, finest_log2, file) == 0) finest_log2[0] = 0;
    std::fclose(file);
}

// The finer ln 2 serves only when it is the stored one's record: cut to the stored
// exponent it gives the stored number, word for word.
static bool finest_agrees_with_stored() {
    const MpNumber* stored = mp_areas.log2;
    static Word cut[2 * 100];
    if (constant_unset(finest_log2) || mp_exponent(finest_log2) > mp_exponent(stored)) return false;
    mp_copy(cut, finest_log2);
    bring_to_exponent(cut, mp_exponent(stored), ROUND_DOWN);
    const int n = mp_length(cut);
    if (n != mp_length(stored)) return false;
    for (int i = 0; i < n; ++i)
        if (cut[i] != stored[i]) return false;
    return true;
}

const MpNumber* log2_for(int e) {
    const MpNumber* stored = mp_areas.log2;
    if (constant_unset(stored) || mp_exponent(stored) <= e) return stored;
    if (!finest_log2_read) read_finest_log2();
    return finest_agrees_with_stored() ? finest_log2 : stored;
}

// Farthest the reduced argument may lie below exponent p: y (about 1) then needs at most
// 8 * (51 + 62) digits, 188 words, within the 200 of cwrk2.
static constexpr int FINEST_SHIFT = 62;

// Most groups x may have at p before its logarithm is taken as that of x / 10^(8 lead).
static constexpr int LONGEST_AT_P = 100;

// The exponent at which x keeps the places its logarithm needs: p for x >= 1, and one unit
// finer for each leading zero group of a fraction, so that a tiny x keeps its digits.
static int reduction_exponent(int lead, int p) {
    if (lead >= 0) return p;
    return p + lead;
}

// ln x = ln(x / 10^(8 lead)) + lead ln 10^8 for an x too long at p or too tiny to be held
// there: both logarithms one group finer (within the finest exponent), so that lead's
// multiple of the error of ln 10^8 (a few units) stays below a unit of p.
static int log_of_far_argument(MpNumber* dst, const MpNumber* x, int lead, int p) {
    static Word reduced[256]; // room for the longest number the length limit lets through
    Word unit[4];
    Word ten_to_eight[4];
    const int q = p - 1 > FINEST_EXPONENT ? p - 1 : FINEST_EXPONENT;
    mp_copy(reduced, x);
    mp_make_unit(unit, -lead);
    mp_mul(reduced, unit, EXP_NATURAL, ROUND_DOWN, 0);
    if (natural_log(dst, reduced, q) != 0) return MP_BAD_ARGUMENT;
    set_from_text(ten_to_eight, "100000000");
    if (natural_log(reduced, ten_to_eight, q) != 0) return MP_BAD_ARGUMENT;
    mp_mul_small(reduced, lead, EXP_GIVEN, ROUND_DOWN, q);
    mp_add(dst, reduced, ROUND_DOWN);
    return bring_to_exponent(dst, p, ROUND_DOWN);
}

// ln x = k ln 2 + ln y with y = x / 2^k of the bit size of 1, and
// ln y = -2 atanh z, z = (1 - y)/(1 + y), |z| < 1/3: the series of z^(2j+1)/(2j+1).
int natural_log(MpNumber* dst, const MpNumber* x, int p) {
    if (mp_sign(x) <= 0) return FUNC_OUT_OF_DOMAIN;
    const int lead = leading_group(x);
    if (lead < -FINEST_SHIFT || lead - p + 1 > LONGEST_AT_P)
        return log_of_far_argument(dst, x, lead, p);
    MpNumber* cwrk = mp_areas.cwrk;
    MpNumber* y = mp_areas.cwrk2;
    set_from_text(cwrk, "1");
    mp_mul_small(cwrk, 1, EXP_GIVEN, ROUND_DOWN, p);
    const std::uint32_t one = mp_magnitude(cwrk);
    mp_copy(y, x);
    bring_to_exponent(y, reduction_exponent(lead, p), ROUND_DOWN);
    if (mp_sign(y) == 0) return MP_BAD_ARGUMENT; // below every exponent we can reach
    int k = 0;
    for (; mp_magnitude(y) > one; ++k)
        mp_halve(y, 0, 0, p);
    for (; mp_magnitude(y) < one; --k)
        mp_double(y);
    if (mp_exponent(y) < p) bring_to_exponent(y, p, ROUND_DOWN); // y is near 1 now
    const MpNumber* log2 = log2_for(p);
    if (k != 0 && constant_unset(log2)) return MP_BAD_ARGUMENT;

    mp_copy(dst, cwrk); // 1 at p
    mp_sub(dst, y, ROUND_DOWN);
    mp_add(cwrk, y, ROUND_DOWN);
    divide_at(dst, cwrk, p);

    MpNumber* z2 = y;
    MpNumber* term = cwrk;
    mp_copy(z2, dst);
    multiply_at(z2, dst, p);
    mp_copy(term, dst);
    const std::uint32_t last = unit_magnitude(p);
    for (int j = 1;; ++j) {
        mp_mul_small(term, 2 * j - 1, EXP_GIVEN, ROUND_DOWN, p);
        mp_div_small(term, 2 * j + 1, EXP_GIVEN, ROUND_DOWN, p);
        multiply_at(term, z2, p);
        mp_add(dst, term, ROUND_DOWN);
        if (mp_magnitude(term) <= last) break;
    }
    mp_mul_small(dst, -2, EXP_GIVEN, ROUND_DOWN, p);
    if (k != 0) {
        mp_copy(cwrk, log2);
        mp_mul_small(cwrk, k, EXP_GIVEN, ROUND_DOWN, p);
        mp_add(dst, cwrk, ROUND_DOWN);
    }
    return 0;
}
