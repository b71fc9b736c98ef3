// The digits the display shows for a number, and how far they are from the true value
// truncated toward zero at the last of them: shared by the accuracy tests and the sweep.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <string>

#include "arith/renop.h"

// The display's text of x with `digits` display digits: the full fixed form when its length
// estimate fits, else the exponential form; "" when neither can be made.
std::string shown_text(const MpNumber* x, int digits);

// Reads a shown text as integer * 10^unit (the sign on the integer); false for no number.
bool read_shown(const std::string& shown, mpz_t integer, long* unit);

// truth = value / 10^unit truncated toward zero; value must carry every digit down to unit.
// False when value / 10^unit lies within 2^-64 of an integer, where the value's own rounding
// may have decided the truncation.
bool truncate_at_unit(mpz_t truth, const mpfr_t value, long unit);

// |a - b|, saturated at 10^9.
long units_between(const mpz_t a, const mpz_t b);

// Bits that hold a value below 10^top_digits down to 10^unit with `guard` digits more.
mpfr_prec_t bits_down_to(long top_digits, long unit, long guard);
