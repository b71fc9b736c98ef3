// The exact side of the powers: integer powers formed exactly, and the test whether a
// truncation boundary is the true value of a power.
#include "funcs/power_exact.h"

#include <cstring>

#include "arith/limbs.h"
#include "funcs/bin_number.h"

// Bits of the exact integers formed here, below the room of the binary form (with a limb
// spare for the multiplications by powers of ten up to 10^7).
static constexpr long EXACT_BITS = 64L * (BF_LIMBS - 1);

// Trailing zero bits of the integer a (n limbs, nonzero).
static long trailing_zero_bits(const Limb* a, int n) {
    int i = 0;
    while (i < n - 1 && a[i] == 0)
        ++i;
    return 64L * i + __builtin_ctzll(a[i]);
}

// q = a / 10^(8g) when 10^(8g) divides the integer a (g >= 1, a's trailing zero bits at
// least 8g); false otherwise, q untouched. The factor 2^(8g) is a shift, 5^(8g) one division.
static bool divide_by_groups(BinFloat* q, const BinFloat* a, long g) {
    static BinFloat five;
    static Limb shifted[BF_LIMBS + 2], quotient[BF_LIMBS + 2], rest[BF_LIMBS + 2];
    if (bf_power_of_unit(&five, g, BF_LIMBS) != 0) return false; // past the room: above a
    const int sn = int((bf_bits(a) - 8 * g + 63) / 64);
    if (sn < five.n) return false;
    bf_place(shifted, sn, a, 8 * g);
    limbs_divide(quotient, rest, shifted, sn, five.m, five.n);
    if (limbs_trim(rest, five.n) != 1 || rest[0] != 0) return false;
    q->n = limbs_trim(quotient, sn - five.n + 1);
    std::memcpy(q->m, quotient, sizeof(Limb) * q->n);
    q->exp = 0;
    q->negative = false;
    return true;
}

// Strips the whole groups 10^8 that divide the integer r; returns how many. As 10^8 =
// 2^8 5^8 there are at most r's trailing zero bits / 8 of them, and 10^(8g) <= r: the largest
// count up to that bound that divides, by bisection from the bound itself, so that a value
// stored at a fine exponent, which ends in all of them, takes one division.
static long strip_groups(BinFloat* r) {
    static BinFloat quotient;
    long high = trailing_zero_bits(r->m, r->n) / 8;
    const long most = bf_bits(r) / 26; // 10^8 > 2^26
    if (high > most) high = most;
    long low = 0; // 10^(8 low) divides r; the last quotient found is by it
    for (long g = high; low < high; g = (low + high + 1) / 2) {
        if (divide_by_groups(&quotient, r, g))
            low = g;
        else
            high = g - 1;
    }
    if (low > 0) bf_copy(r, &quotient);
    return low;
}

// At most seven factors 10 are left once the whole groups are stripped.
static constexpr int TENS_BELOW_A_GROUP = 7;

const LimbDivisor* five_to(int j) {
    static LimbDivisor divisors[FIVES_IN_A_LIMB + 1];
    static Limb powers[FIVES_IN_A_LIMB + 1], normalised[FIVES_IN_A_LIMB + 1];
    if (divisors[j].inverse == 0) { // a prepared reciprocal is never 0
        powers[j] = 1;
        for (int i = 0; i < j; ++i)
            powers[j] *= 5;
        limbs_prepare_divisor(&divisors[j], &normalised[j], &powers[j], 1);
    }
    return &divisors[j];
}

// Strips the factors 10 of the integer r, at most seven after the whole groups are gone;
// returns how many. They are at most its trailing zero bits, and as many as its factors 5
// up to that: one division by 5^k tells them, as r = rest modulo 5^k gives r's factors 5
// below k by the remainder's; one more divides them out, and the factors 2 go by a shift.
static long strip_tens(BinFloat* r) {
    static Limb quotient[BF_LIMBS + 2];
    const long zeros = trailing_zero_bits(r->m, r->n);
    const int k = zeros < TENS_BELOW_A_GROUP ? int(zeros) : TENS_BELOW_A_GROUP;
    if (k == 0) return 0;
    Limb rest = limbs_divide_by_limb(quotient, r->m, r->n, five_to(k));
    int tens = k;
    if (rest != 0) {
        for (tens = 0; rest % 5 == 0; rest /= 5)
            ++tens;
        if (tens == 0) return 0;
        (void)limbs_divide_by_limb(quotient, r->m, r->n, five_to(tens));
    }
    r->n = limbs_trim(quotient, r->n);
    std::memcpy(r->m, quotient, sizeof(Limb) * r->n);
    bf_place(quotient, r->n, r, tens);
    r->n = limbs_trim(quotient, r->n);
    std::memcpy(r->m, quotient, sizeof(Limb) * r->n);
    return tens;
}

long integer_and_places(BinFloat* r, const MpNumber* x) {
    bf_from_mantissa(r, x);
    r->negative = false;
    // whole groups first: a result at a fine exponent may end in hundreds of zeros
    const long groups = strip_groups(r);
    return 8L * (mp_exponent(x) + groups) + strip_tens(r);
}

// (1 + ca eps)(1 + cb eps)(1 + eps) <= 1 + (ca + cb + 2) eps while ca cb eps <= 1, which
// holds for the counts met here (below 2^40 against eps <= 2^-64).
EpsUnits counted_product(BinFloat* r, const BinFloat* a, std::uint64_t ca, const BinFloat* b,
                         std::uint64_t cb, int prec) {
    const bool fits = a->n + b->n <= prec;
    bf_mul(r, a, b, prec);
    return (fits && ca == 0 && cb == 0) ? 0 : ca + cb + 2;
}

// Left to right over the bits of n: a square, then a product by a when the bit is set. With
// cb the count of a (c0, or c0 + 2 when a is cut to prec), the count after the partial
// exponent e is at most e cb + 2(e - 1): a square gives 2(e cb + 2(e - 1)) + 2, a product
// e cb + 2(e - 1) + cb + 2. So it ends below n (c0 + 4).
EpsUnits raise_binary(BinFloat* r, const BinFloat* a, std::uint64_t n, std::uint64_t c0, int prec) {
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

EpsUnits power_of_ten_places(BinFloat* r, long k, int prec) {
    static constexpr std::uint64_t SMALL[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const long q = k >= 0 ? k / 8 : -((-k + 7) / 8);
    const int rest = int(k - 8 * q);
    std::uint64_t c = bf_power_of_unit(r, q, prec);
    if (rest == 0) return c;
    const bool fits = r->n < prec;
    bf_mul_u64(r, r, SMALL[rest], prec);
    return (fits && c == 0) ? 0 : c + 2;
}

void exact_integer_power(BinFloat* r, const BinFloat* a, std::uint64_t n) {
    static Limb square[BF_LIMBS + 2];
    int rn = a->n;
    std::memcpy(r->m, a->m, sizeof(Limb) * rn);
    int bit = 62 - __builtin_clzll(n | 1);
    // the first steps in one limb while they fit it
    for (Limb next = 0; bit >= 0 && rn == 1; --bit) {
        if (__builtin_mul_overflow(r->m[0], r->m[0], &next)) break;
        if (((n >> bit) & 1) && __builtin_mul_overflow(next, a->m[0], &next)) break;
        r->m[0] = next;
    }
    for (; bit >= 0; --bit) {
        limbs_multiply(square, r->m, rn, r->m, rn);
        rn = limbs_trim(square, 2 * rn);
        if ((n >> bit) & 1) {
            if (a->n == 1) {
                std::memcpy(r->m, square, sizeof(Limb) * rn);
                const Limb carry = limbs_mul_add_small(r->m, rn, a->m[0], 0);
                if (carry != 0) r->m[rn++] = carry;
            } else {
                limbs_multiply(r->m, square, rn, a->m, a->n);
                rn = limbs_trim(r->m, rn + a->n);
            }
        } else {
            std::memcpy(r->m, square, sizeof(Limb) * rn);
        }
    }
    r->n = rn;
    r->exp = 0;
    r->negative = false;
}

// r = |a|^n exactly; false when it might not fit. One to any power is one (the power of a
// power of ten, whose integer is 1), however large n.
static bool exact_power(BinFloat* r, const BinFloat* a, std::uint64_t n) {
    if (bf_bits(a) == 1) n = 1;
    if (n > std::uint64_t(EXACT_BITS) || bf_bits(a) * long(n) > EXACT_BITS) return false;
    exact_integer_power(r, a, n);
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
    power_of_ten_places(&rhs, j, BF_LIMBS - 1);
    return bf_cmp(&lhs, &rhs) == 0;
}

BfOutcome truncate_held(MpNumber* dst, const BinFloat* y, ErrorBound e, int p, int W) {
    const BfOutcome outcome = bf_truncate(dst, y, e, p, W - 1);
    if (outcome != BF_DONE || mp_length(dst) <= W) return outcome;
    return bf_truncate(dst, y, e, p, W - 2);
}
