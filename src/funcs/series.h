// The series of the functions, summed by rectangular splitting in fixed point: the terms'
// powers made once, each term one product by a limb added in place, one division by a limb a
// block, each block at the limbs its weight leaves (the terms at shrinking length).
#pragma once

#include <cstdint>

#include "funcs/bin_float.h"

// The divisor d(l) of the l-th term over the one before, l >= 1.
using SeriesDivisor = std::uint64_t (*)(std::uint64_t l);

// out = sum_{j>=0} x^j / (d(1) d(2) .. d(j)) for |x| < 1/16 and d(l) >= l at wp limbs (e^x
// for d(l) = l), the terms up to the first below 2^(-64 wp - 2) and within (3N + 2k + 8 +
// N / k + 1) eps' absolutely (eps' = 2^(-64(wp - 1))); the sum lies near 1. Returns N; *k_used is
// the terms a block takes.
int series_of_divisors(BinFloat* out, const BinFloat* x, SeriesDivisor d, int wp, int* k_used);
// out = sum_{j>=0} v^j / (2j + 1) for 0 <= v < 1/16 at wp limbs (atanh z = z S(z^2)), within
// the same bound. Returns N; *k_used as above.
int series_of_odd_reciprocals(BinFloat* out, const BinFloat* v, int wp, int* k_used);
