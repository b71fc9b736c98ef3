// Square root: the integer square root of x scaled to the unit of the result, so the
// truncation is exact with no error bound to carry.
#include <cstring>

#include "funcs/bin_float.h"
#include "funcs/bin_number.h"
#include "funcs/common.h"
#include "funcs/funcs.h"

// Words a root keeps when it is too long for p: 99 words hold 476 digits, at least 469 in
// any alignment of its first group: every digit a display of 464 shows.
static constexpr int ROOT_WORDS = 99;
constexpr double BITS_PER_UNIT = 26.575424759098897; // log2(10^8)

static BinFloat mantissa, power, scaled_x;
static Limb root_limbs[BF_LIMBS + 2], divided[2 * BF_LIMBS + 2], rest[2 * BF_LIMBS + 2];

// N = floor(M * 10^(8k)) for the mantissa M of x, k of either sign, exactly; false when it
// would not fit the binary form.
static bool scaled_integer(BinFloat* n, const MpNumber* x, long k) {
    const MpHeader h = mp_read_header(x);
    // below 10^(8|k|) the integer is 0, however far
    if (k < 0 && 16.0 * h.length < -k * BITS_PER_UNIT) {
        bf_set_zero(n);
        return true;
    }
    if (h.length > 4 * (BF_LIMBS - 2)) return false;
    bf_from_mantissa(&mantissa, x);
    const long power_bits = long((k < 0 ? -k : k) * BITS_PER_UNIT) + 64;
    if (power_bits > 64L * (BF_LIMBS - 2)) return false;
    if (bf_power_of_unit(&power, k < 0 ? -k : k, BF_LIMBS) != 0) return false; // inexact
    if (k >= 0) {
        if (mantissa.n + power.n > BF_LIMBS) return false;
        bf_mul(n, &mantissa, &power, BF_LIMBS);
        return true;
    }
    // floor(M / 10^(8|k|)): 10^(8|k|) = 5^(8|k|) 2^(8|k|) held exactly as power
    if (power.exp > 0) {
        // the power's factor 2 is in its exponent: divide by the odd integer, then shift
        mantissa.exp -= power.exp;
        power.exp = 0;
    }
    if (mantissa.n < power.n) {
        bf_set_zero(n);
        return true;
    }
    // M 2^e / P with e <= 0: floor(floor(M / 2^-e) / P) = floor(M 2^e / P)
    BinFloat* shifted = &scaled_x;
    bf_copy(shifted, &mantissa);
    const int sn = bf_floor_limbs(shifted->m, BF_LIMBS, &mantissa);
    shifted->n = sn;
    shifted->exp = 0;
    if (sn < power.n || (sn == 1 && shifted->m[0] == 0)) {
        bf_set_zero(n);
        return true;
    }
    limbs_divide(divided, rest, shifted->m, sn, power.m, power.n);
    const int qn = limbs_trim(divided, sn - power.n + 1);
    bf_set_zero(n);
    std::memcpy(n->m, divided, sizeof(Limb) * qn);
    n->n = qn == 1 && divided[0] == 0 ? 0 : qn;
    return true;
}

// The unit of the result: p, or coarser when the root at p would pass ROOT_WORDS words.
static int root_exponent(const MpNumber* x, int p) {
    const MpHeader h = mp_read_header(x);
    const double bits = (16.0 * h.length + BITS_PER_UNIT * h.exp) / 2;
    const double over = bits - BITS_PER_UNIT * p - 16.0 * ROOT_WORDS;
    return over > 0 ? p + int(over / BITS_PER_UNIT) : p;
}

// dst = floor(sqrt(x) / 10^(8u)) at u: floor(sqrt(N)) for N = floor(x / 10^(16u)); false
// when N would not fit.
static bool root_at(MpNumber* dst, const MpNumber* x, int u, int* words) {
    if (!scaled_integer(&scaled_x, x, long(mp_exponent(x)) - 2L * u)) return false;
    if (bf_is_zero(&scaled_x)) {
        root_limbs[0] = 0;
        *words = 1;
        bf_write_integer(dst, root_limbs, 1, u, false);
        return true;
    }
    // N is an integer: its limbs, then its integer root
    const int nn = bf_floor_limbs(divided, 2 * BF_LIMBS, &scaled_x);
    if (nn == BF_NO_ROOM) return false;
    const int n = limbs_sqrt(root_limbs, divided, nn);
    *words = limbs_word_length(root_limbs, n);
    bf_write_integer(dst, root_limbs, n, u, false);
    return true;
}

FuncStatus square_root(MpNumber* dst, const MpNumber* x, int p) {
    const int sign = mp_sign(x);
    if (sign == 0) {
        set_from_text(dst, "0.0");
        return FUNC_OK;
    }
    if (sign < 0) return FUNC_OUT_OF_DOMAIN;
    // the estimate of the unit may be a unit too fine or too coarse: settle it on the root
    int u = root_exponent(x, p);
    int words = 0;
    if (!root_at(dst, x, u, &words)) return FUNC_TOO_LARGE;
    while (words > ROOT_WORDS) {
        if (!root_at(dst, x, ++u, &words)) return FUNC_TOO_LARGE;
    }
    while (u > p) {
        static Word finer[4 * BF_LIMBS + 4];
        int finer_words = 0;
        if (!root_at(finer, x, u - 1, &finer_words) || finer_words > ROOT_WORDS) break;
        mp_copy(dst, finer);
        --u;
    }
    return FUNC_OK;
}
