// The length guard abandons the operation without ending the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference.h"

static void long_number(Word* x, int words) {
    std::vector<Word> m(words, 0xFFFF);
    store_words(x, m, 0, 0);
}

TEST(LengthGuard, NinetyNineWordsTripIt) {
    mp_init();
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

// The host's Ctrl-C: a flag the test sets as the signal handler would.
static bool stop_asked = false;
static bool stop_pending() {
    return stop_asked;
}

TEST(Interrupt, CtrlCAbandonsTheNextProductOrQuotient) {
    MpHost host = {};
    host.interrupt_pending = stop_pending;
    mp_set_host(host);
    Word x[10] = {0x0001, 7}, y[2] = {0x0001, 3};
    stop_asked = true;
    EXPECT_THROW(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MpInterrupted);
    EXPECT_THROW(mp_div_small(x, 2, EXP_NATURAL, ROUND_DOWN, 0), MpInterrupted);
    stop_asked = false;
    EXPECT_EQ(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MP_OK);
    EXPECT_EQ(x[1], 21);
    mp_set_host(MpHost{});
}

// The dump through the host: the place as segment:offset, the first eight words, the 16
// bytes as characters (half-width katakana only where the host says they are characters).
static std::string dumped;
static void keep_dump(const char* text) {
    dumped += text;
}
static void fixed_place(const void*, unsigned* segment, unsigned* offset) {
    *segment = 0x0121;
    *offset = 0x000c;
}
static bool katakana_yes() {
    return true;
}

TEST(LengthGuard, DumpsTheMantissaThroughTheHost) {
    mp_init();
    const std::string words = "0121:000c -- b141 427a 0000 0000 0000 0000 0000 0000    ";
    const struct {
        bool katakana;
        std::string bytes;
    } cases[] = {{false, "*A.zB............*"}, {true, "*A\xb1zB............*"}};
    for (const auto& c : cases) {
        MpHost host = {keep_dump, fixed_place, c.katakana ? katakana_yes : nullptr, nullptr};
        mp_set_host(host);
        ASSERT_EQ(mp_set_limit(200), MP_OK);
        static Word x[500], y[200];
        std::vector<Word> m(99, 0);
        m[0] = 0xB141; // the bytes 41 b1: "A" and a half-width katakana
        m[1] = 0x427A; // "z" "B"
        store_words(x, m, 0, 0);
        long_number(y, 99);
        dumped.clear();
        EXPECT_THROW(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MpLengthGuard);
        EXPECT_EQ(dumped.substr(0, dumped.find('\r')), words + c.bytes);
        EXPECT_NE(dumped.find("\r\n length="), std::string::npos) << dumped;
        EXPECT_NE(dumped.find(" limit=197\n"), std::string::npos) << dumped;
    }
    mp_set_limit(0);
    mp_set_host(MpHost{});
}
