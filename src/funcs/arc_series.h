// The series of atan(1/m) and atanh(1/m), for the constants-file generator. Needs only renop.
#pragma once

#include "arith/renop.h"

// out = sum over k of sign^k / ((2k+1) m^(2k+1)) at exponent e, every step truncated: atan(1/m)
// with sign -1, atanh(1/m) with +1. power and term are work places with the room of out; the
// error is below one unit per term.
void arc_reciprocal_series(MpNumber* out, int m, int sign, int e, MpNumber* power, MpNumber* term);
