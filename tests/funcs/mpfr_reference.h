// MPFR as the reference of the functions: the true value truncated toward zero, as text.
#pragma once

#include <mpfr.h>

#include <string>

using MpfrFunction = int (*)(mpfr_t r, const mpfr_t x, mpfr_rnd_t mode);

// f(x) for the decimal text x, correct to well over `digits` significant digits and to `places`
// decimals, truncated toward zero, as fixed-point text ("-0.0123", "+12.5").
std::string mpfr_reference(MpfrFunction f, const std::string& x, int digits, int places);

// The places after the point at which the display shows the last digit of a number whose
// full text is `text`, held at `places` decimals, with `display_digits` digits: all of them
// when its full form (full_length digits, the display's estimate) fits, else the last of the
// exponential form's digits, never finer than the places held.
int shown_places(const std::string& text, int places, int display_digits, int full_length);

// units_apart for any places, also negative ones (digits shown left of the point).
long units_apart_at(const std::string& a, const std::string& b, int places);
