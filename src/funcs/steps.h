// Steps inside the functions that carry an error bound of their own, callable alone. Each
// function runs its steps finer than its result, so that a term left out of a step's bound
// stays far below the final cut and no final result shows it; the tests call these steps at
// their own precision, where every term of the bound is of the size of the true error.
#pragma once

#include "arith/renop.h"
#include "funcs/bin_float.h"
#include "funcs/error_bound.h"

// r = e^a at wp limbs (|a| < 2^31, 3 <= halvings): a reduced modulo ln 2, halved `halvings`
// times, the series, then squared as many times. Returns the bound of r as it stands, before
// any cut to a coarser precision.
ErrorBound bf_exp_by_squarings(BinFloat* r, const BinFloat* a, int halvings, int wp);

// y = ln x, x > 0, with x converted to the binary form at `conversion` limbs (at least 2)
// and its logarithm taken at prec limbs. Returns the bound of y, absolute: the logarithm's
// own and what the conversion's error moves ln x by.
ErrorBound log_of_number(BinFloat* y, const MpNumber* x, int conversion, int prec);

// |x| = N pi/2 + r; quadrant = N mod 4, |r| <= pi/4 + 2^-19 (up to 5/4 for a cosine's kept
// x), |true r - r| <= error.
struct Reduced {
    BinFloat r;
    int quadrant;
    ErrorBound error;
};
// Reduces |x| at pr limbs (a cosine's x up to 5/4 is kept); false when that is finer than the
// binary form holds.
bool reduce_half_pi(Reduced* red, const MpNumber* x, int pr, bool cosine);
