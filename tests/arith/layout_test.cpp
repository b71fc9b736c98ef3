// The stored layout and the accessors.
#include <gtest/gtest.h>

#include <vector>

#include "reference.h"

using W = std::vector<Word>;

struct ReadCase {
    W words;
    // length counts mantissa words alone; hdr is the number of header words before them.
    int exp, negative, length, hdr;
};

TEST(Layout, ReadsBothHeaderForms) {
    // A clear top bit marks the one-word form: seven bits of signed exponent, the sign at 0x80,
    // seven bits of length, so 0x7F02 is exponent -1 and length 2. A set top bit leaves 15 bits
    // for the exponent and puts sign and length in a second word: 0xC000, 0x8003 is -16384,
    // negative, length 3.
    const ReadCase cases[] = {
        {{0x0001, 0x0005}, 0, 0, 1, 1},
        {{0x0081, 0x0005}, 0, 1, 1, 1},
        {{0x7F02, 0x12B7, 0x4280}, -1, 0, 2, 1},
        {{0x8064, 0x0001, 0x0001}, 100, 0, 1, 2},
        {{0x4001, 0x0001}, -64, 0, 1, 1}, // a field of -64 is read though never written
        {{0xC000, 0x8003, 1, 2, 3}, -16384, 1, 3, 2},
    };
    for (const ReadCase& c : cases) {
        MpHeader h = mp_read_header(c.words.data());
        EXPECT_EQ(h.exp, c.exp);
        EXPECT_EQ(h.negative, c.negative);
        EXPECT_EQ(h.length, c.length);
        EXPECT_EQ(h.hdr_words, c.hdr);
        EXPECT_EQ(mp_length(c.words.data()), c.length + c.hdr);
    }
}

TEST(Layout, WriterChoosesTheShortFormWhenItFits) {
    struct Case {
        int exp, negative, length;
        W header;
    };
    // The short form takes exponents -63 to 63 and lengths up to 127; 64, -64 and a length of 128
    // lie one step outside and need two words.
    const Case cases[] = {
        {64, 0, 1, {0x8040, 0x0001}},  {-63, 0, 127, {0x417F}}, {0, 0, 128, {0x8000, 0x0080}},
        {-64, 1, 1, {0xFFC0, 0x8001}}, {63, 1, 5, {0x3F85}},
    };
    for (const Case& c : cases) {
        Word x[2] = {0xEEEE, 0xEEEE};
        mp_write_header(x, c.exp, c.negative, c.length);
        EXPECT_EQ(W(x, x + c.header.size()), c.header);
    }
}

TEST(Layout, ShortResultTurningLongMovesTheMantissa) {
    Word x[5] = {0x0002, 7, 8, 0xEEEE, 0xEEEE};
    // The mantissa sits behind a one-word header, but exponent 64 needs two, so 7 and 8 must move
    // up before the second header word lands on x[1].
    mp_write_result_header(x, 1, 64, 1, 2);
    EXPECT_EQ(W(x, x + 4), (W{0x8040, 0x8002, 7, 8}));
    Word y[4] = {0x8000, 0x0002, 7, 8}; // a long form stays long
    mp_write_result_header(y, 2, 1, 0, 2);
    EXPECT_EQ(W(y, y + 4), (W{0x8001, 0x0002, 7, 8}));
}

TEST(Layout, SignZeroAndUnset) {
    Word neg_zero[2] = {0x0081, 0};
    Word unset[2] = {0, 0};
    Word lead_zero[3] = {0x0002, 0, 7};
    Word five[2] = {0x0001, 5}, minus[2] = {0x0081, 5};
    EXPECT_EQ(mp_sign(neg_zero), 0);
    EXPECT_EQ(mp_sign(unset), MP_UNSET);
    EXPECT_EQ(mp_length(unset), 1);
    // A zero leading word does not make the number zero; the 7 after it still counts.
    EXPECT_EQ(mp_sign(lead_zero), 1);
    EXPECT_EQ(mp_sign(five), 1);
    EXPECT_EQ(mp_sign(minus), -1);
    EXPECT_EQ(mp_to_long(unset) & 0xFFFF, 0x8000u);
    EXPECT_EQ(mp_int_units(unset), MP_NOT_NUMBER);
}

TEST(Layout, ToLongIgnoresExponentAndSign) {
    Word pi[3] = {0x7F02, 0x12B7, 0x4280};
    // 0x12B7 * 65536 + 0x4280 = 314000000. Of a longer mantissa the last two words are taken, so
    // the 9 in the next number drops out.
    EXPECT_EQ(mp_to_long(pi), 314000000u);
    Word three[4] = {0x0083, 9, 0x0001, 0x0002};
    EXPECT_EQ(mp_to_long(three), 0x00010002u);
    Word one[2] = {0x0081, 0x1234};
    EXPECT_EQ(mp_to_long(one), 0x1234u);
}

TEST(Layout, IntUnits) {
    mp_init();
    struct Case {
        const char* value;
        int units;
    };
    const Case cases[] = {{"99999999", 1}, {"100000000", 2},        {"0", 0},
                          {"1", 1},        {"9999999999999999", 2}, {"10000000000000000", 3}};
    for (const Case& c : cases) {
        Word x[8];
        ASSERT_GT(mp_from_text(x, 8, c.value, 64), 0);
        EXPECT_EQ(mp_int_units(x), c.units) << c.value;
    }
    Word big[140];
    Z m;
    // 10^600 has 601 digits, which would fill 76 groups of eight, but the count stops at 63.
    mpz_ui_pow_ui(m.v, 10, 600);
    store_number(big, m, 0, 0, z_words(m));
    EXPECT_EQ(mp_int_units(big), 63);
}

TEST(Layout, MagnitudeOrdersBySize) {
    Word one[2] = {0x0001, 1}, one_e1[2] = {0x0101, 1};
    Word e8[3] = {0x0002, 0x05F5, 0xE100}, zero[3] = {0x0002, 0, 0};
    // The key grows by 27 for one exponent step and by 26 from a 1-bit to a 27-bit mantissa. It is
    // an estimate: one_e1 and e8 are both 10^8, yet their keys differ by one.
    EXPECT_EQ(mp_magnitude(one), 435336u);
    EXPECT_EQ(mp_magnitude(one_e1), 435363u);
    EXPECT_EQ(mp_magnitude(e8), 435362u);
    EXPECT_EQ(mp_magnitude(zero), 0u);
}

TEST(Layout, MakeUnitSetLongCopy) {
    Word x[4];
    EXPECT_EQ(mp_make_unit(x, 64), MP_OK);
    EXPECT_EQ(W(x, x + 3), (W{0x8040, 1, 1}));
    EXPECT_EQ(mp_make_unit(x, -63), MP_OK);
    EXPECT_EQ(W(x, x + 2), (W{0x4101, 1}));
    EXPECT_EQ(mp_make_unit(x, 16384), MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_set_long(x, 0x5678, 0x1234, 1), MP_OK);
    EXPECT_EQ(W(x, x + 3), (W{0x0082, 0x1234, 0x5678}));
    // The sign argument must be 0 or 1. The refused call has to leave x as it was, since the copy
    // below expects the earlier value.
    EXPECT_EQ(mp_set_long(x, 1, 1, 2), MP_BAD_ARGUMENT);
    Word y[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    mp_copy(y, x);
    EXPECT_EQ(W(y, y + 4), (W{0x0082, 0x1234, 0x5678, 0xEEEE}));
}

TEST(Layout, SetLimit) {
    EXPECT_EQ(mp_set_limit(3), MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_set_limit(-1), MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_set_limit(4), MP_OK);
    // The limit is state of the library, so the test ends by putting it back to 0.
    EXPECT_EQ(mp_set_limit(0), MP_OK);
}
