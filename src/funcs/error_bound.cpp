// Sums and scalings of error bounds, each rounded up.
#include "funcs/error_bound.h"

#include "arith/limbs.h"

// Significant bits a bound keeps: far more than a decision needs, far from overflow when it
// is summed or scaled by a small count.
constexpr int ULPS_BITS = 48;

// e with ulps below 2^ULPS_BITS, rounded up.
static ErrorBound normalised(ErrorBound e) {
    const int over = limb_bit_length(e.ulps) - ULPS_BITS;
    if (over <= 0) return e;
    return {(e.ulps >> over) + 1, e.exp + over};
}

ErrorBound error_of(std::uint64_t c, long exp) {
    return normalised({c, exp});
}

ErrorBound error_sum(ErrorBound a, ErrorBound b) {
    if (a.ulps == 0) return b;
    if (b.ulps == 0) return a;
    if (a.exp < b.exp) {
        const ErrorBound t = a;
        a = b;
        b = t;
    }
    // b (the finer) in units of a's exponent, rounded up
    const long shift = a.exp - b.exp;
    const std::uint64_t b_in_a =
        shift >= 64 ? 1 : (b.ulps >> shift) + ((b.ulps << (63 - shift) << 1) != 0);
    return normalised({a.ulps + b_in_a, a.exp});
}

ErrorBound error_times(ErrorBound e, std::uint64_t k) {
    if (e.ulps == 0 || k == 0) return EXACT_VALUE;
    // both below 2^48 and 2^64: the product in 128 bits, then normalised
    const Wide product = Wide(e.ulps) * k;
    const Limb high = Limb(product >> 64);
    if (high == 0) return normalised({Limb(product), e.exp});
    const int over = limb_bit_length(high);
    return normalised({Limb(product >> over) + 1, e.exp + over});
}

ErrorBound error_times_2exp(ErrorBound e, long k) {
    return e.ulps == 0 ? e : ErrorBound{e.ulps, e.exp + k};
}

ErrorBound error_of_units(const BinFloat* y, EpsUnits c, int prec) {
    if (c == 0 || y->n == 0) return {c, 0};
    // |true| <= |y| (1 + c eps) < 2^bits (1 + c eps), and c^2 eps stays far below 1
    return error_of(c + 1, bf_bits(y) - 64L * (prec - 1));
}

long error_bits(ErrorBound e) {
    return e.ulps == 0 ? ERROR_BITS_EXACT : e.exp + limb_bit_length(e.ulps);
}
