// Sine, cosine and tangent: signs by octant, zeros, symmetry, the pole, long results and huge
// arguments.
#include <string>

#include "fixture.h"
#include "funcs/bin_number.h"
#include "funcs/common.h"
#include "funcs/funcs.h"

namespace {

class TrigTest : public FuncsTest {
  protected:
    void SetUp() override { use_precision(P); }
    static constexpr int P = 8;
    static int p() { return work_exponent(P); }
};

struct OctantSigns {
    const char* x;
    int sin, cos, tan;
};

TEST_F(TrigTest, EachOctantGivesItsSigns) {
    // pi/4 = 0.785...: one argument inside each octant, and one past a full turn.
    const OctantSigns cases[] = {{"0.1", 1, 1, 1},    {"0.9", 1, 1, 1},   {"1.7", 1, -1, -1},
                                 {"2.5", 1, -1, -1},  {"3.3", -1, -1, 1}, {"4.0", -1, -1, 1},
                                 {"4.8", -1, 1, -1},  {"5.6", -1, 1, -1}, {"6.4", 1, 1, 1},
                                 {"-1.7", -1, -1, 1}, {"-4.8", 1, 1, 1}};
    for (const OctantSigns& c : cases) {
        ASSERT_EQ(sine(result(), number_x(c.x), p()), 0);
        EXPECT_EQ(mp_sign(result()), c.sin) << "sin " << c.x;
        ASSERT_EQ(cosine(result(), number_x(c.x), p()), 0);
        EXPECT_EQ(mp_sign(result()), c.cos) << "cos " << c.x;
        ASSERT_EQ(tangent(result(), number_x(c.x), p()), 0);
        EXPECT_EQ(mp_sign(result()), c.tan) << "tan " << c.x;
    }
}

TEST_F(TrigTest, ZeroArguments) {
    ASSERT_EQ(sine(result(), number_x("0"), p()), 0);
    EXPECT_EQ(mp_sign(result()), 0);
    ASSERT_EQ(tangent(result(), number_x("0"), p()), 0);
    EXPECT_EQ(mp_sign(result()), 0);
    ASSERT_EQ(cosine(result(), number_x("0"), p()), 0);
    EXPECT_EQ(cut_text(result(), P), "+1." + std::string(64, '0'));
}

// Arguments far below the unit: 1 - x^2/2 < cos x < 1 puts the cosine just below 1, its
// truncation all nines, though 1 - cos x lies beyond the binary form's reach; sin and tan of
// such an x truncate to zero.
TEST_F(TrigTest, ArgumentsFarBelowTheUnit) {
    const int exponents[] = {-984, -5000, -16000}; // x = +-10^(8e)
    const int precisions[] = {0, 1, 8, 50};
    for (int e : exponents) {
        for (bool minus : {false, true}) {
            for (int q : precisions) {
                use_precision(q);
                MpNumber* x = number_x("1");
                ASSERT_EQ(mp_make_unit(x, e), MP_OK);
                if (minus) negate(x);
                const std::string at = (minus ? "-10^(8*" : "10^(8*") + std::to_string(e) +
                                       ") at " + std::to_string(q);
                ASSERT_EQ(cosine(result(), x, work_exponent(q)), FUNC_OK) << at;
                EXPECT_EQ(cut_text(result(), q), q == 0 ? "+0" : "+0." + std::string(8 * q, '9'))
                    << at;
                ASSERT_EQ(sine(result(), x, work_exponent(q)), FUNC_OK) << at;
                EXPECT_EQ(cut_text(result(), q).find_first_not_of("+-0."), std::string::npos) << at;
                ASSERT_EQ(tangent(result(), x, work_exponent(q)), FUNC_OK) << at;
                EXPECT_EQ(cut_text(result(), q).find_first_not_of("+-0."), std::string::npos) << at;
            }
        }
    }
}

struct Symmetry {
    const char* x;
    const char* minus_x;
};

TEST_F(TrigTest, SineAndTangentAreOddCosineEven) {
    const Symmetry cases[] = {{"0.3", "-0.3"}, {"2.2", "-2.2"}, {"5", "-5"}, {"40.5", "-40.5"}};
    using F = FuncStatus (*)(MpNumber*, const MpNumber*, int);
    const F odd[] = {sine, tangent};
    for (const Symmetry& c : cases) {
        for (F f : odd) {
            ASSERT_EQ(f(result(), number_x(c.x), p()), 0);
            std::string plus = cut_text(result(), P);
            ASSERT_EQ(f(result(), number_x(c.minus_x), p()), 0);
            std::string minus = cut_text(result(), P);
            ASSERT_FALSE(plus.empty());
            plus[0] = plus[0] == '+' ? '-' : '+';
            EXPECT_EQ(plus, minus) << c.x;
        }
        ASSERT_EQ(cosine(result(), number_x(c.x), p()), 0);
        const std::string plus = cut_text(result(), P);
        ASSERT_EQ(cosine(result(), number_x(c.minus_x), p()), 0);
        EXPECT_EQ(plus, cut_text(result(), P)) << c.x;
    }
}

TEST_F(TrigTest, TangentAtTheHeldHalfPiIsLargeAndPositive) {
    // Twice the stored pi/4 lies below pi/2: tan is positive and about 1/(pi/2 - x).
    Word x[NUMBER_ROOM];
    mp_copy(x, funcs_areas.pai);
    mp_halve(x, 0, 0, 0);
    mp_halve(x, 0, 0, 0);
    mp_double(x);
    ASSERT_EQ(tangent(result(), x, p()), 0);
    EXPECT_EQ(mp_sign(result()), 1);
    EXPECT_GE(mp_int_units(result()) + mp_exponent(result()), 9); // above 10^64
    mp_double(x);
    mp_double(x);
    mp_double(x); // 16 quarters: just below 4 pi, tan a tiny negative number
    ASSERT_EQ(tangent(result(), x, p()), 0);
    EXPECT_LE(mp_sign(result()), 0);
}

TEST_F(TrigTest, ALongResultIsTruncatedWhereItFitsThoughItSitsOnAFinerBoundary) {
    // The tangent next to a pole gives results longer than the words at p, truncated at a
    // coarser exponent. y = 2^1000 + 2^-180 (302 digits, then 180 places) fits 100 words at
    // 22 groups of places and not at 23, where it lies on a boundary and its bound crosses
    // it: that finer exponent must not ask for a retry.
    BinFloat y, tail;
    bf_set_u64(&y, 1);
    bf_mul_2exp(&y, &y, 1000);
    bf_set_u64(&tail, 1);
    bf_mul_2exp(&tail, &tail, -180);
    bf_add(&y, &y, &tail, BF_LIMBS);
    ASSERT_EQ(bf_truncate(result(), &y, {1, -2000}, -34, FUNCS_WORD_LIMIT), BF_DONE);
    EXPECT_EQ(mp_exponent(result()), -22);
    const std::string power =
        "+1071508607186267320948425049060001810561404811705533607443750388370351051124936122493"
        "1983788156958581275946729175531468251871452856923140435984577574698574803934567774824"
        "2309854210746050623711418779541821530464749835819412673987675591655439460770629145711"
        "9647768654216766042983165262438683720566806937";
    EXPECT_EQ(full_text(result()).substr(0, power.size() + 2), power + "6.");
}

TEST_F(TrigTest, HugeArgumentsStillReduce) {
    const std::string x = "1" + std::string(30, '0');
    EXPECT_EQ(sine(result(), number_x(x.c_str()), p()), 0);
    EXPECT_EQ(tangent(result(), number_x(x.c_str()), p()), 0);
}

} // namespace
