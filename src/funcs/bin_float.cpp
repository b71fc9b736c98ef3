// The binary floating form's arithmetic: exact limb operations, then one cut to the precision.
#include "funcs/bin_float.h"

#include <cassert>
#include <cstring>

#include "funcs/estimates.h"

// Room of an exact intermediate: a product of two full values, or a sum aligned over both.
constexpr int WIDE_LIMBS = 2 * BF_LIMBS + 2;

struct WideValue {
    Limb m[WIDE_LIMBS];
    int n;
    long exp;
    bool negative;
};

static WideValue wide_a, wide_b;
static Limb quotient[WIDE_LIMBS], remainder[WIDE_LIMBS];

// Writes the wide value, cut to prec limbs, into r (the cut drops whole low limbs).
static void store_cut(BinFloat* r, const Limb* m, int n, long exp, bool negative, int prec) {
    n = limbs_trim(m, n);
    if (n == 1 && m[0] == 0) {
        bf_set_zero(r);
        return;
    }
    const int drop = n > prec ? n - prec : 0;
    std::memmove(r->m, m + drop, sizeof(Limb) * (n - drop));
    r->n = n - drop;
    r->exp = exp + 64L * drop;
    r->negative = negative;
}

void bf_set_zero(BinFloat* r) {
    r->n = 0;
    r->exp = 0;
    r->negative = false;
}

void bf_set_u64(BinFloat* r, std::uint64_t v) {
    bf_set_zero(r);
    if (v == 0) return;
    r->m[0] = v;
    r->n = 1;
}

void bf_set_i64(BinFloat* r, std::int64_t v) {
    bf_set_u64(r, v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v));
    r->negative = v < 0;
}

void bf_copy(BinFloat* r, const BinFloat* a) {
    if (r == a) return;
    std::memcpy(r->m, a->m, sizeof(Limb) * a->n);
    r->n = a->n;
    r->exp = a->exp;
    r->negative = a->negative;
}

void bf_cut(BinFloat* r, int prec) {
    if (r->n > prec) store_cut(r, r->m, r->n, r->exp, r->negative, prec);
}

void bf_frexp(const BinFloat* a, double* mantissa, long* e2) {
    if (a->n == 0) {
        *mantissa = 0;
        *e2 = 0;
        return;
    }
    const int t = limb_bit_length(a->m[a->n - 1]);
    // the top 64 bits, then scaled below 1
    Limb top = a->m[a->n - 1] << (64 - t);
    if (t < 64 && a->n > 1) top |= a->m[a->n - 2] >> t;
    *mantissa = double(top >> 11) / 9007199254740992.0; // 2^53
    *e2 = bf_bits(a);
}

double bf_to_double(const BinFloat* a) {
    if (a->n == 0) return 0;
    double mantissa = 0;
    long e2 = 0;
    bf_frexp(a, &mantissa, &e2);
    const double magnitude = times_2exp(mantissa, e2 < 40 ? e2 : 40);
    return a->negative ? -magnitude : magnitude;
}

// The t-th 64 bits of a's mantissa from its top bit down (zeros past its lowest bit).
static Limb chunk_from_top(const BinFloat* a, int t) {
    const int shift = 64 - limb_bit_length(a->m[a->n - 1]);
    const int i = a->n - 1 - t;
    const Limb high = i >= 0 ? a->m[i] << shift : 0;
    const Limb low = shift && i >= 1 ? a->m[i - 1] >> (64 - shift) : 0;
    return high | low;
}

int bf_cmp_abs(const BinFloat* a, const BinFloat* b) {
    if (a->n == 0 || b->n == 0) return (a->n != 0) - (b->n != 0);
    const long ba = bf_bits(a), bb = bf_bits(b);
    if (ba != bb) return ba > bb ? 1 : -1;
    // same top bit: the mantissas compared from their tops, the shorter one padded
    const int chunks = (a->n > b->n ? a->n : b->n);
    for (int t = 0; t < chunks; ++t) {
        const Limb va = chunk_from_top(a, t), vb = chunk_from_top(b, t);
        if (va != vb) return va > vb ? 1 : -1;
    }
    return 0;
}

int bf_cmp(const BinFloat* a, const BinFloat* b) {
    const int sa = a->n == 0 ? 0 : a->negative ? -1 : 1;
    const int sb = b->n == 0 ? 0 : b->negative ? -1 : 1;
    if (sa != sb) return sa > sb ? 1 : -1;
    return sa * bf_cmp_abs(a, b);
}

void bf_mul(BinFloat* r, const BinFloat* a, const BinFloat* b, int prec) {
    assert(prec >= 1 && prec <= BF_LIMBS);
    if (a->n == 0 || b->n == 0) {
        bf_set_zero(r);
        return;
    }
    limbs_multiply(wide_a.m, a->m, a->n, b->m, b->n);
    store_cut(r, wide_a.m, a->n + b->n, a->exp + b->exp, a->negative != b->negative, prec);
}

// dst (n limbs) = m shifted left by `shift` bits (shift >= 0); bits past the top are lost
// (the caller sizes dst).
static void place_shifted(Limb* dst, int n, const Limb* m, int mn, long shift) {
    const long whole = shift / 64;
    const int part = int(shift % 64);
    const long low = whole < n ? whole : n;
    std::memset(dst, 0, sizeof(Limb) * low);
    if (whole >= n) return;
    int count = mn < n - whole ? mn : int(n - whole); // limbs of m that land
    Limb* d = dst + whole;
    if (part == 0) {
        std::memcpy(d, m, sizeof(Limb) * count);
    } else {
        const Limb out = limbs_shift_left(d, m, count, part);
        if (whole + count < n) d[count++] = out;
    }
    std::memset(d + count, 0, sizeof(Limb) * (n - whole - count));
}

// m >> shift into dst (n limbs, shift >= 0), the low bits dropped.
static void place_shifted_down(Limb* dst, int n, const Limb* m, int mn, long shift) {
    const long whole = shift / 64;
    const int part = int(shift % 64);
    long count = mn - whole; // limbs of m that keep bits
    if (count < 0) count = 0;
    if (count > n) count = n;
    const Limb* src = m + whole;
    if (count > 0 && part == 0) {
        std::memcpy(dst, src, sizeof(Limb) * count);
    } else if (count > 0) {
        limbs_shift_right(dst, src, int(count), part);
        if (whole + count < mn) dst[count - 1] |= src[count] << (64 - part);
    }
    std::memset(dst + count, 0, sizeof(Limb) * (n - count));
}

void bf_place(Limb* dst, int n, const BinFloat* a, long base) {
    if (a->exp >= base)
        place_shifted(dst, n, a->m, a->n, a->exp - base);
    else
        place_shifted_down(dst, n, a->m, a->n, base - a->exp);
}

// r = a + (negate_b ? -b : b). Both are placed exactly in a window from the lower exponent;
// when they lie apart the window starts three limbs below the precision of the result,
// and only bits of the smaller one far below eps go.
static void add_signed(BinFloat* r, const BinFloat* a, const BinFloat* b, bool negate_b, int prec) {
    assert(prec >= 1 && prec <= BF_LIMBS);
    if (b->n == 0) {
        bf_copy(r, a);
        bf_cut(r, prec);
        return;
    }
    const bool b_negative = b->negative != negate_b;
    if (a->n == 0) {
        bf_copy(r, b);
        r->negative = b_negative;
        bf_cut(r, prec);
        return;
    }
    const long bits_a = bf_bits(a), bits_b = bf_bits(b);
    const long top = (bits_a > bits_b ? bits_a : bits_b) + 1;
    long base = a->exp < b->exp ? a->exp : b->exp;
    // apart by more than two bits the sum keeps the larger's top within two bits, so bits
    // of the smaller far below its precision only carry: they are dropped at three limbs
    // below it (2^-180 of eps)
    const long apart = bits_a > bits_b ? bits_a - bits_b : bits_b - bits_a;
    const long needed = apart > 2 ? 64L * (prec + 3) : 64L * (WIDE_LIMBS - 1);
    if (top - base > needed) base = top - needed;
    const int n = int((top - base + 63) / 64);
    bf_place(wide_a.m, n, a, base);
    bf_place(wide_b.m, n, b, base);
    bool negative = a->negative;
    if (a->negative == b_negative) {
        limbs_add_n(wide_a.m, wide_b.m, n);
    } else if (limbs_compare(wide_a.m, wide_b.m, n) >= 0) {
        limbs_sub_n(wide_a.m, wide_b.m, n);
    } else {
        limbs_sub_n(wide_b.m, wide_a.m, n);
        std::memcpy(wide_a.m, wide_b.m, sizeof(Limb) * n);
        negative = b_negative;
    }
    store_cut(r, wide_a.m, n, base, negative, prec);
}

void bf_add(BinFloat* r, const BinFloat* a, const BinFloat* b, int prec) {
    add_signed(r, a, b, false, prec);
}

void bf_sub(BinFloat* r, const BinFloat* a, const BinFloat* b, int prec) {
    add_signed(r, a, b, true, prec);
}

void bf_div(BinFloat* r, const BinFloat* a, const BinFloat* b, int prec) {
    assert(prec >= 1 && prec <= BF_LIMBS && b->n > 0);
    if (a->n == 0) {
        bf_set_zero(r);
        return;
    }
    // the dividend stretched so that the quotient has prec + 1 limbs: floor of the true
    // quotient at its lowest bit, so the cut to prec that follows truncates once
    const int na = b->n + prec + 1;
    const int up = na - a->n; // limbs the dividend moves up (may be negative: its low limbs go)
    if (up >= 0) {
        std::memset(wide_a.m, 0, sizeof(Limb) * up);
        std::memcpy(wide_a.m + up, a->m, sizeof(Limb) * a->n);
    } else {
        std::memcpy(wide_a.m, a->m - up, sizeof(Limb) * na);
    }
    limbs_divide(quotient, remainder, wide_a.m, na, b->m, b->n);
    store_cut(r, quotient, na - b->n + 1, a->exp - 64L * up - b->exp, a->negative != b->negative,
              prec);
}

void bf_mul_u64(BinFloat* r, const BinFloat* a, std::uint64_t v, int prec) {
    if (a->n == 0 || v == 0) {
        bf_set_zero(r);
        return;
    }
    std::memcpy(wide_a.m, a->m, sizeof(Limb) * a->n);
    const Limb carry = limbs_mul_add_small(wide_a.m, a->n, v, 0);
    wide_a.m[a->n] = carry;
    store_cut(r, wide_a.m, a->n + 1, a->exp, a->negative, prec);
}

void bf_div_limb(BinFloat* r, const BinFloat* a, const LimbDivisor* d, int prec) {
    assert(prec >= 1 && prec <= BF_LIMBS && d->n == 1);
    if (a->n == 0) {
        bf_set_zero(r);
        return;
    }
    // the dividend's top limbs only, moved up to `target` limbs so that the quotient has prec:
    // floor(floor(a / 2^j) / v) = floor(a / (v 2^j)), so the low limbs dropped first are the
    // cut that follows
    const bool top_smaller = a->m[a->n - 1] < (d->limbs[0] >> d->shift); // quotient's top: 0
    const int target = prec + (top_smaller ? 1 : 0);
    const int take = a->n < target ? a->n : target;
    const int up = target - take;
    std::memset(wide_a.m, 0, sizeof(Limb) * up);
    std::memcpy(wide_a.m + up, a->m + (a->n - take), sizeof(Limb) * take);
    limbs_divide_by_limb(wide_a.m, wide_a.m, target, d);
    store_cut(r, wide_a.m, target, a->exp + 64L * (a->n - take - up), a->negative, prec);
}

// The small divisors of the series (terms' indices, their products), each prepared the first
// time it is met and kept: its reciprocal is not computed again.
constexpr std::uint64_t KEPT_DIVISORS = 4096;
struct KeptDivisor {
    Limb normalised;
    LimbDivisor divisor; // divisor.limbs: normalised; unset while inverse is 0
};
static KeptDivisor kept_divisors[KEPT_DIVISORS];

static const LimbDivisor* prepared_divisor(std::uint64_t v, KeptDivisor* scratch) {
    KeptDivisor* d = v < KEPT_DIVISORS ? &kept_divisors[v] : scratch;
    // a prepared reciprocal is never 0: it is that of a limb with its top bit set
    if (d->divisor.inverse == 0 || d == scratch)
        limbs_prepare_divisor(&d->divisor, &d->normalised, &v, 1);
    return &d->divisor;
}

void bf_div_u64(BinFloat* r, const BinFloat* a, std::uint64_t v, int prec) {
    assert(v != 0);
    KeptDivisor scratch;
    bf_div_limb(r, a, prepared_divisor(v, &scratch), prec);
}

void bf_mul_2exp(BinFloat* r, const BinFloat* a, long k) {
    bf_copy(r, a);
    if (r->n != 0) r->exp += k;
}

void bf_neg(BinFloat* r) {
    if (r->n != 0) r->negative = !r->negative;
}

void bf_sqrt(BinFloat* r, const BinFloat* a, int prec) {
    assert(prec >= 1 && prec <= BF_LIMBS && (a->n == 0 || !a->negative));
    if (a->n == 0) {
        bf_set_zero(r);
        return;
    }
    // N = floor(a / 2^(2f)) with 2 prec + 1 limbs or more, so the root has prec limbs
    // and floor(sqrt(N)) = floor(sqrt(a) / 2^f)
    const long want = 64L * (2 * prec + 1);
    const long over = bf_bits(a) - want;
    const long f = over >= 0 ? over / 2 : -((1 - over) / 2); // floor(over / 2)
    const int n = int((bf_bits(a) - 2 * f + 63) / 64);
    bf_place(wide_a.m, n, a, 2 * f);
    static Limb root[BF_LIMBS + 2];
    const int rn = limbs_sqrt(root, wide_a.m, limbs_trim(wide_a.m, n));
    store_cut(r, root, rn, f, false, prec);
}

std::int64_t bf_trunc_to_i64(const BinFloat* a) {
    if (a->n == 0 || bf_bits(a) <= 0) return 0;
    const std::int64_t limit = std::int64_t(1) << 62;
    if (bf_bits(a) > 62) return a->negative ? -limit : limit;
    Limb v = 0;
    bf_place(&v, 1, a, 0); // bits <= 62, so one limb
    return a->negative ? -std::int64_t(v) : std::int64_t(v);
}
