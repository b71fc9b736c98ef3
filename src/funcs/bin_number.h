// The way into and out of the binary form: a stored number converted once to a BinFloat, and
// a computed value with its error bound truncated at the unit it is held to, when that
// truncation is certain (Ziv's strategy: otherwise the caller evaluates again, finer).
#pragma once

#include <cstdint>

#include "arith/renop.h"
#include "funcs/bin_float.h"
#include "funcs/error_bound.h"

// r = the mantissa of x as an integer (exponent 0), with x's sign; exact.
void bf_from_mantissa(BinFloat* r, const MpNumber* x);
// r = x to prec limbs. Returns the relative error bound in units of eps (0: exact).
EpsUnits bf_from_number(BinFloat* r, const MpNumber* x, int prec);
// r = 10^(8k) to prec limbs, |k| <= 32767 * 2. Returns the relative error bound in units of
// eps (0: exact).
EpsUnits bf_power_of_unit(BinFloat* r, long k, int prec);

enum BfOutcome {
    BF_DONE,      // dst holds the true value truncated
    BF_RETRY,     // a truncation boundary lies within the error bound: evaluate finer
    BF_TOO_LARGE, // the result cannot be held (exponent range or room)
};
// Truncates the true value, known as y within e, toward zero at its held unit and writes
// it to dst: at exponent p, or, when the integer at p would pass `words` words, at the
// first coarser exponent at which it fits (its lowest groups dropped). dst is written only
// for BF_DONE.
BfOutcome bf_truncate(MpNumber* dst, const BinFloat* y, ErrorBound e, int p, int words);
// The same at exponent u exactly, however long the integer (at most `words` words, else
// BF_TOO_LARGE).
BfOutcome bf_truncate_at(MpNumber* dst, const BinFloat* y, ErrorBound e, int u, int words);

// floor(|v|) into q (room for q_room limbs): its limb count (at least 1), or BF_NO_ROOM when
// it does not fit.
constexpr int BF_NO_ROOM = -1;
int bf_floor_limbs(Limb* q, int q_room, const BinFloat* v);
// An exponent b with 2^b below the unit 10^(8p), for |p| up to 100 (3.323 lies within
// 1/(8 |p|) above log2 10, and one to spare for the cut of the product).
constexpr long bf_bits_below_unit(int p) {
    return 8L * p * 3323 / 1000 - 1;
}
// dst = 1 - 10^(8p), the last multiple of the unit below 1 (p < 0): the truncation of a
// value known to lie within the unit below 1. False when it cannot be formed.
bool bf_write_below_one(MpNumber* dst, int p);
// dst = +-t * 10^(8u), t an integer of tn limbs (its words as the operations leave them:
// no leading zero words, zero as one word 0 with a plus sign).
void bf_write_integer(MpNumber* dst, const Limb* t, int tn, int u, bool negative);

// Limbs of the first evaluation of a result of `digits` significant decimal digits (with
// its guard limb), and of the next one when a boundary lay within the bound; BF_NO_PRECISION
// when the retries are exhausted (never reached unless an exact case went unrecognised).
constexpr int BF_NO_PRECISION = 0;
int bf_first_precision(long digits);
int bf_next_precision(int prec);
