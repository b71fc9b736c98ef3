// The length guard abandons the operation without ending the process.
#include <gtest/gtest.h>

#include <vector>

#include <csignal>

#include "platform/terminal.h"
#include "reference.h"

static void long_number(Word* x, int words) {
    std::vector<Word> m(words, 0xFFFF);
    store_words(x, m, 0, 0);
}

TEST(LengthGuard, NinetyNineWordsTripIt) {
    static Word block[32768];
    mp_setup(block, 100);
    ASSERT_EQ(mp_set_limit(200), MP_OK);
    static Word x[500], y[200];
    long_number(x, 98);
    long_number(y, 98);
    EXPECT_EQ(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MP_OK);
    EXPECT_EQ(mp_length(x), 196 + 2);

    long_number(x, 99);
    long_number(y, 99);
    bool tripped = false;
    try {
        mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0);
    } catch (const MpLengthGuard& g) {
        tripped = true;
        EXPECT_GE(g.length, 197);
    }
    EXPECT_TRUE(tripped);

    // A division whose dividend is rescaled past the limit trips it too.
    long_number(x, 150);
    Word one[2] = {0x0001, 1};
    EXPECT_THROW(mp_div(x, one, EXP_GIVEN, ROUND_DOWN, -40), MpLengthGuard);
    mp_set_limit(0);
    long_number(x, 99);
    EXPECT_EQ(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MP_OK);
}

TEST(Interrupt, CtrlCAbandonsTheNextProductOrQuotient) {
    terminal_init();
    Word x[10] = {0x0001, 7}, y[2] = {0x0001, 3};
    raise(SIGINT);
    EXPECT_THROW(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MpInterrupted);
    EXPECT_THROW(mp_div_small(x, 2, EXP_NATURAL, ROUND_DOWN, 0), MpInterrupted);
    EXPECT_TRUE(interrupt_pending()); // left for the command loop to see
    interrupt_clear();
    EXPECT_EQ(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MP_OK);
    EXPECT_EQ(x[1], 21);
}
