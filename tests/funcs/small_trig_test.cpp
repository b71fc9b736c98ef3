// The sine, cosine and tangent of small arguments at 0 to 24 places, where they are computed on
// 128-bit fixed point: values next to a truncation boundary, from 2^-40 of a unit down to a
// few 2^-120 absolutely (the size of that path's own error), and the arguments at its limits:
// the largest reduced angle, the multiples of pi/2, the largest argument it takes and tiny
// ones. Every result is checked against MPFR.
#include <mpfr.h>

#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "funcs/funcs.h"
#include "mpfr_reference.h"

namespace {

constexpr long BITS = 1000;
constexpr int ARGUMENT_PLACES = 60; // 2^-199: far inside the smallest offset below

struct Function {
    const char* name;
    FuncStatus (*ours)(MpNumber* dst, const MpNumber* x, int p);
    MpfrFunction forward;
    MpfrFunction inverse;
    double largest; // of the values built
};
const Function FUNCTIONS[] = {{"sin", sine, mpfr_sin, mpfr_asin, 0.99},
                              {"cos", cosine, mpfr_cos, mpfr_acos, 0.99},
                              {"tan", tangent, mpfr_tan, mpfr_atan, 3000}};

// The exponents p of the units 1, 10^-8, 10^-16 and 10^-24.
const int EXPONENTS[] = {0, -1, -2, -3};

class SmallTrigTest : public FuncsTest {
  protected:
    void SetUp() override { use_precision(2); }
    static void expect_exact(const Function& f, const std::string& x, int p) {
        const int places = -8 * p;
        const std::string call =
            std::string(f.name) + "(" + x + ") at 10^" + std::to_string(-places);
        ASSERT_EQ(f.ours(result(), number_x(x.c_str()), p), FUNC_OK) << call;
        const std::string truth = mpfr_reference(f.forward, x, places + 60, places);
        EXPECT_EQ(units_apart_at(full_text(result()), truth, places), 0)
            << call << " gave " << full_text(result()) << "\nnot " << truth;
    }
};

std::string decimal_text(const mpfr_t v) {
    mpfr_exp_t e = 0;
    char* digits = mpfr_get_str(nullptr, &e, 10, 0, v, MPFR_RNDN);
    std::string s = digits;
    mpfr_free_str(digits);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    std::string text;
    if (e <= 0)
        text = "0." + std::string(size_t(-e), '0') + s;
    else
        text = s.substr(0, size_t(e)) + "." + s.substr(size_t(e));
    const size_t point = text.find('.');
    if (text.size() > point + 1 + ARGUMENT_PLACES) text.resize(point + 1 + ARGUMENT_PLACES);
    return (negative ? "-" : "") + text;
}

// An argument of f whose value is boundary + offset, moved by `turns` full turns (the value
// stays) and negated when asked (a sine's value negates with it, a cosine's stays).
std::string argument_for(const Function& f, const mpfr_t value, long turns, bool negated) {
    mpfr_t x, turn;
    mpfr_inits2(BITS, x, turn, nullptr);
    f.inverse(x, value, MPFR_RNDN);
    mpfr_const_pi(turn, MPFR_RNDN);
    mpfr_mul_si(turn, turn, 2 * turns, MPFR_RNDN);
    mpfr_add(x, x, turn, MPFR_RNDN);
    if (negated) mpfr_neg(x, x, MPFR_RNDN);
    const std::string text = decimal_text(x);
    mpfr_clears(x, turn, nullptr);
    return text;
}

// Boundaries k 10^p with the value moved off them by `offset` (2^-scale of a unit, or 2^-scale
// absolutely), on either side, for arguments up to `most_turns` full turns out either way.
void near_boundaries(const Function& f, int p, std::mt19937_64& gen, bool of_a_unit, int low,
                     int high, int most_turns, std::vector<std::string>* arguments) {
    std::uniform_real_distribution<double> lead(-f.largest, f.largest);
    std::uniform_int_distribution<int> scale(low, high), size(1, 99),
        turns(-most_turns, most_turns), coin(0, 1);
    mpfr_t v, offset;
    mpfr_inits2(BITS, v, offset, nullptr);
    for (int i = 0; i < 40; ++i) {
        mpfr_set_d(v, lead(gen), MPFR_RNDN);
        for (int k = 0; k < -8 * p; ++k)
            mpfr_mul_ui(v, v, 10, MPFR_RNDN);
        mpfr_trunc(v, v);
        for (int k = 0; k < -8 * p; ++k)
            mpfr_div_ui(v, v, 10, MPFR_RNDN);
        if (p == 0) mpfr_set_si(v, coin(gen) ? 0 : 1, MPFR_RNDN); // the boundaries 0 and 1
        mpfr_set_si(offset, coin(gen) ? size(gen) : -size(gen), MPFR_RNDN);
        mpfr_mul_2si(offset, offset, -scale(gen), MPFR_RNDN);
        if (of_a_unit)
            for (int k = 0; k < -8 * p; ++k)
                mpfr_div_ui(offset, offset, 10, MPFR_RNDN);
        mpfr_add(v, v, offset, MPFR_RNDN);
        if (f.largest < 1 &&
            (mpfr_cmp_si(v, 1) >= 0 || mpfr_cmp_si(v, -1) <= 0)) { // the other side
            mpfr_mul_2ui(offset, offset, 1, MPFR_RNDN);
            mpfr_sub(v, v, offset, MPFR_RNDN);
        }
        arguments->push_back(argument_for(f, v, turns(gen), coin(gen) == 1));
    }
    mpfr_clears(v, offset, nullptr);
}

TEST_F(SmallTrigTest, ValuesNextToABoundaryAreTruncatedExactly) {
    std::mt19937_64 gen(2027);
    for (const Function& f : FUNCTIONS) {
        for (const int p : EXPONENTS) {
            std::vector<std::string> arguments;
            near_boundaries(f, p, gen, true, 40, 100, 10, &arguments);
            // a few 2^-120 from the boundary, the size of the path's own error: far out, where
            // the reduction's error leads, and within the first turn, where the series' does
            near_boundaries(f, p, gen, false, 118, 124, 10, &arguments);
            near_boundaries(f, p, gen, false, 118, 126, 0, &arguments);
            for (const std::string& x : arguments)
                expect_exact(f, x, p);
        }
    }
}

// x = k pi/2 + d: for d = +-pi/4 the largest reduced angle (and the rounding of k either way),
// for tiny d the sine or cosine next to 0 and next to 1.
TEST_F(SmallTrigTest, ArgumentsAtThePathsLimits) {
    const char* fractions[] = {"0.25",  "-0.25",  "0.2500000001", "-0.2500000001", "0",
                               "1e-30", "-1e-30", "1e-12",        "-1e-12"};
    mpfr_t x, d;
    mpfr_inits2(BITS, x, d, nullptr);
    std::vector<std::string> arguments = {"0.000000000000000000000000000001",
                                          "-0.000000001",
                                          "63.99999999",
                                          "-63.99999999",
                                          "64",
                                          "64.5"};
    for (long k = 0; k <= 40; ++k) {
        for (const char* fraction : fractions) {
            mpfr_set_str(d, fraction, 10, MPFR_RNDN);
            mpfr_const_pi(x, MPFR_RNDN);
            mpfr_mul(d, d, x, MPFR_RNDN); // d pi, so that 0.25 stands for pi/4
            mpfr_mul_si(x, x, k, MPFR_RNDN);
            mpfr_div_2ui(x, x, 1, MPFR_RNDN);
            mpfr_add(x, x, d, MPFR_RNDN);
            if (mpfr_zero_p(x) == 0) arguments.push_back(decimal_text(x));
        }
    }
    mpfr_clears(x, d, nullptr);
    for (const Function& f : FUNCTIONS)
        for (const int p : EXPONENTS)
            for (const std::string& x : arguments)
                expect_exact(f, x, p);
}

} // namespace
