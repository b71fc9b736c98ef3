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
static Limb root_limbs[BF_LIMBS + 2], divided[2 * BF_LIMBS + 2], quotient[2 * BF_LIMBS + 2],
    rest[2 * BF_LIMBS + 2];

static Limb mantissa_limbs[BF_LIMBS + 2];

// N = M * 10^(8k) = M 5^(8k) 2^(8k) for the mantissa M of x and k >= 0 into `divided`: the
// product with the power's odd part written 8k / 64 limbs up and shifted by the rest, with
// no value in between. Its limbs (1 for N = 0), or BF_NO_ROOM when it would not fit.
static int scaled_up_limbs(const MpNumber* x, long k) {
    const MpHeader h = mp_read_header(x);
    if (h.length > 4 * (BF_LIMBS - 2)) return BF_NO_ROOM;
    const int mn =
        limbs_trim(mantissa_limbs, limbs_from_words(mantissa_limbs, mp_mantissa(x), h.length));
    const long power_bits = long(k * BITS_PER_UNIT) + 64;
    if (power_bits > 64L * (BF_LIMBS - 2)) return BF_NO_ROOM;
    if (bf_power_of_unit(&power, k, BF_LIMBS) != 0) return BF_NO_ROOM; // inexact
    if (mn + power.n > BF_LIMBS) return BF_NO_ROOM;
    const int whole = int(power.exp / 64), part = int(power.exp % 64);
    const int pn = mn + power.n;
    std::memset(divided, 0, sizeof(Limb) * whole);
    limbs_multiply(divided + whole, power.m, power.n, mantissa_limbs, mn);
    divided[whole + pn] =
        part == 0 ? 0 : limbs_shift_left(divided + whole, divided + whole, pn, part);
    return limbs_trim(divided, whole + pn + 1);
}

// N = floor(M / 10^(8k)) for k > 0, exactly, into `divided`: its limbs (1 for N = 0), or
// BF_NO_ROOM when it would not fit.
static int scaled_down_limbs(const MpNumber* x, long k) {
    const MpHeader h = mp_read_header(x);
    // below 10^(8k) the integer is 0, however far
    if (16.0 * h.length < k * BITS_PER_UNIT) {
        divided[0] = 0;
        return 1;
    }
    if (h.length > 4 * (BF_LIMBS - 2)) return BF_NO_ROOM;
    bf_from_mantissa(&mantissa, x);
    const long power_bits = long(k * BITS_PER_UNIT) + 64;
    if (power_bits > 64L * (BF_LIMBS - 2)) return BF_NO_ROOM;
    if (bf_power_of_unit(&power, k, BF_LIMBS) != 0) return BF_NO_ROOM; // inexact
    // 10^(8k) = 5^(8k) 2^(8k) held exactly as power: the power's factor 2 is in its
    // exponent, so divide by the odd integer after the shift:
    // floor(floor(M / 2^8k) / P) = floor(M / (2^8k P))
    mantissa.exp -= power.exp;
    const int sn = bf_floor_limbs(scaled_x.m, BF_LIMBS, &mantissa);
    if (sn < power.n) {
        divided[0] = 0;
        return 1;
    }
    limbs_divide(quotient, rest, scaled_x.m, sn, power.m, power.n);
    const int qn = limbs_trim(quotient, sn - power.n + 1);
    std::memcpy(divided, quotient, sizeof(Limb) * qn);
    return qn;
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
    const long k = long(mp_exponent(x)) - 2L * u;
    const int nn = k >= 0 ? scaled_up_limbs(x, k) : scaled_down_limbs(x, -k);
    if (nn == BF_NO_ROOM) return false;
    int n = 1;
    if (nn == 1 && divided[0] == 0)
        root_limbs[0] = 0;
    else
        n = limbs_sqrt(root_limbs, divided, nn);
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
