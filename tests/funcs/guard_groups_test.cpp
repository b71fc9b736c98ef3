// Results whose magnitude, exponent or cancellation needs guard groups beyond the one of the
// working exponent, against bc -l at a much larger scale: within one unit of the last kept
// place.
#include <string>
#include <vector>

#include "expr/expr.h"
#include "fixture.h"
#include "funcs/funcs.h"
#include "reference.h"

namespace {

enum Kind { EXP, POW, SQRT };

struct GuardCase {
    Kind kind;
    int P;
    const char* x;
    const char* y;
    const char* bc;
};

// Held at the working exponent: within one unit of the last of the 8P places.
const GuardCase HELD_AT_P[] = {
    {EXP, 8, "66.7410294", "", "e(66.7410294)"},
    {EXP, 8, "-66.7410294", "", "e(-66.7410294)"},
    {EXP, 50, "20.5", "", "e(20.5)"},
    {POW, 1, "9.45524", "19.9792", "e(19.9792*l(9.45524))"},
    {POW, 8, "1.0001", "123456.5", "e(123456.5*l(1.0001))"},
    {POW, 8, "77.5", "-0.5", "e(-0.5*l(77.5))"},
    {POW, 1, "0.3226", "-19", "1/(0.3226^19)"},
    {POW, 8, "0.3226", "-40", "1/(0.3226^40)"},
    {SQRT, 0, "151875361359908003404000000000", "", "sqrt(151875361359908003404000000000)"},
    {SQRT, 1, "15000000.123456789123", "", "sqrt(15000000.123456789123)"},
    {SQRT, 2, "1234567890123456789012345678901234567890123456789", "",
     "sqrt(1234567890123456789012345678901234567890123456789)"},
};

class GuardGroupsTest : public FuncsTest {
  protected:
    static int run(const GuardCase& c) {
        use_precision(c.P);
        const int p = work_exponent(c.P);
        switch (c.kind) {
        case EXP:
            return exponential(result(), number_x(c.x), p, EXPR_WORD_LIMIT);
        case POW:
            mp_copy(result(), number_x(c.x));
            return power_operator(result(), number_y(c.y), p, EXPR_WORD_LIMIT);
        case SQRT:
            return square_root(result(), number_x(c.x), p);
        }
        return 9;
    }
};

TEST_F(GuardGroupsTest, WithinOneUnitOfTheLastPlace) {
    std::vector<std::string> ours, lines;
    for (const GuardCase& c : HELD_AT_P) {
        ASSERT_EQ(run(c), 0) << c.bc;
        ours.push_back(cut_text(result(), c.P));
        lines.push_back(c.bc);
    }
    const std::vector<std::string> reference = bc_evaluate(lines, 500);
    ASSERT_EQ(reference.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_LE(units_apart(ours[i], reference[i], 8 * HELD_AT_P[i].P), 1)
            << "precision " << HELD_AT_P[i].P << ": " << lines[i] << "\n ours " << ours[i]
            << "\n bc   " << reference[i].substr(0, ours[i].size());
}

} // namespace
