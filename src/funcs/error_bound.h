// The error bound of every value inside a function: an absolute bound ulps * 2^exp, and the
// relative errors of the steps, counted in units of the eps of their precision, turned into
// such a bound. Every function states its bounds in these terms and sums them with these
// operations; none keeps its own.
#pragma once

#include <cstdint>

#include "funcs/bin_float.h"

// |true value - approximation| <= ulps * 2^exp; ulps = 0: the approximation is exact.
// The operations keep ulps below 2^48 (a bound of 48 significant bits), rounding up.
struct ErrorBound {
    std::uint64_t ulps;
    long exp;
};
constexpr ErrorBound EXACT_VALUE = {0, 0};

// A relative error in units of eps = 2^(-64(prec - 1)), the bound of one operation of the
// binary form at prec limbs. Counts add: the product of the (1 + theta eps) they stand for
// stays below their sum plus one unit while the sum stays far below 2^32.
using EpsUnits = std::uint64_t;

inline bool error_is_exact(ErrorBound e) {
    return e.ulps == 0;
}
// The bound of a sum of two errors.
ErrorBound error_sum(ErrorBound a, ErrorBound b);
// k times the bound, and 2^k times it.
ErrorBound error_times(ErrorBound e, std::uint64_t k);
ErrorBound error_times_2exp(ErrorBound e, long k);
// The bound c * 2^exp, any c.
ErrorBound error_of(std::uint64_t c, long exp);
// The absolute bound of a relative error of c units of eps at prec limbs on y (y stands for a
// true value within c eps of it: |true| < 2^bits(y) (1 + c eps)).
ErrorBound error_of_units(const BinFloat* y, EpsUnits c, int prec);
// log2 of the bound rounded up: |error| < 2^error_bits(e). An exact value gives
// ERROR_BITS_EXACT, below every bound.
constexpr long ERROR_BITS_EXACT = -(1L << 40);
long error_bits(ErrorBound e);
