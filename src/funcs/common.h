// Small steps shared by the elementary functions.
#pragma once

#include <cstdint>

#include "arith/renop.h"
#include "funcs/funcs.h"

// The functions drop renop's results where renop's rule allows (renop.h): their series and
// checks work on numbers whose room the scratch numbers are sized for, at exponents they
// have checked, so what could still fail trips the length guard. A result dropped against
// that rule is cast to void with the reason beside it.

// dst = the numeral text (a short constant such as "1.0"), exactly as typed.
void set_from_text(MpNumber* dst, const char* text);
// Brings x to exponent e with the round mode. A move by more units than the power table
// holds is made in steps of at most that many.
[[nodiscard]] MpStatus bring_to_exponent(MpNumber* x, int e, int round_mode);
// x = x * y and x = x / y at exponent e, truncated. When the operation would rescale by more
// units than the power table holds, x is first moved in steps, so that a coarse literal
// still meets a number held at a fine working exponent.
[[nodiscard]] MpStatus multiply_at(MpNumber* x, const MpNumber* y, int e);
[[nodiscard]] MpStatus divide_at(MpNumber* x, const MpNumber* y, int e);
// x = -x, keeping x's exponent.
void negate(MpNumber* x);
// mp_magnitude of 1 x 10^(8e): the stopping bound of the series at exponent e.
std::uint32_t unit_magnitude(int e);
// About log2 |x| rounded up, from its magnitude without converting it (x nonzero): |x| lies
// within a few bits below 2^stored_bits(x).
long stored_bits(const MpNumber* x);
// True when one of the stored constants is an unset place (no constants file was read).
bool constant_unset(const MpNumber* c);
// The value of x as an exact integer 0..32767 (exponent 0, leading zero words ignored) in
// *value: FUNC_OK, or FUNC_BAD_ARGUMENT when x is longer than two mantissa words or its value
// is above 32767.
[[nodiscard]] FuncStatus small_integer_value(const MpNumber* x, int* value);
// The value of y as a whole number of magnitude at most 32767, in *n (t is scratch); false
// when y has a fraction or is larger. A typed 2 is held with fraction groups, yet it is whole.
bool whole_value(const MpNumber* y, MpNumber* t, int* n);
