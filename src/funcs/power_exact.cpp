// The exact side of the powers: integer powers formed exactly, and the test whether a
// truncation boundary is the true value of a power.
#include "funcs/power_exact.h"

#include "arith/limbs.h"
#include "funcs/bin_number.h"

// Bits of the exact integers formed here, below the room of the binary form (with a limb
// spare for the multiplications by powers of ten up to 10^7).
static constexpr long EXACT_BITS = 64L * (BF_LIMBS - 1);

// Remainder of the limb integer a (n limbs) by d.
static Limb limbs_remainder(const Limb* a, int n, Limb d) {
    Wide r = 0;
    for (int i = n - 1; i >= 0; --i)
        r = ((r << 64) | a[i]) % d;
    return Limb(r);
}

// a = a / d in place (an exact division here).
static void limbs_divide_small(Limb* a, int n, Limb d) {
    Wide r = 0;
    for (int i = n - 1; i >= 0; --i) {
        const Wide cur = (r << 64) | a[i];
        a[i] = Limb(cur / d);
        r = cur % d;
    }
}

// Strips the factors d of the integer a (n limbs, nonzero); returns how many. A one-limb
// integer (the everyday base) is stripped in plain 64-bit steps.
static long strip_factor(Limb* a, int* n, Limb d) {
    long k = 0;
    if (*n == 1) {
        for (; a[0] % d == 0; ++k)
            a[0] /= d;
        return k;
    }
    while (limbs_remainder(a, *n, d) == 0) {
        limbs_divide_small(a, *n, d);
        *n = limbs_trim(a, *n);
        ++k;
    }
    return k;
}

long integer_and_places(BinFloat* r, const MpNumber* x) {
    const MpHeader h = mp_read_header(x);
    int n = limbs_trim(r->m, limbs_from_words(r->m, mp_mantissa(x), h.length));
    // whole groups first: a result at a fine exponent may end in hundreds of zeros
    long places = 8L * h.exp + 8 * strip_factor(r->m, &n, 100000000);
    places += strip_factor(r->m, &n, 10);
    r->n = n;
    r->exp = 0;
    r->negative = false;
    return places;
}

// (1 + ca eps)(1 + cb eps)(1 + eps) <= 1 + (ca + cb + 2) eps while ca cb eps <= 1, which
// holds for the counts met here (below 2^40 against eps <= 2^-64).
std::uint64_t counted_product(BinFloat* r, const BinFloat* a, std::uint64_t ca, const BinFloat* b,
                              std::uint64_t cb, int prec) {
    const bool fits = a->n + b->n <= prec;
    bf_mul(r, a, b, prec);
    return (fits && ca == 0 && cb == 0) ? 0 : ca + cb + 2;
}

// Left to right over the bits of n: a square, then a product by a when the bit is set. With
// cb the count of a (c0, or c0 + 2 when a is cut to prec), the count after the partial
// exponent e is at most e cb + 2(e - 1): a square gives 2(e cb + 2(e - 1)) + 2, a product
// e cb + 2(e - 1) + cb + 2. So it ends below n (c0 + 4).
std::uint64_t raise_binary(BinFloat* r, const BinFloat* a, std::uint64_t n, std::uint64_t c0,
                           int prec) {
    bf_copy(r, a);
    r->negative = false;
    std::uint64_t c = c0;
    if (r->n > prec) {
        bf_cut(r, prec);
        c = c0 + 2;
    }
    BinFloat base;
    bf_copy(&base, r);
    const std::uint64_t cbase = c;
    for (int bit = 62 - __builtin_clzll(n | 1); bit >= 0; --bit) {
        c = counted_product(r, r, c, r, c, prec);
        if ((n >> bit) & 1) c = counted_product(r, r, c, &base, cbase, prec);
    }
    return c;
}

std::uint64_t power_of_ten(BinFloat* r, long k, int prec) {
    static constexpr std::uint64_t SMALL[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const long q = k >= 0 ? k / 8 : -((-k + 7) / 8);
    const int rest = int(k - 8 * q);
    std::uint64_t c = bf_power_of_ten(r, q, prec);
    if (rest == 0) return c;
    const bool fits = r->n < prec;
    bf_mul_u64(r, r, SMALL[rest], prec);
    return (fits && c == 0) ? 0 : c + 2;
}

// r = |a|^n exactly; false when it might not fit. One to any power is one (the power of a
// power of ten, whose integer is 1), however large n.
static bool exact_power(BinFloat* r, const BinFloat* a, std::uint64_t n) {
    if (bf_bits(a) == 1) n = 1;
    if (n > std::uint64_t(EXACT_BITS) || bf_bits(a) * long(n) > EXACT_BITS) return false;
    raise_binary(r, a, n, 0, BF_LIMBS);
    return true;
}

// With b = B * 10^sb and x = X * 10^sx (B and X not divisible by 10, so neither is any power
// of them): for num > 0, b^den == x^num exactly when B^den == X^num and sb den == sx num; for
// num < 0, b^den x^-num == 1 when B^den X^-num == 10^j with j = -(sb den + sx (-num)).
bool power_identity(const MpNumber* b, std::uint64_t den, const MpNumber* x, std::int64_t num) {
    if (mp_sign(b) == 0 || mp_sign(x) == 0) return false;
    BinFloat bm, xm, lhs, rhs;
    const long sb = integer_and_places(&bm, b);
    const long sx = integer_and_places(&xm, x);
    const std::uint64_t un = num < 0 ? std::uint64_t(-num) : std::uint64_t(num);
    if (!exact_power(&lhs, &bm, den) || !exact_power(&rhs, &xm, un)) return false;
    if (num > 0) return sb * long(den) == sx * num && bf_cmp(&lhs, &rhs) == 0;
    const long j = -(sb * long(den) + sx * long(un));
    if (j < 0 || bf_bits(&lhs) + bf_bits(&rhs) > EXACT_BITS) return false;
    bf_mul(&lhs, &lhs, &rhs, BF_LIMBS);
    // 10^j has more than 3.32 j bits: past the product's length, or the room, it differs
    if (3 * j > bf_bits(&lhs) || 10 * j > 3 * EXACT_BITS) return false;
    power_of_ten(&rhs, j, BF_LIMBS - 1);
    return bf_cmp(&lhs, &rhs) == 0;
}

BfOutcome truncate_held(MpNumber* dst, const BinFloat* y, BfError e, int p, int W) {
    const BfOutcome outcome = bf_truncate(dst, y, e, p, W - 1);
    if (outcome != BF_DONE || mp_length(dst) <= W) return outcome;
    return bf_truncate(dst, y, e, p, W - 2);
}
