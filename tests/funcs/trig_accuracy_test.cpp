// sin, cos, tan, atan, asin and acos over growing ranges of seeded random arguments, at
// precisions from 0 to 50, against MPFR: every digit shown with 72 and with 464 display
// digits is the true value truncated toward zero (sin, cos and tan: exactly, from 10^-400 to
// past 10^460, next to the multiples of pi/2 and the poles of the tangent; atan, asin and
// acos: within one unit). An argument beyond the bounds of a reduction may instead give a
// data error, never a wrong digit; sin, cos and tan reduce every argument.
#include <mpfr.h>

#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "funcs/funcs.h"
#include "mpfr_reference.h"
#include "reference.h"

namespace {

using Ours = FuncStatus (*)(MpNumber* dst, const MpNumber* x, int p);

struct Function {
    const char* name;
    Ours ours;
    MpfrFunction reference;
    long units; // how far from the truncated true value a shown last digit may be
};

const Function SIN = {"sin", sine, mpfr_sin, 0};
const Function COS = {"cos", cosine, mpfr_cos, 0};
const Function TAN = {"tan", tangent, mpfr_tan, 0};
const Function ATAN = {"atan", arc_tangent, mpfr_atan, 1};
const Function ASIN = {"asin", arc_sine, mpfr_asin, 1};
const Function ACOS = {"acos", arc_cosine, mpfr_acos, 1};

constexpr int PER_RANGE = 12;
constexpr int DISPLAY_DIGITS[] = {72, 464};
// Decimal digits a typed argument may have at working exponent p within the word limit: the
// evaluator refuses longer ones before a function sees them.
constexpr int ACCEPTED_DIGITS = 470;

std::string random_digits(std::mt19937& gen, int n, bool nonzero_first) {
    std::uniform_int_distribution<int> digit(0, 9), first(1, 9);
    std::string s;
    for (int i = 0; i < n; ++i)
        s += char('0' + (i == 0 && nonzero_first ? first(gen) : digit(gen)));
    return s;
}

// |x| in [10^(E-1), 10^E) with up to `fraction` places, either sign, at most ACCEPTED_DIGITS
// digits in all.
std::string random_argument(std::mt19937& gen, int E, int fraction) {
    const int room = ACCEPTED_DIGITS - (E > 0 ? E : -E);
    std::uniform_int_distribution<int> places(0, fraction < room ? fraction : room), coin(0, 1);
    std::string s = coin(gen) ? "-" : "";
    if (E > 0) {
        s += random_digits(gen, E, true);
        const int f = places(gen);
        if (f > 0) s += "." + random_digits(gen, f, false);
    } else {
        const int f = places(gen);
        s += "0." + std::string(size_t(-E), '0') + random_digits(gen, f > 1 ? f : 1, true);
    }
    return s;
}

class TrigAccuracyTest : public FuncsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { use_precision(GetParam()); }

    // Checks f(x) and returns false when it gave a data error.
    static bool check(const Function& f, const std::string& x) {
        const int P = GetParam();
        FuncStatus status = FUNC_OK;
        const MpNumber* argument = number_x(x.c_str());
        // the value as the calculator holds it: a literal keeps a bounded number of places
        const std::string held_x = full_text(argument);
        try {
            status = f.ours(result(), argument, work_exponent(P));
        } catch (const MpLengthGuard& guard) {
            ADD_FAILURE() << f.name << "(" << x << "): length guard " << guard.length;
            return true;
        }
        if (status == FUNC_TOO_LARGE) return false;
        EXPECT_EQ(status, 0) << f.name << "(" << x << ")";
        if (status != 0) return true;
        MpNumber* r = result();
        if (mp_exponent(r) < -P) mp_mul_small(r, 1, EXP_GIVEN, ROUND_DOWN, -P);
        const std::string ours = full_text(r);
        const int e = mp_exponent(r);
        const int g = mp_int_units(r);
        const int full_length = e >= 0 ? 8 * (g + e) : 8 * (-e > g ? -e : g);
        const int held = e < 0 ? -8 * e : 0;
        for (int digits : DISPLAY_DIGITS) {
            const int places = shown_places(ours, held, digits, full_length);
            const std::string truth = mpfr_reference(
                f.reference, held_x, int(ours.size()) + 8 * P + 40, places > 0 ? places : 0);
            EXPECT_LE(units_apart_at(ours, truth, places), f.units)
                << f.name << "(" << x << ") at precision " << P << ", " << digits
                << " digits shown\n ours  " << ours << "\n mpfr  " << truth;
        }
        return true;
    }

    // Random arguments of each decimal magnitude from low to high in steps; a data error is
    // allowed from `refusals_from` digits of integer part on.
    static void check_magnitudes(const Function& f, const std::vector<int>& magnitudes,
                                 int refusals_from, unsigned seed) {
        const int P = GetParam();
        std::mt19937 gen(seed + unsigned(P));
        const int fraction = 8 * (P + 1);
        for (int E : magnitudes) {
            if (E + fraction > ACCEPTED_DIGITS || -E >= ACCEPTED_DIGITS) continue;
            for (int i = 0; i < PER_RANGE; ++i) {
                const std::string x = random_argument(gen, E, fraction);
                const bool answered = check(f, x);
                if (!answered) {
                    EXPECT_GE(E, refusals_from) << f.name << "(" << x << "): data error";
                }
            }
        }
    }
};

// Integer digits from which a data error is allowed: none for sin, cos and tan.
constexpr int NEVER_REFUSED = 1000;

const std::vector<int> TRIG_MAGNITUDES = {-400, -200, -100, -40, -9,  0,   1,   2,   3,   5,   10,
                                          20,   30,   60,   120, 250, 400, 432, 440, 448, 449, 462};

TEST_P(TrigAccuracyTest, SineOverGrowingArguments) {
    check_magnitudes(SIN, TRIG_MAGNITUDES, NEVER_REFUSED, 11);
}

TEST_P(TrigAccuracyTest, CosineOverGrowingArguments) {
    check_magnitudes(COS, TRIG_MAGNITUDES, NEVER_REFUSED, 12);
}

TEST_P(TrigAccuracyTest, TangentOverGrowingArguments) {
    check_magnitudes(TAN, TRIG_MAGNITUDES, NEVER_REFUSED, 13);
}

TEST_P(TrigAccuracyTest, ArcTangentFromTinyToHuge) {
    check_magnitudes(ATAN, {-400, -200, -100, -30, -8, -1, 0, 1, 2, 8, 30, 100, 200, 400}, 1000,
                     14);
}

// n pi/2 + d for n = 2m + 1 (odd) or 2m + 2, a random m of m_digits digits, and |d| in
// [10^-k, 10^-k+1), cut to `places` decimals: the text of a typed argument next to a pole of
// the tangent (odd n) or a zero of the sine (even n).
std::string near_half_pi_multiple(std::mt19937& gen, int m_digits, int k, int places, bool odd) {
    const mpfr_prec_t bits = mpfr_prec_t((m_digits + places + k + 60) * 3.33);
    mpfr_t x, d;
    mpfr_inits2(bits, x, d, nullptr);
    const std::string m = random_digits(gen, m_digits, false);
    mpfr_const_pi(x, MPFR_RNDN);
    mpfr_set_str(d, m.c_str(), 10, MPFR_RNDN);
    mpfr_mul_2ui(d, d, 1, MPFR_RNDN);
    mpfr_add_ui(d, d, odd ? 1 : 2, MPFR_RNDN);
    mpfr_mul(x, x, d, MPFR_RNDN);
    mpfr_div_2ui(x, x, 1, MPFR_RNDN);
    std::uniform_int_distribution<int> coin(0, 1);
    const std::string offset = std::string(coin(gen) ? "-" : "") + "0." +
                               std::string(size_t(k - 1), '0') + random_digits(gen, 3, true);
    if (k <= places) {
        mpfr_set_str(d, offset.c_str(), 10, MPFR_RNDN);
        mpfr_add(x, x, d, MPFR_RNDN);
    }
    mpfr_exp_t e = 0;
    char* digits =
        mpfr_get_str(nullptr, &e, 10, size_t(int(e) + m_digits + places + 8), x, MPFR_RNDZ);
    std::string text = digits;
    mpfr_free_str(digits);
    mpfr_clears(x, d, nullptr);
    // a positive x of e integer digits
    return text.substr(0, size_t(e)) + "." + text.substr(size_t(e), size_t(places));
}

TEST_P(TrigAccuracyTest, TangentNearPoles) {
    const int P = GetParam();
    std::mt19937 gen(15 + unsigned(P));
    const int places = 8 * (P + 1);
    for (int m_digits : {1, 3, 10, 30, 60})
        for (int k = 1; k <= places + 8; k += 1 + places / 24)
            if (m_digits + places < ACCEPTED_DIGITS)
                check(TAN, near_half_pi_multiple(gen, m_digits, k, places, true));
}

TEST_P(TrigAccuracyTest, SineAndCosineNextToTheMultiplesOfHalfPi) {
    const int P = GetParam();
    std::mt19937 gen(17 + unsigned(P));
    const int places = 8 * (P + 1);
    for (bool odd : {false, true})
        for (int m_digits : {1, 3, 10, 30, 60})
            for (int k = 1; k <= places + 8; k += 1 + places / 24)
                if (m_digits + places < ACCEPTED_DIGITS) {
                    const std::string x = near_half_pi_multiple(gen, m_digits, k, places, odd);
                    check(SIN, x);
                    check(COS, x);
                    check(TAN, x);
                }
}

TEST_P(TrigAccuracyTest, ArcSineAndCosineUpToTheEnds) {
    const int P = GetParam();
    std::mt19937 gen(16 + unsigned(P));
    const int places = 8 * (P + 1);
    std::uniform_int_distribution<int> coin(0, 1);
    // up to twice the places and beyond: there the root of 1 - x^2 is below a unit of p
    const int last_k =
        2 * places + 24 < ACCEPTED_DIGITS - 2 ? 2 * places + 24 : ACCEPTED_DIGITS - 2;
    for (int k = 0; k <= last_k; k += 1 + places / 40) {
        for (int i = 0; i < 2; ++i) {
            // k nines, then random digits: |x| within 10^-k of 1
            const int tail = i == 0 ? 1 : ACCEPTED_DIGITS - k;
            if (tail < 1) continue;
            const std::string x = std::string(coin(gen) ? "-" : "") + "0." +
                                  std::string(size_t(k), '9') + random_digits(gen, tail, false);
            check(ASIN, x);
            check(ACOS, x);
        }
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Precisions, TrigAccuracyTest,
                         ::testing::Values(0, 1, 2, 5, 8, 17, 33, 50));
