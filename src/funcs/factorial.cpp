// The factorial: a plain product for small n, a product tree of exact integers beyond.
#include <cstdint>

#include "funcs/bin_number.h"
#include "funcs/common.h"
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

// r = r * v (one limb) at prec limbs with r's count c: 0 while r is exact and the product
// fits, else c + 2 as a product's.
static EpsUnits counted_limb_product(BinFloat* r, EpsUnits c, std::uint64_t v, int prec) {
    const bool fits = r->n < prec;
    bf_mul_u64(r, r, v, prec);
    return fits && c == 0 ? 0 : c + 2;
}

// r = lo (lo + 1) ... hi by a product tree, the factors of a leaf packed into limbs, each
// limb a product by one limb. Returns r's relative error count in units of eps: 2 per
// inexact product over the tree (each adds a + b + 2 to its operands' counts), so below 2n.
static EpsUnits range_product(BinFloat* r, std::uint64_t lo, std::uint64_t hi, int prec) {
    if (hi - lo < LEAF_FACTORS) {
        EpsUnits c = 0;
        std::uint64_t packed = 1;
        bf_set_u64(r, 1);
        for (std::uint64_t i = lo; i <= hi; ++i) {
            if (packed > UINT64_MAX / i) {
                c = counted_limb_product(r, c, packed, prec);
                packed = 1;
            }
            packed *= i;
        }
        return counted_limb_product(r, c, packed, prec);
    }
    const std::uint64_t mid = lo + (hi - lo) / 2;
    BinFloat right;
    const std::uint64_t a = range_product(r, lo, mid, prec);
    const std::uint64_t b = range_product(&right, mid + 1, hi, prec);
    return counted_product(r, r, a, &right, b, prec);
}

// n! truncated to W words: exact at exponent 0 while it fits them, else its leading digits at
// the first exponent that holds it (the exact product while it fits the binary form; past
// that, n! has fewer trailing zeros than the places dropped, so no boundary is its value,
// and Ziv's loop ends). From about 32300! the exponent passes 16383 units: FUNC_TOO_LARGE.
FuncStatus factorial(MpNumber* dst, int n, int W) {
    if (W < 10 || n < 0 || n > 32767) return FUNC_BAD_ARGUMENT;
    if (n <= EXACT_FACTORIAL) return factorial_small(dst, n);
    const bool exact = long(n) * limb_bit_length(Limb(n)) <= EXACT_FACTORIAL_BITS;
    const int first = exact ? BF_LIMBS : bf_first_precision(long(W * 16 * 0.30103) + 10);
    return ziv_loop(first, [&](int& prec) {
        BinFloat y;
        const EpsUnits c = range_product(&y, 2, std::uint64_t(n), prec);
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
