// The natural logarithm: its domain, ln 1, and values far from 1 and near it, truncated as
// bc -l gives them with places to spare.
#include <string>
#include <vector>

#include "fixture.h"
#include "funcs/funcs.h"
#include "reference.h"

namespace {

class LogTest : public FuncsTest {
  protected:
    void SetUp() override { use_precision(P); }
    static constexpr int P = 8;
    static int p() { return work_exponent(P); }
};

TEST_F(LogTest, Statuses) {
    EXPECT_EQ(natural_log(result(), number_x("0"), p()), FUNC_OUT_OF_DOMAIN);
    EXPECT_EQ(natural_log(result(), number_x("-1"), p()), FUNC_OUT_OF_DOMAIN);
    ASSERT_EQ(natural_log(result(), number_x("1"), p()), FUNC_OK);
    EXPECT_EQ(mp_sign(result()), 0);
}

TEST_F(LogTest, HugeAndTinyArguments) {
    const std::string huge = "7" + std::string(450, '3');
    const std::string tiny = "0." + std::string(480, '0') + "37";
    const std::vector<std::string> ref =
        bc_evaluate({"l(" + huge + ")", "l(" + tiny + ")"}, 8 * P + 40);
    ASSERT_EQ(ref.size(), 2u);
    ASSERT_EQ(natural_log(result(), number_x(huge.c_str()), p()), FUNC_OK);
    EXPECT_EQ(units_apart(cut_text(result(), P), ref[0], 8 * P), 0);
    ASSERT_EQ(natural_log(result(), number_x(tiny.c_str()), p()), FUNC_OK);
    EXPECT_EQ(units_apart(cut_text(result(), P), ref[1], 8 * P), 0);
}

// Arguments near 1 (where ln x is small and its digits start late), below and above it, and
// whole numbers, at the coarsest, the start-up and the finest precisions.
TEST_F(LogTest, TheTruncationAtEveryPrecision) {
    const std::vector<std::string> xs = {"2",
                                         "10",
                                         "0.5",
                                         "3.14159",
                                         "1.0000000000000000000001",
                                         "0.99999999999999999999",
                                         "123456789.123456789",
                                         "0.000000000000000000000000000000000000000000000000012"};
    for (int precision : {0, 8, 50}) {
        use_precision(precision);
        std::vector<std::string> lines;
        for (const std::string& x : xs)
            lines.push_back("l(" + x + ")");
        const std::vector<std::string> ref = bc_evaluate(lines, 8 * precision + 40);
        ASSERT_EQ(ref.size(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            ASSERT_EQ(natural_log(result(), number_x(xs[i].c_str()), work_exponent(precision)),
                      FUNC_OK)
                << xs[i];
            EXPECT_EQ(units_apart(cut_text(result(), precision), ref[i], 8 * precision), 0)
                << "log(" << xs[i] << ") at " << precision << ": " << cut_text(result(), precision)
                << " against " << ref[i];
        }
    }
}

} // namespace
