// How far the shown digits stray, per function and range of arguments: for seeded random
// arguments, each expression runs through the evaluator as the calculator runs it (the cut to
// the precision included), is shown as the display shows it with dispsize 72 and 464, and is
// compared with the true value cut towards zero at the last shown digit (MPFR at a precision
// well above the result's length). A cell gives the largest distance in units of that digit
// over the range (0 or 1 is right); "/nE" counts the arguments that gave a data error, "p"
// marks a cell where the display padded its exponential form below the places held.
#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "evaluator.h"
#include "expr/expr.h"
#include "funcs/funcs.h"
#include "shown_digits.h"

namespace {

constexpr int ARGUMENTS_PER_RANGE = 4;
const int PRECISIONS[] = {0, 1, 8, 50};
int every_precision[51];
const int DISPLAY_SIZES[] = {72, 464};

// What an argument looks like: decimal magnitudes 10^lo..10^hi, a sign, or 1 - 10^-k.
enum Shape { MAGNITUDE, NEAR_ONE, INTEGER };

struct Range {
    const char* function; // the expression, X and Y standing for the arguments
    const char* label;
    Shape shape;
    double lo, hi;   // log10 of |X| (MAGNITUDE), k (NEAR_ONE), the value (INTEGER)
    bool negative;   // X < 0 as well
    double ylo, yhi; // Y: log10 of its magnitude, or its value for an integer power
    bool y_negative;
    bool y_integer;
};

const Range RANGES[] = {
    {"sqrt(X)", "< 100", MAGNITUDE, -2, 2, false, 0, 0, false, false},
    {"sqrt(X)", "10^2..10^15", MAGNITUDE, 2, 15, false, 0, 0, false, false},
    {"sqrt(X)", "10^15..10^40", MAGNITUDE, 15, 40, false, 0, 0, false, false},
    {"sqrt(X)", "10^40..10^100", MAGNITUDE, 40, 100, false, 0, 0, false, false},
    {"sqrt(X)", "10^-40..10^-2", MAGNITUDE, -40, -2, false, 0, 0, false, false},
    {"exp(X)", "|x| < 9", MAGNITUDE, -2, 0.95, true, 0, 0, false, false},
    {"exp(X)", "9..100", MAGNITUDE, 0.95, 2, false, 0, 0, false, false},
    {"exp(X)", "100..1000", MAGNITUDE, 2, 3, false, 0, 0, false, false},
    {"exp(X)", "1000..22000", MAGNITUDE, 3, 4.34, false, 0, 0, false, false},
    {"exp(X)", "-100..-9", MAGNITUDE, 0.95, 2, true, 0, 0, false, false},
    {"exp(X)", "-22000..-100", MAGNITUDE, 2, 4.34, true, 0, 0, false, false},
    {"log(X)", "< 100", MAGNITUDE, -2, 2, false, 0, 0, false, false},
    {"log(X)", "10^2..10^30", MAGNITUDE, 2, 30, false, 0, 0, false, false},
    {"log(X)", "10^30..10^100", MAGNITUDE, 30, 100, false, 0, 0, false, false},
    {"log(X)", "10^-30..10^-2", MAGNITUDE, -30, -2, false, 0, 0, false, false},
    {"log(X)", "1 - 10^-(1..30)", NEAR_ONE, 1, 30, false, 0, 0, false, false},
    {"X^Y", "x<100 |y|<3", MAGNITUDE, -1, 2, false, -2, 0.45, true, false},
    {"X^Y", "x<100 y 3..30", MAGNITUDE, -1, 2, false, 0.45, 1.45, true, false},
    {"X^Y", "x<100 y 30..3000", MAGNITUDE, 0.2, 2, false, 1.45, 3.45, true, false},
    {"X^Y", "x 10^3..10^30 y<100", MAGNITUDE, 3, 30, false, 0, 2, true, false},
    {"X^N", "x<100 n 2..9", MAGNITUDE, -1, 2, true, 2, 9, false, true},
    {"X^N", "x<100 n 10..100", MAGNITUDE, -1, 2, true, 10, 100, false, true},
    {"X^N", "x<100 n 100..2000", MAGNITUDE, -1, 1.5, false, 100, 2000, false, true},
    {"X^N", "x<100 n 2000..32767", MAGNITUDE, 0.1, 0.9, false, 2000, 32767, false, true},
    {"X^N", "x<100 n -9..-2", MAGNITUDE, -1, 2, true, -9, -2, false, true},
    {"X^N", "x<1 n -60..-10", MAGNITUDE, -1, -0.1, false, -60, -10, false, true},
    {"X^N", "x<100 n -2000..-60", MAGNITUDE, -1, 1, false, -2000, -60, false, true},
    {"sin(X)", "< 100", MAGNITUDE, -2, 2, true, 0, 0, false, false},
    {"sin(X)", "10^2..10^10", MAGNITUDE, 2, 10, true, 0, 0, false, false},
    {"sin(X)", "10^10..10^20", MAGNITUDE, 10, 20, true, 0, 0, false, false},
    {"sin(X)", "10^20..10^30", MAGNITUDE, 20, 30, true, 0, 0, false, false},
    {"cos(X)", "< 100", MAGNITUDE, -2, 2, true, 0, 0, false, false},
    {"cos(X)", "10^2..10^10", MAGNITUDE, 2, 10, true, 0, 0, false, false},
    {"cos(X)", "10^10..10^20", MAGNITUDE, 10, 20, true, 0, 0, false, false},
    {"cos(X)", "10^20..10^30", MAGNITUDE, 20, 30, true, 0, 0, false, false},
    {"tan(X)", "< 100", MAGNITUDE, -2, 2, true, 0, 0, false, false},
    {"tan(X)", "10^2..10^10", MAGNITUDE, 2, 10, true, 0, 0, false, false},
    {"tan(X)", "10^10..10^20", MAGNITUDE, 10, 20, true, 0, 0, false, false},
    {"tan(X)", "10^20..10^30", MAGNITUDE, 20, 30, true, 0, 0, false, false},
    {"atan(X)", "< 100", MAGNITUDE, -2, 2, true, 0, 0, false, false},
    {"atan(X)", "10^2..10^30", MAGNITUDE, 2, 30, true, 0, 0, false, false},
    {"atan(X)", "10^-30..10^-2", MAGNITUDE, -30, -2, true, 0, 0, false, false},
    {"asin(X)", "|x| < 0.9", MAGNITUDE, -2, -0.05, true, 0, 0, false, false},
    {"asin(X)", "1 - 10^-(1..10)", NEAR_ONE, 1, 10, false, 0, 0, false, false},
    {"asin(X)", "1 - 10^-(10..45)", NEAR_ONE, 10, 45, false, 0, 0, false, false},
    {"acos(X)", "|x| < 0.9", MAGNITUDE, -2, -0.05, true, 0, 0, false, false},
    {"acos(X)", "1 - 10^-(1..10)", NEAR_ONE, 1, 10, false, 0, 0, false, false},
    {"acos(X)", "1 - 10^-(10..45)", NEAR_ONE, 10, 45, false, 0, 0, false, false},
    {"fact X", "0..37", INTEGER, 0, 37, false, 0, 0, false, false},
    {"fact X", "38..500", INTEGER, 38, 500, false, 0, 0, false, false},
    {"fact X", "500..3000", INTEGER, 500, 3000, false, 0, 0, false, false},
    {"fact X", "3000..10000", INTEGER, 3000, 10000, false, 0, 0, false, false},
    {"sqrt(X)", "10^100..10^400", MAGNITUDE, 100, 400, false, 0, 0, false, false},
    {"sqrt(X)", "10^-400..10^-40", MAGNITUDE, -400, -40, false, 0, 0, false, false},
    {"log(X)", "10^100..10^400", MAGNITUDE, 100, 400, false, 0, 0, false, false},
    {"log(X)", "10^-400..10^-30", MAGNITUDE, -400, -30, false, 0, 0, false, false},
    {"sqrt(X^N)", "x 2..9 n 500..9000", MAGNITUDE, 0.3, 0.95, false, 500, 9000, false, true},
    {"log(X^N)", "x 2..9 n 500..9000", MAGNITUDE, 0.3, 0.95, false, 500, 9000, false, true},
    {"X^Y", "x<100 y -3000..3000", MAGNITUDE, 0.2, 2, false, 1.45, 3.45, true, false},
    {"X^Y", "x<1 y -3000..3000", MAGNITUDE, -3, -0.1, false, 1.45, 3.45, true, false},
    {"exp(X)", "|x| < 10^-5", MAGNITUDE, -30, -5, true, 0, 0, false, false},
    {"atan(X)", "10^30..10^400", MAGNITUDE, 30, 400, true, 0, 0, false, false},
    {"abs(X)", "10^-30..10^30", MAGNITUDE, -30, 30, true, 0, 0, false, false},
    {"int(X)", "10^-3..10^30", MAGNITUDE, -3, 30, true, 0, 0, false, false},
    {"iup(X)", "10^-3..10^30", MAGNITUDE, -3, 30, true, 0, 0, false, false},
    {"idw(X)", "10^-3..10^30", MAGNITUDE, -3, 30, true, 0, 0, false, false},
    {"X+Y", "10^-30..10^30", MAGNITUDE, -30, 30, true, -30, 30, true, false},
    {"X-Y", "10^-30..10^30", MAGNITUDE, -30, 30, true, -30, 30, true, false},
    {"X*Y", "10^-30..10^30", MAGNITUDE, -30, 30, true, -30, 30, true, false},
    {"X/Y", "10^-30..10^30", MAGNITUDE, -30, 30, true, -30, 30, true, false},
    {"X*Y", "10^-200..10^200", MAGNITUDE, -200, 200, true, -200, 200, true, false},
    {"X/Y", "10^-200..10^200", MAGNITUDE, -200, 200, true, -200, 200, true, false},
};

bool verbose = false;       // -v: every argument with its shown text and error
const char* only = nullptr; // -f TEXT: the rows whose function or range contains TEXT

// A decimal numeral of about 20 significant digits with |value| = 10^u, u uniform in lo..hi.
std::string magnitude_text(std::mt19937& rng, double lo, double hi, bool may_be_negative) {
    const double u = std::uniform_real_distribution<double>(lo, hi)(rng);
    const int point = int(std::floor(u)) + 1; // digits before the point (may be <= 0)
    std::string digits = std::to_string(1 + rng() % 9);
    const double frac = u - std::floor(u);
    digits[0] = char('0' + std::max(1, std::min(9, int(std::pow(10.0, frac)))));
    const int significant = 8 + int(rng() % 13);
    while (int(digits.size()) < significant)
        digits += char('0' + rng() % 10);
    std::string out = may_be_negative && rng() % 2 ? "-" : "";
    if (point <= 0) {
        out += "0." + std::string(-point, '0') + digits;
    } else if (point >= int(digits.size())) {
        out += digits + std::string(point - digits.size(), '0');
    } else {
        out += digits.substr(0, point) + "." + digits.substr(point);
    }
    return out;
}

// 1 - d * 10^-k with d in [1, 10), k uniform in lo..hi.
std::string near_one_text(std::mt19937& rng, double lo, double hi) {
    const int k = int(std::uniform_real_distribution<double>(lo, hi)(rng));
    std::string fraction(k, '9');
    for (int i = 0; i < 4; ++i)
        fraction += char('0' + rng() % 10);
    return "0." + fraction;
}

std::string integer_text(std::mt19937& rng, double lo, double hi, bool may_be_negative) {
    const long v = long(lo) + long(rng() % (unsigned long)(hi - lo + 1));
    std::string out = std::to_string(v);
    if (may_be_negative && rng() % 2 && v > 0) out.insert(out.begin(), '-');
    return out;
}

std::string paren(const std::string& t) {
    return t[0] == '-' ? "(" + t + ")" : t;
}

std::string substitute(const char* pattern, const std::string& x, const std::string& y) {
    std::string out;
    for (const char* c = pattern; *c; ++c) {
        if (*c == 'X')
            out += paren(x);
        else if (*c == 'Y' || *c == 'N')
            out += paren(y);
        else
            out += *c;
    }
    return out;
}

void reference(const char* function, const std::string& x, const std::string& y, mpfr_t r) {
    mpfr_t a, b;
    mpfr_inits2(mpfr_get_prec(r), a, b, nullptr);
    mpfr_set_str(a, x.c_str(), 10, MPFR_RNDN);
    mpfr_set_str(b, y.empty() ? "0" : y.c_str(), 10, MPFR_RNDN);
    const std::string f = function;
    if (f == "sqrt(X)")
        mpfr_sqrt(r, a, MPFR_RNDN);
    else if (f == "exp(X)")
        mpfr_exp(r, a, MPFR_RNDN);
    else if (f == "log(X)")
        mpfr_log(r, a, MPFR_RNDN);
    else if (f == "X^Y" || f == "X^N")
        mpfr_pow(r, a, b, MPFR_RNDN);
    else if (f == "sin(X)")
        mpfr_sin(r, a, MPFR_RNDN);
    else if (f == "cos(X)")
        mpfr_cos(r, a, MPFR_RNDN);
    else if (f == "tan(X)")
        mpfr_tan(r, a, MPFR_RNDN);
    else if (f == "atan(X)")
        mpfr_atan(r, a, MPFR_RNDN);
    else if (f == "asin(X)")
        mpfr_asin(r, a, MPFR_RNDN);
    else if (f == "acos(X)")
        mpfr_acos(r, a, MPFR_RNDN);
    else if (f == "fact X")
        mpfr_fac_ui(r, mpfr_get_ui(a, MPFR_RNDN), MPFR_RNDN);
    else if (f == "sqrt(X^N)" || f == "log(X^N)") {
        mpfr_pow(r, a, b, MPFR_RNDN);
        if (f[0] == 's')
            mpfr_sqrt(r, r, MPFR_RNDN);
        else
            mpfr_log(r, r, MPFR_RNDN);
    } else if (f == "abs(X)")
        mpfr_abs(r, a, MPFR_RNDN);
    else if (f == "int(X)")
        mpfr_round(r, a);
    else if (f == "iup(X)")
        mpfr_rint(r, a, MPFR_RNDA);
    else if (f == "idw(X)")
        mpfr_trunc(r, a);
    else if (f == "X+Y")
        mpfr_add(r, a, b, MPFR_RNDN);
    else if (f == "X-Y")
        mpfr_sub(r, a, b, MPFR_RNDN);
    else if (f == "X*Y")
        mpfr_mul(r, a, b, MPFR_RNDN);
    else if (f == "X/Y")
        mpfr_div(r, a, b, MPFR_RNDN);
    mpfr_clears(a, b, nullptr);
}

// Decimal digits of |x| before the point, for the reference's precision.
long integer_digits(const char* function, const std::string& x, const std::string& y) {
    mpfr_t r;
    mpfr_init2(r, 64);
    reference(function, x, y, r);
    long digits = 1;
    if (mpfr_number_p(r) && !mpfr_zero_p(r)) {
        mpfr_abs(r, r, MPFR_RNDN);
        mpfr_log10(r, r, MPFR_RNDN);
        const double d = mpfr_get_d(r, MPFR_RNDN);
        if (d > 0) digits = long(d) + 2;
    }
    mpfr_clear(r);
    return digits;
}

// |shown - true value cut towards zero at the last shown digit|, in units of that digit.
// At 10^6 and above, its log10 negated.
// A display that pads its exponential form with zeros below the places held (a small number
// at a precision whose places are fewer than its digits) is measured at the last held place,
// held_unit, instead, and *padded says so: those zeros are the display's, not the function's.
double shown_error(const char* shown, const char* function, const std::string& x,
                   const std::string& y, long int_digits, long held_unit, bool* padded) {
    mpz_t ours, truth;
    mpz_inits(ours, truth, nullptr);
    long unit = 0; // shown = ours * 10^unit
    read_shown(shown, ours, &unit);
    *padded = unit < held_unit;
    if (*padded) {
        mpz_ui_pow_ui(truth, 10, (unsigned long)(held_unit - unit));
        mpz_tdiv_q(ours, ours, truth);
        unit = held_unit;
    }
    mpfr_t r;
    mpfr_init2(r, mpfr_prec_t((int_digits + (unit < 0 ? -unit : 0) + 80) * 3.33));
    reference(function, x, y, r);
    truncate_at_unit(truth, r, unit);
    mpz_sub(ours, ours, truth);
    mpz_abs(ours, ours);
    long two_power = 0;
    const double mantissa = mpz_get_d_2exp(&two_power, ours);
    const double error = mpz_sgn(ours) == 0 ? 0
                         : mpz_cmp_ui(ours, 1000000) < 0
                             ? mpz_get_d(ours)
                             : -(std::log10(mantissa) + two_power * std::log10(2.0));
    mpz_clears(ours, truth, nullptr);
    mpfr_clear(r);
    return error;
}

struct Cell {
    double worst = 0; // in units, or -log10 of them from 10^6 on
    int errors = 0;
    bool padded = false; // the display showed zeros below the places held
    void take(double error) {
        const double size = error < 0 ? -error : std::log10(error + 1);
        const double have = worst < 0 ? -worst : std::log10(worst + 1);
        if (size > have) worst = error;
    }
};

std::string format_cell(const Cell& c) {
    char buf[48];
    if (c.errors == ARGUMENTS_PER_RANGE) return "E";
    if (c.worst >= 0)
        std::snprintf(buf, sizeof buf, "%.0f", c.worst);
    else
        std::snprintf(buf, sizeof buf, "1e%.0f", std::floor(-c.worst));
    std::string out = buf;
    if (c.padded) out += 'p';
    if (c.errors > 0) {
        out += '/';
        out += std::to_string(c.errors);
        out += 'E';
    }
    return out;
}

// One argument of the range at precision P: the errors at both display sizes.
void measure(const Range& range, const std::string& x, const std::string& y, int P, Cell* cells) {
    const std::string expression = substitute(range.function, x, y);
    int status = evaluator_compile(expression.c_str());
    if (status == 0) {
        try {
            status = evaluator_evaluate(-P - 1);
        } catch (const MpLengthGuard&) {
            status = -1;
        }
    }
    if (status == 0) evaluator_cut(P);
    const long int_digits = integer_digits(range.function, x, y);
    for (int d = 0; d < 2; ++d) {
        const std::string text =
            status == 0 ? shown_text(evaluator_result(), DISPLAY_SIZES[d]) : "";
        const char* shown = text.empty() ? nullptr : text.c_str();
        if (shown == nullptr) {
            if (verbose)
                std::printf("\n  %d/%d %s: %s", 8 * P, DISPLAY_SIZES[d], expression.c_str(),
                            status == -1 ? "length guard" : "data error");
            ++cells[d].errors;
            continue;
        }
        // only a number held at the precision's places has zeros of the display's below them; one
        // kept at a coarser exponent of its own should hold every digit shown
        const int held = mp_exponent(evaluator_result());
        const long held_unit = held == -P ? 8L * held : -1000000L;
        bool padded = false;
        const double error =
            shown_error(shown, range.function, x, y, int_digits, held_unit, &padded);
        cells[d].padded = cells[d].padded || padded;
        if (verbose)
            std::printf("\n  %d/%d %s = %.60s  (%g)", 8 * P, DISPLAY_SIZES[d], expression.c_str(),
                        shown, error);
        cells[d].take(error);
    }
}

std::string argument(std::mt19937& rng, const Range& r) {
    switch (r.shape) {
    case MAGNITUDE:
        return magnitude_text(rng, r.lo, r.hi, r.negative);
    case NEAR_ONE:
        return near_one_text(rng, r.lo, r.hi);
    case INTEGER:
        return integer_text(rng, r.lo, r.hi, r.negative);
    }
    return "0";
}

std::string exponent_argument(std::mt19937& rng, const Range& r) {
    if (r.y_integer) return integer_text(rng, r.ylo, r.yhi, false);
    std::string y = magnitude_text(rng, r.ylo, r.yhi, r.y_negative);
    if (y.find('.') == std::string::npos) y += ".5";
    return y;
}

} // namespace

int main(int argc, char** argv) {
    const int* precisions = PRECISIONS;
    int precision_count = int(sizeof PRECISIONS / sizeof PRECISIONS[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "-a") == 0) { // every precision 0..50
            for (int P = 0; P <= 50; ++P)
                every_precision[P] = P;
            precisions = every_precision;
            precision_count = 51;
        } else if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc) {
            only = argv[++i];
        }
    }
    evaluator_set_up();
    std::printf("largest distance of the shown number from the true value cut at its last shown\n"
                "digit, in units of that digit (0 and 1 are right; /nE: n of %d arguments gave a\n"
                "data error; p: the display padded with zeros below the places held, measured\n"
                "there); columns: precision in places / dispsize\n\n",
                ARGUMENTS_PER_RANGE);
    std::printf("%-8s %-20s", "function", "range");
    for (int k = 0; k < precision_count; ++k)
        for (int d : DISPLAY_SIZES) {
            const int P = precisions[k];
            char head[16];
            std::snprintf(head, sizeof head, "%d/%d", 8 * P, d);
            std::printf(" %9s", head);
        }
    std::printf("\n");
    for (const Range& range : RANGES) {
        if (only != nullptr && std::strstr(range.function, only) == nullptr &&
            std::strstr(range.label, only) == nullptr)
            continue;
        std::printf("%-8s %-20s", range.function, range.label);
        for (int k = 0; k < precision_count; ++k) {
            const int P = precisions[k];
            load_constants(-P - 1);
            std::mt19937 rng(12345);
            Cell cells[2];
            for (int i = 0; i < ARGUMENTS_PER_RANGE; ++i) {
                const std::string x = argument(rng, range);
                const std::string y = std::strchr(range.function, 'Y') != nullptr ||
                                              std::strchr(range.function, 'N') != nullptr
                                          ? exponent_argument(rng, range)
                                          : "";
                measure(range, x, y, P, cells);
            }
            for (const Cell& c : cells)
                std::printf(" %9s", format_cell(c).c_str());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
