// The rounding commands at every unit from -100 to 100, against exact GMP rounding.
#include <string>

#include "../expr/expr_fixture.h"
#include "session/session.h"
#include "shell/commands.h"

class RoundCommand : public ExprTest {};

// |v| / 10^(8u) rounded on the magnitude by the mode, times 10^(8u), with v's sign.
static mpq_class rounded(const mpq_class& v, int u, int mode) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, 8 * static_cast<unsigned>(u < 0 ? -u : u));
    const mpq_class unit = u < 0 ? mpq_class(1, p) : mpq_class(p);
    mpq_class q = abs(v) / unit;
    q.canonicalize();
    mpz_class whole, rest;
    mpz_fdiv_qr(whole.get_mpz_t(), rest.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    if (mode == ROUND_UP && rest != 0) whole += 1;
    if (mode == ROUND_HALF_UP && 2 * rest >= q.get_den()) whole += 1;
    mpq_class r = mpq_class(whole) * unit;
    return v < 0 ? mpq_class(-r) : r;
}

static mpz_class power_of_ten(unsigned digits) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, digits);
    return p;
}

TEST_F(RoundCommand, EveryUnitInEveryModeKeepsTheValueRoundedAsAsked) {
    session.acc = acc;
    struct Value {
        mpz_class mantissa;
        int exp;
    };
    const Value values[] = {
        {2 * power_of_ten(400) / 3, -50}, // 2/3 at precision 50
        {-25 * power_of_ten(63), -8},     // -2.5: a tie at the unit 0
        {15 * power_of_ten(455), 0},      // 1.5 * 10^456: a tie at the unit 57
        {power_of_ten(470) - 1, 0},       // 98 words of nines
        {1, 50},                          // 10^400, one word at exponent 50
        {123456789, -100},                // 1.23456789e-792
        {-power_of_ten(471) / 7, 1989},   // near -10^16383: too long to extend
        {0, -50},
    };
    const int modes[] = {ROUND_DOWN, ROUND_UP, ROUND_HALF_UP};
    for (const Value& v : values) {
        for (int unit = -100; unit <= 100; ++unit) {
            for (int mode : modes) {
                store_number(acc, v.mantissa, v.exp);
                const mpq_class before = value_of(acc);
                ASSERT_EQ(round_command(mode, std::to_string(unit).c_str()), ST_OK) << unit;
                EXPECT_EQ(value_of(acc), rounded(before, unit, mode))
                    << "exp " << v.exp << " unit " << unit << " mode " << mode;
                // Taken to the unit, unless its zeros would not fit the accumulator.
                const int e = mp_exponent(acc);
                EXPECT_TRUE(e == unit || (e == v.exp && v.exp > unit)) << unit;
                EXPECT_LE(mp_length(acc), EXPR_ACCUMULATOR_WORDS);
            }
        }
    }
}

TEST_F(RoundCommand, UnitsOutsideTheRangeAreRefused) {
    session.acc = acc;
    store_number(acc, 5, 0);
    for (const char* arg : {"101", "-101", "-", "+", "x", ";", "1000000000000000000000"})
        EXPECT_EQ(round_command(ROUND_HALF_UP, arg), ST_BAD_ARGUMENT) << arg;
    EXPECT_EQ(value_of(acc), 5);
}
