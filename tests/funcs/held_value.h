// A function's result against its true value exactly: the integer a result holds at its
// exponent e must be the true value times 10^(-8e) truncated toward zero, and e must be the
// working exponent, or the finest coarser one at which the integer fits the word limit.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "arith/renop.h"

// floor(|v| 10^(-8e)) of the true value, for any unit exponent e.
using TruthAt = std::function<void(mpz_t z, int e)>;

// Truth functions of a rational and of an MPFR value (kept by the caller).
TruthAt rational_truth(const mpq_t v);
TruthAt mpfr_truth(const mpfr_t v);
// x (decimal text) as a rational.
void rational_of(mpq_t q, const std::string& x);
// x (decimal text) in MPFR at `bits`, rounded to nearest.
void mpfr_of(mpfr_t r, const std::string& x);

// Success when r holds the truth at its exponent, with the sign `negative`, at p or at the
// finest coarser exponent within `words` words (header included).
::testing::AssertionResult holds_truncation(const MpNumber* r, const TruthAt& truth, bool negative,
                                            int p, int words);

// n random decimal digits (at least one), the first not 0.
std::string random_digits(std::mt19937& gen, int n);
