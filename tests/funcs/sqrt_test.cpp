// The square root and the comparison of two numbers: exact cases, refused arguments and
// truncations against GMP.
#include "fixture.h"
#include "funcs/funcs.h"
#include "reference.h"

namespace {

class SqrtTest : public FuncsTest {};

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

const CompareCase COMPARE_CASES[] = {
    {"1", "2", -1},
    {"2", "1", 1},
    {"-1", "1", -1},
    {"1", "-1", 1},
    {"-3", "-5", 1},
    {"-5", "-3", -1},
    {"1.5", "1.50", 0},
    {"0", "0.0", 0},
    {"0", "-0", 0},
    {"0.00000001", "0", 1},
    {"100", "100.0", 0},
    {"99.99999999", "100", -1},
    {"123456789012345678901234567890", "123456789012345678901234567890.00000001", -1},
};

TEST_F(SqrtTest, CompareNumbersOrdersBySignedValue) {
    for (const CompareCase& c : COMPARE_CASES)
        EXPECT_EQ(compare_numbers(number_x(c.a), number_y(c.b)), c.expected) << c.a << " " << c.b;
}

TEST_F(SqrtTest, CompareNumbersFarApartDecidesByMagnitude) {
    // 10^400 against 10^-400: raising the first to the second's exponent would not fit.
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(399, '0') + "1";
    EXPECT_EQ(compare_numbers(number_x(huge.c_str()), number_y(tiny.c_str())), 1);
    EXPECT_EQ(compare_numbers(number_x(tiny.c_str()), number_y(huge.c_str())), -1);
    EXPECT_EQ(compare_numbers(number_x(("-" + huge).c_str()), number_y(tiny.c_str())), -1);
}

TEST_F(SqrtTest, ZeroIsZeroAtExponentMinusOne) {
    use_precision(8);
    ASSERT_EQ(square_root(result(), number_x("0"), work_exponent(8)), 0);
    EXPECT_EQ(mp_exponent(result()), -1);
    EXPECT_EQ(mp_sign(result()), 0);
}

TEST_F(SqrtTest, NegativeArgumentFailsAndLeavesTheDestination) {
    use_precision(8);
    mp_copy(result(), number_y("7"));
    EXPECT_EQ(square_root(result(), number_x("-1"), work_exponent(8)), FUNC_OUT_OF_DOMAIN);
    EXPECT_EQ(full_text(result()), "+7");
}

struct ExactRoot {
    const char* x;
    const char* root; // the cut result, whole
};

// Perfect squares whose root Newton's iteration reaches from above, cut to one group.
TEST_F(SqrtTest, PerfectSquaresAcrossTheScalingPaths) {
    const ExactRoot cases[] = {{"100", "+10.00000000"},
                               {"10000", "+100.00000000"},
                               {"0.0004", "+0.02000000"},
                               {"1.44", "+1.20000000"}};
    use_precision(1);
    for (const ExactRoot& c : cases) {
        ASSERT_EQ(square_root(result(), number_x(c.x), work_exponent(1)), 0);
        const long apart = units_apart(cut_text(result(), 1), c.root, 8);
        EXPECT_LE(apart, 1) << c.x << " gives " << cut_text(result(), 1);
    }
}

TEST_F(SqrtTest, RootOfTwoAtTheFinestPrecisionIsTheTruncation) {
    use_precision(50);
    ASSERT_EQ(square_root(result(), number_x("2"), work_exponent(50)), 0);
    const std::vector<std::string> ref = bc_evaluate({"sqrt(2)"}, 460);
    ASSERT_EQ(ref.size(), 1u);
    EXPECT_EQ(units_apart(full_text(result()), ref[0], 408), 0);
}

// An exact 1 - y^2 of 106 groups below 1 (as the arc sine forms it) and 7^999 held at its own
// exponent: the root keeps the argument's leading groups however long it is, and a root too
// long for p keeps 58 groups at its own exponent.
TEST_F(SqrtTest, LongArgumentsKeepTheirLeadingGroups) {
    std::string y = "0.";
    for (int i = 0; i < 424; ++i)
        y += char('0' + (i * 7 + 3) % 10);
    for (int P : {0, 1, 8, 50}) {
        use_precision(P);
        MpNumber* square = number_x(y.c_str());
        mp_mul(square, number_y(y.c_str()), EXP_NATURAL, ROUND_DOWN, 0);
        MpNumber* rest = number_y("1");
        mp_sub(rest, square, ROUND_DOWN);
        ASSERT_EQ(mp_exponent(rest), -106);
        ASSERT_EQ(square_root(result(), rest, work_exponent(P)), 0);
        const std::vector<std::string> ref = bc_evaluate({"sqrt(1-" + y + "^2)"}, 8 * P + 40);
        ASSERT_EQ(ref.size(), 1u);
        EXPECT_LE(units_apart(cut_text(result(), P), ref[0], 8 * P), 1) << "precision " << P;

        MpNumber* power = number_x("7");
        for (int n = 1; n < 999; ++n)
            mp_mul(power, number_y("7"), EXP_NATURAL, ROUND_DOWN, 0);
        ASSERT_EQ(square_root(result(), power, work_exponent(P)), 0);
        // its first 464 digits within a unit (the root has 423 before the point)
        const int places = 464 - 423 < 8 * P ? 464 - 423 : 8 * P;
        const std::vector<std::string> root = bc_evaluate({"sqrt(7^999)"}, places + 8);
        ASSERT_EQ(root.size(), 1u);
        EXPECT_LE(units_apart(full_text(result()), root[0], places), 1)
            << "precision " << P << "\n"
            << full_text(result()) << "\n"
            << root[0];
    }
}

} // namespace
