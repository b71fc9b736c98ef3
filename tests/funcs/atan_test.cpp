// The inverse tangent, sine and cosine: refused arguments, the ends and 1 against the stored
// pi, huge arguments, values against the references.
#include <gmp.h>
#include <mpfr.h>

#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "funcs/funcs.h"
#include "mpfr_reference.h"
#include "reference.h"

namespace {

// Fixes one precision for the checks whose expected values come from the stored pi or a known
// literal instead of from MPFR.
class AtanTest : public FuncsTest {
  protected:
    void SetUp() override { use_precision(P); }
    static constexpr int P = 8;
    static int p() { return work_exponent(P); }
};

struct Refused {
    FuncStatus (*f)(MpNumber*, const MpNumber*, int);
    const char* x;
};

TEST_F(AtanTest, ArgumentsPastOneAreRefused) {
    const Refused cases[] = {{arc_sine, "1.5"},  {arc_sine, "-1.00000001"},
                             {arc_cosine, "-2"}, {arc_cosine, "1.00000001"},
                             {arc_sine, "-3"},   {arc_cosine, "100000000000"}};
    for (const Refused& c : cases) {
        mp_copy(result(), number_y("5"));
        EXPECT_EQ(c.f(result(), number_x(c.x), p()), FUNC_OUT_OF_DOMAIN) << c.x;
        EXPECT_EQ(full_text(result()), "+5") << c.x;
    }
}

TEST_F(AtanTest, EndsUseTheStoredPi) {
    Word half_pi[NUMBER_ROOM];
    mp_copy(half_pi, funcs_areas.pai);
    // Halves the stored pi with truncation at the working exponent, so the comparison below can
    // demand equal text and not just closeness.
    mp_div_small(half_pi, 2, EXP_GIVEN, ROUND_DOWN, p());
    ASSERT_EQ(arc_sine(result(), number_x("1"), p()), 0);
    EXPECT_EQ(full_text(result()), full_text(half_pi));
    ASSERT_EQ(arc_cosine(result(), number_x("-1"), p()), 0);
    EXPECT_EQ(full_text(result()), full_text(funcs_areas.pai));
    ASSERT_EQ(arc_cosine(result(), number_x("1"), p()), 0);
    EXPECT_EQ(mp_sign(result()), 0);
    // A zero result must still carry the working exponent, like any other result.
    EXPECT_EQ(mp_exponent(result()), p());
}

TEST_F(AtanTest, AtanOfOneIsAQuarterOfTheStoredPi) {
    Word quarter[NUMBER_ROOM];
    mp_copy(quarter, funcs_areas.pai);
    mp_div_small(quarter, 4, EXP_GIVEN, ROUND_DOWN, p());
    ASSERT_EQ(arc_tangent(result(), number_x("1"), p()), 0);
    EXPECT_EQ(full_text(result()), full_text(quarter));
    ASSERT_EQ(arc_tangent(result(), number_x("-1"), p()), 0);
    // Truncation is towards zero, so atan(-1) has the same digits as atan(1) and only the leading
    // '+' of the text changes.
    std::string minus = full_text(quarter);
    minus[0] = '-';
    EXPECT_EQ(full_text(result()), minus);
}

// atan(10^100) falls short of pi/2 by about 10^-100, far below the 8 decimals compared. The digits
// go on 679..., so the expected text ends in 2 by truncation where rounding would give 3.
TEST_F(AtanTest, HugeArgumentsApproachHalfPi) {
    const std::string x = "1" + std::string(100, '0');
    ASSERT_EQ(arc_tangent(result(), number_x(x.c_str()), p()), 0);
    EXPECT_EQ(cut_text(result(), 1), "+1.57079632");
}

// --- exact truncation against MPFR ------------------------------------------------------

using Ours = FuncStatus (*)(MpNumber* dst, const MpNumber* x, int p);

// Ties one of our functions to the MPFR function that serves as its truth; the name appears in
// failure messages.
struct Function {
    const char* name;
    Ours ours;
    MpfrFunction reference;
};
const Function ATAN = {"atan", arc_tangent, mpfr_atan};
const Function ASIN = {"asin", arc_sine, mpfr_asin};
const Function ACOS = {"acos", arc_cosine, mpfr_acos};

// Digits of a random argument at most, the zeros after its point included: the literal fits
// its place.
constexpr int MOST_DIGITS = 470;

// The first digit is drawn from 1 to 9, so the text has exactly n significant digits. The callers
// rely on this to place the value within a power of ten.
std::string random_digits(std::mt19937& gen, int n) {
    std::uniform_int_distribution<int> digit(0, 9), first(1, 9);
    std::string s;
    for (int i = 0; i < n; ++i)
        s += char('0' + (i == 0 ? first(gen) : digit(gen)));
    return s;
}

// The decimal text of the integer v / 10^places, v > 0.
std::string scaled_text(const mpz_t v, int places) {
    char* d = mpz_get_str(nullptr, 10, v);
    std::string s = d;
    void (*release)(void*, size_t);
    // GMP allocated the string, so it goes back through GMP's own release function, which also
    // wants the size with the terminator included.
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(d, s.size() + 1);
    // Zero or negative places mean a whole number: v = 12 with places = -3 gives "12000".
    if (places <= 0) return s + std::string(size_t(-places), '0');
    // Pads with zeros until one digit stands before the point: v = 12 with places = 4 becomes
    // "00012" and then "0.0012".
    if (s.size() <= size_t(places)) s = std::string(size_t(places) + 1 - s.size(), '0') + s;
    s.insert(s.size() - size_t(places), ".");
    return s;
}

// |x| in [10^(E-1), 10^E) with 1 to MOST_DIGITS - |E| significant digits (E integer ones).
std::string random_magnitude(std::mt19937& gen, int E) {
    // The |E| places that the scale itself takes up leave this many for free digits: 70 at E = 400
    // or -400.
    const int room = MOST_DIGITS - (E > 0 ? E : -E);
    std::uniform_int_distribution<int> length(1, room > 1 ? room : 1);
    // If the first draw is shorter than E, all E integer digits are random; otherwise a second
    // draw sets the length. That one may be below E again, and scaled_text then fills up with
    // zeros: 3 digits at E = 8 get five.
    const int n = E > 0 && length(gen) < E ? E : length(gen);
    const std::string digits = random_digits(gen, n);
    mpz_t v;
    mpz_init_set_str(v, digits.c_str(), 10);
    const std::string s = scaled_text(v, n - E);
    mpz_clear(v);
    return s;
}

// 1 - t for t in [10^-k, 10^(1-k)) with a few digits below that: within 10^(1-k) of 1.
std::string random_below_one(std::mt19937& gen, int k) {
    std::uniform_int_distribution<int> extra(1, 40);
    const int n = extra(gen);
    // With n digits over this many places, t falls in the wanted decade: k = 2, n = 1 and t = 7
    // give 100 - 7 = 93 over 2 places, so 0.93.
    const int places = k - 1 + n;
    mpz_t one, t;
    mpz_init(one);
    mpz_ui_pow_ui(one, 10, unsigned(places));
    mpz_init_set_str(t, random_digits(gen, n).c_str(), 10);
    mpz_sub(one, one, t);
    const std::string s = scaled_text(one, places);
    mpz_clears(one, t, nullptr);
    return s;
}

// c + t (or c - t) for the constant c to `places` decimals and t in [10^-k, 10^(1-k)).
std::string random_near(std::mt19937& gen, int (*constant)(mpfr_t), int k, int places) {
    // 3.33 is just above log2(10), the bits one decimal needs; 40 spare decimals keep rounding
    // errors well below the offset.
    const mpfr_prec_t bits = mpfr_prec_t((places + k + 40) * 3.33);
    mpfr_t c, t;
    mpfr_inits2(bits, c, t, nullptr);
    constant(c);
    // k - 1 zeros and then three digits, the first not zero, put t in [10^-k, 10^(1-k)). It ends
    // at decimal k + 2, so places must be at least that for the offset to survive the cut.
    const std::string offset = "0." + std::string(size_t(k - 1), '0') + random_digits(gen, 3);
    mpfr_set_str(t, offset.c_str(), 10, MPFR_RNDN);
    std::uniform_int_distribution<int> coin(0, 1);
    if (coin(gen))
        mpfr_add(c, c, t, MPFR_RNDN);
    else
        mpfr_sub(c, c, t, MPFR_RNDN);
    mpfr_mul_2ui(t, t, 0, MPFR_RNDN);
    mpfr_exp_t e = 0;
    char* d = mpfr_get_str(nullptr, &e, 10, size_t(places + e), c, MPFR_RNDZ);
    std::string s = d;
    mpfr_free_str(d);
    mpfr_clears(c, t, nullptr);
    // mpfr_get_str returns bare digits that mean 0.digits x 10^e, so the point is put in here. For
    // the constants used, such as 0.414..., e is 0 and the digits follow "0." directly.
    return e <= 0 ? "0." + std::string(size_t(-e), '0') + s : s.insert(size_t(e), ".");
}

int tan_eighth(mpfr_t c) { // tan(pi/8) = sqrt 2 - 1
    mpfr_sqrt_ui(c, 2, MPFR_RNDN);
    return mpfr_sub_ui(c, c, 1, MPFR_RNDN);
}
int tan_sixteenth(mpfr_t c) {
    mpfr_const_pi(c, MPFR_RNDN);
    mpfr_div_ui(c, c, 16, MPFR_RNDN);
    return mpfr_tan(c, c, MPFR_RNDN);
}
int sine_of_quarter(mpfr_t c) { // sin(pi/4) = sqrt(1/2), where asin and acos meet
    // Taken as sqrt(2) / 2, because halving is exact in binary and leaves the square root as the
    // one rounding.
    mpfr_sqrt_ui(c, 2, MPFR_RNDN);
    return mpfr_div_2ui(c, c, 1, MPFR_RNDN);
}

class ArcExactTest : public FuncsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { use_precision(GetParam()); }
    // Decimals held at the working exponent: one group of 8 beyond the precision, so 8 at
    // precision 0 and 408 at precision 50.
    static int places() { return 8 * (GetParam() + 1); }

    // f(x) at the working exponent is MPFR's value truncated there, to the last place.
    static void expect_exact(const Function& f, const std::string& x) {
        const int P = GetParam();
        const MpNumber* argument = number_x(x.c_str());
        // The reference is computed from the number as stored, not from the literal, so both sides
        // start from the same argument whatever the conversion did.
        const std::string held_x = full_text(argument);
        // A failed ASSERT leaves just this helper; the calling test goes on with its next
        // argument.
        ASSERT_EQ(f.ours(result(), argument, work_exponent(P)), 0) << f.name << "(" << x << ")";
        ASSERT_EQ(mp_exponent(result()), work_exponent(P)) << f.name << "(" << x << ")";
        const std::string ours = full_text(result());
        const std::string truth = mpfr_reference(f.reference, held_x, places() + 20, places());
        // Zero units apart is stricter than the bc comparison, which allows one: the last digit
        // must be that of the truncated true value.
        EXPECT_EQ(units_apart(ours, truth, places()), 0)
            << f.name << "(" << held_x << ") at precision " << P << "\n ours " << ours << "\n mpfr "
            << truth;
    }

    static std::string with_sign(std::mt19937& gen, const std::string& magnitude) {
        std::uniform_int_distribution<int> coin(0, 1);
        return coin(gen) ? "-" + magnitude : magnitude;
    }
};

constexpr int PER_BAND = 6;

// The seed depends on the precision, so a failure repeats on the same standard library while
// precisions get different arguments. At the tiny end, E = -400, the result is all zeros up to
// precision 49 and shows its first digits at 50, where 408 decimals are held.
TEST_P(ArcExactTest, ArcTangentFromTinyToHuge) {
    std::mt19937 gen(100 + unsigned(GetParam()));
    for (int E :
         {-400, -300, -200, -100, -40, -9, -8, -3, -1, 0, 1, 2, 8, 9, 40, 100, 200, 300, 400})
        for (int i = 0; i < PER_BAND; ++i)
            expect_exact(ATAN, with_sign(gen, random_magnitude(gen, E)));
}

TEST_P(ArcExactTest, ArcSineAndCosineFromTinyToOne) {
    std::mt19937 gen(200 + unsigned(GetParam()));
    // The bands stop at E = 0, which keeps |x| below 1 and inside the domain of both functions.
    for (int E : {-400, -200, -100, -40, -8, -3, -1, 0})
        for (int i = 0; i < PER_BAND; ++i) {
            const std::string x = with_sign(gen, random_magnitude(gen, E));
            expect_exact(ASIN, x);
            expect_exact(ACOS, x);
        }
}

// Within 10^(1-k) of 1 and -1: 1 - x^2 cancels, asin nears pi/2 and acos 0 or pi.
TEST_P(ArcExactTest, ArcSineAndCosineNearOne) {
    std::mt19937 gen(300 + unsigned(GetParam()));
    // Near 1 asin is about pi/2 - sqrt(2t), so the distance from the end is halved in decimals: k
    // = 40 moves the result by about 10^-20.
    for (int k : {1, 2, 8, 9, 17, 40, 100, 200, 300, 400})
        for (int i = 0; i < PER_BAND; ++i) {
            const std::string x = with_sign(gen, random_below_one(gen, k));
            expect_exact(ASIN, x);
            expect_exact(ACOS, x);
        }
}

TEST_P(ArcExactTest, ArcTangentNearOne) {
    std::mt19937 gen(400 + unsigned(GetParam()));
    for (int k : {1, 8, 40, 200, 400})
        for (int i = 0; i < PER_BAND; ++i) {
            const std::string below = random_below_one(gen, k);
            expect_exact(ATAN, with_sign(gen, below));
            // 1 + t
            std::string above = below;
            // Mirrors the value about 1 as 2 - below, in whole numbers: "0.93" loses its point and
            // becomes 93 with p = 2, and 2 x 100 - 93 = 107 is written back as 1.07.
            mpz_t v, two;
            const std::size_t point = above.find('.');
            const int p = int(above.size() - point - 1);
            above.erase(point, 1);
            mpz_init_set_str(v, above.c_str(), 10);
            mpz_init(two);
            mpz_ui_pow_ui(two, 10, unsigned(p));
            mpz_mul_2exp(two, two, 1);
            mpz_sub(v, two, v);
            expect_exact(ATAN, with_sign(gen, scaled_text(v, p)));
            mpz_clears(v, two, nullptr);
        }
}

// Where the reductions change: tan(pi/8) and tan(pi/16) (the thresholds of the former
// reduction), sqrt(1/2) (asin = acos), and the powers of two at which one halving more is
// taken, each hit closely from both sides.
TEST_P(ArcExactTest, ReductionEdges) {
    std::mt19937 gen(500 + unsigned(GetParam()));
    const int P = GetParam();
    // The last two distances are smaller than the last held decimal, 8P + 8, so arguments on
    // either side of an edge differ by less than the result can show.
    for (int k : {9, 30, 8 * P + 10, 8 * P + 30}) {
        for (int i = 0; i < PER_BAND; ++i) {
            expect_exact(ATAN, with_sign(gen, random_near(gen, tan_eighth, k, k + 5)));
            expect_exact(ATAN, with_sign(gen, random_near(gen, tan_sixteenth, k, k + 5)));
            const std::string x = with_sign(gen, random_near(gen, sine_of_quarter, k, k + 5));
            expect_exact(ASIN, x);
            expect_exact(ACOS, x);
        }
    }
    mpz_t v;
    mpz_init(v);
    for (int j = 1; j <= 12; ++j) {
        // 2^-j exactly, then nudged by 10^-(8P + 20) either way
        const int p = j + 8 * P + 20;
        // 2^-j equals 5^j / 10^j, so it has an exact decimal form: j = 3 gives 125 x 10^(p-3) over
        // 10^p, which is 0.125.
        mpz_ui_pow_ui(v, 5, unsigned(j));
        mpz_mul_2exp(v, v, 0);
        mpz_t scale;
        mpz_init(scale);
        mpz_ui_pow_ui(scale, 10, unsigned(p - j));
        mpz_mul(v, v, scale);
        mpz_clear(scale);
        // Adds or takes one unit of the last of the p places, which gives the power of two itself
        // and its nearest neighbours on both sides.
        for (int nudge : {0, 1, -1}) {
            mpz_t w;
            mpz_init_set(w, v);
            if (nudge > 0) mpz_add_ui(w, w, 1);
            if (nudge < 0) mpz_sub_ui(w, w, 1);
            const std::string x = scaled_text(w, p);
            mpz_clear(w);
            expect_exact(ATAN, x);
            expect_exact(ASIN, x);
            expect_exact(ACOS, with_sign(gen, x));
        }
    }
    mpz_clear(v);
}

// The exact cases answer at once, and the ends are pi and pi/2 truncated.
TEST_P(ArcExactTest, ExactCases) {
    // Comparing the whole text also checks the length: an exact zero must come with all its
    // decimals at the working exponent.
    const std::string zero = "+0." + std::string(size_t(places()), '0');
    const Ours zero_at_zero[] = {arc_tangent, arc_sine};
    for (Ours f : zero_at_zero) {
        ASSERT_EQ(f(result(), number_x("0"), work_exponent(GetParam())), 0);
        EXPECT_EQ(full_text(result()), zero);
    }
    ASSERT_EQ(arc_cosine(result(), number_x("1"), work_exponent(GetParam())), 0);
    EXPECT_EQ(full_text(result()), zero);
    for (const char* x : {"1", "-1", "0"}) {
        expect_exact(ASIN, x);
        expect_exact(ACOS, x);
        expect_exact(ATAN, x);
    }
}

// Runs from 0, where 8 decimals are held, to 50, with 49 and 50 both taken to cover the upper end.
INSTANTIATE_TEST_SUITE_P(Precisions, ArcExactTest,
                         ::testing::Values(0, 1, 2, 3, 5, 8, 13, 21, 30, 42, 49, 50));

} // namespace
