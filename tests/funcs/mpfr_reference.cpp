// The true values of the functions from MPFR, truncated at the places asked for.
#include "mpfr_reference.h"

#include <cstdlib>

#include "reference.h"

std::string mpfr_reference(MpfrFunction f, const std::string& x, int digits, int places) {
    // enough bits for the argument's own digits, the result's and a wide margin
    const long decimal = long(x.size()) + digits + places + 120;
    const mpfr_prec_t bits = mpfr_prec_t(double(decimal) * 3.33) + 64;
    mpfr_t a, r;
    mpfr_inits2(bits, a, r, nullptr);
    mpfr_set_str(a, x.c_str(), 10, MPFR_RNDN);
    f(r, a, MPFR_RNDZ);
    std::string text;
    if (mpfr_zero_p(r)) {
        text = "+0";
    } else {
        mpfr_exp_t e = 0;
        char* d = mpfr_get_str(nullptr, &e, 10, size_t(decimal), r, MPFR_RNDZ);
        std::string s = d;
        mpfr_free_str(d);
        const bool negative = s[0] == '-';
        if (negative) s.erase(0, 1);
        // s = 0.s * 10^e
        if (e <= 0)
            s = "0." + std::string(size_t(-e), '0') + s;
        else if (size_t(e) >= s.size())
            s += std::string(size_t(e) - s.size(), '0');
        else
            s.insert(size_t(e), ".");
        text = (negative ? "-" : "+") + s;
    }
    mpfr_clears(a, r, nullptr);
    return text;
}

// Decimal exponent E of the text read as 0.d1 d2 ... x 10^E, and whether it is zero.
static bool decimal_exponent(const std::string& text, int* E) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t point = text.find('.');
    const std::size_t end_int = point == std::string::npos ? text.size() : point;
    std::size_t first = i;
    while (first < end_int && text[first] == '0')
        ++first;
    if (first < end_int) {
        *E = int(end_int - first);
        return true;
    }
    if (point == std::string::npos) return false;
    std::size_t j = point + 1;
    while (j < text.size() && text[j] == '0')
        ++j;
    if (j == text.size()) return false;
    *E = -int(j - point - 1);
    return true;
}

int shown_places(const std::string& text, int places, int display_digits, int full_length) {
    int E = 0;
    if (full_length <= display_digits || !decimal_exponent(text, &E)) return places;
    const int last = display_digits - E;
    return last < places ? last : places;
}

// The text divided by 10^n (n > 0), moving its point n digits to the left.
static std::string divided_by_power_of_ten(const std::string& text, int n) {
    std::string sign, digits = text;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        sign = digits.substr(0, 1);
        digits.erase(0, 1);
    }
    std::size_t point = digits.find('.');
    if (point == std::string::npos)
        point = digits.size();
    else
        digits.erase(point, 1);
    const int shifted = int(point) - n;
    if (shifted <= 0) return sign + "0." + std::string(size_t(-shifted), '0') + digits;
    return sign + digits.substr(0, size_t(shifted)) + "." + digits.substr(size_t(shifted));
}

long units_apart_at(const std::string& a, const std::string& b, int places) {
    if (places >= 0) return units_apart(a, b, places);
    return units_apart(divided_by_power_of_ten(a, -places), divided_by_power_of_ten(b, -places), 0);
}
