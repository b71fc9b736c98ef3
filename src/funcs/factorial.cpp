// The factorial: a plain product for small n, a product tree of exact integers beyond.
#include <cstdint>

#include "funcs/bin_number.h"
#include "funcs/common.h"
#include "funcs/estimates.h"
#include "funcs/funcs.h"
#include "funcs/power_exact.h"
#include "funcs/ziv.h"

// Largest n whose factorial is kept exactly by the plain product (44 digits).
static constexpr int EXACT_FACTORIAL = 37;

// The applier of "fact": y must be an exact integer 0..32767 (exponent 0).
FuncStatus factorial_operator(MpNumber* dst, const MpNumber* y, int W) {
    if (mp_sign(y) < 0 || mp_exponent(y) != 0) return FUNC_BAD_ARGUMENT;
    MpNumber* w = funcs_areas.cfuncwrk2;
    mp_set_long(w, 1, 0, 0);
    mp_mul(w, y, EXP_NATURAL, ROUND_DOWN, 0);
    int n = 0;
    if (small_integer_value(w, &n) != FUNC_OK) return FUNC_BAD_ARGUMENT;
    return factorial(dst, n, W);
}

// Bits of the exact products: n! < n^n has at most n bits(n) bits, formed exactly up to this.
static constexpr long EXACT_FACTORIAL_BITS = 64L * (BF_LIMBS - 1);
// Consecutive factors a leaf of the product tree takes (packed into limbs).
static constexpr std::uint64_t LEAF_FACTORS = 128;

// r = r * v in place (v one limb), cut to prec limbs once it passes them. Returns r's count:
// c while the product is exact, c + 2 once cut.
static EpsUnits times_limb(BinFloat* r, EpsUnits c, Limb v, int prec) {
    const Limb carry = limbs_mul_add_small(r->m, r->n, v, 0);
    if (carry != 0) r->m[r->n++] = carry;
    if (r->n <= prec) return c;
    bf_cut(r, prec);
    return c + 2;
}

// r = the odd parts of lo, lo + 1, ..., hi multiplied by a product tree, their factors 2
// added to *twos; the factors of a leaf packed into limbs, each limb a product in place.
// Returns r's relative error count in units of eps: 2 per inexact product over the tree
// (each adds a + b + 2 to its operands' counts), so below 2n.
static EpsUnits odd_range_product(BinFloat* r, long* twos, std::uint64_t lo, std::uint64_t hi,
                                  int prec) {
    if (hi - lo < LEAF_FACTORS) {
        EpsUnits c = 0;
        std::uint64_t packed = 1;
        bf_set_u64(r, 1);
        for (std::uint64_t i = lo; i <= hi; ++i) {
            const int zeros = __builtin_ctzll(i);
            const std::uint64_t odd = i >> zeros;
            *twos += zeros;
            std::uint64_t next = 0;
            if (__builtin_mul_overflow(packed, odd, &next)) {
                c = times_limb(r, c, packed, prec);
                next = odd;
            }
            packed = next;
        }
        return times_limb(r, c, packed, prec);
    }
    const std::uint64_t mid = lo + (hi - lo) / 2;
    BinFloat right;
    const EpsUnits a = odd_range_product(r, twos, lo, mid, prec);
    const EpsUnits b = odd_range_product(&right, twos, mid + 1, hi, prec);
    return counted_product(r, r, a, &right, b, prec);
}

// Whether n! can be a truncation boundary held in W words. It is one when the unit 10^(8u)
// it is held at divides it, so when 8u is at most its trailing zeros z; its integer there,
// n! / 10^(8u) >= n! / 10^z, must then fit W words. log2 n! by Stirling's series to 1/(12n),
// off by less than 1/(360 n^3) (n is past the small factorials), far less than the bit to
// spare.
static bool may_be_boundary(int n, int W) {
    long zeros = 0;
    for (long five = 5; five <= n; five *= 5)
        zeros += n / five;
    const double x = double(n);
    const double ln_factorial = x * estimate_ln(x, 0) - x +
                                0.5 * estimate_ln(2 * 3.14159265358979324 * x, 0) + 1 / (12 * x);
    const double bits = ln_factorial / 0.69314718055994531 - double(zeros) * 3.3219281;
    return bits <= 16.0 * W + 1;
}

// n! truncated to W words: exact at exponent 0 while it fits them, else its leading digits at
// the first exponent that holds it. The product is formed exactly when it may be a boundary
// (and fits the binary form); otherwise no boundary is its value, and Ziv's loop ends. The
// power of two is taken out of the factors and put in the exponent at the end. From about
// 32300! the exponent passes 16383 units: FUNC_TOO_LARGE.
FuncStatus factorial(MpNumber* dst, int n, int W) {
    if (W < 10 || n < 0 || n > 32767) return FUNC_BAD_ARGUMENT;
    if (n <= EXACT_FACTORIAL) return factorial_small(dst, n);
    const bool exact =
        long(n) * limb_bit_length(Limb(n)) <= EXACT_FACTORIAL_BITS && may_be_boundary(n, W);
    const int first = exact ? BF_LIMBS : bf_first_precision(long(W * 16 * 0.30103) + 10);
    return ziv_loop(first, [&](int& prec) {
        BinFloat y;
        long twos = 0;
        const EpsUnits c = odd_range_product(&y, &twos, 2, std::uint64_t(n), prec);
        bf_mul_2exp(&y, &y, twos);
        return truncate_held(dst, &y, error_of_units(&y, c, prec), 0, W);
    });
}

FuncStatus factorial_small(MpNumber* dst, int n) {
    if (n < 0) return FUNC_BAD_ARGUMENT;
    set_from_text(dst, "1");
    for (int i = 2; i <= n; ++i)
        mp_mul_small(dst, i, EXP_GIVEN, ROUND_DOWN, 0);
    return FUNC_OK;
}

// |y|, a zero with its sign bit set (a negative value truncated to zero) included.
void absolute_value(MpNumber* dst, const MpNumber* y) {
    mp_copy(dst, y);
    if (mp_read_header(dst).negative) negate(dst);
}

// A number at exponent 0 or above is an integer already.
void integer_part(MpNumber* dst, const MpNumber* y, int round_mode) {
    mp_copy(dst, y);
    // in steps the power table holds, down to units: a cut that cannot fail
    if (mp_exponent(dst) < 0) (void)bring_to_exponent(dst, 0, round_mode);
}
