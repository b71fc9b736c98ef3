#include "arith/scale.h"

#include <cstring>

#include "arith/library.h"

static constexpr int ODD_LIMBS_MAX = 19; // 5^504 has 1171 bits
static Limb odd_power[MP_POWER_TABLE_UNITS + 1][ODD_LIMBS_MAX];
static int odd_length[MP_POWER_TABLE_UNITS + 1];
// The odd parts made ready for division, once.
static Limb odd_normalised[MP_POWER_TABLE_UNITS + 1][ODD_LIMBS_MAX];
static LimbDivisor odd_divisor[MP_POWER_TABLE_UNITS + 1];

void build_odd_powers()
{
    Limb v[ODD_LIMBS_MAX] = {1};
    int n = 1;
    for (int k = 1; k <= MP_POWER_TABLE_UNITS; k++) {
        Limb carry = limbs_mul_add_small(v, n, 390625, 0); // 5^8
        if (carry) v[n++] = carry;
        std::memcpy(odd_power[k], v, sizeof(Limb) * n);
        odd_length[k] = n;
        limbs_prepare_divisor(&odd_divisor[k], odd_normalised[k], v, n);
    }
}

void limb_value_from_words(LimbValue* a, const Word* w, int n)
{
    a->n = limbs_trim(a->v, limbs_from_words(a->v, w, n));
}

int limb_value_words(const LimbValue* a)
{
    return limbs_word_length(a->v, a->n);
}

void limb_value_to_words(const LimbValue* a, Word* w, int n)
{
    limbs_to_words(w, n, a->v, a->n);
}

void limb_value_copy(LimbValue* dst, const LimbValue* src)
{
    dst->n = src->n;
    std::memcpy(dst->v, src->v, sizeof(Limb) * src->n);
}

void limb_value_multiply(LimbValue* a, const LimbValue* b)
{
    static Limb product[2 * LIMBS_MAX + 2];
    limbs_multiply(product, a->v, a->n, b->v, b->n);
    a->n = limbs_trim(product, a->n + b->n);
    std::memcpy(a->v, product, sizeof(Limb) * a->n);
}

// The factor 10^(8k) as an odd part and a shift: 5^(8k) and 8k from the table, or, beyond
// it, the cached power itself with no shift.
struct PowerFactor {
    const Limb* odd;
    int n;
    int shift;
    LimbDivisor divisor;
    Limb packed[LIMBS_MAX];
    Limb normalised[LIMBS_MAX];
};

static bool power_factor(int k, PowerFactor* f)
{
    if (k >= 1 && k <= MP_POWER_TABLE_UNITS) {
        f->odd = odd_power[k];
        f->n = odd_length[k];
        f->shift = 8 * k;
        f->divisor = odd_divisor[k];
        return true;
    }
    const Word* p;
    int plen = mp_power(k, &p);
    if (plen < 0) return false;
    f->n = limbs_trim(f->packed, limbs_from_words(f->packed, p, plen));
    f->odd = f->packed;
    f->shift = 0;
    limbs_prepare_divisor(&f->divisor, f->normalised, f->packed, f->n);
    return true;
}

static void shift_left(LimbValue* a, int bits)
{
    int limbs = bits / 64, b = bits % 64;
    Limb top = b ? a->v[a->n - 1] >> (64 - b) : 0;
    for (int i = a->n - 1; i >= 0; i--) {
        Limb lower = (b && i > 0) ? a->v[i - 1] >> (64 - b) : 0;
        a->v[i + limbs] = b ? (a->v[i] << b) | lower : a->v[i];
    }
    for (int i = 0; i < limbs; i++) a->v[i] = 0;
    a->n += limbs;
    if (top) a->v[a->n++] = top;
}

// Shifts right by `bits`, reporting whether any bit dropped and the highest bit dropped.
static void shift_right(LimbValue* a, int bits, bool* dropped, bool* half)
{
    int limbs = bits / 64, b = bits % 64;
    *dropped = false;
    *half = false;
    if (bits == 0) return;
    int hb = bits - 1;
    *half = hb / 64 < a->n && ((a->v[hb / 64] >> (hb % 64)) & 1);
    for (int i = 0; i < limbs && i < a->n; i++) *dropped = *dropped || a->v[i];
    if (b && limbs < a->n) *dropped = *dropped || (a->v[limbs] << (64 - b));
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

bool limbs_scale_up(LimbValue* a, int k)
{
    static PowerFactor f;
    if (!power_factor(k, &f)) return false;
    static LimbValue odd;
    odd.n = f.n;
    std::memcpy(odd.v, f.odd, sizeof(Limb) * f.n);
    limb_value_multiply(a, &odd);
    if (f.shift && (a->n > 1 || a->v[0])) shift_left(a, f.shift);
    return true;
}

// Sign of 2r - d for limb values of nd limbs.
static int compare_doubled(const Limb* r, const Limb* d, int nd)
{
    Limb carry = 0, twice[LIMBS_MAX + 1];
    for (int i = 0; i < nd; i++) {
        twice[i] = (r[i] << 1) | carry;
        carry = r[i] >> 63;
    }
    if (carry) return 1;
    for (int i = nd - 1; i >= 0; i--) {
        if (twice[i] != d[i]) return twice[i] > d[i] ? 1 : -1;
    }
    return 0;
}

static bool doubled_is_one_less(const Limb* r, const Limb* d, int nd)
{
    Limb carry = 0;
    for (int i = 0; i < nd; i++) {
        Limb twice = (r[i] << 1) | carry;
        carry = r[i] >> 63;
        if ((i == 0 ? (twice | 1) : twice) != d[i]) return false;
    }
    return carry == 0;
}

void limb_value_add_one(LimbValue* a)
{
    for (int i = 0; i < a->n; i++) {
        if (++a->v[i] != 0) return;
    }
    a->v[a->n++] = 1;
}

bool limbs_scale_down(LimbValue* a, int k, int round_mode)
{
    static PowerFactor f;
    if (!power_factor(k, &f)) return false;
    bool dropped, half;
    shift_right(a, f.shift, &dropped, &half);
    static Limb q[2 * LIMBS_MAX + 2], r[LIMBS_MAX + 1];
    int nq;
    if (a->n < f.n) {
        std::memset(r, 0, sizeof(Limb) * f.n);
        std::memcpy(r, a->v, sizeof(Limb) * a->n);
        q[0] = 0;
        nq = 1;
    } else {
        limbs_divide_prepared(q, r, a->v, a->n, &f.divisor);
        nq = a->n - f.n + 1;
    }
    // The whole dropped part is r * 2^shift + (the bits shifted out).
    bool up = false;
    if (round_mode == ROUND_UP) {
        up = dropped || limbs_trim(r, f.n) > 1 || r[0];
    } else if (round_mode == ROUND_HALF_UP) {
        int c = compare_doubled(r, f.odd, f.n);
        up = c >= 0 || (half && doubled_is_one_less(r, f.odd, f.n));
    }
    a->n = limbs_trim(q, nq);
    std::memcpy(a->v, q, sizeof(Limb) * a->n);
    if (up) limb_value_add_one(a);
    return true;
}

int quotient_words(int n, int m, const LimbValue* q)
{
    int words = limb_value_words(q);
    if (n < m) return words > 1 ? words : 1;
    int q_len = n - m + 1;
    bool top_zero = words < q_len;
    if (q_len > 1 && top_zero) q_len--;
    return words > q_len ? words : q_len;
}
