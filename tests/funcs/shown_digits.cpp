// A number's text as the display shows it, to compare shown digits with a reference.
#include "shown_digits.h"

#include <cstdlib>

namespace {
char text[512]; // the display's text buffer
}

std::string shown_text(const MpNumber* x, int digits) {
    const int e = mp_exponent(x);
    const int g = mp_int_units(x);
    // Length in digits, eight to a group: e = 1 with g = 2 gives 24; for e = -3 with g = 2 the
    // places outweigh the integer part and also give 24.
    const int estimate = e >= 0 ? 8 * (g + e) : 8 * (-e > g ? -e : g);
    int at = MP_TEXT_REFUSED;
    if (estimate <= digits) {
        mp_load_work(x);
        at = mp_work_to_text(text, sizeof text - 1);
    }
    if (at == MP_TEXT_REFUSED) {
        // Loaded afresh, so this form does not depend on whether the fixed form was tried or what
        // it left.
        mp_load_work(x);
        at = mp_work_to_sci_text(text, sizeof text - 1, digits);
    }
    return at < 0 ? "" : std::string(text + at);
}

// For "-1.25e3" the digits are 125, fraction is 2 and exp10 is 3, so integer becomes -125 and unit
// 1, which is -1250. An empty text returns false.
bool read_shown(const std::string& shown, mpz_t integer, long* unit) {
    std::string digits;
    long fraction = 0, exp10 = 0;
    bool in_fraction = false;
    for (std::size_t i = shown[0] == '+' || shown[0] == '-'; i < shown.size(); ++i) {
        const char c = shown[i];
        if (c == '.') {
            in_fraction = true;
        } else if (c == 'e') {
            exp10 = std::atol(shown.c_str() + i + 1);
            break;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            fraction += in_fraction;
        } else {
            return false;
        }
    }
    if (digits.empty() || mpz_set_str(integer, digits.c_str(), 10) != 0) return false;
    if (shown[0] == '-') mpz_neg(integer, integer);
    *unit = exp10 - fraction;
    return true;
}

bool truncate_at_unit(mpz_t truth, const mpfr_t value, long unit) {
    mpfr_t scaled, scale;
    mpfr_inits2(mpfr_get_prec(value) + 64, scaled, scale, nullptr);
    mpfr_set_ui(scale, 10, MPFR_RNDN);
    // 10^|unit| rounded: its relative error stays below the guard digits
    mpfr_pow_si(scale, scale, unit < 0 ? -unit : unit, MPFR_RNDN);
    if (unit < 0)
        mpfr_mul(scaled, value, scale, MPFR_RNDN);
    else
        mpfr_div(scaled, value, scale, MPFR_RNDN);
    mpfr_get_z(truth, scaled, MPFR_RNDZ);
    // The distances to both neighbouring integers are tested: 2.999... has a fraction near 1,
    // which only the second test catches. An exact integer also returns false, though truth is
    // already set.
    mpfr_frac(scale, scaled, MPFR_RNDN);
    mpfr_abs(scale, scale, MPFR_RNDN);
    bool clear = mpfr_cmp_ui_2exp(scale, 1, -64) > 0;
    mpfr_ui_sub(scale, 1, scale, MPFR_RNDN);
    clear = clear && mpfr_cmp_ui_2exp(scale, 1, -64) > 0;
    mpfr_clears(scaled, scale, nullptr);
    return clear;
}

long units_between(const mpz_t a, const mpz_t b) {
    mpz_t d;
    mpz_init(d);
    mpz_sub(d, a, b);
    mpz_abs(d, d);
    const long units = mpz_cmp_ui(d, 1000000000) < 0 ? long(mpz_get_ui(d)) : 1000000000;
    mpz_clear(d);
    return units;
}

// Takes about 3.32 bits per decimal digit plus 64 spare: top_digits 5, unit -64 and guard 20 make
// 89 digits, so 295 + 64 = 359 bits.
mpfr_prec_t bits_down_to(long top_digits, long unit, long guard) {
    const long digits = (top_digits > unit ? top_digits - unit : 1) + guard;
    return mpfr_prec_t(double(digits) * 3.3219280948873623) + 64;
}
