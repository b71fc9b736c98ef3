#include <string>

#include "fixture.h"
#include "funcs/funcs.h"

namespace {

class AtanTest : public FuncsTest {
  protected:
    void SetUp() override { use_precision(P); }
    static constexpr int P = 8;
    static int p() { return work_exponent(P); }
};

struct Refused {
    int (*f)(MpNumber*, const MpNumber*, int);
    const char* x;
};

TEST_F(AtanTest, ArgumentsPastOneAreRefused) {
    const Refused cases[] = {{arc_sine, "1.5"},  {arc_sine, "-1.00000001"},
                             {arc_cosine, "-2"}, {arc_cosine, "1.00000001"},
                             {arc_sine, "-3"},   {arc_cosine, "100000000000"}};
    for (const Refused& c : cases) {
        mp_copy(result(), number_y("5"));
        EXPECT_EQ(c.f(result(), number_x(c.x), p()), 9) << c.x;
        EXPECT_EQ(full_text(result()), "+5") << c.x;
    }
}

TEST_F(AtanTest, EndsUseTheStoredPi) {
    Word half_pi[NUMBER_ROOM];
    mp_copy(half_pi, mp_areas.pai);
    mp_div_small(half_pi, 2, EXP_GIVEN, ROUND_DOWN, p());
    ASSERT_EQ(arc_sine(result(), number_x("1"), p()), 0);
    EXPECT_EQ(full_text(result()), full_text(half_pi));
    ASSERT_EQ(arc_cosine(result(), number_x("-1"), p()), 0);
    EXPECT_EQ(full_text(result()), full_text(mp_areas.pai));
    ASSERT_EQ(arc_cosine(result(), number_x("1"), p()), 0);
    EXPECT_EQ(mp_sign(result()), 0);
    EXPECT_EQ(mp_exponent(result()), p());
}

TEST_F(AtanTest, AtanOfOneIsAQuarterOfTheStoredPi) {
    Word quarter[NUMBER_ROOM];
    mp_copy(quarter, mp_areas.pai);
    mp_div_small(quarter, 4, EXP_GIVEN, ROUND_DOWN, p());
    ASSERT_EQ(arc_tangent(result(), number_x("1"), p()), 0);
    EXPECT_EQ(full_text(result()), full_text(quarter));
    ASSERT_EQ(arc_tangent(result(), number_x("-1"), p()), 0);
    std::string minus = full_text(quarter);
    minus[0] = '-';
    EXPECT_EQ(full_text(result()), minus);
}

TEST_F(AtanTest, HugeArgumentsApproachHalfPi) {
    const std::string x = "1" + std::string(100, '0');
    ASSERT_EQ(arc_tangent(result(), number_x(x.c_str()), p()), 0);
    EXPECT_EQ(cut_text(result(), 1), "+1.57079632");
}

} // namespace
