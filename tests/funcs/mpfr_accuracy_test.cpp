// Seeded random arguments in growing ranges through the evaluator, as the calculator runs
// them (the cut to the precision included), shown as the display shows them with dispsize 72
// and 464, against MPFR at a precision well above the shown length: the true value cut towards
// zero at the last shown digit.
#include <gmp.h>
#include <mpfr.h>

#include <random>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "evaluator.h"
#include "expr/expr.h"
#include "funcs/funcs.h"
#include "shown_digits.h"

namespace {

enum Op { EXP, LOG, POW, SQRT, ROOT_OF_REST, ATAN, SIN, FACT, ADD, SUB, MUL, DIV };

struct Range {
    const char* function; // the test's name
    Op op;
    int lo, hi;   // log10 |x|, or the value for fact and integer powers
    int ylo, yhi; // log10 |y|, or the value of an integer exponent
    bool y_integer;
    int digits = 0;   // significant digits of x (0: 8 to 20)
    int y_digits = 0; // and of y
};

const Range RANGES[] = {
    {"exp", EXP, -3, 1, 0, 0, false},
    {"exp", EXP, 1, 2, 0, 0, false},
    {"exp", EXP, 2, 3, 0, 0, false},
    {"exp", EXP, 3, 3, 0, 0, false},
    {"log", LOG, -30, 2, 0, 0, false},
    {"log", LOG, 2, 60, 0, 0, false},
    {"pow", POW, -1, 2, -2, 1, false},
    {"pow", POW, -1, 1, 1, 2, false},
    {"pow", POW, 3, 30, 0, 1, false},
    // a long y times ln x held finely: the pair is too long for one product
    {"pow", POW, 0, 0, 2, 2, false, 0, 460},
    {"ipow", POW, -1, 2, 2, 100, true},
    {"ipow", POW, 0, 1, 100, 3000, true},
    {"ipow", POW, -1, 1, -2000, -2, true},
    {"sqrt", SQRT, -40, 2, 0, 0, false},
    {"sqrt", SQRT, 2, 40, 0, 0, false},
    {"sqrt", SQRT, 40, 100, 0, 0, false},
    {"log", LOG, 60, 100, 0, 0, false},
    // typed arguments too long for the working exponent, reduced at their own
    {"sqrt", SQRT, 100, 400, 0, 0, false},
    {"log", LOG, 100, 400, 0, 0, false},
    {"log", LOG, -400, -60, 0, 0, false},
    {"atan", ATAN, 30, 400, 0, 0, false},
    // 1 - x^2 exact far below the working exponent (x*x too long there keeps its own)
    {"sqrt", ROOT_OF_REST, -1, -1, 0, 0, false, 420},
    {"fact", FACT, 0, 500, 0, 0, false},
    {"fact", FACT, 500, 5000, 0, 0, false},
    {"arith", ADD, -30, 30, -30, 30, false},
    {"arith", SUB, -30, 30, -30, 30, false},
    {"arith", MUL, -30, 30, -30, 30, false},
    {"arith", DIV, -30, 30, -30, 30, false},
};

// A numeral of 8 to 20 significant digits (or `length`) with |value| about 10^u, u uniform
// in lo..hi.
std::string magnitude_text(std::mt19937& rng, int lo, int hi, bool may_be_negative,
                           int length = 0) {
    const int u = lo + int(rng() % unsigned(hi - lo + 1));
    std::string digits(1, char('1' + rng() % 9));
    const int significant = length > 0 ? length : 8 + int(rng() % 13);
    while (int(digits.size()) < significant)
        digits += char('0' + rng() % 10);
    std::string out = may_be_negative && rng() % 2 ? "-" : "";
    const int point = u + 1;
    if (point <= 0) return out + "0." + std::string(-point, '0') + digits;
    if (point >= int(digits.size())) return out + digits + std::string(point - digits.size(), '0');
    return out + digits.substr(0, point) + "." + digits.substr(point);
}

std::string paren(const std::string& t) {
    return t[0] == '-' ? "(" + t + ")" : t;
}

std::string expression(Op op, const std::string& x, const std::string& y) {
    switch (op) {
    case EXP:
        return "exp(" + x + ")";
    case LOG:
        return "log(" + x + ")";
    case POW:
        return paren(x) + "^" + paren(y);
    case SQRT:
        return "sqrt(" + x + ")";
    case ROOT_OF_REST:
        return "sqrt(1-" + x + "*" + x + ")";
    case ATAN:
        return "atan(" + x + ")";
    case SIN:
        return "sin(" + x + ")";
    case FACT:
        return "fact " + x;
    case ADD:
        return paren(x) + "+" + paren(y);
    case SUB:
        return paren(x) + "-" + paren(y);
    case MUL:
        return paren(x) + "*" + paren(y);
    case DIV:
        return paren(x) + "/" + paren(y);
    }
    return "";
}

void reference(Op op, const std::string& x, const std::string& y, mpfr_t r) {
    mpfr_t a, b;
    mpfr_inits2(mpfr_get_prec(r), a, b, nullptr);
    mpfr_set_str(a, x.c_str(), 10, MPFR_RNDN);
    mpfr_set_str(b, y.empty() ? "0" : y.c_str(), 10, MPFR_RNDN);
    switch (op) {
    case EXP:
        mpfr_exp(r, a, MPFR_RNDN);
        break;
    case LOG:
        mpfr_log(r, a, MPFR_RNDN);
        break;
    case POW:
        mpfr_pow(r, a, b, MPFR_RNDN);
        break;
    case SQRT:
        mpfr_sqrt(r, a, MPFR_RNDN);
        break;
    case ROOT_OF_REST:
        mpfr_sqr(a, a, MPFR_RNDN);
        mpfr_ui_sub(a, 1, a, MPFR_RNDN);
        mpfr_sqrt(r, a, MPFR_RNDN);
        break;
    case ATAN:
        mpfr_atan(r, a, MPFR_RNDN);
        break;
    case SIN:
        mpfr_sin(r, a, MPFR_RNDN);
        break;
    case FACT:
        mpfr_fac_ui(r, mpfr_get_ui(a, MPFR_RNDN), MPFR_RNDN);
        break;
    case ADD:
        mpfr_add(r, a, b, MPFR_RNDN);
        break;
    case SUB:
        mpfr_sub(r, a, b, MPFR_RNDN);
        break;
    case MUL:
        mpfr_mul(r, a, b, MPFR_RNDN);
        break;
    case DIV:
        mpfr_div(r, a, b, MPFR_RNDN);
        break;
    }
    mpfr_clears(a, b, nullptr);
}

// |shown - true value cut towards zero at the last shown digit| in units of that digit,
// saturated at 10^9.
long shown_error(const std::string& shown, Op op, const std::string& x, const std::string& y) {
    mpz_t ours, truth;
    mpz_inits(ours, truth, nullptr);
    long unit = 0;
    if (!read_shown(shown, ours, &unit)) {
        mpz_clears(ours, truth, nullptr);
        return 1000000000;
    }
    const long digits = long(mpz_sizeinbase(ours, 10));
    mpfr_t r;
    mpfr_init2(r, mpfr_prec_t((digits + (unit < 0 ? -unit : unit) + 100) * 3.33));
    reference(op, x, y, r);
    truncate_at_unit(truth, r, unit);
    const long error = units_between(ours, truth);
    mpz_clears(ours, truth, nullptr);
    mpfr_clear(r);
    return error;
}

// The decimal arguments are not exact in binary, so a true value that is itself a decimal
// of few digits (a sum, a product, a quotient that ends, an integer power) and so lies on a
// truncation boundary may read one unit low from MPFR; the exact sweep settles those on
// integers. Every other true value is read exactly.
long reference_slack(const Range& range) {
    return range.op >= ADD || (range.op == POW && range.y_integer) ? 1 : 0;
}

class MpfrAccuracyTest : public ::testing::TestWithParam<std::tuple<int, const char*>> {
  protected:
    static void SetUpTestSuite() { evaluator_set_up(); }
};

TEST_P(MpfrAccuracyTest, ShownDigitsAreTheTrueValueTruncated) {
    const int P = std::get<0>(GetParam());
    const std::string function = std::get<1>(GetParam());
    ASSERT_EQ(load_constants(-P - 1), 0);
    for (const Range& range : RANGES) {
        if (function != range.function) continue;
        std::mt19937 rng(20261220u + unsigned(range.lo * 7 + range.hi));
        for (int i = 0; i < 4; ++i) {
            std::string x, y;
            if (range.op == FACT) {
                x = std::to_string(range.lo + int(rng() % unsigned(range.hi - range.lo + 1)));
            } else {
                x = magnitude_text(rng, range.lo, range.hi, range.op >= ADD, range.digits);
            }
            if (range.op == POW && range.y_integer) {
                y = std::to_string(range.ylo + int(rng() % unsigned(range.yhi - range.ylo + 1)));
            } else if (range.op == POW) {
                y = magnitude_text(rng, range.ylo, range.yhi, range.y_digits == 0, range.y_digits);
                if (y.find('.') == std::string::npos) y += ".5";
            } else if (range.op >= ADD) {
                y = magnitude_text(rng, range.ylo, range.yhi, true);
            }
            const std::string e = expression(range.op, x, y);
            ASSERT_EQ(evaluator_compile(e.c_str()), 0) << e;
            int status = -1;
            try {
                status = evaluator_evaluate(-P - 1);
            } catch (const MpLengthGuard& guard) {
                ADD_FAILURE() << e << ": length guard " << guard.length;
            }
            ASSERT_EQ(status, 0) << e << " at precision " << P;
            evaluator_cut(P);
            for (int digits : {72, 464}) {
                const std::string shown = shown_text(evaluator_result(), digits);
                ASSERT_FALSE(shown.empty()) << e;
                EXPECT_LE(shown_error(shown, range.op, x, y), reference_slack(range))
                    << e << " at precision " << P << ", dispsize " << digits << ": " << shown;
            }
        }
    }
}

// Results held with fewer digits than the exponential form is asked for: it shows them down
// to the held unit, never a filled zero below it, while the zeros an exact value holds stay.
struct ShortResult {
    int precision, dispsize;
    const char* typed; // as the calculator is given it
    Op op;
    const char* x; // the same argument for MPFR
    const char* y;
    const char* shown;
};

TEST(MpfrShownDigits, TheExponentialFormEndsAtTheHeldUnit) {
    evaluator_set_up();
    const std::string tiny = "-0." + std::string(90, '0') + "66934"; // -66934 / 10^95
    const ShortResult cases[] = {
        {12, 16, "", ATAN, "-66934e-95", "", "-.669339e-90"},
        {50, 200, "sin(0.5/10^390)", SIN, "5e-391", "", "+.4999999999e-390"},
        {3, 16, "log(1.0000000000000000001)", LOG, "1.0000000000000000001", "", "+.99999e-19"},
        {40, 16, "1/8", DIV, "1", "8", "+.1250000000000000e+0"},
    };
    for (const ShortResult& c : cases) {
        const std::string typed = *c.typed ? c.typed : "atan(" + tiny + ")";
        ASSERT_EQ(load_constants(-c.precision - 1), 0);
        ASSERT_EQ(evaluator_compile(typed.c_str()), 0) << typed;
        ASSERT_EQ(evaluator_evaluate(-c.precision - 1), 0) << typed;
        evaluator_cut(c.precision);
        const std::string shown = shown_text(evaluator_result(), c.dispsize);
        EXPECT_EQ(shown_error(shown, c.op, c.x, c.y), 0) << typed << ": " << shown;
        EXPECT_EQ(shown, c.shown) << typed;
    }
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<int, const char*>>& info) {
    return std::string(std::get<1>(info.param)) + "_" + std::to_string(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Precisions, MpfrAccuracyTest,
                         ::testing::Combine(::testing::Values(0, 1, 8, 50),
                                            ::testing::Values("exp", "log", "pow", "ipow", "sqrt",
                                                              "atan", "fact", "arith")),
                         case_name);

} // namespace
