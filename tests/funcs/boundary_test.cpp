// Hard cases built from the inverse functions: for each function an argument whose true value
// lies within about 2^-64 of a unit of a truncation boundary, on either side of it, so that a
// bound too narrow for the true error truncates to the wrong side. The sine, cosine and
// tangent also take such arguments between 2^30 and 2^62, where the reduction subtracts
// N pi/2 with N that large. Every result is checked against MPFR at a far higher precision.
// (The terms of a step that runs finer than the result are far below these offsets: the step
// bounds test checks them at the steps' own precision.)
#include <mpfr.h>

#include <random>
#include <string>

#include "fixture.h"
#include "funcs/funcs.h"
#include "mpfr_reference.h"

namespace {

using Ours = FuncStatus (*)(MpNumber* dst, const MpNumber* x, int p);

// x^1.7, the general power with a fixed exponent, and its reference with 1.7 exact enough.
FuncStatus power_of_one_point_seven(MpNumber* dst, const MpNumber* x, int p) {
    Word y[8];
    mp_from_text(y, 8, "1.7", 3);
    return power_general(dst, x, y, p, FUNCS_WORD_LIMIT);
}
int mpfr_power_of_one_point_seven(mpfr_t r, const mpfr_t x, mpfr_rnd_t mode) {
    mpfr_t y;
    mpfr_init2(y, mpfr_get_prec(r) + 64);
    mpfr_set_str(y, "1.7", 10, MPFR_RNDN);
    const int t = mpfr_pow(r, x, y, mode);
    mpfr_clear(y);
    return t;
}
int mpfr_root_of_one_point_seven(mpfr_t r, const mpfr_t x, mpfr_rnd_t mode) {
    mpfr_t y;
    mpfr_init2(y, mpfr_get_prec(r) + 64);
    mpfr_set_str(y, "1.7", 10, MPFR_RNDN);
    mpfr_ui_div(y, 1, y, MPFR_RNDN);
    const int t = mpfr_pow(r, x, y, mode);
    mpfr_clear(y);
    return t;
}
int mpfr_square(mpfr_t r, const mpfr_t x, mpfr_rnd_t mode) {
    return mpfr_sqr(r, x, mode);
}

struct Function {
    const char* name;
    Ours ours;
    MpfrFunction forward;
    MpfrFunction inverse; // from the value to an argument
    double low, high;     // the values built
    int period;           // the argument moved by k pi (1) or 2k pi (2); 0: not periodic
};

const Function FUNCTIONS[] = {
    {"sin", sine, mpfr_sin, mpfr_asin, -0.99, 0.99, 2},
    {"cos", cosine, mpfr_cos, mpfr_acos, -0.99, 0.99, 2},
    {"tan", tangent, mpfr_tan, mpfr_atan, -20, 20, 1},
    {"atan", arc_tangent, mpfr_atan, mpfr_tan, -1.5, 1.5, 0},
    {"asin", arc_sine, mpfr_asin, mpfr_sin, -1.5, 1.5, 0},
    {"acos", arc_cosine, mpfr_acos, mpfr_cos, 0.05, 3.1, 0},
    {"exp", [](MpNumber* d, const MpNumber* x, int p) { return exponential(d, x, p, 100); },
     mpfr_exp, mpfr_log, 0.01, 5000, 0},
    {"log", natural_log, mpfr_log, mpfr_exp, -30, 30, 0},
    {"sqrt", square_root, mpfr_sqrt, mpfr_square, 0.01, 1000, 0},
    {"x^1.7", power_of_one_point_seven, mpfr_power_of_one_point_seven, mpfr_root_of_one_point_seven,
     0.01, 1000, 0},
};

// Places of the argument past those of the value: the argument's own rounding moves the
// value by some 10^-50 of a unit, inside the smallest offset from the boundary.
constexpr int ARGUMENT_EXTRA_PLACES = 50;
constexpr long BITS = 4000;

class BoundaryTest : public FuncsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { use_precision(GetParam()); }
    static int places() { return 8 * (GetParam() + 1); } // the unit of p
};

// A boundary B with the value's places, in [low, high).
std::string random_boundary(std::mt19937_64& gen, double low, double high, int places) {
    std::uniform_real_distribution<double> lead(low, high);
    std::uniform_int_distribution<int> digit(0, 9);
    char head[64];
    std::snprintf(head, sizeof head, "%.6f", lead(gen));
    std::string s = head;
    for (int i = 6; i < places; ++i)
        s += char('0' + digit(gen));
    return s.substr(0, s.find('.') + 1 + size_t(places));
}

// The decimal text of v with the given places.
std::string fixed_text(const mpfr_t v, int places) {
    mpfr_t scaled;
    mpfr_init2(scaled, mpfr_get_prec(v) + 64);
    mpfr_mul_ui(scaled, v, 1, MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpfr_t ten;
    mpfr_init2(ten, mpfr_get_prec(scaled));
    mpfr_ui_pow_ui(ten, 10, unsigned(places), MPFR_RNDN);
    mpfr_mul(scaled, scaled, ten, MPFR_RNDN);
    mpfr_get_z(z, scaled, MPFR_RNDN);
    const bool negative = mpz_sgn(z) < 0;
    mpz_abs(z, z);
    char* d = mpz_get_str(nullptr, 10, z);
    std::string s = d;
    free(d);
    if (s.size() <= size_t(places)) s = std::string(size_t(places) + 1 - s.size(), '0') + s;
    s.insert(s.size() - size_t(places), ".");
    mpz_clear(z);
    mpfr_clears(scaled, ten, nullptr);
    return (negative ? "-" : "") + s;
}

// An argument x with f(x) = B + offset, offset of either sign and 2^-40 to 2^-150 of a unit
// (the eps of the evaluations lies in that range: the bounds are some units of it), moved by
// k periods when far is set: |x| from 2^30 to 2^62, its bits spread evenly.
std::string argument_near(const Function& f, const std::string& boundary, std::mt19937_64& gen,
                          int places, bool far) {
    mpfr_t v, x, pi, offset;
    mpfr_inits2(BITS, v, x, pi, offset, nullptr);
    mpfr_set_str(v, boundary.c_str(), 10, MPFR_RNDN);
    std::uniform_int_distribution<int> size(1, 99), coin(0, 1), scale(40, 150);
    mpfr_set_si(offset, coin(gen) ? size(gen) : -size(gen), MPFR_RNDN);
    mpfr_div_ui(offset, offset, 100, MPFR_RNDN);
    mpfr_mul_2si(offset, offset, -scale(gen), MPFR_RNDN);
    for (int i = 0; i < places; ++i)
        mpfr_div_ui(offset, offset, 10, MPFR_RNDN);
    mpfr_add(v, v, offset, MPFR_RNDN);
    f.inverse(x, v, MPFR_RNDN);
    if (far && f.period != 0) {
        // k periods, k pi from 2^30.65 to 2^61.65 (a period is 3.14 or 6.28)
        std::uniform_int_distribution<int> bits(30, 60);
        const int b = bits(gen) - (f.period == 2 ? 2 : 1);
        const long k = (long(1) << b) + long(gen() >> (64 - b));
        mpfr_const_pi(pi, MPFR_RNDN);
        mpfr_mul_si(pi, pi, k * f.period, MPFR_RNDN);
        mpfr_add(x, x, pi, MPFR_RNDN);
    }
    const std::string text = fixed_text(x, places + ARGUMENT_EXTRA_PLACES);
    mpfr_clears(v, x, pi, offset, nullptr);
    return text;
}

TEST_P(BoundaryTest, ValuesNextToABoundaryAreTruncatedExactly) {
    std::mt19937_64 gen(6400 + std::uint64_t(GetParam()));
    for (const Function& f : FUNCTIONS) {
        for (int i = 0; i < 60; ++i) {
            const bool far = f.period != 0 && i % 2 == 1;
            const std::string boundary = random_boundary(gen, f.low, f.high, places());
            const std::string x = argument_near(f, boundary, gen, places(), far);
            const std::string call = std::string(f.name) + "(" + x + ")";
            ASSERT_EQ(f.ours(result(), number_x(x.c_str()), work_exponent(GetParam())), FUNC_OK)
                << call;
            const std::string truth = mpfr_reference(f.forward, x, places() + 60, places());
            EXPECT_EQ(units_apart_at(full_text(result()), truth, places()), 0)
                << call << " gave " << full_text(result()) << "\nnot " << truth;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Precisions, BoundaryTest, ::testing::Values(0, 1, 2, 8, 20, 49));

} // namespace
