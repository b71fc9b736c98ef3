// A number held as the calculator holds it at a precision, built from GMP values, and the
// random digits of the power tests' arguments.
#include "held_value.h"

#include <vector>

namespace {

// Stored words of an integer (at least one) and the header words at exponent e.
int words_of(const mpz_t z) {
    const size_t bits = mpz_sizeinbase(z, 2);
    // Rounds up to whole 16-bit words: 17 bits give (17 + 15) / 16 = 2.
    return mpz_sgn(z) == 0 ? 1 : int((bits + 15) / 16);
}
int header_words(int e, int length) {
    return e >= -63 && e <= 63 && length <= 127 ? 1 : 2;
}

void held_integer(mpz_t z, const MpNumber* r) {
    const MpHeader h = mp_read_header(r);
    std::vector<unsigned short> w(mp_mantissa(r), mp_mantissa(r) + h.length);
    // The mantissa is read most significant word first. The sign is not carried over, so z is the
    // magnitude and holds_truncation compares the sign separately.
    mpz_import(z, w.size(), 1, sizeof(unsigned short), 0, 0, w.data());
}

} // namespace

void rational_of(mpq_t q, const std::string& x) {
    std::string digits;
    // -1 means no point has been met; from the point on, digits are counted. "-3.25" gives digits
    // 325 and places 2, so -325/100, reduced to -13/4.
    long places = -1;
    bool negative = false;
    for (char c : x) {
        if (c == '-')
            negative = true;
        else if (c == '.')
            places = 0;
        else if (c >= '0' && c <= '9') {
            digits += c;
            if (places >= 0) ++places;
        }
    }
    mpz_t n, d;
    mpz_inits(n, d, nullptr);
    mpz_set_str(n, digits.c_str(), 10);
    if (negative) mpz_neg(n, n);
    mpz_ui_pow_ui(d, 10, places > 0 ? places : 0);
    mpq_set_num(q, n);
    mpq_set_den(q, d);
    mpq_canonicalize(q);
    mpz_clears(n, d, nullptr);
}

void mpfr_of(mpfr_t r, const std::string& x) {
    mpfr_set_str(r, x.c_str(), 10, MPFR_RNDN);
}

TruthAt rational_truth(const mpq_t v) {
    // An mpq_t parameter is a pointer, so the lambda captures the address and not the number. The
    // rational must stay alive and unchanged while the returned function is in use.
    return [v](mpz_t z, int e) {
        mpz_t num, den, ten;
        mpz_inits(num, den, ten, nullptr);
        mpz_abs(num, mpq_numref(v));
        mpz_set(den, mpq_denref(v));
        mpz_ui_pow_ui(ten, 10, unsigned(8 * (e < 0 ? -e : e)));
        if (e < 0)
            mpz_mul(num, num, ten);
        else
            mpz_mul(den, den, ten);
        // Numerator and denominator are not negative here, so truncation equals floor. For 13/4 at
        // e = -1 this is 1300000000 / 4 = 325000000.
        mpz_tdiv_q(z, num, den);
        mpz_clears(num, den, ten, nullptr);
    };
}

TruthAt mpfr_truth(const mpfr_t v) {
    return [v](mpz_t z, int e) {
        mpfr_t s, ten;
        // The 64 extra bits keep the rounding of the power and the product far below the precision
        // of v; the one deliberate truncation is the final conversion to an integer.
        mpfr_inits2(mpfr_get_prec(v) + 64, s, ten, nullptr);
        mpfr_set_ui(ten, 10, MPFR_RNDN);
        mpfr_pow_si(ten, ten, -8L * e, MPFR_RNDN);
        mpfr_abs(s, v, MPFR_RNDN);
        mpfr_mul(s, s, ten, MPFR_RNDN);
        mpfr_get_z(z, s, MPFR_RNDZ);
        mpfr_clears(s, ten, nullptr);
    };
}

::testing::AssertionResult holds_truncation(const MpNumber* r, const TruthAt& truth, bool negative,
                                            int p, int words) {
    const int e = mp_exponent(r);
    mpz_t ours, want;
    mpz_inits(ours, want, nullptr);
    held_integer(ours, r);
    truth(want, e);
    std::string why;
    if (e < p)
        why = "held finer than p";
    else if (mpz_cmp(ours, want) != 0)
        why = "not the truncation";
    else if (mpz_sgn(want) != 0 && (mp_sign(r) < 0) != negative)
        why = "wrong sign";
    else if (mp_length(r) > words)
        why = "longer than the word limit";
    else if (e > p) {
        // A coarser exponent than p is justified only if the next finer one does not fit. The
        // truth at e - 1 has about eight more digits; if its words plus header stay within the
        // limit, the result gave up digits needlessly.
        truth(want, e - 1);
        const int finer = words_of(want);
        if (finer + header_words(e - 1, finer) <= words) why = "a finer exponent holds it";
    }
    ::testing::AssertionResult result =
        why.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << why;
    if (!why.empty()) {
        // The finer check may have overwritten want, so the truth at e is computed again for the
        // message.
        truth(want, e);
        // With a null buffer mpz_get_str allocates the string, and the caller must free it.
        char* a = mpz_get_str(nullptr, 10, ours);
        char* b = mpz_get_str(nullptr, 10, want);
        result << " at exponent " << e << " (p " << p << ")\n ours  " << a << "\n truth " << b;
        free(a);
        free(b);
    }
    mpz_clears(ours, want, nullptr);
    return result;
}

std::string random_digits(std::mt19937& gen, int n) {
    // The separate range for the first digit rules out a leading zero, so the text has exactly n
    // significant digits.
    std::uniform_int_distribution<int> digit(0, 9), first(1, 9);
    std::string s(1, char('0' + first(gen)));
    for (int i = 1; i < n; ++i)
        s += char('0' + digit(gen));
    return s;
}
