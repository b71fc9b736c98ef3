// The four operations, doubling and halving: the listed cases, then random operands in every
// exponent and round mode against exact GMP results, with guard words after the room each
// operation may use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arith/library.h"
#include "reference.h"

using W = std::vector<Word>;

// Returns nothing because a gtest ASSERT needs a void function; a failure leaves this helper but
// not the test that called it.
static void number(Word* x, const char* text) {
    ASSERT_GT(mp_from_text(x, 108, text, int(std::strlen(text))), 0) << text;
}

// Points the library's work area at its own static array and leaves it there, so a test that needs
// another area must set it after the last call of this helper. The text starts at the returned
// offset in buf, and a negative offset means it could not be made. The result is a copy, so the
// next call may reuse buf.
static std::string text_of(const MpNumber* x) {
    static Word work[600];
    static char buf[4000];
    mp_set_work_area(work, 600);
    mp_load_work(x);
    int at = mp_work_to_text(buf, 3999);
    return at < 0 ? "refused" : std::string(buf + at);
}

class Operations : public ::testing::Test {
  protected:
    // The length limit is shared by the whole process. Resetting it here keeps a test that stopped
    // early, with a limit still set, from changing the next one.
    void SetUp() override {
        mp_init();
        mp_set_limit(0);
    }
};

struct BinaryCase {
    const char* x;
    const char* y;
    int op; // 0 add, 1 sub, 2 mul, 3 div
    // Sums and differences take no exp_mode or exp, and their rows hold 0 there.
    int exp_mode, round_mode, exp;
    const char* expect;
};

TEST_F(Operations, ListedCases) {
    // Exponents count groups of eight decimals, so -1 keeps eight places. A sum is made at y's
    // exponent, and x is rounded to it first: 1.5 + 2 becomes 1 + 2 = 3 rounding down and 2 + 2 =
    // 4 rounding half up, while 2 + 1.5 keeps its decimals. A difference of zero keeps the sign of
    // x, hence -0 for -5 minus -5.
    const BinaryCase cases[] = {
        {"1", "3", 3, EXP_GIVEN, ROUND_DOWN, -1, "+0.33333333"},
        {"1", "3", 3, EXP_GIVEN, ROUND_HALF_UP, -1, "+0.33333333"},
        {"1", "3", 3, EXP_GIVEN, ROUND_UP, -1, "+0.33333334"},
        {"2", "3", 3, EXP_GIVEN, ROUND_DOWN, -1, "+0.66666666"},
        {"2", "3", 3, EXP_GIVEN, ROUND_HALF_UP, -1, "+0.66666667"},
        {"2", "3", 3, EXP_GIVEN, ROUND_UP, -1, "+0.66666667"},
        {"1.5", "1.5", 2, EXP_GIVEN, ROUND_DOWN, -1, "+2.25000000"},
        {"1.5", "1.5", 2, EXP_NATURAL, ROUND_DOWN, 0, "+2.2500000000000000"},
        {"-1", "3", 3, EXP_GIVEN, ROUND_UP, -1, "-0.33333334"},
        {"1.5", "2", 0, 0, ROUND_DOWN, 0, "+3"},
        {"1.5", "2", 0, 0, ROUND_HALF_UP, 0, "+4"},
        {"2", "1.5", 0, 0, ROUND_DOWN, 0, "+3.50000000"},
        {"1.5", "1", 1, 0, ROUND_DOWN, 0, "+0"},
        {"1.5", "1", 1, 0, ROUND_UP, 0, "+1"},
        {"3", "5", 1, 0, ROUND_DOWN, 0, "-2"},
        {"-3", "-5", 1, 0, ROUND_DOWN, 0, "+2"},
        {"-5", "-5", 1, 0, ROUND_DOWN, 0, "-0"},
    };
    for (const BinaryCase& c : cases) {
        Word x[300] = {}, y[120] = {};
        number(x, c.x);
        number(y, c.y);
        int s = c.op == 0   ? mp_add(x, y, c.round_mode)
                : c.op == 1 ? mp_sub(x, y, c.round_mode)
                : c.op == 2 ? mp_mul(x, y, c.exp_mode, c.round_mode, c.exp)
                            : mp_div(x, y, c.exp_mode, c.round_mode, c.exp);
        EXPECT_EQ(s, MP_OK);
        EXPECT_EQ(text_of(x), c.expect) << c.x << " op" << c.op << " " << c.y;
    }
    Word x[10];
    number(x, "1.5");
    // x is both factors and the result, so the product must not overwrite words it still has to
    // read. 1.5 is stored as 150000000 at exponent -1; the square is 22500000000000000 at -2.
    mp_mul(x, x, EXP_NATURAL, ROUND_DOWN, 0);
    EXPECT_EQ(mp_exponent(x), -2);
    Z m;
    mpz_set_str(m.v, "22500000000000000", 10);
    Value v = value_of(x);
    EXPECT_EQ(mpz_cmp(v.mantissa.v, m.v), 0);
}

TEST_F(Operations, SmallFormsAndCuts) {
    Word x[40];
    number(x, "-2.5");
    // Multiplying by 1 at a given exponent is a pure rounding. It works on the magnitude, so -2.5
    // rounded half up becomes -3.
    EXPECT_EQ(mp_mul_small(x, 1, EXP_GIVEN, ROUND_HALF_UP, 0), MP_OK);
    EXPECT_EQ(text_of(x), "-3");
    number(x, "1.23456789012345678901234567890123456789012345678901234567890123456789012");
    ASSERT_EQ(mp_exponent(x), -9);
    // Going from exponent -9 to -8 drops the last group of eight and leaves 64 decimals.
    mp_mul_small(x, 1, EXP_GIVEN, ROUND_DOWN, -8);
    EXPECT_EQ(text_of(x), "+1.2345678901234567890123456789012345678901234567890123456789012345");
    number(x, "2.5");
    // The small factor counts as having exponent 0, so the natural exponent of the product is that
    // of x, and eight decimals remain.
    mp_mul_small(x, -3, EXP_NATURAL, ROUND_DOWN, 0);
    EXPECT_EQ(text_of(x), "-7.50000000");
    number(x, "1");
    // An unknown exponent mode, an unknown round mode and an exponent out of range are refused
    // before x is changed, as the text check after them shows.
    EXPECT_EQ(mp_mul_small(x, 5, 4, ROUND_DOWN, 0), MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_mul_small(x, 5, EXP_GIVEN, 3, 0), MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_mul_small(x, 5, EXP_GIVEN, ROUND_DOWN, 16384), MP_NOT_NUMBER);
    EXPECT_EQ(text_of(x), "+1");
}

TEST_F(Operations, RemainderTarget) {
    Word x[10], r[10];
    number(x, "7");
    mp_set_remainder_target(r);
    EXPECT_EQ(mp_div_small(x, 2, EXP_NATURAL, ROUND_DOWN, 0), MP_OK);
    EXPECT_EQ(text_of(x), "+3");
    EXPECT_EQ(text_of(r), "+1");
    number(x, "7");
    mp_set_remainder_target(r);
    // The remainder belongs to the magnitudes: 7 / -2 gives -3, and the remainder stays +1.
    mp_div_small(x, -2, EXP_NATURAL, ROUND_DOWN, 0);
    EXPECT_EQ(text_of(x), "-3");
    EXPECT_EQ(text_of(r), "+1");
    // 55 is a marker: no target is set before the next division, so r must still hold it
    // afterwards.
    number(r, "55");
    number(x, "9");
    mp_div_small(x, 2, EXP_NATURAL, ROUND_DOWN, 0);
    EXPECT_EQ(text_of(r), "+55"); // the target was used up
    number(x, "8");
    mp_set_remainder_target(r);
    mp_div_small(x, 2, EXP_NATURAL, ROUND_DOWN, 0);
    EXPECT_EQ(W(r, r + 2), (W{0x0001, 0x0000})); // canonical zero
}

// The codes are the library's interface: every condition keeps its number, whatever it is
// named, and each entry point reports its own.
static_assert(MP_ZERO_DIVISOR == 1 && MP_CANNOT_ALIGN == 1 && MP_CANNOT_RESCALE == 1 &&
              MP_WORK_AREA_SHORT == 1 && MP_POWER_MISSING == 1 && MP_TABLE_BUILT == 1);
// Several conditions share a number, and the tests lean on that: the sum past the length limit is
// expected to give MP_ZERO_DIVISOR, which holds while it equals MP_CANNOT_ALIGN.
static_assert(MP_TOO_LONG == 6 && MP_NOT_NUMBER == 7 && MP_EXPONENT_RANGE == 7 &&
              MP_UNITS_OF_UNSET == 7 && MP_BAD_ARGUMENT == 9 && MP_UNSET == -8);

TEST_F(Operations, EachEntryPointReportsItsOwnCondition) {
    static Word x[2200], y[8], work[6];
    const Word unset[2] = {0, 0};
    // SetUp has already built the table, so this call finds it there.
    EXPECT_EQ(mp_init(), MP_TABLE_BUILT);
    EXPECT_EQ(mp_int_units(unset), MP_UNITS_OF_UNSET);
    number(x, "123456789012345678901234567890");
    mp_set_work_area(work, 6);
    EXPECT_EQ(mp_load_work(x), MP_WORK_AREA_SHORT); // 7 mantissa words, room for 3
    number(y, "3");
    EXPECT_EQ(mp_mul(x, y, EXP_GIVEN, ROUND_DOWN, 16384), MP_EXPONENT_RANGE);
    // Both numbers have exponent 0, so reaching -16383 means multiplying by 10^(8 * 16383), a
    // power of some 27000 words.
    EXPECT_EQ(mp_mul(x, y, EXP_GIVEN, ROUND_DOWN, -16383), MP_CANNOT_RESCALE);
    EXPECT_EQ(mp_div(x, y, EXP_GIVEN, ROUND_DOWN, -16383), MP_CANNOT_RESCALE);
    mp_set_limit(103);
    mp_write_header(x, 100, 0, 1); // 10^800: brought down to y's exponent, 168 words
    mp_mantissa(x)[0] = 1;
    EXPECT_EQ(mp_add(x, y, ROUND_DOWN), MP_CANNOT_ALIGN);
    mp_set_limit(0);
}

TEST_F(Operations, DivisionByZeroLeavesXAlone) {
    // Zero is spelled with three words, so the divisor test has to look past the header and the
    // first word.
    Word x[10], z[4] = {0x0003, 0, 0, 0};
    number(x, "7.5");
    W before(x, x + 4);
    EXPECT_EQ(mp_div(x, z, EXP_GIVEN, ROUND_DOWN, -1), MP_ZERO_DIVISOR);
    EXPECT_EQ(mp_div_small(x, 0, EXP_GIVEN, ROUND_DOWN, -1), MP_ZERO_DIVISOR);
    EXPECT_EQ(W(x, x + 4), before);
}

// A sum whose first operand would be brought up past the length limit fails and leaves it
// as it was: the caller's room is sized by that limit. Under the limit the sum is made.
TEST_F(Operations, ASumThatWouldGrowPastTheLengthLimitLeavesXAlone) {
    // x has room for the 1869 words that 1125 units need, so it is the limit, not the array, that
    // the refusal answers to.
    static Word x[2200], y[4];
    struct Case {
        int units; // x = 10^(8 units), y = 3
        int code;
    } cases[] = {
        {100, MP_ZERO_DIVISOR}, // 168 words, the limit is 100
        {1125, MP_ZERO_DIVISOR},
        {40, MP_OK}, // 68 words
    };
    mp_set_limit(103);
    for (const Case& c : cases) {
        // The header goes first because its form decides where the mantissa starts: 40 units fit
        // the one-word form, 100 and 1125 take two words.
        mp_write_header(x, c.units, 0, 1);
        mp_mantissa(x)[0] = 1;
        number(y, "3");
        W before(x, x + 4);
        EXPECT_EQ(mp_add(x, y, ROUND_DOWN), c.code) << c.units;
        if (c.code == MP_OK) {
            // 10^320 + 3 is a 1, then 319 zeros, then the 3.
            EXPECT_EQ(text_of(x), "+1" + std::string(8 * c.units - 1, '0') + "3") << c.units;
        } else {
            EXPECT_EQ(W(x, x + 4), before) << c.units;
        }
    }
    mp_set_limit(0);
}

TEST_F(Operations, RoundingUpCarriesIntoANewWord) {
    Word x[10] = {0x0001, 0xFFFF}, y[2] = {0x0001, 1};
    Word r3[2] = {0x0001, 3};
    // 0xFFFF * 3 + 1 divided by 3: quotient 0xFFFF with a remainder, rounded up.
    Word n[10] = {0x0002, 0x0002, 0xFFFE};
    ASSERT_EQ(mp_div(n, r3, EXP_NATURAL, ROUND_UP, 0), MP_OK);
    EXPECT_EQ(mp_read_header(n).length, 2);
    EXPECT_EQ(W(n + 1, n + 3), (W{0x0001, 0x0000}));
    // Here the carry comes from the addition itself: 0xFFFF + 1 needs a second word, and the
    // length in the header must grow from 1 to 2.
    mp_add(x, y, ROUND_DOWN);
    EXPECT_EQ(W(x, x + 3), (W{0x0002, 0x0001, 0x0000}));
}

TEST_F(Operations, DoubleAndHalve) {
    static Word x[300];
    // 127 words is the longest mantissa of the short form. Doubling 0x8000 carries out of each
    // word into the one above, so the result is a 1, then 126 more ones, then a 0. The extra word
    // also forces the two-word header, which puts the mantissa at x[2] to x[129].
    mp_write_header(x, 5, 1, 127);
    for (int i = 1; i <= 127; i++)
        x[i] = 0x8000;
    mp_double(x);
    MpHeader h = mp_read_header(x);
    EXPECT_EQ(h.hdr_words, 2);
    EXPECT_EQ(h.length, 128);
    EXPECT_EQ(h.exp, 5);
    EXPECT_EQ(h.negative, 1);
    EXPECT_EQ(x[2], 1);
    EXPECT_EQ(x[3], 1);
    EXPECT_EQ(x[129], 0);

    struct Case {
        int exact, round, min_exp;
        int status;
        const char* expect;
    };
    // 7 is odd, so half of it is not whole. Status 1 is the exact half at a lower exponent, which
    // min_exp must allow; 2 is the half cut down and 3 the half rounded up. With exact set but
    // min_exp at 0 the exponent cannot drop, and the result is cut as in the first row.
    const Case cases[] = {
        {0, 0, 0, 2, "+3"}, {0, 1, 0, 3, "+4"}, {1, 0, -1, 1, "+3.50000000"}, {1, 0, 0, 2, "+3"}};
    for (const Case& c : cases) {
        Word s[10];
        number(s, "7");
        EXPECT_EQ(mp_halve(s, c.exact, c.round, c.min_exp), c.status);
        EXPECT_EQ(text_of(s), c.expect);
    }
    Word s[10];
    number(s, "7");
    // The exact flag must be 0 or 1, and min_exp must lie in the exponent range.
    EXPECT_EQ(mp_halve(s, 2, 0, 0), MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_halve(s, 0, 0, 16384), MP_BAD_ARGUMENT);
}

// --- random operands against GMP -------------------------------------------------------

struct Operand {
    // Most significant word first, without a header; it may stand for zero.
    W mantissa;
    int exp;
    // Must be 0 or 1, because the checks combine signs with exclusive or.
    int negative;
};

static Operand random_operand(Rng& rng, int max_words, int exp_spread = 20) {
    Operand o;
    // The draws are separate statements, which fixes their order, so a seed reproduces the same
    // operands.
    o.mantissa = rng.mantissa(rng.range(1, max_words));
    o.exp = rng.range(-exp_spread, exp_spread);
    o.negative = rng.below(2);
    return o;
}

static constexpr Word GUARD = 0xDEAD;
static constexpr int GUARDS = 8;

// x laid out at buf[1] with a guard word before it and guard words after `room` words.
struct Placed {
    W buf;
    // Points into buf, so a copy of the struct would still point into the buffer of the original.
    MpNumber* x;
    int room;
};

static void place(Placed* p, const Operand& o, int room) {
    // The buffer must be filled before x is taken from it, since assign may move the storage. The
    // words of the room that the operand does not use hold the guard value as well, so nothing
    // there reads as zero.
    p->buf.assign(1 + room + GUARDS, GUARD);
    p->x = p->buf.data() + 1;
    p->room = room;
    store_words(p->x, o.mantissa, o.exp, o.negative);
}

static bool guards_intact(const Placed& p) {
    if (p.buf[0] != GUARD) return false;
    for (int i = 0; i < GUARDS; i++) {
        if (p.buf[1 + p.room + i] != GUARD) return false;
    }
    return true;
}

static int power_words(int units) {
    // mp_words_for_units answers 0 above 2000 units, so callers may size a room this way just for
    // smaller shifts. A shift of zero or below needs no power.
    return units > 0 ? mp_words_for_units(units) : 0;
}

static void expect_value(const MpNumber* x, const Z& mantissa, int exp, int negative,
                         const char* what) {
    // Compares the number the mantissa stands for, not its word count, together with the exponent
    // and the sign, which counts for a zero too. A failed ASSERT leaves this helper alone, so the
    // loops of the tests ask HasFatalFailure.
    Value v = value_of(x);
    ASSERT_EQ(mpz_cmp(v.mantissa.v, mantissa.v), 0) << what;
    ASSERT_EQ(v.exp, exp) << what;
    ASSERT_EQ(v.negative, negative) << what;
}

// a + b or a - b at b's exponent, against GMP.
static void check_add_sub(Rng& rng, const Operand& a, const Operand& b) {
    int mode = rng.below(3), subtract = rng.below(2);
    // x is brought to y's exponent. It grows by the words of a power when its own exponent is
    // higher and shrinks when it is lower.
    int up = a.exp > b.exp ? power_words(a.exp - b.exp) : 0;
    int la = int(a.mantissa.size()), lb = int(b.mantissa.size());
    // Two header words, the longer of the aligned operands, and two words to spare; a write past
    // that hits a guard.
    int room = 2 + std::max(la + up, lb) + 2;
    Placed p;
    place(&p, a, room);
    Word y[200];
    store_words(y, b.mantissa, b.exp, b.negative);
    ASSERT_EQ(subtract ? mp_sub(p.x, y, mode) : mp_add(p.x, y, mode), MP_OK);
    ASSERT_TRUE(guards_intact(p));

    Z ma, mb;
    words_to_z(ma, a.mantissa.data(), la);
    words_to_z(mb, b.mantissa.data(), lb);
    // The one rounding is here, on a before the sum; b already has the exponent of the result and
    // goes in exactly.
    Z xa = rescaled(ma, a.exp, b.exp, mode), r;
    int yneg = b.negative ^ subtract;
    int negative = a.negative;
    if (a.negative == yneg) {
        mpz_add(r.v, xa.v, mb.v);
    } else {
        mpz_sub(r.v, xa.v, mb.v);
        // x's sign holds while its magnitude is at least y's and flips when y's is larger. For
        // equal magnitudes it stays, so the result can be a negative zero.
        if (mpz_sgn(r.v) < 0) negative = !negative;
        mpz_abs(r.v, r.v);
    }
    expect_value(p.x, r, b.exp, negative, "add/sub");
}

TEST_F(Operations, RandomAddSubAgainstGmp) {
    Rng rng(2024);
    for (int i = 0; i < 6000; i++) {
        Operand a = random_operand(rng, i < 5000 ? 12 : 130);
        Operand b = random_operand(rng, i < 5000 ? 12 : 130);
        check_add_sub(rng, a, b);
        // A fatal failure in the helper does not end this loop by itself, and stopping keeps the
        // log to the first bad pair.
        if (HasFatalFailure()) return;
    }
}

static int natural_exponent(const Operand& a, const Operand& b, int divide) {
    return divide ? a.exp - b.exp : a.exp + b.exp;
}

// a * b or a / b in every round mode, against GMP.
static void check_mul_div(Rng& rng, const Operand& a, const Operand& b, int divide, int emode,
                          int given) {
    // Static because the library holds on to the address given as remainder target until a
    // division uses it.
    static Word rem[300];
    int la = int(a.mantissa.size()), lb = int(b.mantissa.size());
    int rmode = rng.below(3);
    int natural = natural_exponent(a, b, divide);
    int er = emode == EXP_GIVEN    ? given
             : emode == EXP_FIRST  ? a.exp
             : emode == EXP_SECOND ? b.exp
                                   : natural;
    // Positive when the result is finer than the natural exponent, so a power has to be multiplied
    // in; negative when digits must be cut off.
    int shift = natural - er;
    Z ma, mb;
    words_to_z(ma, a.mantissa.data(), la);
    words_to_z(mb, b.mantissa.data(), lb);
    Placed p;
    if (!divide) {
        place(&p, a, 2 + la + lb + power_words(shift) + 1);
        Word y[200];
        store_words(y, b.mantissa, b.exp, b.negative);
        ASSERT_EQ(mp_mul(p.x, y, emode, rmode, given), MP_OK);
        ASSERT_TRUE(guards_intact(p));
        Z prod;
        mpz_mul(prod.v, ma.v, mb.v);
        // The product is exact up to here, so the single rounding happens in the move to er.
        expect_value(p.x, rescaled(prod, natural, er, rmode), er, a.negative ^ b.negative, "mul");
        return;
    }
    // Must return before a remainder target is set, or the target would stay armed for a later
    // division.
    if (mpz_sgn(mb.v) == 0) return;
    place(&p, a, 2 + la + power_words(shift) + 3);
    Word y[200];
    store_words(y, b.mantissa, b.exp, b.negative);
    bool with_remainder = rng.below(3) == 0;
    if (with_remainder) mp_set_remainder_target(rem);
    ASSERT_EQ(mp_div(p.x, y, emode, rmode, given), MP_OK);
    ASSERT_TRUE(guards_intact(p));
    Z expect;
    // A finer result needs its digits before the division. For 1 / 3 at exponent -1 the dividend
    // becomes 100000000 and the quotient 33333333.
    Z dividend = shift > 0 ? rescaled(ma, shift, 0, ROUND_DOWN) : ma;
    if (shift >= 0) {
        expect = rounded_quotient(dividend, mb, rmode);
    } else {
        // For a coarser result the quotient is truncated first and then cut, so the round mode
        // sees the truncated quotient and not the remainder. 200000001 / 2 one unit coarser:
        // 100000000, then exactly 1 even in ROUND_UP, though the true quotient is a little above
        // 10^8.
        Z q0;
        mpz_fdiv_q(q0.v, ma.v, mb.v);
        expect = rescaled(q0, 0, -shift, rmode);
    }
    expect_value(p.x, expect, er, a.negative ^ b.negative, "div");
    if (with_remainder) {
        Z r;
        mpz_fdiv_r(r.v, dividend.v, mb.v);
        // The remainder is expected at the exponent of a, also when the dividend was scaled up,
        // with a positive sign; a zero remainder takes exponent 0.
        expect_value(rem, r, mpz_sgn(r.v) ? a.exp : 0, 0, "remainder");
    }
}

TEST_F(Operations, RandomMulDivAgainstGmp) {
    Rng rng(7);
    for (int i = 0; i < 8000; i++) {
        Operand a = random_operand(rng, i < 6000 ? 12 : 100);
        Operand b = random_operand(rng, i < 6000 ? 12 : 100);
        int divide = rng.below(2);
        // Up to 30 units to either side of the natural exponent, so results are scaled up, cut and
        // left alone, within reach of the power table.
        int given = natural_exponent(a, b, divide) + rng.range(-30, 30);
        check_mul_div(rng, a, b, divide, rng.below(4), given);
        if (HasFatalFailure()) return;
    }
}

// Exponents further apart than the power table reaches: rescalings of 64 to about 800 units
// either way, and downward ones across the whole exponent range.
TEST_F(Operations, RandomFarExponentsAgainstGmp) {
    Rng rng(64);
    for (int i = 0; i < 1500; i++) {
        Operand a = random_operand(rng, 100, 400);
        Operand b = random_operand(rng, 100, 400);
        check_add_sub(rng, a, b);
        if (HasFatalFailure()) return;
        int divide = rng.below(2);
        int given = natural_exponent(a, b, divide) + rng.range(-800, 800);
        check_mul_div(rng, a, b, divide, rng.below(4) == 0 ? EXP_NATURAL : EXP_GIVEN, given);
        if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 300; i++) {
        Operand a = random_operand(rng, 100, 8000);
        Operand b = random_operand(rng, 100, 8000);
        if (a.exp > b.exp) std::swap(a.exp, b.exp); // a sum brings a down to b
        check_add_sub(rng, a, b);
        if (HasFatalFailure()) return;
        int divide = rng.below(2);
        // At least 64 units coarser than natural, unless the cap at the largest exponent takes
        // over, so the result is cut down and the room needs no power.
        int given = std::min(MP_EXP_MAX, natural_exponent(a, b, divide) + rng.range(64, 20000));
        check_mul_div(rng, a, b, divide, EXP_GIVEN, given);
        if (HasFatalFailure()) return;
    }
}

TEST_F(Operations, RandomSmallFormsAgainstGmp) {
    Rng rng(31);
    for (int i = 0; i < 6000; i++) {
        Operand a = random_operand(rng, i < 5000 ? 12 : 120);
        // One draw in four may exceed 16 bits and so takes two words; the others stay in the range
        // of a signed 16-bit integer.
        int k = rng.below(4) == 0 ? rng.range(-40000000, 40000000) : rng.range(-32768, 32767);
        int emode = rng.below(4), rmode = rng.below(3), divide = rng.below(2);
        if (divide && k == 0) k = 7;
        int natural = a.exp;
        int given = natural + (rng.below(2) ? 0 : rng.range(-30, 30));
        // EXP_SECOND means the exponent of the small integer, which is 0.
        int er = emode == EXP_GIVEN ? given : emode == EXP_SECOND ? 0 : natural;
        int shift = natural - er;
        int la = int(a.mantissa.size());
        Placed p;
        place(&p, a, 2 + la + 2 + power_words(shift) + 3);
        int s = divide ? mp_div_small(p.x, k, emode, rmode, given)
                       : mp_mul_small(p.x, k, emode, rmode, given);
        ASSERT_EQ(s, MP_OK);
        ASSERT_TRUE(guards_intact(p));
        Z ma, mk(k < 0 ? -long(k) : long(k)), expect;
        words_to_z(ma, a.mantissa.data(), la);
        if (!divide) {
            Z prod;
            mpz_mul(prod.v, ma.v, mk.v);
            expect = rescaled(prod, natural, er, rmode);
        } else if (shift >= 0) {
            expect = rounded_quotient(rescaled(ma, shift, 0, ROUND_DOWN), mk, rmode);
        } else {
            Z q0;
            // The same two steps as in check_mul_div: truncate the quotient, then round once while
            // cutting it.
            mpz_fdiv_q(q0.v, ma.v, mk.v);
            expect = rescaled(q0, 0, -shift, rmode);
        }
        expect_value(p.x, expect, er, a.negative ^ (k < 0), divide ? "div_small" : "mul_small");
    }
}

// Mantissa words a quotient keeps as the division kernel leaves it: n - m + 1 places for an
// n-word dividend and an m-word divisor, the first dropped when zero, grown when rounding
// carried out of them.
static int kernel_quotient_words(int n, int m, const Z& q) {
    int words = z_words(q);
    // The dividend is shorter than the divisor, so there are no places to keep and the rounded
    // result sets the length.
    if (n < m) return words;
    int places = n - m + 1;
    // Example: 6553500000001 has three words and 10^8 two, so there are two places. The quotient
    // 65535 needs one, and the first is dropped; rounded up to 65536 it needs both.
    if (places > 1 && words < places) places--;
    return words > places ? words : places;
}

// The cut by one (x * +-1 to a coarser exponent), as the functions cut their values: the
// value, and the length the product by one and the division by 10^(8k) leave, from GMP.
TEST_F(Operations, RandomCutsByOneAgainstGmp) {
    Rng rng(77);
    for (int i = 0; i < 4000; i++) {
        Operand a = random_operand(rng, i < 3000 ? 12 : 120);
        int k = rng.below(2) ? 1 : -1, rmode = rng.below(3), units = rng.range(1, 63);
        int er = a.exp + units;
        int la = int(a.mantissa.size());
        Placed p;
        place(&p, a, 2 + la + 3);
        ASSERT_EQ(mp_mul_small(p.x, k, EXP_GIVEN, rmode, er), MP_OK);
        ASSERT_TRUE(guards_intact(p));
        Z ma, power, expect;
        words_to_z(ma, a.mantissa.data(), la);
        ten_to_8k(power, units);
        // Multiplying by 1 or -1 loses nothing, so the value is rounded once, from the full
        // mantissa.
        expect = rounded_quotient(ma, power, rmode);
        expect_value(p.x, expect, er, a.negative ^ (k < 0), "cut");
        // The dividend length comes from the value, not from la, so leading zero words of the
        // operand must not lengthen the result.
        ASSERT_EQ(mp_read_header(p.x).length,
                  kernel_quotient_words(z_words(ma), z_words(power), expect))
            << "cut of " << la << " words by " << units;
    }
}

// The rescalings by one and two units, whose power 10^(8k) is one limb: mantissas a unit off
// a multiple of the power, of half of it and of the next multiple, cut in each round mode and
// extended, with the lengths the general rescaling leaves, against GMP.
TEST_F(Operations, OneLimbRescalingsAtTheRoundingEdges) {
    Rng rng(101);
    for (int units = 1; units <= 2; units++) {
        Z power, half;
        ten_to_8k(power, units);
        mpz_fdiv_q_2exp(half.v, power.v, 1);
        for (int words = 1; words <= 40; words += 3) {
            for (int edge = 0; edge < 3; edge++) {
                for (long offset : {-1L, 0L, 1L}) {
                    Z m;
                    words_to_z(m, rng.mantissa(words).data(), words);
                    mpz_mul(m.v, m.v, power.v);
                    if (edge == 1) mpz_add(m.v, m.v, half.v);
                    if (edge == 2) mpz_add(m.v, m.v, power.v);
                    if (offset < 0 && mpz_sgn(m.v) == 0) continue;
                    if (offset < 0) mpz_sub_ui(m.v, m.v, 1);
                    if (offset > 0) mpz_add_ui(m.v, m.v, 1);
                    Operand a{z_to_words(m, z_words(m)), rng.range(-20, 20), rng.below(2)};
                    int k = rng.below(2) ? 1 : -1, la = int(a.mantissa.size());
                    for (int rmode = ROUND_DOWN; rmode <= ROUND_HALF_UP; rmode++) {
                        Placed p;
                        place(&p, a, 2 + la + 3);
                        ASSERT_EQ(mp_mul_small(p.x, k, EXP_GIVEN, rmode, a.exp + units), MP_OK);
                        ASSERT_TRUE(guards_intact(p));
                        Z expect = rounded_quotient(m, power, rmode);
                        expect_value(p.x, expect, a.exp + units, a.negative ^ (k < 0), "cut");
                        ASSERT_EQ(mp_read_header(p.x).length,
                                  kernel_quotient_words(la, z_words(power), expect))
                            << m.str() << " cut by " << units;
                    }
                    Placed p;
                    place(&p, a, 2 + la + power_words(units) + 3);
                    ASSERT_EQ(mp_mul_small(p.x, k, EXP_GIVEN, ROUND_DOWN, a.exp - units), MP_OK);
                    ASSERT_TRUE(guards_intact(p));
                    Z expect;
                    mpz_mul(expect.v, m.v, power.v);
                    expect_value(p.x, expect, a.exp - units, a.negative ^ (k < 0), "extension");
                    ASSERT_EQ(mp_read_header(p.x).length, z_words(expect))
                        << m.str() << " extended by " << units;
                }
            }
        }
    }
}
