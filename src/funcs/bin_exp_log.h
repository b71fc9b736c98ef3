// e^a and ln a in the binary form, for the functions built on them (exp, log, x^y).
#pragma once

#include "funcs/bin_number.h"

// prec: at most BF_LIMBS / 2, the finest a retry asks for (the working limbs must fit).
// r = e^a to prec limbs, |a| < 2^31 (the caller has checked that the result can be held).
// Returns the error bound of r.
ErrorBound bf_exp(BinFloat* r, const BinFloat* a, int prec);
// r = ln a to prec limbs, a > 0. Returns the error bound of r (absolute: ln a near 0 keeps
// its relative precision).
ErrorBound bf_log(BinFloat* r, const BinFloat* a, int prec);
