// Every function, at precisions 1, 8 and 50, against bc -l at a much higher scale: the result
// cut to the precision lies within one unit of the last kept place of the true value.
#include <string>
#include <tuple>
#include <vector>

#include "expr/expr.h"
#include "fixture.h"
#include "funcs/funcs.h"
#include "reference.h"

namespace {

using Apply = int (*)(MpNumber* dst, const MpNumber* x, const MpNumber* y, int p);

// A table row that pairs the code under test with the bc formula for the same value. The name
// selects the row and also picks the cases to run, so it has to equal the function field of those
// cases.
struct Function {
    const char* name;
    Apply apply;
    const char* bc; // X and Y stand for the arguments
};

// The wrappers give functions of different shapes one signature, so that a single test body can
// call them through a pointer. Those of one argument ignore y, which is null for them.
int apply_sqrt(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return square_root(d, x, p);
}
int apply_log(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return natural_log(d, x, p);
}
int apply_exp(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return exponential(d, x, p, EXPR_WORD_LIMIT);
}
// The operator takes its base from the destination and leaves the result there, so x is copied in
// first. It serves both "pow" and "ipow", which differ in the reference: e(Y*l(X)) needs a
// positive base, while bc's ^ takes a negative one but wants a whole exponent.
int apply_power(MpNumber* d, const MpNumber* x, const MpNumber* y, int p) {
    mp_copy(d, x);
    return power_operator(d, y, p, EXPR_WORD_LIMIT);
}
int apply_sin(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return sine(d, x, p);
}
int apply_cos(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return cosine(d, x, p);
}
int apply_tan(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return tangent(d, x, p);
}
int apply_atan(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return arc_tangent(d, x, p);
}
int apply_asin(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return arc_sine(d, x, p);
}
int apply_acos(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return arc_cosine(d, x, p);
}

const Function FUNCTIONS[] = {
    {"sqrt", apply_sqrt, "sqrt(X)"},  {"log", apply_log, "l(X)"},
    {"exp", apply_exp, "e(X)"},       {"pow", apply_power, "e((Y)*l(X))"},
    {"ipow", apply_power, "(X)^(Y)"}, {"sin", apply_sin, "s(X)"},
    {"cos", apply_cos, "c(X)"},       {"tan", apply_tan, "t(X)"},
    {"atan", apply_atan, "a(X)"},     {"asin", apply_asin, "as(X)"},
    {"acos", apply_acos, "ac(X)"},
};

// The numbers are kept as text because the same literal goes both to our parser and into the bc
// line. An empty y marks a function of one argument.
struct Case {
    const char* function;
    const char* x;
    const char* y; // powers only
};

// Arguments that matter: 0, tiny magnitudes, both sides of 1, near multiples of pi/4 and
// pi/2, the reduction thresholds, the ends of asin and acos, powers of every kind.
const Case CASES[] = {
    {"sqrt", "0", ""},
    {"sqrt", "0.000000000000000000000000000002", ""},
    {"sqrt", "0.5", ""},
    {"sqrt", "0.99999999", ""},
    {"sqrt", "1", ""},
    {"sqrt", "1.00000001", ""},
    {"sqrt", "2", ""},
    {"sqrt", "99.9", ""},
    {"sqrt", "100", ""},
    {"sqrt", "10000", ""},
    {"sqrt", "12345.678", ""},
    {"sqrt", "98765432109876543210", ""},

    {"log", "0.000000000000000000000000000001", ""},
    {"log", "0.5", ""},
    {"log", "0.99999999", ""},
    {"log", "1", ""},
    {"log", "1.00000001", ""},
    {"log", "2", ""},
    {"log", "2.718281828", ""},
    {"log", "10", ""},
    {"log", "99", ""},
    {"log", "123456789012345678901234567890", ""},

    {"exp", "0", ""},
    {"exp", "0.00000000000000000001", ""},
    {"exp", "-0.00000000000000000001", ""},
    {"exp", "0.5", ""},
    {"exp", "0.99999999", ""},
    {"exp", "1", ""},
    {"exp", "1.00000001", ""},
    {"exp", "-1", ""},
    {"exp", "2.5", ""},
    {"exp", "-5.5", ""},
    {"exp", "9.2", ""},
    {"exp", "-30", ""},

    {"ipow", "2", "10"},
    {"ipow", "2", "0"},
    {"ipow", "2", "-1"},
    {"ipow", "-2", "3"},
    {"ipow", "-2", "-3"},
    {"ipow", "3", "8"},
    {"ipow", "1.00000001", "1000"},
    {"ipow", "2.5", "9"},
    {"ipow", "99", "2"},
    {"ipow", "-7", "-2"},
    {"ipow", "0.5", "13"},
    {"pow", "2", "0.5"},
    {"pow", "1.5", "2.5"},
    {"pow", "0.5", "3.3"},
    {"pow", "10", "-3.5"},
    {"pow", "99", "0.25"},
    {"pow", "0.99999999", "-0.5"},
    {"pow", "2", "13.25"},

    {"sin", "0", ""},
    {"sin", "0.00000000000000000001", ""},
    {"sin", "-0.00000000000000000001", ""},
    {"sin", "0.5", ""},
    {"sin", "0.99999999", ""},
    {"sin", "1", ""},
    {"sin", "1.00000001", ""},
    {"sin", "0.7853981633", ""},
    {"sin", "0.7853981634", ""},
    {"sin", "1.5707963267", ""},
    {"sin", "1.5707963268", ""},
    {"sin", "3.1415926535", ""},
    {"sin", "3.1415926536", ""},
    {"sin", "4.7123889803", ""},
    {"sin", "-2.5", ""},
    {"sin", "10", ""},
    {"sin", "99", ""},

    {"cos", "0", ""},
    {"cos", "0.00000000000000000001", ""},
    {"cos", "0.5", ""},
    {"cos", "0.99999999", ""},
    {"cos", "1", ""},
    {"cos", "1.00000001", ""},
    {"cos", "0.7853981633", ""},
    {"cos", "0.7853981634", ""},
    {"cos", "1.5707963267", ""},
    {"cos", "1.5707963268", ""},
    {"cos", "3.1415926535", ""},
    {"cos", "-4.7123889803", ""},
    {"cos", "6.2831853071", ""},
    {"cos", "-2.5", ""},
    {"cos", "50", ""},
    {"cos", "99", ""},

    {"tan", "0", ""},
    {"tan", "0.00000000000000000001", ""},
    {"tan", "-0.5", ""},
    {"tan", "0.99999999", ""},
    {"tan", "1", ""},
    {"tan", "1.00000001", ""},
    {"tan", "0.7853981633", ""},
    {"tan", "0.7853981634", ""},
    {"tan", "1.57", ""},
    {"tan", "1.58", ""},
    {"tan", "3.1415926535", ""},
    {"tan", "2.3561944901", ""},
    {"tan", "-10", ""},
    {"tan", "99", ""},

    {"atan", "0", ""},
    {"atan", "0.00000000000000000001", ""},
    {"atan", "-0.00000000000000000001", ""},
    {"atan", "0.19891236", ""},
    {"atan", "0.19891237", ""},
    {"atan", "0.41421356", ""},
    {"atan", "0.41421357", ""},
    {"atan", "0.5", ""},
    {"atan", "0.99999999", ""},
    {"atan", "1", ""},
    {"atan", "1.00000001", ""},
    {"atan", "-1", ""},
    {"atan", "2", ""},
    {"atan", "4.8", ""},
    {"atan", "2.4142135", ""},
    {"atan", "50", ""},
    {"atan", "-99", ""},

    {"asin", "-1", ""},
    {"asin", "1", ""},
    {"asin", "0", ""},
    {"asin", "0.00000000000000000001", ""},
    {"asin", "0.5", ""},
    {"asin", "-0.5", ""},
    {"asin", "0.7071067811", ""},
    {"asin", "0.99999999", ""},
    {"asin", "-0.99999999", ""},
    {"asin", "0.19891237", ""},

    {"acos", "-1", ""},
    {"acos", "1", ""},
    {"acos", "0", ""},
    {"acos", "0.00000000000000000001", ""},
    {"acos", "0.5", ""},
    {"acos", "-0.5", ""},
    {"acos", "0.7071067811", ""},
    {"acos", "0.99999999", ""},
    {"acos", "-0.99999999", ""},
};

// Compares as std::string, since == on two char pointers would compare addresses. An unknown name
// gives null, which the caller must check before use.
const Function* find_function(const char* name) {
    for (const Function& f : FUNCTIONS)
        if (std::string(f.name) == name) return &f;
    return nullptr;
}

// Copies the pattern character by character and puts an argument in place of each capital X or Y;
// bc's lower-case function names pass through. For example "(X)^(Y)" with -2 and 3 becomes
// "(-2)^(3)".
std::string substitute(const char* pattern, const char* x, const char* y) {
    std::string out;
    for (const char* c = pattern; *c; ++c) {
        if (*c == 'X')
            out += x;
        else if (*c == 'Y')
            out += y;
        else
            out += *c;
    }
    return out;
}

// One test per precision, function and half of its cases (every other one), so that each
// runs bc once over a few cases.
class AccuracyTest : public FuncsTest,
                     public ::testing::WithParamInterface<std::tuple<int, const char*, int>> {};

// Works in two passes: first our results and the matching bc lines are collected side by side,
// then bc evaluates all the lines in one run and the two lists are compared by index.
TEST_P(AccuracyTest, WithinOneUnitOfTheLastKeptPlace) {
    const int P = std::get<0>(GetParam());
    const std::string name = std::get<1>(GetParam());
    const int half = std::get<2>(GetParam());
    const Function* f = find_function(name.c_str());
    // Has to be an ASSERT, because f is dereferenced in the loop below.
    ASSERT_NE(f, nullptr) << name;
    use_precision(P);
    std::vector<std::string> ours, lines;
    int ordinal = 0;
    for (const Case& c : CASES) {
        // The short circuit matters: ordinal advances only on cases of this function, so the
        // halves alternate within its own list. Of the seven "pow" cases, half 0 takes the first,
        // third, fifth and seventh, and half 1 the other three.
        if (name != c.function || ordinal++ % 2 != half) continue;
        const MpNumber* y = c.y[0] ? number_y(c.y) : nullptr;
        // Stays -1 if the call throws, so the status check below fails and no half-written result
        // is read.
        int status = -1;
        // Catching the guard here records a failure with its length and lets the remaining cases
        // of this half still run.
        try {
            status = f->apply(result(), number_x(c.x), y, work_exponent(P));
        } catch (const MpLengthGuard& guard) {
            ADD_FAILURE() << "length guard " << guard.length;
        }
        EXPECT_EQ(status, 0) << c.function << " " << c.x << " " << c.y;
        // A failed case still adds an empty entry, which keeps ours[i] and lines[i] on the same
        // case.
        ours.push_back(status == 0 ? cut_text(result(), P) : "");
        lines.push_back(substitute(f->bc, c.x, c.y));
    }
    // A name without cases, or a half left empty, would otherwise pass without comparing anything.
    ASSERT_FALSE(lines.empty()) << name;
    // The comparison covers 8 decimals per unit of precision, and bc works with 40 more so that
    // its own truncation stays far below the last compared place: scale 48 for 8 decimals at
    // precision 1, 440 for 400 at precision 50.
    const std::vector<std::string> reference = bc_evaluate(lines, 8 * P + 40);
    // The loop below indexes both lists by the same i, so a missing or surplus bc line must stop
    // the test here.
    ASSERT_EQ(reference.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_LE(units_apart(ours[i], reference[i], 8 * P), 1)
            << "precision " << P << ": " << lines[i] << "\n ours " << ours[i] << "\n bc   "
            << reference[i];
}

// Builds names such as "sqrt_8_0" from function, precision and half. GoogleTest wants them unique
// and made of letters, digits and underscores.
std::string case_name(const ::testing::TestParamInfo<std::tuple<int, const char*, int>>& info) {
    return std::string(std::get<1>(info.param)) + "_" + std::to_string(std::get<0>(info.param)) +
           "_" + std::to_string(std::get<2>(info.param));
}

// Gives 3 x 11 x 2 = 66 tests. A function added to FUNCTIONS and CASES runs only once its name is
// listed here too, and the last values must stay 0 and 1 to match the remainder taken by 2.
INSTANTIATE_TEST_SUITE_P(Precisions, AccuracyTest,
                         ::testing::Combine(::testing::Values(1, 8, 50),
                                            ::testing::Values("sqrt", "log", "exp", "pow", "ipow",
                                                              "sin", "cos", "tan", "atan", "asin",
                                                              "acos"),
                                            ::testing::Values(0, 1)),
                         case_name);

} // namespace
