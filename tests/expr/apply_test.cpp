// The arithmetic appliers on their own: exponent alignment and the word limit.
#include "expr_fixture.h"

class ApplyTest : public ExprTest {
  protected:
    Word x_area[400] = {};
    Word y_area[400] = {};
    MpNumber* x = x_area;
    MpNumber* y = y_area;

    void set(MpNumber* dst, const char* numeral) {
        ASSERT_GT(mp_from_text(dst, LITERAL_CAPACITY, numeral, 512), 2);
    }
    // A number of about `words` words: 10^(digits) - 1 at exponent e.
    void set_long(MpNumber* dst, int words, int e) {
        mpz_class m;
        mpz_ui_pow_ui(m.get_mpz_t(), 2, 16 * static_cast<unsigned>(words - 1) - 1);
        store_number(dst, m, e);
    }
};

TEST_F(ApplyTest, AddSubAlignsToTheFinerExponent) {
    struct Case {
        const char* x;
        const char* y;
        int token;
        const char* expected;
        int exponent;
    };
    const Case cases[] = {
        {"2", "1.5", 1, "7/2", -1}, // e1 > e2: the destination is extended
        {"1.5", "2", 1, "7/2", -1}, // e1 < e2: an extended copy of the right operand
        {"1.5", "2", 2, "-1/2", -1},
        {"-3", "5", 2, "-8", 0},
        {"0.000000001", "1.5", 1, "1500000001/1000000000", -2},
    };
    for (const Case& c : cases) {
        set(x, c.x);
        set(y, c.y);
        ASSERT_EQ(add_sub_aligned(x, y, c.token, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0) << c.x;
        EXPECT_EQ(value_of(x), rational(c.expected)) << c.x << " " << c.y;
        EXPECT_EQ(mp_exponent(x), c.exponent) << c.x << " " << c.y;
    }
}

TEST_F(ApplyTest, AddSubDropsTheFinerUnitsWhenTheCoarserOperandWouldPassTheLimit) {
    // 95 words at exponent 0 cannot take 9 more units within 100 words.
    const char* tiny = "0.000000000000000000000000000000000000000000000000000000000000000000000005";
    set_long(x, 95, 0);
    const mpq_class big = value_of(x);
    set(y, tiny);
    ASSERT_EQ(add_sub_aligned(x, y, 1, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), big); // the tiny value cut to exponent 0 is 0
    EXPECT_EQ(mp_exponent(x), 0);

    set(x, tiny);
    set_long(y, 95, 0);
    ASSERT_EQ(add_sub_aligned(x, y, 1, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), big);
    EXPECT_EQ(mp_exponent(x), 0);
}

// A difference whose finer term loses its places is still the exact difference truncated
// at the coarser unit: big - tiny is big - 1 there, and tiny - big is -(big - 1); a sum of
// terms of one sign keeps big. Tried both ways round (the finer as either operand).
TEST_F(ApplyTest, AFinerTermCutForADifferenceGivesTheTruncatedDifference) {
    const char* tiny = "0.000000000000000000000000000000000000000000000000000000000000000000000005";
    set_long(x, 95, 0);
    const mpq_class big = value_of(x);
    struct Case {
        bool big_first;
        int token;
        bool tiny_negative;
        mpq_class expected;
    };
    const Case cases[] = {
        {true, 2, false, big - 1},     {true, 1, true, big - 1}, {true, 1, false, big},
        {false, 2, false, -(big - 1)}, {false, 1, false, big},   {false, 2, true, -big},
    };
    for (const Case& c : cases) {
        MpNumber* big_place = c.big_first ? x : y;
        MpNumber* tiny_place = c.big_first ? y : x;
        set_long(big_place, 95, 0);
        set(tiny_place, tiny);
        if (c.tiny_negative) mp_mul_small(tiny_place, -1, EXP_NATURAL, ROUND_DOWN, 0);
        ASSERT_EQ(apply_operator(x, y, c.token, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
        EXPECT_EQ(value_of(x), c.expected)
            << c.big_first << " " << c.token << " " << c.tiny_negative;
        // the places the tiny term lost are not shown as zeros
        EXPECT_EQ(mp_exponent(x), 0);
    }
}

TEST_F(ApplyTest, SumsAreCutToTheWorkingExponentWhenTheyFit) {
    set(x, "1.25");
    set(y, "2");
    ASSERT_EQ(apply_operator(x, y, 1, -1, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(mp_exponent(x), -1);
    set(x, "1.123456789");
    set(y, "1");
    ASSERT_EQ(apply_operator(x, y, 2, -1, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), rational("12345678/100000000"));
    EXPECT_EQ(mp_exponent(x), -1);
    // A sum that a carry takes past the limit at the working exponent stays where it is.
    mpz_class ones;
    mpz_ui_pow_ui(ones.get_mpz_t(), 2, 16 * 84);
    store_number(x, ones - 1, 0); // 85 words: 15 more at -9 just fit
    ASSERT_EQ(mp_length(x) + mp_words_for_units(9), EXPR_WORD_LIMIT);
    const mpq_class big = value_of(x);
    set(y, "1");
    ASSERT_EQ(apply_operator(x, y, 1, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), big + 1);
    EXPECT_EQ(mp_exponent(x), 0);
}

TEST_F(ApplyTest, OperandsBeyondTheWorkingExponent) {
    // 90 words at exponent 0 cannot reach -9 within 100 words: a product keeps it exact at its
    // own exponent, sqrt reduces it there, sin refuses it.
    set_long(x, 90, 0);
    const mpq_class big = value_of(x);
    set(y, "3");
    ASSERT_EQ(apply_operator(x, y, 3, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), 3 * big);
    EXPECT_EQ(mp_exponent(x), 0);
    set_long(x, 90, 0);
    set(y, "1");
    ASSERT_EQ(apply_operator(y, x, 3, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(y), big);
    set(y, "1");
    EXPECT_EQ(apply_operator(y, x, 8, TEST_WORK_EXP, EXPR_WORD_LIMIT), 9); // sin
    set(y, "1");
    ASSERT_EQ(apply_operator(y, x, 13, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0); // sqrt
    EXPECT_EQ(mpz_class(value_of(y)), sqrt(mpz_class(big)));
    // 10^24000: the sum with 1 is taken at its exponent, the difference with itself is 0.
    store_number(x, 1, 3000);
    const mpq_class huge = value_of(x);
    set(y, "1");
    ASSERT_EQ(apply_operator(y, x, 1, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(y), huge);
    EXPECT_EQ(mp_exponent(y), 3000);
    ASSERT_EQ(apply_operator(y, x, 2, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(y), 0);
    EXPECT_EQ(mp_exponent(y), TEST_WORK_EXP);
    set(y, "7");
    ASSERT_EQ(apply_operator(y, x, 5, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0); // 7 / 10^24000
    EXPECT_EQ(value_of(y), 0);
}

TEST_F(ApplyTest, UnknownOperatorTokens) {
    // 0xBF is the row of pai, a constant; 257 would be "+" if cut to a byte
    for (int token : {0, 6, 7, 22, 0x40, 0xBF, 0xC1, -1, 257}) {
        set(x, "1");
        set(y, "2");
        EXPECT_EQ(apply_operator(x, y, token, TEST_WORK_EXP, EXPR_WORD_LIMIT), 9) << token;
    }
}

TEST_F(ApplyTest, ProductsWithinTheLimit) {
    // The exact product of two 60-word numbers is 119 words: brought from -60 to the working
    // exponent it drops 51 units and fits.
    set_long(x, 60, -30);
    set_long(y, 60, -30);
    const mpq_class expected = cut(value_of(x) * value_of(y));
    EXPECT_EQ(mul_within_limit(x, y, TEST_WORK_EXP, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), expected);
    // The same at exponent 0 drops nothing (g < 1): refused.
    set_long(x, 60, 0);
    set_long(y, 60, 0);
    EXPECT_EQ(mul_within_limit(x, y, 0, EXPR_WORD_LIMIT), 9);
    // A short product that would grow past the limit at the working exponent is kept exact
    // at its own exponent.
    set_long(x, 50, 0);
    const mpq_class fifty = value_of(x);
    set(y, "3");
    EXPECT_EQ(mul_within_limit(x, y, -40, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), 3 * fifty);
    EXPECT_EQ(mp_exponent(x), 0);
    // Exact, it is still longer than the limit: refused.
    set_long(x, 100, 0);
    set(y, "65535");
    EXPECT_EQ(mul_within_limit(x, y, -40, EXPR_WORD_LIMIT), 9);
    set(x, "1.5");
    set(y, "1.5");
    EXPECT_EQ(mul_within_limit(x, y, -1, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), rational("9/4"));
}

TEST_F(ApplyTest, QuotientsWithinTheLimit) {
    set(x, "1");
    set(y, "3");
    EXPECT_EQ(div_within_limit(x, y, -1, EXPR_WORD_LIMIT), 0);
    EXPECT_EQ(value_of(x), rational("33333333/100000000"));
    set(x, "1");
    set(y, "0");
    EXPECT_EQ(div_within_limit(x, y, TEST_WORK_EXP, EXPR_WORD_LIMIT), 1);
    // A dividend that would need more than twice the limit.
    set_long(x, 90, 0);
    set(y, "3");
    EXPECT_EQ(div_within_limit(x, y, -80, EXPR_WORD_LIMIT), 9);
    // A quotient too long for the limit.
    set_long(x, 99, 0);
    set(y, "3");
    EXPECT_EQ(div_within_limit(x, y, -2, EXPR_WORD_LIMIT), 9);
    // Exponents too far apart.
    store_number(x, 1, 2100);
    set(y, "1");
    EXPECT_EQ(div_within_limit(x, y, 0, EXPR_WORD_LIMIT), 9);
}

TEST_F(ApplyTest, RoomEachOperationMayUse) {
    set_long(x, 30, -9);
    set_long(y, 40, -9);
    EXPECT_EQ(operation_room(x, y, 1, TEST_WORK_EXP, EXPR_WORD_LIMIT), 103);
    EXPECT_EQ(operation_room(x, y, 3, TEST_WORK_EXP, EXPR_WORD_LIMIT), 103);
    set_long(x, 80, -9);
    EXPECT_EQ(operation_room(x, y, 3, TEST_WORK_EXP, EXPR_WORD_LIMIT), 123);
    set(x, "1");
    set(y, "3");
    EXPECT_EQ(operation_room(x, y, 5, TEST_WORK_EXP, EXPR_WORD_LIMIT),
              mp_length(x) + mp_words_for_units(9) + 3);
    EXPECT_EQ(operation_room(x, y, 8, TEST_WORK_EXP, EXPR_WORD_LIMIT), 2 * EXPR_WORD_LIMIT);
}
