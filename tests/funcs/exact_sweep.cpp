// The bands of the exact-truncation sweep: seeded arguments per function and band, run through
// the evaluator and checked digit by digit against the true value truncated (MPFR).
#include "exact_sweep.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "evaluator.h"
#include "expr/expr.h"
#include "funcs/funcs.h"
#include "shown_digits.h"

namespace {

// What can be held: exponents of 10^8 up to 16383, the powers' own bound |y ln x| < 32768 ln 2,
// and at the working exponent 100 words (481 digits; 440 leaves room for headers and for the
// operands' own words), which + - * / keep for their results and every operation for its
// operands.
constexpr double EXPONENT_DIGITS = 8.0 * 16383 - 8;
constexpr double POWER_BITS = 32768;
constexpr double WORKING_DIGITS = 440;
constexpr long GUARD_DIGITS = 40;
// truths_at multiplies its guard by 4 after each failed try and gives up after the first one above
// this limit, so the tries use 40, 160, 640 and 2560 digits.
constexpr long MOST_GUARD_DIGITS = 2000;
constexpr long EXACT_POWER_BITS = 4000000; // the largest power computed exactly
// Equals 8 * 58, the largest dispsize draw_case hands out. run_case also reads every result at
// this width, so that digits a narrow display would hide are checked too.
constexpr int WIDEST_DISPLAY = 464;
constexpr double LOG2_10 = 3.3219280948873623;

using Rng = std::mt19937_64;

double uniform(Rng& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
long uniform_integer(Rng& rng, long lo, long hi) {
    // Both ends can be drawn: -9..-1 gives a remainder of 0..8 added to -9. hi must not lie below
    // lo, or the modulus may be zero.
    return lo + long(rng() % (unsigned long)(hi - lo + 1));
}

// Significant digits: a quarter of the draws short (1..4), the rest 5..max.
int digit_count(Rng& rng, int max_digits) {
    // A max_digits of 4 or less takes this branch without drawing from rng for the choice, so
    // changing a band's max_digits also shifts the random numbers that follow.
    if (max_digits <= 4 || rng() % 4 == 0)
        return int(uniform_integer(rng, 1, std::min(4, max_digits)));
    return int(uniform_integer(rng, 5, max_digits));
}

std::string random_digits(Rng& rng, int n) {
    // The first digit is 1..9, so the text has n significant digits and the scale computed from
    // its length holds.
    std::string s(1, char('1' + rng() % 9));
    while (int(s.size()) < n)
        s += char('0' + rng() % 10);
    return s;
}

// The decimal text of n * 10^-scale.
std::string decimal_text(const mpz_t n, long scale) {
    char* raw = mpz_get_str(nullptr, 10, n);
    std::string digits = raw;
    // GMP allocated raw with its own allocator, so it has to go back through the matching free
    // function, with the size of the text plus its terminating zero.
    void (*free_function)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &free_function);
    free_function(raw, std::strlen(raw) + 1);
    std::string sign;
    if (digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    // The sign is already off, so only digits are counted below. 12 at scale -3 becomes 12000, 5
    // at scale 3 becomes 0.005 (two zeros filled in), and 1234 at scale 3 becomes 1.234.
    if (scale <= 0) return sign + digits + std::string(size_t(-scale), '0');
    if (long(digits.size()) <= scale)
        return sign + "0." + std::string(size_t(scale - long(digits.size())), '0') + digits;
    return sign + digits.substr(0, digits.size() - size_t(scale)) + "." +
           digits.substr(digits.size() - size_t(scale));
}

// digits (first one not zero) * 10^(top - digits + 1): the first digit stands at 10^top.
std::string number_text(const std::string& digits, long top, bool negative) {
    mpz_t n;
    mpz_init_set_str(n, digits.c_str(), 10);
    if (negative) mpz_neg(n, n);
    // The last digit stands at 10^(top - digits + 1), and the scale is the negative of that
    // exponent. "25" with top 3 has scale -2 and gives 2500; with top -2 it has scale 3 and gives
    // 0.025.
    const std::string t = decimal_text(n, long(digits.size()) - 1 - top);
    mpz_clear(n);
    return t;
}

// d * 10^u with u uniform in [lo, hi], the leading digits following u's fraction.
std::string magnitude_text(Rng& rng, double lo, double hi, bool may_be_negative, int max_digits) {
    const double u = uniform(rng, lo, hi);
    // floor and not a cast, so that the fraction is never negative: u = -2.3 gives top -3 and
    // 10^0.7 = 5.01..., and the number starts with 5 at 10^-3.
    const long top = long(std::floor(u));
    char lead[32];
    std::snprintf(lead, sizeof lead, "%.15f", std::pow(10.0, u - double(top)));
    std::string digits(1, lead[0] == '0' ? '1' : lead[0]);
    // The first digit and four decimals follow u, which spreads the numbers evenly over the powers
    // of ten. A shorter number is cut from these five digits; a longer one is filled up with
    // random digits.
    digits += std::string(lead + 2, lead + 6);
    const int n = digit_count(rng, max_digits);
    digits.resize(size_t(std::min<int>(n, int(digits.size()))));
    while (int(digits.size()) < n)
        digits += char('0' + rng() % 10);
    return number_text(digits, top, may_be_negative && rng() % 2);
}

// The first n significant digits of |v| (v not zero): what a double holds, then random
// digits; *top is the power of ten of the first.
std::string significant_digits(Rng& rng, double v, int n, long* top) {
    char buf[40];
    // %.16e prints one digit, the point and 16 more digits, so the 17 digits sit at buf[0] and
    // buf[2..17], and the decimal exponent follows the 'e'. Shorter requests cut the digits off
    // and do not round them.
    std::snprintf(buf, sizeof buf, "%.16e", std::fabs(v));
    std::string digits(1, buf[0]);
    digits += std::string(buf + 2, buf + 18);
    *top = std::atol(std::strchr(buf, 'e') + 1);
    digits.resize(size_t(std::min(n, 17)));
    while (int(digits.size()) < n)
        digits += char('0' + rng() % 10);
    return digits;
}

std::string double_text(Rng& rng, double v, int n) {
    long top = 0;
    const std::string digits = significant_digits(rng, v, n, &top);
    return number_text(digits, top, v < 0);
}

// 10^e to n significant digits, also where a double cannot hold 10^e.
std::string power_of_ten_text(Rng& rng, double e, int n) {
    // Only the fraction of e goes through pow, and the whole part is added to the digit position
    // afterwards. For e = -400.3 this computes 10^0.7 and moves it by -401 places, where pow(10,
    // e) itself would underflow to zero.
    const double whole = std::floor(e);
    long top = 0;
    const std::string digits = significant_digits(rng, std::pow(10.0, e - whole), n, &top);
    return number_text(digits, top + long(whole), false);
}

// center -/+ d * 10^-k: below the center, or on either side.
std::string near_text(Rng& rng, double center, long k, bool either_side, int max_digits) {
    const std::string d = random_digits(rng, digit_count(rng, max_digits));
    // Puts the first digit of d at 10^-k, whatever the length of d. With k = 3 and d = "25" the
    // scale is 4 and the offset 0.0025, so a center of 1 gives 0.9975.
    const long scale = k + long(d.size()) - 1;
    mpz_t n, small;
    // The center is cast to long, so a band can only use an integer here; the sum is then formed
    // exactly in units of 10^-scale.
    mpz_init_set_si(n, long(center));
    mpz_init(small);
    mpz_ui_pow_ui(small, 10, (unsigned long)scale);
    mpz_mul(n, n, small);
    mpz_set_str(small, d.c_str(), 10);
    // Without either_side the offset moves the center toward zero. For k >= 1 it is below 1, so a
    // center of 1 stays between 0 and 1, which keeps the arguments of asin and acos inside their
    // domain.
    if (either_side && rng() % 2)
        mpz_add(n, n, small);
    else if (center < 0)
        mpz_add(n, n, small);
    else
        mpz_sub(n, n, small);
    const std::string t = decimal_text(n, scale);
    mpz_clears(n, small, nullptr);
    return t;
}

// m * pi/2 rounded to some places, m of 10^lo..10^hi: an argument next to a multiple of pi/2.
std::string half_pi_text(Rng& rng, double lo, double hi, bool may_be_negative) {
    const int m_digits = 1 + int(std::floor(uniform(rng, lo, hi)));
    const std::string m = random_digits(rng, m_digits);
    // m and the places share 460 digits. A quarter of the draws may use all that room for places,
    // the rest stop at 60, so most arguments stay short enough to be evaluated at high precisions.
    const int room = 460 - m_digits;
    const int places = rng() % 4 == 0 ? int(uniform_integer(rng, 1, room))
                                      : int(uniform_integer(rng, 1, std::min(room, 60)));
    mpfr_t v;
    // Enough bits for all digits of the product and 30 more, so that rounding to the nearest
    // integer below picks the decimal closest to m * pi/2. With m = 3 and two places, 471.2...
    // becomes 4.71.
    mpfr_init2(v, mpfr_prec_t((m_digits + places + 30) * LOG2_10));
    mpfr_const_pi(v, MPFR_RNDN);
    mpz_t n;
    mpz_init_set_str(n, m.c_str(), 10);
    mpfr_mul_z(v, v, n, MPFR_RNDN);
    mpfr_div_2ui(v, v, 1, MPFR_RNDN);
    // n held m until here and now takes 10^places; from mpfr_get_z on it is the rounded argument
    // without its point.
    mpz_ui_pow_ui(n, 10, (unsigned long)places);
    mpfr_mul_z(v, v, n, MPFR_RNDN);
    mpfr_get_z(n, v, MPFR_RNDN);
    if (may_be_negative && rng() % 2) mpz_neg(n, n);
    const std::string t = decimal_text(n, places);
    mpz_clear(n);
    mpfr_clear(v);
    return t;
}

// y = t / ln x to a few more digits than its integer part, so that it keeps a fraction; ""
// for x = 1, which has no such y.
std::string exponent_for(Rng& rng, double t, const std::string& x) {
    mpfr_t l;
    // 256 bits hold an x such as 1 + 10^-20 with many digits to spare. A double would round it to
    // 1 and the logarithm to 0.
    mpfr_init2(l, 256);
    mpfr_set_str(l, x.c_str(), 10, MPFR_RNDN);
    mpfr_log(l, l, MPFR_RNDN);
    const double y = t / mpfr_get_d(l, MPFR_RNDN);
    mpfr_clear(l);
    // x = 1 makes the logarithm zero and the quotient infinite. The callers answer the empty text
    // by drawing another x.
    if (!std::isfinite(y) || y == 0) return "";
    // Counts the digits before the point, so that the 2 to 20 extra ones fall behind it: 1234.5
    // has floor(3.09) + 1 = 4 integer digits and is written with 6 to 24 digits in all.
    const int integer_digits =
        std::fabs(y) >= 1 ? int(std::floor(std::log10(std::fabs(y)))) + 1 : 0;
    return double_text(rng, y, integer_digits + int(uniform_integer(rng, 2, 20)));
}

std::string paren(const std::string& t) {
    // A negative operand needs its brackets, so that the sign belongs to the number and not to the
    // whole power: (-2)^4 is 16, while -2^4 is commonly read as -(2^4).
    return t[0] == '-' ? "(" + t + ")" : t;
}

const char* function_name(SweepOp op) {
    // Indexed by the op itself, so the order must follow the enum from SW_SQRT to SW_ACOS. A
    // function inserted between these two needs its name at the same place here; later ops give an
    // empty name.
    static const char* const NAMES[] = {"sqrt", "exp",  "log",  "sin", "cos",
                                        "tan",  "atan", "asin", "acos"};
    return op <= SW_ACOS ? NAMES[op] : "";
}

std::string expression_of(SweepOp op, const std::string& x, const std::string& y) {
    switch (op) {
    case SW_FACT:
        return "fact " + x;
    case SW_IPOW:
    case SW_POW:
        return paren(x) + "^" + paren(y);
    case SW_PAI:
        return "pai";
    case SW_ADD:
        return paren(x) + "+" + paren(y);
    case SW_SUB:
        return paren(x) + "-" + paren(y);
    case SW_MUL:
        return paren(x) + "*" + paren(y);
    case SW_DIV:
        return paren(x) + "/" + paren(y);
    default:
        return std::string(function_name(op)) + "(" + x + ")";
    }
}

// Turns one band into one case: the operands by the band's shape, then precision, display size and
// expression text. Cases share one random stream, so adding, removing or reordering a draw changes
// this case and the later ones of the same seed.
SweepCase draw_case(const SweepBand& b, Rng& rng) {
    SweepCase c;
    switch (b.shape) {
    case SH_MAGNITUDE:
        c.x = magnitude_text(rng, b.lo, b.hi, b.negative, b.max_digits);
        if (b.op == SW_IPOW)
            c.y = std::to_string(uniform_integer(rng, long(b.ylo), long(b.yhi)));
        else if (b.op == SW_POW || b.op >= SW_ADD)
            c.y = magnitude_text(rng, b.ylo, b.yhi, b.y_negative, b.max_digits);
        // Keeps an integer exponent out of the x^y bands, since whole exponents are what SW_IPOW
        // draws: "3" becomes "3.5".
        if (b.op == SW_POW && c.y.find('.') == std::string::npos) c.y += ".5";
        break;
    case SH_NEAR:
        // This shape uses y_negative as the switch for offsets on either side of the center. The
        // negative flag then mirrors the finished number, so the neighbourhood of -1 is reached
        // from a center of 1.
        c.x = near_text(rng, b.center, uniform_integer(rng, long(b.lo), long(b.hi)), b.y_negative,
                        b.max_digits);
        if (b.negative && rng() % 2) c.x = c.x[0] == '-' ? c.x.substr(1) : "-" + c.x;
        break;
    case SH_HALF_PI:
        c.x = half_pi_text(rng, b.lo, b.hi, b.negative);
        break;
    case SH_T: {
        // t is the natural logarithm aimed at for the result. exp takes it directly as its
        // argument; a power draws x first and solves y = t / ln x, so y ln x falls into the band
        // whatever x is.
        const double t = uniform(rng, b.lo, b.hi) * (b.negative && rng() % 2 ? -1 : 1);
        if (b.op == SW_EXP) {
            // At least as many digits as t has before its point, because cut digits become zeros
            // and would move x out of its band. For t = 22500.7 the minimum is 1 + int(4.35) = 5
            // digits.
            c.x = double_text(
                rng, t,
                std::max(1 + int(std::log10(std::fabs(t) + 1)), digit_count(rng, b.max_digits)));
            break;
        }
        do {
            c.x = magnitude_text(rng, b.ylo, b.yhi, false, b.max_digits);
            c.y = exponent_for(rng, t, c.x);
        } while (c.y.empty());
        break;
    }
    case SH_T_NEAR_ONE: {
        const double t = uniform(rng, b.lo, b.hi) * (b.negative && rng() % 2 ? -1 : 1);
        do {
            // ylo and yhi are the exponents k of the distance from 1. With x = 1.001 and t = 10
            // the logarithm is about 0.0009995 and y comes out near 10005, so a tiny error in ln x
            // is magnified in the result.
            c.x = near_text(rng, 1, uniform_integer(rng, long(b.ylo), long(b.yhi)), true,
                            b.max_digits);
            c.y = exponent_for(rng, t, c.x);
        } while (c.y.empty());
        break;
    }
    case SH_RESULT: {
        // n large enough that x stays within 10^-400..10^400
        const double l = uniform(rng, b.lo, b.hi);
        long n = 0;
        // n = 0 has to be redrawn because the range may span zero and l is divided by n. For l =
        // 131000 the first n accepted is 328, since 131000 / 327 is above 400. A band must offer
        // such an n, or the loop does not end.
        while (n == 0 || std::fabs(l / double(n)) > 400)
            n = uniform_integer(rng, long(b.ylo), long(b.yhi));
        // x has only the drawn number of digits, so x^n lands near 10^l but not on it: l = 700 and
        // n = 1000 ask for 10^0.7 = 5.01..., and the single digit 5 gives about 10^699.
        c.x = power_of_ten_text(rng, l / double(n), digit_count(rng, b.max_digits));
        if (b.negative && rng() % 2) c.x = "-" + c.x;
        c.y = std::to_string(n);
        break;
    }
    case SH_SQUARE: {
        const std::string r = magnitude_text(rng, b.lo, b.hi, false, b.max_digits);
        const std::size_t point = r.find('.');
        // Squaring the digits as an integer doubles the places: 1.5 is 15 at scale 1, its square
        // 225 at scale 2, so x = 2.25. The root then ends exactly on a digit, where an
        // approximation from below would show 1.4999...
        const long scale = point == std::string::npos ? 0 : long(r.size() - point - 1);
        std::string digits = r;
        if (point != std::string::npos) digits.erase(point, 1);
        mpz_t n;
        mpz_init_set_str(n, digits.c_str(), 10);
        mpz_mul(n, n, n);
        c.x = decimal_text(n, 2 * scale);
        mpz_clear(n);
        break;
    }
    case SH_INTEGER:
        c.x = std::to_string(uniform_integer(rng, long(b.lo), long(b.hi)));
        break;
    case SH_POINTS: {
        std::vector<std::string> points;
        // Splits at single spaces. After the last point p stays on the terminating zero, which
        // ends the loop. The points are drawn at random, so a band with few cases need not reach
        // each of them.
        for (const char* p = b.points; *p;) {
            const char* end = std::strchr(p, ' ');
            if (end == nullptr) end = p + std::strlen(p);
            points.emplace_back(p, end);
            p = *end ? end + 1 : end;
        }
        c.x = points[rng() % points.size()];
        break;
    }
    case SH_NONE:
        break;
    }
    // The two ends of the precision range get an eighth of the draws each, besides their share of
    // the uniform draws over 0..50. The display sizes are multiples of 8 from 16 to 464.
    const unsigned r = unsigned(rng() % 8);
    c.precision = r == 0 ? 0 : r == 1 ? 50 : int(uniform_integer(rng, 0, 50));
    c.dispsize = 8 * int(uniform_integer(rng, 2, 58));
    c.expression = expression_of(b.op, c.x, c.y);
    return c;
}

// --- the truth ---------------------------------------------------------------------------

// A decimal text as the exact rational it is.
void set_rational(mpq_t q, const std::string& text) {
    std::string digits = text;
    long scale = 0;
    const std::size_t point = digits.find('.');
    if (point != std::string::npos) {
        scale = long(digits.size() - point - 1);
        // Without the point the text is the numerator over 10^scale: "-0.025" becomes -25/1000 and
        // then -1/40. The reduction is required, as GMP's rational functions expect operands in
        // lowest terms.
        digits.erase(point, 1);
    }
    mpz_set_str(mpq_numref(q), digits.c_str(), 10);
    mpz_ui_pow_ui(mpq_denref(q), 10, (unsigned long)scale);
    mpq_canonicalize(q);
}

// truth = q / 10^unit truncated toward zero.
void truncate_rational(mpz_t truth, const mpq_t q, long unit) {
    mpz_t num, den, p;
    mpz_inits(num, den, p, nullptr);
    mpz_set(num, mpq_numref(q));
    mpz_set(den, mpq_denref(q));
    // The power itself must be a positive integer, so the sign of unit decides which side it
    // multiplies. q = -7/2 at unit -1 gives -35, and 1234 at unit 2 gives 12; the division cuts
    // toward zero for both signs.
    mpz_ui_pow_ui(p, 10, (unsigned long)(unit < 0 ? -unit : unit));
    if (unit < 0)
        mpz_mul(num, num, p);
    else
        mpz_mul(den, den, p);
    mpz_tdiv_q(truth, num, den);
    mpz_clears(num, den, p, nullptr);
}

bool is_rational_op(SweepOp op) {
    return op == SW_ADD || op == SW_SUB || op == SW_MUL || op == SW_DIV || op == SW_FACT;
}

// The exact value of + - * / and fact; false when it has none (a zero divisor).
bool exact_value(const SweepCase& c, SweepOp op, mpq_t q) {
    if (op == SW_FACT) {
        mpz_fac_ui(mpq_numref(q), std::strtoul(c.x.c_str(), nullptr, 10));
        mpz_set_ui(mpq_denref(q), 1);
        return true;
    }
    mpq_t y;
    mpq_init(y);
    set_rational(q, c.x);
    set_rational(y, c.y);
    bool ok = true;
    if (op == SW_ADD)
        mpq_add(q, q, y);
    else if (op == SW_SUB)
        mpq_sub(q, q, y);
    else if (op == SW_MUL)
        mpq_mul(q, q, y);
    else if (mpq_sgn(y) == 0)
        ok = false;
    else
        mpq_div(q, q, y);
    mpq_clear(y);
    return ok;
}

// r = the op's value at r's precision, its arguments read with `digits` more digits than r
// holds besides their own, so that their binary rounding stays below r's guard digits.
void mpfr_value(const SweepCase& c, SweepOp op, mpfr_t r, long digits) {
    mpfr_t a, b;
    // Each character of the operand texts counts as a digit, which errs on the long side. With x
    // of 12 characters, no y and digits = 20, this adds 106 bits, so an r of 128 bits gets
    // arguments of 234 bits.
    const double extra = double(long(c.x.size() + c.y.size()) + digits) * LOG2_10;
    mpfr_inits2(mpfr_get_prec(r) + mpfr_prec_t(extra), a, b, nullptr);
    // Functions of one argument leave y empty and pai leaves both empty. An empty text is no
    // number for mpfr_set_str, so 0 stands in for the operand the op does not use.
    mpfr_set_str(a, c.x.empty() ? "0" : c.x.c_str(), 10, MPFR_RNDN);
    mpfr_set_str(b, c.y.empty() ? "0" : c.y.c_str(), 10, MPFR_RNDN);
    switch (op) {
    case SW_SQRT:
        mpfr_sqrt(r, a, MPFR_RNDN);
        break;
    case SW_EXP:
        mpfr_exp(r, a, MPFR_RNDN);
        break;
    case SW_LOG:
        mpfr_log(r, a, MPFR_RNDN);
        break;
    case SW_SIN:
        mpfr_sin(r, a, MPFR_RNDN);
        break;
    case SW_COS:
        mpfr_cos(r, a, MPFR_RNDN);
        break;
    case SW_TAN:
        mpfr_tan(r, a, MPFR_RNDN);
        break;
    case SW_ATAN:
        mpfr_atan(r, a, MPFR_RNDN);
        break;
    case SW_ASIN:
        mpfr_asin(r, a, MPFR_RNDN);
        break;
    case SW_ACOS:
        mpfr_acos(r, a, MPFR_RNDN);
        break;
    case SW_IPOW:
        mpfr_pow_si(r, a, std::atol(c.y.c_str()), MPFR_RNDN);
        break;
    case SW_POW:
        mpfr_pow(r, a, b, MPFR_RNDN);
        break;
    case SW_PAI:
        mpfr_const_pi(r, MPFR_RNDN);
        break;
    default:
        // + - * / and fact go through exact_value and do not come here. For an op without a case
        // NaN makes top_digits report that there is no value.
        mpfr_set_nan(r);
        break;
    }
    mpfr_clears(a, b, nullptr);
}

// floor(log10 |v|) + 1 of the true value, 0 for zero; false for no value (out of the domain).
bool top_digits(const SweepCase& c, SweepOp op, long* top) {
    *top = 0;
    if (is_rational_op(op)) {
        mpq_t q;
        mpq_init(q);
        const bool ok = exact_value(c, op, q);
        if (ok && mpq_sgn(q) != 0) {
            long e_num = 0, e_den = 0;
            // The numerator of a large factorial does not fit a double, so fraction and binary
            // exponent are taken apart and only their logarithms are added. For 250 that is
            // log2(1.953) + 8 - 1 = 7.97 bits, or 2.398 digits, and top is 3.
            const double m_num = mpz_get_d_2exp(&e_num, mpq_numref(q));
            const double m_den = mpz_get_d_2exp(&e_den, mpq_denref(q));
            *top = long(std::floor((std::log2(std::fabs(m_num / m_den)) + double(e_num - e_den)) /
                                   LOG2_10)) +
                   1;
        }
        mpq_clear(q);
        return ok;
    }
    mpfr_t r;
    mpfr_init2(r, 128);
    mpfr_value(c, op, r, 20);
    // False for NaN and for infinities, so log 0 counts as having no value just like log of a
    // negative number. A true zero is a value, but is kept from the logarithm below and leaves top
    // at 0.
    const bool ok = mpfr_number_p(r);
    if (ok && !mpfr_zero_p(r)) {
        mpfr_abs(r, r, MPFR_RNDN);
        mpfr_log10(r, r, MPFR_RNDN);
        *top = long(std::floor(mpfr_get_d(r, MPFR_RNDN))) + 1;
    }
    mpfr_clear(r);
    return ok;
}

// Where the truncation of a power with a rational exponent a/b, b small, may lie on a
// boundary: x^(a/b) rational. Sets q and returns true then.
bool rational_power(const SweepCase& c, mpq_t q) {
    mpq_t x, y;
    mpq_inits(x, y, nullptr);
    set_rational(x, c.x);
    set_rational(y, c.y);
    bool rational = false;
    // Counts bits, not decimal digits. It estimates the size of x to the power a: x = 3/2 has 2 +
    // 2 bits, which allows |a| below 4000000 / 4 = 1000000.
    const long digits = long(mpz_sizeinbase(mpq_numref(x), 2) + mpz_sizeinbase(mpq_denref(x), 2));
    // The order of the tests matters: the numerator must be known to fit a long before mpz_get_si
    // reads it.
    if (mpz_cmp_ui(mpq_denref(y), 64) <= 0 && mpz_fits_slong_p(mpq_numref(y)) &&
        std::labs(mpz_get_si(mpq_numref(y))) < EXACT_POWER_BITS / digits && mpq_sgn(x) > 0) {
        const long a = mpz_get_si(mpq_numref(y));
        const unsigned long b = mpz_get_ui(mpq_denref(y));
        // Raises to a first and takes the b-th root afterwards. For 2.25^1.5 that is (9/4)^3 =
        // 729/64 and the square root 27/8 = 3.375. Since x is in lowest terms, the power is too,
        // and the root is rational only if numerator and denominator both have exact roots.
        mpz_pow_ui(mpq_numref(q), mpq_numref(x), (unsigned long)std::labs(a));
        mpz_pow_ui(mpq_denref(q), mpq_denref(x), (unsigned long)std::labs(a));
        if (a < 0) mpz_swap(mpq_numref(q), mpq_denref(q));
        rational = mpz_root(mpq_numref(q), mpq_numref(q), b) != 0;
        // The call stands before "&& rational" so that the root of the denominator is taken even
        // when the numerator had none. On false q holds rounded roots, which exact_power ignores.
        rational = mpz_root(mpq_denref(q), mpq_denref(q), b) != 0 && rational;
        mpq_canonicalize(q);
    }
    mpq_clears(x, y, nullptr);
    return rational;
}

// A power whose value is rational, truncated exactly at unit; false for the others.
bool exact_power(const SweepCase& c, SweepOp op, long unit, mpz_t truth) {
    mpq_t q;
    mpq_init(q);
    bool exact = false;
    if (op == SW_IPOW) {
        const long e = std::atol(c.y.c_str());
        set_rational(q, c.x);
        // Bounds the bits of the numerator's power so that a large exponent on a long x is not
        // multiplied out. A power beyond the bound returns false, and truths_at goes on with a
        // larger guard.
        if (std::labs(e) < EXACT_POWER_BITS / long(mpz_sizeinbase(mpq_numref(q), 2)) &&
            mpq_sgn(q) != 0) {
            mpz_pow_ui(mpq_numref(q), mpq_numref(q), (unsigned long)std::labs(e));
            mpz_pow_ui(mpq_denref(q), mpq_denref(q), (unsigned long)std::labs(e));
            // x may be negative here, and mpq_inv keeps the denominator positive; a plain swap as
            // in rational_power, where x > 0, would leave the sign in the denominator.
            if (e < 0) mpq_inv(q, q);
            exact = true;
        }
    } else if (op == SW_POW) {
        exact = rational_power(c, q);
    }
    if (exact) truncate_rational(truth, q, unit);
    mpq_clear(q);
    return exact;
}

// The truth at each unit; the rational ops and sqrt exactly, the rest from MPFR, settled
// exactly where MPFR lands next to a boundary and the value may be rational.
void truths_at(const SweepCase& c, SweepOp op, long top, const long* units, int n, mpz_t* truths) {
    mpq_t q;
    mpq_init(q);
    if (is_rational_op(op)) {
        // The result can be ignored: run_case asks top_digits first, which fails for a zero
        // divisor, so truths_at is not reached with one.
        exact_value(c, op, q);
        for (int i = 0; i < n; ++i)
            truncate_rational(truths[i], q, units[i]);
        mpq_clear(q);
        return;
    }
    if (op == SW_SQRT) {
        // floor(sqrt(x / 10^(2u))) = isqrt(floor(x / 10^(2u))) for x >= 0
        set_rational(q, c.x);
        for (int i = 0; i < n; ++i) {
            // The unit is doubled because the root halves it. For x = 2 at unit -2 this takes 2 *
            // 10^4 = 20000, whose integer root 141 stands for 1.41.
            truncate_rational(truths[i], q, 2 * units[i]);
            mpz_sqrt(truths[i], truths[i]);
        }
        mpq_clear(q);
        return;
    }
    // Ziv's way: finer until each truncation lies clear of its boundary, unless the value is
    // a rational that lies on it
    long finest = units[0];
    // The smallest unit needs the most digits, so one MPFR value computed for it serves the
    // coarser unit as well.
    for (int i = 1; i < n; ++i)
        finest = std::min(finest, units[i]);
    // Two slots, for the two display sizes of run_case; n must not be larger.
    bool settled[2] = {false, false};
    for (long guard = GUARD_DIGITS;; guard *= 4) {
        mpfr_t r;
        mpfr_init2(r, bits_down_to(top, finest, guard));
        mpfr_value(c, op, r, std::max(0L, -finest) + guard);
        bool all = true;
        for (int i = 0; i < n; ++i) {
            // A settled truth is final and is not computed again at the next guard; only the units
            // still open call for the finer value.
            if (settled[i]) continue;
            // The exact power is tried only after the MPFR value was too close to a boundary to
            // decide. A rational power such as 1.5^2 = 2.25 lies on the boundary itself, where no
            // amount of extra digits would settle it.
            settled[i] =
                truncate_at_unit(truths[i], r, units[i]) || exact_power(c, op, units[i], truths[i]);
            all = all && settled[i];
        }
        mpfr_clear(r);
        // Values that are neither clear of the boundary nor powers leave here after the last guard
        // with what truncate_at_unit stored.
        if (all || guard > MOST_GUARD_DIGITS) break; // an exact value such as sin 0 = 0 stays
    }
    mpq_clear(q);
}

// Digits of a number at the working exponent: its integer digits and the places.
double working_digits(const std::string& text, int precision) {
    // Adding 0 makes top_digits measure the text itself. At precision 50 the working exponent
    // keeps 8 * 51 = 408 places, so an operand of 5 integer digits needs 413 and fits 440, while
    // one of 41 digits needs 449 and does not.
    const SweepCase alone{text, "0", "", precision, WIDEST_DISPLAY};
    long top = 0;
    top_digits(alone, SW_ADD, &top);
    return double(top) + 8.0 * (precision + 1);
}

// Whether a data error is right: the result cannot be held, or an operand cannot be brought
// to the working exponent within the word limit (for + - * / the exact result neither).
bool refusal_is_right(const SweepCase& c, SweepOp op) {
    long top = 0;
    if (!top_digits(c, op, &top)) return true; // outside the domain, or a zero divisor
    if (!c.x.empty() && working_digits(c.x, c.precision) > WORKING_DIGITS) return true;
    // Relies on + - * / standing last in the enum, as draw_case does. The exponent of a power is
    // not measured here.
    if (op >= SW_ADD && working_digits(c.y, c.precision) > WORKING_DIGITS) return true;
    switch (op) {
    case SW_EXP:
    case SW_POW: {
        mpfr_t t, y;
        mpfr_inits2(256, t, y, nullptr);
        mpfr_set_str(t, c.x.c_str(), 10, MPFR_RNDN);
        if (op == SW_POW) {
            mpfr_log(t, t, MPFR_RNDN);
            mpfr_set_str(y, c.y.c_str(), 10, MPFR_RNDN);
            mpfr_mul(t, t, y, MPFR_RNDN);
        }
        // Turns |x| or |y ln x| into bits of the result. 22700 is about 32749 bits and must be
        // evaluated; 22713.1 is about 32768.08 and may be refused. The factor 1 - 1e-12 leaves
        // room for the rounding of this double at the edge itself.
        const double bits = std::fabs(mpfr_get_d(t, MPFR_RNDN)) / std::log(2.0);
        mpfr_clears(t, y, nullptr);
        return bits >= POWER_BITS * (1 - 1e-12);
    }
    case SW_IPOW:
    case SW_FACT:
        // The digit limit is 8 * 16383 - 8 = 131056 and holds for large and small results alike,
        // through the absolute value of top.
        return std::labs(std::atol((op == SW_IPOW ? c.y : c.x).c_str())) > 32767 ||
               std::labs(top) >= long(EXPONENT_DIGITS);
    case SW_ADD:
    case SW_SUB:
    case SW_MUL:
    case SW_DIV:
        // The exact result has to fit as well as the operands: at precision 50 the 408 places
        // leave 32 digits before the point, so a result of 33 digits may be refused.
        return double(top) + 8.0 * (c.precision + 1) > WORKING_DIGITS;
    default:
        // The other functions have no refusal of their own: once the operand lies in the domain
        // and fits the working exponent, a data error counts as a failure.
        return false;
    }
}

// 10^k * v, k >= 0.
void drop_digits(mpz_t v, long k) {
    mpz_t p;
    mpz_init(p);
    mpz_ui_pow_ui(p, 10, (unsigned long)k);
    // This divides v by 10^k and cuts toward zero: 12345 with k = 2 becomes 123.
    mpz_tdiv_q(v, v, p);
    mpz_clear(p);
}

std::string tail(const std::string& s, std::size_t n) {
    return s.size() <= n ? s : "…" + s.substr(s.size() - n);
}

// Runs the case at its precision (the constants loaded for it) and checks what is shown.
SweepResult run_case(const SweepCase& c, SweepOp op) {
    SweepResult out{SV_EXACT, 0, c.dispsize, "", ""};
    // One group of 8 digits finer than the precision: precision 50 is evaluated at exponent -51,
    // and evaluator_cut takes the extra group off before anything is read. The constants loaded
    // must be those for this exponent.
    const int work = -c.precision - 1;
    int status = evaluator_compile(c.expression.c_str());
    if (status != 0) {
        out.verdict = SV_DATA_ERROR;
        out.ours = "does not compile";
        return out;
    }
    try {
        status = evaluator_evaluate(work);
    } catch (const MpLengthGuard& guard) {
        out.verdict = SV_GUARD;
        out.ours = "length guard " + std::to_string(guard.length);
        return out;
    }
    if (status != 0) {
        // A data error passes only if refusal_is_right finds a reason from the operands and the
        // true value; otherwise the evaluator refused something it should have computed.
        out.verdict = refusal_is_right(c, op) ? SV_REFUSED : SV_DATA_ERROR;
        out.ours = "data error";
        return out;
    }
    evaluator_cut(c.precision);
    const MpNumber* acc = evaluator_result();
    long top = 0;
    // A value was returned where there is none. The large count of units makes such a case stand
    // out in the cell's worst.
    if (!top_digits(c, op, &top)) {
        out.verdict = SV_OFF;
        out.units = 1000000000;
        out.ours = shown_text(acc, c.dispsize) + " (no true value)";
        return out;
    }
    // digits below the held unit are the display's padding, not the function's; a number held
    // coarser than the precision with room to spare should hold every digit it shows
    const int e = mp_exponent(acc);
    // Example for precision 50: a result at exponent -50 counts as held finely, and so does one at
    // -30 that fills all but four words of the limit. A short result at -30 does not, so its
    // padding zeros are compared with true digits and count as wrong.
    const bool held_finely = e <= -c.precision || mp_length(acc) >= EXPR_WORD_LIMIT - 4;
    const int sizes[2] = {c.dispsize, WIDEST_DISPLAY};
    const int n = c.dispsize == WIDEST_DISPLAY ? 1 : 2;
    std::string shown[2];
    long units[2];
    mpz_t ours[2], truths[2];
    // All four integers are initialised whatever n is, because the loop at the end clears all
    // four.
    for (int i = 0; i < 2; ++i)
        mpz_inits(ours[i], truths[i], nullptr);
    bool readable = true;
    for (int i = 0; i < n; ++i) {
        shown[i] = shown_text(acc, sizes[i]);
        // From here a shown value is the integer ours times 10^units, and truths_at produces its
        // integers at the same units, so the two can be subtracted.
        readable = readable && !shown[i].empty() && read_shown(shown[i], ours[i], &units[i]);
        if (!readable) break;
        // For exponent -2 the last held digit stands at 10^-16. A display down to 10^-20 has four
        // digits of padding: they are dropped and the unit becomes -16, so the truth is truncated
        // at the same place.
        if (held_finely && units[i] < 8L * e) {
            drop_digits(ours[i], 8L * e - units[i]);
            units[i] = 8L * e;
        }
    }
    if (!readable) {
        out.verdict = SV_OFF;
        out.units = 1000000000;
        out.ours = "unreadable display: " + shown[0] + " / " + shown[1];
    } else {
        truths_at(c, op, top, units, n, truths);
        for (int i = 0; i < n; ++i) {
            const long d = units_between(ours[i], truths[i]);
            // The first size is recorded in any case and the second replaces it only with a larger
            // difference, so the report shows the display that is further off.
            if (i > 0 && d <= out.units) continue;
            out.units = d;
            out.dispsize = sizes[i];
            out.ours = shown[i];
            char* t = mpz_get_str(nullptr, 10, truths[i]);
            out.truth = std::string(t) + " at 10^" + std::to_string(units[i]);
            void (*free_function)(void*, size_t);
            mp_get_memory_functions(nullptr, nullptr, &free_function);
            free_function(t, std::strlen(t) + 1);
        }
        // Nothing is tolerated: one unit in the last compared digit already makes the case off.
        if (out.units > 0) out.verdict = SV_OFF;
    }
    for (int i = 0; i < 2; ++i)
        mpz_clears(ours[i], truths[i], nullptr);
    return out;
}

// --- the bands ---------------------------------------------------------------------------

std::vector<SweepBand> make_bands() {
    std::vector<SweepBand> v;
    auto add = [&v](SweepBand b) { v.push_back(b); };
    // sqrt
    add({"sqrt", "10^-400..10^-100", SW_SQRT, SH_MAGNITUDE, -400, -100});
    add({"sqrt", "10^-100..10^-10", SW_SQRT, SH_MAGNITUDE, -100, -10});
    add({"sqrt", "10^-10..1", SW_SQRT, SH_MAGNITUDE, -10, 0});
    add({"sqrt", "1..10^10", SW_SQRT, SH_MAGNITUDE, 0, 10});
    add({"sqrt", "10^10..10^100", SW_SQRT, SH_MAGNITUDE, 10, 100});
    add({"sqrt", "10^100..10^400", SW_SQRT, SH_MAGNITUDE, 100, 400});
    add({"sqrt", "squares 10^-60..10^60", SW_SQRT, SH_SQUARE, -30, 30, false, 0, 0, false, 1,
         nullptr, 30});
    add({"sqrt", "1 -/+ 10^-(1..40)", SW_SQRT, SH_NEAR, 1, 40, false, 0, 0, true});
    // exp: |x| in bands of width 1 up to 30, then wider, up to and past the overflow edge
    add({"exp", "x +-(0..10^-5)", SW_EXP, SH_MAGNITUDE, -30, -5, true});
    // Static, so the label texts stay in place after this function returns, and one buffer per
    // band, since snprintf into a shared one would overwrite the earlier labels.
    static char t_labels[30][48];
    for (int k = 0; k < 30; ++k) {
        std::snprintf(t_labels[k], sizeof t_labels[k], "x +-(%d..%d)", k, k + 1);
        add({"exp", t_labels[k], SW_EXP, SH_T, double(k), double(k + 1), true});
    }
    // The bound 32768 ln 2 is about 22713.05. The sixth range ends just below it, where results
    // must still come out, and the last begins just above it, where positive and negative x alike
    // may be refused.
    const double WIDE[][2] = {{30, 100},      {100, 1000},    {1000, 5000},    {5000, 15000},
                              {15000, 22000}, {22000, 22713}, {22713.1, 22800}};
    static char wide_labels[7][48];
    for (int k = 0; k < 7; ++k) {
        std::snprintf(wide_labels[k], sizeof wide_labels[k], "x +-(%g..%g)", WIDE[k][0],
                      WIDE[k][1]);
        add({"exp", wide_labels[k], SW_EXP, SH_T, WIDE[k][0], WIDE[k][1], true});
    }
    add({"exp", "points", SW_EXP, SH_POINTS, 0, 0, false, 0, 0, false, 1,
         "0 1 -1 0.5 2 10 -10 1.0"});
    // log
    add({"log", "10^-400..10^-100", SW_LOG, SH_MAGNITUDE, -400, -100});
    add({"log", "10^-100..10^-10", SW_LOG, SH_MAGNITUDE, -100, -10});
    add({"log", "10^-10..0.1", SW_LOG, SH_MAGNITUDE, -10, -1});
    add({"log", "0.1..10", SW_LOG, SH_MAGNITUDE, -1, 1});
    add({"log", "10..10^10", SW_LOG, SH_MAGNITUDE, 1, 10});
    add({"log", "10^10..10^100", SW_LOG, SH_MAGNITUDE, 10, 100});
    add({"log", "10^100..10^400", SW_LOG, SH_MAGNITUDE, 100, 400});
    add({"log", "1 -/+ 10^-(1..10)", SW_LOG, SH_NEAR, 1, 10, false, 0, 0, true});
    add({"log", "1 -/+ 10^-(10..50)", SW_LOG, SH_NEAR, 10, 50, false, 0, 0, true});
    add({"log", "1 -/+ 10^-(50..440)", SW_LOG, SH_NEAR, 50, 440, false, 0, 0, true});
    add({"log", "points", SW_LOG, SH_POINTS, 0, 0, false, 0, 0, false, 1,
         "1 1.0 2 10 0.5 100 0.1"});
    // sin, cos, tan
    for (SweepOp op : {SW_SIN, SW_COS, SW_TAN}) {
        const char* f = function_name(op);
        add({f, "10^-400..10^-10", op, SH_MAGNITUDE, -400, -10, true});
        add({f, "10^-10..1", op, SH_MAGNITUDE, -10, 0, true});
        add({f, "1..100", op, SH_MAGNITUDE, 0, 2, true});
        add({f, "100..10^10", op, SH_MAGNITUDE, 2, 10, true});
        add({f, "10^10..10^30", op, SH_MAGNITUDE, 10, 30, true});
        add({f, "10^30..10^100", op, SH_MAGNITUDE, 30, 100, true});
        add({f, "10^100..10^400", op, SH_MAGNITUDE, 100, 400, true});
        add({f, "near m pi/2, m 1..10", op, SH_HALF_PI, 0, 1, true});
        add({f, "near m pi/2, m 10..10^6", op, SH_HALF_PI, 1, 6, true});
        add({f, "near m pi/2, m 10^6..10^30", op, SH_HALF_PI, 6, 30, true});
        // An m of up to 380 digits often exceeds the 440 working digits (380 digits at precision
        // 10 need 468), so many cases here end as refused; the short m and low precisions do the
        // checking.
        add({f, "near m pi/2, m 10^30..10^380", op, SH_HALF_PI, 30, 380, true});
        add({f, "points", op, SH_POINTS, 0, 0, false, 0, 0, false, 1, "0 1 -1 0.5 -0.5 3 1.5"});
    }
    // atan
    add({"atan", "10^-400..10^-10", SW_ATAN, SH_MAGNITUDE, -400, -10, true});
    add({"atan", "10^-10..1", SW_ATAN, SH_MAGNITUDE, -10, 0, true});
    add({"atan", "1..10^10", SW_ATAN, SH_MAGNITUDE, 0, 10, true});
    add({"atan", "10^10..10^400", SW_ATAN, SH_MAGNITUDE, 10, 400, true});
    add({"atan", "+-1 -/+ 10^-(1..60)", SW_ATAN, SH_NEAR, 1, 60, true, 0, 0, true});
    add({"atan", "points", SW_ATAN, SH_POINTS, 0, 0, false, 0, 0, false, 1, "0 1 -1 0.5 -2"});
    // asin, acos
    for (SweepOp op : {SW_ASIN, SW_ACOS}) {
        const char* f = function_name(op);
        add({f, "10^-400..10^-10", op, SH_MAGNITUDE, -400, -10, true});
        // 10^-0.046 is about 0.8995, so this band stops just under 0.9 and the ones near 1 take
        // over from there.
        add({f, "10^-10..0.9", op, SH_MAGNITUDE, -10, -0.046, true});
        // y_negative stays false, unlike in the log bands: an offset to the far side would give
        // |x| > 1, where asin and acos have no value.
        add({f, "+-(1 - 10^-(1..10))", op, SH_NEAR, 1, 10, true});
        add({f, "+-(1 - 10^-(10..50))", op, SH_NEAR, 10, 50, true});
        add({f, "+-(1 - 10^-(50..440))", op, SH_NEAR, 50, 440, true});
        add({f, "points", op, SH_POINTS, 0, 0, false, 0, 0, false, 1, "1 -1 0 0.5 -0.5 1.0"});
    }
    // fact
    add({"fact", "0..37", SW_FACT, SH_INTEGER, 0, 37});
    add({"fact", "38..500", SW_FACT, SH_INTEGER, 38, 500});
    add({"fact", "500..3000", SW_FACT, SH_INTEGER, 500, 3000});
    add({"fact", "3000..10000", SW_FACT, SH_INTEGER, 3000, 10000});
    add({"fact", "10000..32767", SW_FACT, SH_INTEGER, 10000, 32767});
    // x^n
    add({"x^n", "x<100 n 2..9", SW_IPOW, SH_MAGNITUDE, -1, 2, true, 2, 9});
    add({"x^n", "x<100 n 10..100", SW_IPOW, SH_MAGNITUDE, -1, 2, true, 10, 100});
    add({"x^n", "x<10 n 100..2000", SW_IPOW, SH_MAGNITUDE, -1, 1, true, 100, 2000});
    add({"x^n", "x 0.3..3 n 2000..32767", SW_IPOW, SH_MAGNITUDE, -0.5, 0.5, true, 2000, 32767});
    add({"x^n", "x<100 n -9..-1", SW_IPOW, SH_MAGNITUDE, -1, 2, true, -9, -1});
    add({"x^n", "x<10 n -2000..-10", SW_IPOW, SH_MAGNITUDE, -1, 1, true, -2000, -10});
    add({"x^n", "short x n 2..60", SW_IPOW, SH_MAGNITUDE, -2, 2, true, 2, 60, false, 1, nullptr,
         3});
    add({"x^n", "x 10^30..10^400 n 2..30", SW_IPOW, SH_MAGNITUDE, 30, 400, true, 2, 30});
    add({"x^n", "result 10^9000..10^9864", SW_IPOW, SH_RESULT, 9000, 9864, true, 2, 32767});
    // 10^9864 is about 2^32768, the bound of exp and x^y. Whole exponents are not excused by that
    // bound in refusal_is_right, so results on both sides of it have to be right.
    add({"x^n", "result 10^9864..10^16000", SW_IPOW, SH_RESULT, 9864, 16000, true, 2, 32767});
    add({"x^n", "result 10^16000..10^131000", SW_IPOW, SH_RESULT, 16000, 131000, true, 5, 32767});
    // Aims just inside the limit of 131056 digits; the next band aims past it. n starts at 400
    // because x would otherwise leave 10^400.
    add({"x^n", "result 10^131000..10^131050", SW_IPOW, SH_RESULT, 131000, 131050, false, 400,
         32767});
    add({"x^n", "result past 10^131064", SW_IPOW, SH_RESULT, 131100, 131500, false, 400, 32767});
    // The range of n covers both signs: a negative n gives x above 1 and a positive n gives x
    // below 1 for the same tiny result.
    add({"x^n", "result 10^-131050..10^-9000", SW_IPOW, SH_RESULT, -131050, -9000, true, -32767,
         32767});
    // x^y: y ln x in bands of width 1 up to 30, then wider, up to and past the overflow edge
    static char y_labels[30][48];
    for (int k = 0; k < 30; ++k) {
        std::snprintf(y_labels[k], sizeof y_labels[k], "y ln x +-(%d..%d)", k, k + 1);
        // The last two numbers are the powers of ten for x, here 0.001 to 1000, while the k range
        // is that of y ln x.
        add({"x^y", y_labels[k], SW_POW, SH_T, double(k), double(k + 1), true, -3, 3});
    }
    static char wide_y_labels[7][48];
    for (int k = 0; k < 7; ++k) {
        std::snprintf(wide_y_labels[k], sizeof wide_y_labels[k], "y ln x +-(%g..%g)", WIDE[k][0],
                      WIDE[k][1]);
        add({"x^y", wide_y_labels[k], SW_POW, SH_T, WIDE[k][0], WIDE[k][1], true, -3, 3});
    }
    add({"x^y", "x 1+-10^-(3..20), y ln x +-(0..30)", SW_POW, SH_T_NEAR_ONE, 0, 30, true, 3, 20});
    add({"x^y", "x 1+-10^-(3..20), y ln x +-(30..22700)", SW_POW, SH_T_NEAR_ONE, 30, 22700, true, 3,
         20});
    add({"x^y", "x 10^30..10^400, y +-(0.01..10)", SW_POW, SH_MAGNITUDE, 30, 400, false, -2, 1,
         true});
    add({"x^y", "short x and y", SW_POW, SH_MAGNITUDE, -2, 3, false, -1, 1, true, 1, nullptr, 3});
    // pi
    add({"pai", "every precision", SW_PAI, SH_NONE, 0, 0});
    // + - * /
    const double SPANS[] = {30, 200, 400};
    static char span_labels[3][48];
    for (int k = 0; k < 3; ++k)
        std::snprintf(span_labels[k], sizeof span_labels[k], "10^-%g..10^%g", SPANS[k], SPANS[k]);
    const struct {
        const char* name;
        SweepOp op;
    } ARITH[] = {{"+", SW_ADD}, {"-", SW_SUB}, {"*", SW_MUL}, {"/", SW_DIV}};
    for (const auto& a : ARITH)
        for (int k = 0; k < 3; ++k)
            add({a.name, span_labels[k], a.op, SH_MAGNITUDE, -SPANS[k], SPANS[k], true, -SPANS[k],
                 SPANS[k], true});
    return v;
}

} // namespace

const std::vector<SweepBand>& sweep_bands() {
    // Built at the first call and kept for the whole run, so references to the bands stay valid.
    static const std::vector<SweepBand> bands = make_bands();
    return bands;
}

void sweep_set_up() {
    // Has to run before the first sweep_run_band, whose cases evaluate in the storage laid out
    // here.
    evaluator_set_up();
}

const char* sweep_verdict_name(SweepVerdict v) {
    // Indexed by the verdict, so the order follows the enum. sweep_run_band relies on that order
    // too: everything from "off" on is a failure.
    static const char* const NAMES[] = {"exact", "refused", "off", "data error", "length guard"};
    return NAMES[v];
}

std::string sweep_describe(const SweepCase& c, const SweepResult& r, bool whole) {
    std::string shown = !whole && r.ours.size() > 70
                            ? r.ours.substr(0, 24) + "…" + r.ours.substr(r.ours.size() - 40)
                            : r.ours;
    std::string line =
        !whole && c.expression.size() > 90
            ? c.expression.substr(0, 40) + "…" + c.expression.substr(c.expression.size() - 40)
            : c.expression;
    line += "  [scale " + std::to_string(c.precision) + " (" + std::to_string(8 * c.precision) +
            " places), dispsize " + std::to_string(r.dispsize) + "]: " + shown;
    // The truth is empty when there was no true value or the display could not be read; ours
    // already says so, and no units are printed.
    if (r.verdict == SV_OFF && !r.truth.empty())
        line += "; true " + (whole ? r.truth : tail(r.truth, 48)) + " (" + std::to_string(r.units) +
                " units)";
    else if (r.verdict != SV_OFF)
        line += std::string(" (") + sweep_verdict_name(r.verdict) + ")";
    return line;
}

void sweep_run_band(const SweepBand& band, int band_index, long cases, std::uint64_t seed, int keep,
                    bool whole, SweepCell* cell) {
    // Each band has its own stream from seed and index, so a band run alone repeats the cases it
    // has in a full sweep. Moving a band to another index gives it other cases.
    Rng rng(seed * 1000003u + std::uint64_t(band_index));
    std::vector<SweepCase> all;
    all.reserve(size_t(cases));
    // All cases are drawn before sorting, so the order of evaluation has no influence on them. The
    // sort is stable and keeps the drawing order within a precision, which makes the list of kept
    // failures repeatable.
    for (long i = 0; i < cases; ++i)
        all.push_back(draw_case(band, rng));
    // one load of the constants per precision
    std::stable_sort(all.begin(), all.end(), [](const SweepCase& a, const SweepCase& b) {
        return a.precision < b.precision;
    });
    // No case has precision -1, so the first one loads its constants. The exponent passed is the
    // same -precision - 1 that run_case evaluates at; the two must change together.
    int loaded = -1;
    for (const SweepCase& c : all) {
        if (c.precision != loaded) {
            load_constants(-c.precision - 1);
            loaded = c.precision;
        }
        const SweepResult r = run_case(c, band.op);
        // The cell is added to and not reset, so several runs can be gathered in one cell. keep
        // limits the descriptions only; the counts and the worst difference cover every case.
        ++cell->cases;
        ++cell->count[r.verdict];
        if (r.verdict == SV_OFF) cell->worst = std::max(cell->worst, r.units);
        if (r.verdict >= SV_OFF && int(cell->failures.size()) < keep)
            cell->failures.push_back(sweep_describe(c, r, whole));
    }
}
