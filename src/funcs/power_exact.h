// The exact side of the powers: a stored number as an integer and a power of ten, powers of
// integers formed exactly, and the test that tells whether a truncation boundary is the true
// value of a power (the cases in which Ziv's loop would never end).
#pragma once

#include <cstdint>

#include "arith/renop.h"
#include "funcs/bin_number.h"

// |x| = M * 10^places with M an integer not divisible by 10: M into r exactly, the places
// returned. x nonzero.
long integer_and_places(BinFloat* r, const MpNumber* x);
// r = a * b at prec limbs with the relative error counts of a and b (units of eps); returns
// r's count: 0 when both are exact and the product fits prec limbs.
EpsUnits counted_product(BinFloat* r, const BinFloat* a, std::uint64_t ca, const BinFloat* b,
                         std::uint64_t cb, int prec);
// r = |a|^n (n >= 1) by binary powering at prec limbs (2 or more), a's value taken as exact
// but for a relative error of c0 units of eps. Returns the relative error of r in units of
// eps: 0 when a was exact and every product fitted prec limbs.
EpsUnits raise_binary(BinFloat* r, const BinFloat* a, std::uint64_t n, std::uint64_t c0, int prec);
// The largest power of five in a limb: 5^27.
constexpr int FIVES_IN_A_LIMB = 27;
// 5^j (1 <= j <= 27) as a prepared one-limb divisor, each made the first time it is asked.
const LimbDivisor* five_to(int j);
// r = a^n exactly for the integer a (n >= 1, exponent 0), on limbs: the caller bounds
// n bits(a) within the binary form's room.
void exact_integer_power(BinFloat* r, const BinFloat* a, std::uint64_t n);
// r = 10^k to prec limbs (2 or more), any k with |k| <= 8 * 65534; returns its relative
// error in units of eps (0: exact).
EpsUnits power_of_ten_places(BinFloat* r, long k, int prec);
// True when b^den == |x|^num exactly (num < 0: b^den * |x|^-num == 1), b and x stored
// numbers, den >= 1; false also when the integers are too long to be formed. Every true
// power b^den of a boundary b that a result can be held at is formed (see its callers).
bool power_identity(const MpNumber* b, std::uint64_t den, const MpNumber* x, std::int64_t num);
// bf_truncate for a result held in W words as the stored form counts them, its header
// (one word, or two for a far exponent) included.
BfOutcome truncate_held(MpNumber* dst, const BinFloat* y, ErrorBound e, int p, int W);
