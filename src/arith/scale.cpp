// Rescaling on limbs by the odd parts of the powers and a shift.
#include "arith/scale.h"

#include <cstring>

#include "arith/library.h"
#include "arith/odd_powers.h"

// Trimming leaves out leading zero limbs but keeps one limb for zero, which the functions reading
// v[n - 1] rely on.
void limb_value_from_words(LimbValue* a, const Word* w, int n) {
    a->n = limbs_trim(a->v, limbs_from_words(a->v, w, n));
}

int limb_value_words(const LimbValue* a) {
    return limbs_word_length(a->v, a->n);
}

void limb_value_to_words(const LimbValue* a, Word* w, int n) {
    limbs_to_words(w, n, a->v, a->n);
}

void limb_value_copy(LimbValue* dst, const LimbValue* src) {
    dst->n = src->n;
    std::memcpy(dst->v, src->v, sizeof(Limb) * src->n);
}

// a = a * b for b of nb limbs (b may be a's own limbs).
static void multiply_by_limbs(LimbValue* a, const Limb* b, int nb) {
    // The product is formed in scratch and copied back, because a is both operand and result; this
    // is also what allows b to be a's own limbs.
    Limb* product = mp_library.scratch.product;
    limbs_multiply(product, a->v, a->n, b, nb);
    a->n = limbs_trim(product, a->n + nb);
    std::memcpy(a->v, product, sizeof(Limb) * a->n);
}

void limb_value_multiply(LimbValue* a, const LimbValue* b) {
    multiply_by_limbs(a, b->v, b->n);
}

static void shift_left(LimbValue* a, int bits) {
    int limbs = bits / 64, b = bits % 64;
    // The bits leaving the top limb are saved first, as the loop may overwrite that limb. The loop
    // runs from the top down because limbs move upwards in place. Whole-limb shifts (b = 0) are
    // treated apart, since a shift by 64 is undefined in C++.
    Limb top = b ? a->v[a->n - 1] >> (64 - b) : 0;
    for (int i = a->n - 1; i >= 0; i--) {
        Limb lower = (b && i > 0) ? a->v[i - 1] >> (64 - b) : 0;
        a->v[i + limbs] = b ? (a->v[i] << b) | lower : a->v[i];
    }
    for (int i = 0; i < limbs; i++)
        a->v[i] = 0;
    a->n += limbs;
    if (top) a->v[a->n++] = top;
}

// Whether a >> bits drops any bit, and the highest bit it drops.
static void dropped_bits(const LimbValue* a, int bits, bool* dropped, bool* half) {
    int limbs = bits / 64, b = bits % 64;
    *dropped = false;
    *half = false;
    if (bits == 0) return;
    // The highest dropped bit is bit bits - 1; beyond the value's limbs it counts as 0. It is
    // included in dropped as well.
    int hb = bits - 1;
    *half = hb / 64 < a->n && ((a->v[hb / 64] >> (hb % 64)) & 1);
    for (int i = 0; i < limbs && i < a->n; i++)
        *dropped = *dropped || a->v[i];
    if (b && limbs < a->n) *dropped = *dropped || (a->v[limbs] << (64 - b));
}

// Limbs of a >> bits, at least 1.
static int limbs_after_shift(const LimbValue* a, int bits) {
    const long top = limbs_bit_length(a->v, a->n);
    return top > bits ? static_cast<int>((top - bits + 63) / 64) : 1;
}

// Runs from the lowest limb up, so that each limb is read before it is overwritten. A shift past
// all limbs leaves a single zero limb.
static void shift_right(LimbValue* a, int bits) {
    int limbs = bits / 64, b = bits % 64;
    if (bits == 0) return;
    if (limbs >= a->n) {
        a->n = 1;
        a->v[0] = 0;
        return;
    }
    int n = a->n - limbs;
    for (int i = 0; i < n; i++) {
        Limb hi = (b && i + limbs + 1 < a->n) ? a->v[i + limbs + 1] << (64 - b) : 0;
        a->v[i] = b ? (a->v[i + limbs] >> b) | hi : a->v[i + limbs];
    }
    a->n = limbs_trim(a->v, n);
}

// The widest distance of two exponents, and one more.
static bool valid_units(int k) {
    return k >= 1 && k <= 2 * MP_EXP_MAX + 1;
}

bool limbs_scale_up(LimbValue* a, int k) {
    if (k >= 1 && k <= ONE_LIMB_UNITS) { // the whole power in place
        if (a->n + 2 > LIMB_VALUE_LIMBS) return false;
        Limb carry = limbs_mul_add_small(a->v, a->n, mp_library.odd_powers.one_limb[k], 0);
        if (carry) a->v[a->n++] = carry;
        return true;
    }
    const OddPower* f = valid_units(k) ? odd_power(k) : nullptr;
    if (!f || a->n + f->n + 8 * k / 64 + 1 > LIMB_VALUE_LIMBS) return false;
    multiply_by_limbs(a, f->limbs, f->n);
    if (a->n > 1 || a->v[0]) shift_left(a, 8 * k);
    return true;
}

// Sign of 2r - d for limb values of nd limbs.
static int compare_doubled(const Limb* r, const Limb* d, int nd) {
    Limb carry = 0, twice[LIMBS_MAX + 1];
    for (int i = 0; i < nd; i++) {
        twice[i] = (r[i] << 1) | carry;
        carry = r[i] >> 63;
    }
    // A bit carried out of the top makes 2r longer than d, hence greater.
    if (carry) return 1;
    for (int i = nd - 1; i >= 0; i--) {
        if (twice[i] != d[i]) return twice[i] > d[i] ? 1 : -1;
    }
    return 0;
}

// Whether 2r + 1 = d. Doubling leaves the lowest bit clear, so setting it adds one without a
// carry.
static bool doubled_is_one_less(const Limb* r, const Limb* d, int nd) {
    Limb carry = 0;
    for (int i = 0; i < nd; i++) {
        Limb twice = (r[i] << 1) | carry;
        carry = r[i] >> 63;
        if ((i == 0 ? (twice | 1) : twice) != d[i]) return false;
    }
    return carry == 0;
}

void limb_value_add_one(LimbValue* a) {
    for (int i = 0; i < a->n; i++) {
        if (++a->v[i] != 0) return;
    }
    a->v[a->n++] = 1;
}

static int limb_value_bits(const LimbValue* a) {
    int n = limbs_trim(a->v, a->n);
    Limb top = a->v[n - 1];
    return top ? 64 * n - __builtin_clzll(top) : 0;
}

// A value below half the power, a < 2^(bits - 2) <= 10^(8k) / 2: the quotient is 0, or 1 when
// rounding up a nonzero value. Saves building a power longer than the value.
static bool rounds_below_power(LimbValue* a, int k, int round_mode) {
    // At k = 64 the power has 1701 bits, so values of up to 1699 bits are settled here.
    if (limb_value_bits(a) + 1 >= mp_power_bits(k)) return false;
    bool up = round_mode == ROUND_UP && (a->n > 1 || a->v[0]);
    a->n = 1;
    a->v[0] = up ? 1 : 0;
    return true;
}

// a = a / 10^(8k) for a power of one limb: the quotient by that limb, rounded by its remainder.
static void scale_down_by_one_limb(LimbValue* a, int k, int round_mode) {
    const LimbDivisor* d = &mp_library.odd_powers.one_limb_divisor[k];
    Limb* q = mp_library.scratch.scaled_quotient;
    Limb r;
    limbs_divide_prepared(q, &r, a->v, a->n, d);
    bool up = round_mode == ROUND_UP
                  ? r != 0
                  : round_mode == ROUND_HALF_UP && 2 * r >= mp_library.odd_powers.one_limb[k];
    a->n = limbs_trim(q, a->n);
    std::memcpy(a->v, q, sizeof(Limb) * a->n);
    if (up) limb_value_add_one(a);
}

bool limbs_scale_down(LimbValue* a, int k, int round_mode) {
    if (!valid_units(k)) return false;
    if (k > MP_POWER_TABLE_UNITS && rounds_below_power(a, k, round_mode)) return true;
    if (k <= ONE_LIMB_UNITS) {
        if (a->n > LIMBS_MAX) return false;
        scale_down_by_one_limb(a, k, round_mode);
        return true;
    }
    const OddPower* f = odd_power(k);
    if (!f || a->n - 8 * k / 64 > LIMBS_MAX) return false;
    bool dropped, half;
    dropped_bits(a, 8 * k, &dropped, &half);
    Limb* q = mp_library.scratch.scaled_quotient;
    Limb* r = mp_library.scratch.scaled_remainder;
    int nq;
    if (limbs_after_shift(a, 8 * k) < f->n) {
        shift_right(a, 8 * k);
        std::memset(r, 0, sizeof(Limb) * f->n);
        std::memcpy(r, a->v, sizeof(Limb) * a->n);
        q[0] = 0;
        nq = 1;
    } else {
        nq = limbs_divide_prepared_dropping(q, r, a->v, limbs_trim(a->v, a->n), 8 * k, &f->divisor);
    }
    // The whole dropped part is r * 2^(8k) + (the bits shifted out).
    bool up = false;
    if (round_mode == ROUND_UP) {
        up = dropped || limbs_trim(r, f->n) > 1 || r[0];
    } else if (round_mode == ROUND_HALF_UP) {
        int c = compare_doubled(r, f->limbs, f->n);
        up = c >= 0 || (half && doubled_is_one_less(r, f->limbs, f->n));
    }
    a->n = limbs_trim(q, nq);
    std::memcpy(a->v, q, sizeof(Limb) * a->n);
    if (up) limb_value_add_one(a);
    return true;
}

// Mirrors the limits of limbs_scale_up and limbs_scale_down with lengths rounded up, so it must
// change with them. Downwards, a mantissa surely shorter than the power passes for any valid k, as
// rounds_below_power or the table handles it.
bool rescale_reachable(int k, bool upward, int words) {
    if (!valid_units(k)) return false;
    int bits = mp_power_bits(k);
    if (upward) return k <= ODD_POWER_UNITS_MAX && (16 * words + bits) / 64 + 4 <= LIMB_VALUE_LIMBS;
    return 16 * words + 1 < bits ||
           (k <= ODD_POWER_UNITS_MAX && words / 4 + 2 - 8 * k / 64 <= LIMBS_MAX);
}

int quotient_words(int n, int m, const LimbValue* q) {
    return kept_quotient_words(n, m, limb_value_words(q));
}

int kept_quotient_words(int n, int m, int words) {
    if (n < m) return words > 1 ? words : 1;
    int q_len = n - m + 1;
    bool top_zero = words < q_len;
    if (q_len > 1 && top_zero) q_len--;
    return words > q_len ? words : q_len;
}

int power_word_length(int k) {
    return (mp_power_bits(k) + 15) / 16;
}
