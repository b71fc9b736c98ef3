// Sine, cosine and tangent of a small argument on fixed point: every value v is held as the integer
// V = floor-ish(v 2^120) in an unsigned __int128, and errors are counted in units of 2^-120
// ("ulps"). The argument is reduced by N pi/2 (N below 42), r's sine and cosine are summed in
// u = r^2 by Horner's rule with the coefficients 1/n! held to the same unit, and the value
// with its bound goes to the truncation the general path uses, which decides it exactly or
// refuses; a refusal leaves the call to the general path.
#include <cstdint>

#include "arith/limbs.h"
#include "funcs/bin_number.h"
#include "funcs/funcs.h"
#include "funcs/small_trig.h"

namespace {

using U128 = unsigned __int128;

constexpr long FRACTION_BITS = 120;
constexpr U128 ONE = U128(1) << FRACTION_BITS;

// floor(2^120 / n!) for n = 0 .. 31: floor(floor(a / b) / c) = floor(a / (b c)), so each
// entry is the exact truncation, within 1 ulp below 1/n!.
constexpr int FACTORIALS = 32;
struct InverseFactorials {
    U128 v[FACTORIALS];
};
constexpr InverseFactorials make_inverse_factorials() {
    InverseFactorials t{};
    t.v[0] = ONE;
    for (int n = 1; n < FACTORIALS; ++n)
        t.v[n] = t.v[n - 1] / U128(n);
    return t;
}
constexpr InverseFactorials INVERSE_FACTORIAL = make_inverse_factorials();

// Terms k = 0 .. 15 of each series in u: for |r| <= 0.786 the first term left out is below
// 2^-133 for the sine's u^16/33! and 2^-128 for the cosine's u^16/32!: under 1 ulp.
constexpr int LAST_TERM = 15;

// pi/2 truncated at 2^-120: within 1 ulp below pi/2.
constexpr U128 HALF_PI = (U128(0x1921FB54442D184ULL) << 64) | 0x69898CC51701B839ULL;

// The largest |r| the series' terms are counted for: 0.786 > pi/4 + the rounding of N.
constexpr U128 R_LIMIT = ONE / 1000 * 786;

// Arguments below 2^6: X < 2^126 and N pi/2 < 2^127 fit the unsigned 128 bits.
constexpr long ARGUMENT_BITS = 6;

// Units down to 10^-24 (p >= -3): the bound, some 2^-113, leaves a boundary inside it about
// once in 2^30 evaluations; finer units go to the general path.
constexpr int FINEST_UNIT = -3;

// floor(a b / 2^120) for a b < 2^248, exact: the four limb products, summed with their
// carries.
U128 mul_fixed(U128 a, U128 b) {
    const std::uint64_t a0 = std::uint64_t(a), a1 = std::uint64_t(a >> 64);
    const std::uint64_t b0 = std::uint64_t(b), b1 = std::uint64_t(b >> 64);
    const U128 p00 = U128(a0) * b0, p01 = U128(a0) * b1, p10 = U128(a1) * b0, p11 = U128(a1) * b1;
    const U128 middle = (p00 >> 64) + std::uint64_t(p01) + std::uint64_t(p10);
    const U128 high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return (high << (128 - FRACTION_BITS)) | (std::uint64_t(middle) >> (FRACTION_BITS - 64));
}

// h = sum_{k=0..15} (-u)^k / (2k + first)! by Horner's rule, h_k = c_k - u h_{k+1}. Each
// partial sum of this alternating series of falling terms lies in (0, c_k], so the
// differences stay positive. With h~ the computed h and u~ = u less under 1 ulp:
// |h~_k - h_k| <= 1 (c_k's cut) + 1 (the product's floor) + u~ |h~_{k+1} - h_{k+1}| +
// (u - u~) h_{k+1}, with h_{k+1} <= 1/2 and u <= 0.618: e_k <= 2.5 + 0.618 e_{k+1}, which
// stays below 2.5 / 0.382 < 7 ulps from the last coefficient's 1 on.
constexpr long HORNER_ULPS = 7;
U128 series_in_u(U128 u, int first) {
    U128 h = INVERSE_FACTORIAL.v[2 * LAST_TERM + first];
    for (int k = LAST_TERM - 1; k >= 0; --k)
        h = INVERSE_FACTORIAL.v[2 * k + first] - mul_fixed(u, h);
    return h;
}

// sin |r| = |r| h(u) with first = 1, cos r = h(u) with first = 0, for R = |r| 2^120 <=
// R_LIMIT: the series' bound (times R < 1 for the sine, with 1 ulp of the product's floor)
// and the tail's 1 ulp: 9 ulps.
constexpr long EVALUATION_ULPS = HORNER_ULPS + 2;
U128 sine_or_cosine_of(U128 r, bool sine) {
    const U128 u = mul_fixed(r, r);
    const U128 h = series_in_u(u, sine ? 1 : 0);
    return sine ? mul_fixed(r, h) : h;
}

void set_fixed(BinFloat* y, U128 v, bool negative) {
    y->m[0] = std::uint64_t(v);
    y->m[1] = std::uint64_t(v >> 64);
    y->n = y->m[1] != 0 ? 2 : y->m[0] != 0 ? 1 : 0;
    y->exp = -FRACTION_BITS;
    y->negative = negative && y->n != 0;
}

// |x| = N pi/2 + r with N the nearest integer to |x| / (pi/2) from a double (|x| < 64: within
// 2^-40 of it, so |r| <= pi/4 + 2^-39, checked against R_LIMIT). The bound of r: x's
// conversion (its relative bound at 3 limbs, below 2^-122 |x|: under ex ulps), X's floor
// (1 ulp) and N times pi/2's cut (pi/2 is 0.63 ulps short: N ulps); sine and cosine move by at
// most as much as r.
struct SmallReduced {
    U128 r; // |r| 2^120
    bool r_negative;
    bool x_negative;
    std::uint64_t n;
    std::uint64_t error_ulps;
};
constexpr int CONVERSION_LIMBS = 3;
bool reduce_small(SmallReduced* red, const MpNumber* x, int p) {
    if (p < FINEST_UNIT) return false;
    BinFloat ax;
    const EpsUnits ex = bf_from_number(&ax, x, CONVERSION_LIMBS);
    if (bf_is_zero(&ax) || bf_bits(&ax) > ARGUMENT_BITS || ex > (1u << 20)) return false;
    red->x_negative = ax.negative;
    ax.negative = false;
    Limb limbs[2];
    bf_place(limbs, 2, &ax, -FRACTION_BITS);
    const U128 X = (U128(limbs[1]) << 64) | limbs[0];
    red->n = static_cast<std::uint64_t>(bf_to_double(&ax) * 0.6366197723675814 + 0.5);
    const U128 reduction = U128(red->n) * HALF_PI;
    red->r_negative = reduction > X;
    red->r = red->r_negative ? reduction - X : X - reduction;
    red->error_ulps = ex + 1 + red->n;
    return red->r <= R_LIMIT;
}

// The smallest cosine or sine a tangent divides by here: 2^-20 (nearer a pole the general
// path finds the digits the result needs).
constexpr long SMALLEST_DIVISOR_BITS = FRACTION_BITS - 19;

long bit_length(U128 v) {
    const std::uint64_t high = std::uint64_t(v >> 64);
    return high != 0 ? 64 + limb_bit_length(high) : limb_bit_length(std::uint64_t(v));
}

} // namespace

// sin x = sin r, cos r, -sin r, -cos r and cos x = cos r, -sin r, -cos r, sin r for N mod 4 =
// 0, 1, 2, 3; the value within 9 ulps and r's error.
bool small_sine_or_cosine(MpNumber* dst, const MpNumber* x, int p, bool cosine) {
    SmallReduced red;
    if (!reduce_small(&red, x, p)) return false;
    const int quadrant = static_cast<int>((red.n + (cosine ? 1 : 0)) % 4);
    const bool sine = quadrant % 2 == 0;
    const U128 v = sine_or_cosine_of(red.r, sine);
    bool negative = quadrant >= 2;
    if (sine && red.r_negative) negative = !negative;
    if (!cosine && red.x_negative) negative = !negative;
    BinFloat y;
    set_fixed(&y, v, negative);
    const ErrorBound e = {std::uint64_t(EVALUATION_ULPS) + red.error_ulps, -FRACTION_BITS};
    return bf_truncate(dst, &y, e, p, FUNCS_WORD_LIMIT) == BF_DONE;
}

// tan |x| = tan r = S / C for even N and -cot r = -C / S for odd N (S = sin |r| signed as r,
// C = cos r), as A / B, each within d = 9 ulps + r's error. The quotient of the computed
// values errs from A / B by at most (d + d |A / B|) / B~ (|A/B| < (A~ + d) / (B~ - d) < 2^m)
// and bf_div's eps of the quotient: the bound (d + d 2^m) 2^(1 - bits(B~)) absolutely, B~ at
// least 2^-20.
bool small_tangent(MpNumber* dst, const MpNumber* x, int p) {
    SmallReduced red;
    if (!reduce_small(&red, x, p)) return false;
    const U128 sine = sine_or_cosine_of(red.r, true), cosine = sine_or_cosine_of(red.r, false);
    const bool odd = red.n % 2 == 1;
    const U128 A = odd ? cosine : sine, B = odd ? sine : cosine;
    const std::uint64_t d = std::uint64_t(EVALUATION_ULPS) + red.error_ulps;
    if (bit_length(B) < SMALLEST_DIVISOR_BITS) return false;
    const long b_bits = bit_length(B);
    long m = bit_length(A + d) - bit_length(B - d) + 1;
    if (m < 0) m = 0;
    BinFloat a, b, q;
    set_fixed(&a, A, false);
    set_fixed(&b, B, false);
    bf_div(&q, &a, &b, CONVERSION_LIMBS);
    q.negative = (odd != red.r_negative) != red.x_negative && !bf_is_zero(&q);
    const ErrorBound e =
        error_sum({d + (d << m), 1 - b_bits}, error_of_units(&q, 1, CONVERSION_LIMBS));
    return bf_truncate(dst, &q, e, p, FUNCS_WORD_LIMIT) == BF_DONE;
}
