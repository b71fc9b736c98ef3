// Binary floating point for the inside of a function: a value is converted once on the way
// in, computed on 64-bit limbs with a known error bound, and converted once on the way out,
// truncated at the unit it is held to (bin_number.h). No decimal rescaling between the steps.
//
// A BinFloat is (-1)^negative * m * 2^exp with m an integer of n limbs, least significant
// first, its top limb nonzero; zero has n = 0. Every operation takes the precision `prec` in
// limbs (1 <= prec <= BF_LIMBS) and leaves at most prec limbs: its result is exact when that
// fits, and otherwise within a relative error of eps = 2^(-64(prec - 1)) of the exact result
// (one unit of the lowest bit kept, the top limb being at least 1). Error bounds are counted
// in units of eps and turned into an absolute bound at the end (bf_relative_error).
// Operands may be the result itself. Nothing allocates: the storage is fixed.
#pragma once

#include <cstdint>

#include "arith/limbs.h"

// Limbs of the finest value held: 400 places and their guard bits, doubled twice by the
// retries of a function that meets a truncation boundary, and the reductions of far
// arguments (pi to the bits of a 10^450 argument and its result's).
constexpr int BF_LIMBS = 320;

struct BinFloat {
    Limb m[BF_LIMBS];
    int n;    // limbs in use; 0 for zero
    long exp; // binary exponent of m's lowest bit
    bool negative;
};

// --- set and read ---------------------------------------------------------------------
void bf_set_zero(BinFloat* r);
void bf_set_u64(BinFloat* r, std::uint64_t v);
void bf_set_i64(BinFloat* r, std::int64_t v);
void bf_copy(BinFloat* r, const BinFloat* a);
// r = a cut to prec limbs (truncating the magnitude).
void bf_cut(BinFloat* r, int prec);
inline bool bf_is_zero(const BinFloat* a) {
    return a->n == 0;
}
// Bit length of |a|'s integer m plus exp: |a| lies in [2^(b-1), 2^b) for b = bf_bits(a).
// Not meaningful for zero. Inline: every bound and placement asks it.
inline long bf_bits(const BinFloat* a) {
    return 64L * (a->n - 1) + limb_bit_length(a->m[a->n - 1]) + a->exp;
}
// |a| as a double to about 50 bits, with a's binary exponent apart: |a| ~ *mantissa * 2^*e2,
// 0.5 <= *mantissa < 1.
void bf_frexp(const BinFloat* a, double* mantissa, long* e2);
// a as a double, saturated at +-2^40: the estimates that size or reduce an evaluation take
// another way beyond.
double bf_to_double(const BinFloat* a);
// -1, 0, +1 for |a| against |b|, and signed.
int bf_cmp_abs(const BinFloat* a, const BinFloat* b);
int bf_cmp(const BinFloat* a, const BinFloat* b);

// --- arithmetic (each exact, or within eps of its result relatively) -------------------
void bf_mul(BinFloat* r, const BinFloat* a, const BinFloat* b, int prec);
void bf_add(BinFloat* r, const BinFloat* a, const BinFloat* b, int prec);
void bf_sub(BinFloat* r, const BinFloat* a, const BinFloat* b, int prec);
// b nonzero.
void bf_div(BinFloat* r, const BinFloat* a, const BinFloat* b, int prec);
void bf_mul_u64(BinFloat* r, const BinFloat* a, std::uint64_t v, int prec);
// v nonzero.
void bf_div_u64(BinFloat* r, const BinFloat* a, std::uint64_t v, int prec);
// The same by a one-limb divisor prepared once (limbs_prepare_divisor), for a divisor used
// again and again: its reciprocal is not computed again.
void bf_div_limb(BinFloat* r, const BinFloat* a, const LimbDivisor* d, int prec);
// r = a * 2^k, exact.
void bf_mul_2exp(BinFloat* r, const BinFloat* a, long k);
void bf_neg(BinFloat* r);
// r = sqrt(a) truncated toward zero at r's lowest bit (an integer square root, so exact
// roots come out exact), a >= 0; within eps.
void bf_sqrt(BinFloat* r, const BinFloat* a, int prec);
// dst (n limbs) = |a| / 2^base, the bits below 2^base dropped and those past n limbs lost:
// a's mantissa placed at the binary exponent base (the integer part for base 0).
void bf_place(Limb* dst, int n, const BinFloat* a, long base);
// The integer part of a (toward zero) as a signed 64-bit value, saturated at +-2^62.
std::int64_t bf_trunc_to_i64(const BinFloat* a);
