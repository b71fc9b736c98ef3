// How far the functions stray once one guard group no longer covers the error growth: for
// growing arguments, the error of the result cut to the precision, in units of the last kept
// place and of the last digit the display shows (72 digits), against MPFR at a precision
// well above the result's length.
#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "expr/expr.h"
#include "funcs/funcs.h"

namespace {

constexpr int DISPLAY_DIGITS = 72;

enum Kind { SIN, TAN, EXP, POW, LOG };

struct Case {
    Kind kind;
    const char* name;
    const char* x;
    const char* y;
    const char* label; // the argument as printed; x when empty
};

// Built as texts so that the table reads as the user would type the arguments.
const std::string big(const char* lead, int zeros) { return lead + std::string(zeros, '0'); }
const std::string small(int zeros, const char* tail) { return "0." + std::string(zeros, '0') + tail; }

Word block[32768];
unsigned char byte_stack[256];
Word arg_x[260], arg_y[260], dst[260];
char text[40000];

int apply(Kind kind, int p)
{
    switch (kind) {
    case SIN: return sine(dst, arg_x, p);
    case TAN: return tangent(dst, arg_x, p);
    case EXP: return exponential(dst, arg_x, p, EXPR_WORD_LIMIT);
    case POW: mp_copy(dst, arg_x); return power_operator(dst, arg_y, p, EXPR_WORD_LIMIT);
    case LOG: return natural_log(dst, arg_x, p);
    }
    return 9;
}

void reference(Kind kind, const char* x, const char* y, mpfr_t r)
{
    mpfr_t a, b;
    mpfr_inits2(mpfr_get_prec(r), a, b, nullptr);
    mpfr_set_str(a, x, 10, MPFR_RNDN);
    mpfr_set_str(b, y[0] ? y : "0", 10, MPFR_RNDN);
    switch (kind) {
    case SIN: mpfr_sin(r, a, MPFR_RNDN); break;
    case TAN: mpfr_tan(r, a, MPFR_RNDN); break;
    case EXP: mpfr_exp(r, a, MPFR_RNDN); break;
    case POW: mpfr_pow(r, a, b, MPFR_RNDN); break;
    case LOG: mpfr_log(r, a, MPFR_RNDN); break;
    }
    mpfr_clears(a, b, nullptr);
}

// |ours - r| * 10^places as log10 (-1 when equal); ours is a fixed-point text.
double log10_error(const char* ours, mpfr_t r, int places)
{
    mpfr_t o, d;
    mpfr_inits2(mpfr_get_prec(r), o, d, nullptr);
    mpfr_set_str(o, ours[0] == '+' ? ours + 1 : ours, 10, MPFR_RNDN);
    mpfr_sub(d, o, r, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    double result = -1;
    if (!mpfr_zero_p(d)) {
        mpfr_log10(d, d, MPFR_RNDN);
        result = mpfr_get_d(d, MPFR_RNDN) + places;
    }
    mpfr_clears(o, d, nullptr);
    return result;
}

// The place of the last displayed digit relative to the last kept place (decimal digits):
// 0 when the number is shown in full, else how much coarser the 72-digit exponential form is.
int display_coarseness(const MpNumber* x, int places)
{
    const int e = mp_exponent(x);
    const int g = mp_int_units(x);
    const int estimate = e >= 0 ? 8 * (g + e) : 8 * (g > -e ? g : -e);
    if (estimate <= DISPLAY_DIGITS) return 0;
    mp_load_work(x);
    const int at = mp_work_to_sci_text(text, sizeof text, 1);
    const char* exp_part = std::strchr(text + at, 'e');
    const int E = exp_part ? std::atoi(exp_part + 1) : 0;
    const int coarser = E - DISPLAY_DIGITS + places;
    return coarser > 0 ? coarser : 0;
}

std::string format_units(double log10_units)
{
    char buf[64];
    if (log10_units < 0) return "0";
    if (log10_units < 6) std::snprintf(buf, sizeof buf, "%.0f", std::pow(10.0, log10_units));
    else std::snprintf(buf, sizeof buf, "10^%.1f", log10_units);
    return buf;
}

void report(const Case& c, int P)
{
    const int p = -P - 1;
    load_constants(p);
    mp_from_text(arg_x, LITERAL_CAPACITY, c.x, int(std::strlen(c.x)));
    if (c.y[0]) mp_from_text(arg_y, LITERAL_CAPACITY, c.y, int(std::strlen(c.y)));
    int status;
    try {
        status = apply(c.kind, p);
    } catch (const MpLengthGuard&) {
        status = -1;
    }
    if (status != 0) {
        std::printf("%-6s %-22s %3d   status %d\n", c.name, c.label, 8 * P, status);
        return;
    }
    if (mp_exponent(dst) < -P) mp_mul_small(dst, 1, EXP_GIVEN, ROUND_DOWN, -P);
    const int coarser = display_coarseness(dst, 8 * P);
    mp_load_work(dst);
    const int at = mp_work_to_text(text, sizeof text - 1);
    mpfr_t r;
    mpfr_init2(r, mpfr_prec_t((std::strlen(text + at) + 8 * P + 60) * 3.33));
    reference(c.kind, c.x, c.y, r);
    const double kept = log10_error(text + at, r, 8 * P);
    const double shown = kept < 0 ? -1 : kept - coarser;
    std::printf("%-6s %-22s %3d %14s %14s\n", c.name, c.label, 8 * P, format_units(kept).c_str(),
                shown < 0 && kept >= 0 ? "<1" : format_units(shown).c_str());
    mpfr_clear(r);
}

} // namespace

int main()
{
    Word* p = mp_setup(block, 100);
    expr_setup(p, 100, 800, byte_stack, 128);
    mp_set_limit(200);
    static const std::string trig[] = {big("12345", 1),  big("12345", 5),  big("12345", 10),
                                       big("12345", 15), big("12345", 20), big("12345", 25)};
    static const char* const trig_labels[] = {"1.2345e5",  "1.2345e9",  "1.2345e14",
                                              "1.2345e19", "1.2345e24", "1.2345e29"};
    static const std::string tiny[] = {small(99, "7"), small(299, "7"), small(499, "7")};
    static const std::string huge[] = {big("7", 100), big("7", 300), big("7", 500)};
    const Case cases[] = {
        {SIN, "sin", "12.345", "", "12.345"},
        {SIN, "sin", trig[0].c_str(), "", trig_labels[0]},
        {SIN, "sin", trig[1].c_str(), "", trig_labels[1]},
        {SIN, "sin", trig[2].c_str(), "", trig_labels[2]},
        {SIN, "sin", trig[3].c_str(), "", trig_labels[3]},
        {SIN, "sin", trig[4].c_str(), "", trig_labels[4]},
        {SIN, "sin", trig[5].c_str(), "", trig_labels[5]},
        {TAN, "tan", "12.345", "", "12.345"},
        {TAN, "tan", trig[0].c_str(), "", trig_labels[0]},
        {TAN, "tan", trig[1].c_str(), "", trig_labels[1]},
        {TAN, "tan", trig[2].c_str(), "", trig_labels[2]},
        {TAN, "tan", trig[3].c_str(), "", trig_labels[3]},
        {TAN, "tan", trig[4].c_str(), "", trig_labels[4]},
        {TAN, "tan", trig[5].c_str(), "", trig_labels[5]},
        {EXP, "exp", "10", "", "10"},
        {EXP, "exp", "100", "", "100"},
        {EXP, "exp", "1000", "", "1000"},
        {EXP, "exp", "5000", "", "5000"},
        {EXP, "exp", "10000", "", "10000"},
        {EXP, "exp", "22000", "", "22000"},
        {EXP, "exp", "-1000", "", "-1000"},
        {POW, "x^y", "2", "100.5", "2^100.5"},
        {POW, "x^y", "2", "1000.5", "2^1000.5"},
        {POW, "x^y", "2", "10000.5", "2^10000.5"},
        {POW, "x^y", "2", "32000.5", "2^32000.5"},
        {POW, "x^y", "10", "9500.5", "10^9500.5"},
        {POW, "x^y", "0.5", "1000.5", "0.5^1000.5"},
        {LOG, "log", tiny[0].c_str(), "", "7e-100"},
        {LOG, "log", tiny[1].c_str(), "", "7e-300"},
        {LOG, "log", tiny[2].c_str(), "", "7e-500"},
        {LOG, "log", huge[0].c_str(), "", "7e100"},
        {LOG, "log", huge[1].c_str(), "", "7e300"},
        {LOG, "log", huge[2].c_str(), "", "7e500"},
    };
    std::printf("error of the result cut to the precision, in units of the last kept place and of\n"
                "the last displayed digit (display digits %d)\n\n",
                DISPLAY_DIGITS);
    std::printf("%-6s %-22s %3s %14s %14s\n", "func", "argument", "pl", "kept units", "shown units");
    for (int P : {8, 50})
        for (const Case& c : cases) report(c, P);
    return 0;
}
