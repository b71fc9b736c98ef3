// Sine, cosine and tangent at a few places on 128-bit fixed point: a small argument at a coarse
// unit needs some 2^-100 of accuracy, which two limbs held in registers give without the binary
// form's per-operation cost.
#pragma once

#include "arith/renop.h"

// dst = sin x (cosine false) or cos x truncated at the unit of p, when x and p suit the path
// (|x| < 64, p >= -3) and its bound decides the truncation; false otherwise, dst untouched,
// for the general path to take over.
bool small_sine_or_cosine(MpNumber* dst, const MpNumber* x, int p, bool cosine);
// The same for tan x; false also near a pole (a divisor below 2^-20).
bool small_tangent(MpNumber* dst, const MpNumber* x, int p);
