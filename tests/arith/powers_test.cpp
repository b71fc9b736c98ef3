// The power table, the word counts of powers, rescaling and the power cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "arith/library.h"
#include "arith/words.h"
#include "reference.h"

using W = std::vector<Word>;

static void expect_power(const Word* p, int len, int k) {
    Z got, expect;
    words_to_z(got, p, len);
    ten_to_8k(expect, k);
    EXPECT_EQ(mpz_cmp(got.v, expect.v), 0) << "k=" << k;
    // The length must be exact as well, which rules out a leading zero word.
    EXPECT_EQ(len, z_words(expect)) << "k=" << k;
}

TEST(Powers, TableHoldsTheFirst63Powers) {
    mp_init();
    EXPECT_EQ(mp_init(), 1);
    const Word* p;
    ASSERT_EQ(mp_power(1, &p), 2);
    EXPECT_EQ(W(p, p + 2), (W{0x05F5, 0xE100}));
    int total = 0;
    for (int k = 1; k <= 63; k++) {
        int len = mp_power(k, &p);
        expect_power(p, len, k);
        total += len;
    }
    // The table's declared size is the sum of the lengths, so no word is left over between or
    // after the powers.
    EXPECT_EQ(total, MP_POWER_TABLE_WORDS);
    EXPECT_EQ(mp_power(63, &p), 105);
}

TEST(Powers, WordsForUnitsMatchesGmpEverywhere) {
    // 0 units and anything past 2000 answer 0. In between, the count is that of the exact power:
    // 10^16 has 54 bits and needs four words, 10^24 has 80 and needs five.
    EXPECT_EQ(mp_words_for_units(0), 0);
    EXPECT_EQ(mp_words_for_units(2001), 0);
    EXPECT_EQ(mp_words_for_units(1), 2);
    EXPECT_EQ(mp_words_for_units(2), 4);
    EXPECT_EQ(mp_words_for_units(3), 5);
    EXPECT_EQ(mp_words_for_units(63), 105);
    Z p;
    for (int n = 1; n <= 2000; n++) {
        ten_to_8k(p, n);
        ASSERT_EQ(mp_words_for_units(n), z_words(p)) << n;
    }
}

TEST(Powers, MakePowerBeyondTheTable) {
    mp_init();
    static Word dst[400];
    int len = mp_make_power(dst, 130);
    expect_power(dst, len, 130);
    // The power for 0 units is the number 1 in one word, whereas mp_words_for_units counts 0 words
    // for it.
    EXPECT_EQ(mp_make_power(dst, 0), 1);
    EXPECT_EQ(dst[0], 1);
}

TEST(Powers, PowerBitsMatchGmpUpToTheWidestRescaling) {
    Z p(1), step;
    ten_to_8k(step, 1);
    // 32767 units is the distance from -16384 to 16383. p is multiplied up by 10^8 each round,
    // which avoids raising every power from scratch.
    for (int n = 0; n <= 32767; n++) {
        ASSERT_EQ(mp_power_bits(n), int(mpz_sizeinbase(p.v, 2))) << n;
        mpz_mul(p.v, p.v, step.v);
    }
}

TEST(Powers, WithoutACacheNoWordPowerAbove63ButEveryRescaling) {
    mp_init();
    mp_set_power_cache(nullptr, 0);
    const Word* p;
    // Lengths are positive, so errors come back as negated codes: a missing power gives -1, an
    // index out of range -9.
    EXPECT_EQ(mp_power(64, &p), -MP_ZERO_DIVISOR);
    EXPECT_EQ(mp_power(32768, &p), -MP_BAD_ARGUMENT);
    static Word m[8000];
    m[0] = 1;
    int len = mp_scale_up(m, 1, 64);
    expect_power(m, len, 64);
    // Scaling back down by the same power must return the 1 exactly, in one word.
    EXPECT_EQ(mp_scale_down(m, len, 64, ROUND_DOWN), 1);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(mp_scale_up(m, 1, 40000), -1);
    EXPECT_EQ(mp_scale_up(m, 1, 0), -1);
    EXPECT_EQ(mp_scale_up(m, 1, 3501), -7); // 10^28008 is longer than any mantissa held
    // The three refused calls must not have touched the mantissa.
    EXPECT_EQ(m[0], 1);
    // Downward by any distance: a mantissa shorter than the power goes to 0 or 1 at once.
    const int far[] = {3501, 16383, 32767};
    for (int k : far) {
        m[0] = 7;
        ASSERT_EQ(mp_scale_down(m, 1, k, ROUND_UP), 1) << k;
        EXPECT_EQ(m[0], 1) << k;
        // Scaling works in place, so the 7 has to be put back before the next mode.
        m[0] = 7;
        ASSERT_EQ(mp_scale_down(m, 1, k, ROUND_HALF_UP), 1) << k;
        EXPECT_EQ(m[0], 0) << k;
    }
    EXPECT_EQ(mp_scale_down(m, 1, 32768, ROUND_DOWN), -1);
}

// Rescaled mantissas against GMP: up, then down from values placed around the multiples of
// the power and its half, where the round modes part.
TEST(Powers, RescalingByManyUnitsInEveryMode) {
    mp_init();
    static Word w[16000];
    const int units[] = {64, 65, 100, 126, 127, 150, 189, 400, 1000, 1999, 2000, 2001, 2500, 3500};
    const char* quotients[] = {"0", "1", "12345", "340282366920938463463374607431768211455"};
    for (int k : units) {
        Z power, half;
        ten_to_8k(power, k);
        // The power is even, so the shift gives its exact half.
        mpz_fdiv_q_2exp(half.v, power.v, 1);
        for (const char* qt : quotients) {
            Z q;
            mpz_set_str(q.v, qt, 10);
            const long offsets[] = {0, 1, -1};
            for (int base = 0; base < 3; base++) {
                for (long off : offsets) {
                    Z m;
                    mpz_mul(m.v, q.v, power.v);
                    // The dividends are q, q + 1/2 and q + 1 times the power, each also one above
                    // and one below. For q = 1, rounding half up turns the exact one and a half
                    // into 2 and the value one below it into 1.
                    if (base == 1) mpz_add(m.v, m.v, half.v);
                    if (base == 2) mpz_add(m.v, m.v, power.v);
                    if (off > 0) mpz_add_ui(m.v, m.v, 1);
                    // A mantissa has no sign, so zero is not lowered.
                    if (off < 0 && mpz_sgn(m.v) > 0) mpz_sub_ui(m.v, m.v, 1);
                    int n = z_words(m);
                    for (int mode = ROUND_DOWN; mode <= ROUND_HALF_UP; mode++) {
                        // Scaling down overwrites its input, so each mode needs a fresh copy.
                        std::vector<Word> v = z_to_words(m, n);
                        std::copy(v.begin(), v.end(), w);
                        // A nonzero word behind the mantissa: w still holds digits of longer
                        // values, and reading past n must not go unnoticed as a harmless zero.
                        w[n] = 0xBEEF;
                        int len = mp_scale_down(w, n, k, mode);
                        ASSERT_GT(len, 0) << k;
                        Z got;
                        words_to_z(got, w, len);
                        Z expect = rounded_quotient(m, power, mode);
                        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0)
                            << "k=" << k << " q=" << qt << " base=" << base << " off=" << off
                            << " mode=" << mode;
                    }
                }
            }
        }
    }
    Rng rng(7);
    for (int i = 0; i < 300; i++) {
        int k = rng.range(64, 2400), mode = rng.below(3);
        int pw = mp_power_bits(k) / 16;
        // From a single word to about 300 more than the power has, so some mantissas are shorter
        // than the power and others far longer.
        int n = rng.range(1, pw + 300);
        std::vector<Word> v = rng.mantissa(n);
        Z m;
        words_to_z(m, v.data(), n);
        std::copy(v.begin(), v.end(), w);
        int len = mp_scale_up(w, n, k);
        ASSERT_GT(len, 0);
        Z got;
        words_to_z(got, w, len);
        // Scaling up is exact, so the mode makes no difference here.
        Z expect = rescaled(m, k, 0, mode);
        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0) << "up k=" << k << " n=" << n;
        // The upward scaling replaced w, and the downward one has to start from the original
        // digits.
        std::copy(v.begin(), v.end(), w);
        w[n] = 0xBEEF;
        len = mp_scale_down(w, n, k, mode);
        ASSERT_GT(len, 0);
        words_to_z(got, w, len);
        expect = rescaled(m, 0, k, mode);
        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0) << "down k=" << k << " n=" << n << " mode=" << mode;
    }
}

struct ScaleCase {
    const char* mantissa;
    int mode;
    const char* expect;
};

TEST(Powers, ScaleDownRoundsInEveryMode) {
    mp_init();
    // Each mantissa is divided by 10^8. 1.49999999 goes to 1 when rounded half up and to 2 when
    // rounded up, while an exact 0 stays 0 even rounding up. 65535.00000001 rounded up is 65536,
    // one more than a word holds.
    const ScaleCase cases[] = {
        {"150000000", ROUND_DOWN, "1"},       {"150000000", ROUND_UP, "2"},
        {"150000000", ROUND_HALF_UP, "2"},    {"149999999", ROUND_DOWN, "1"},
        {"149999999", ROUND_UP, "2"},         {"149999999", ROUND_HALF_UP, "1"},
        {"6553500000001", ROUND_UP, "65536"}, {"0", ROUND_UP, "0"},
        {"99999999", ROUND_HALF_UP, "1"},     {"49999999", ROUND_HALF_UP, "0"},
    };
    for (const ScaleCase& c : cases) {
        Z m;
        mpz_set_str(m.v, c.mantissa, 10);
        int n = z_words(m);
        std::vector<Word> w = z_to_words(m, n);
        w.resize(n + 1, 0xBEEF);
        int q = mp_scale_down(w.data(), n, 1, c.mode);
        Z got, expect;
        words_to_z(got, w.data(), q);
        mpz_set_str(expect.v, c.expect, 10);
        EXPECT_EQ(mpz_cmp(got.v, expect.v), 0) << c.mantissa << " mode " << c.mode;
    }
    Z g;
    mpz_set_str(g.v, "6553500000001", 10); // 65535 * 10^8 + 1
    W grow = z_to_words(g, 3);
    grow.resize(4, 0xBEEF);
    // The quotient 65535 fills one word; rounding it up makes two, with the 1 in front.
    EXPECT_EQ(mp_scale_down(grow.data(), 3, 1, ROUND_UP), 2);
    EXPECT_EQ(W(grow.begin(), grow.begin() + 2), (W{0x0001, 0x0000}));
}

TEST(Powers, ScaleRandomAgainstGmp) {
    mp_init();
    Rng rng(99);
    for (int i = 0; i < 2000; i++) {
        int n = rng.range(1, 60), k = rng.range(1, 63), mode = rng.below(3);
        std::vector<Word> w = rng.mantissa(n);
        Z m;
        words_to_z(m, w.data(), n);
        // The largest table power has 105 words, so n + 110 leaves room for the scaled-up
        // mantissa. Both directions start from this filled copy.
        w.resize(n + 110, 0xBEEF);
        std::vector<Word> up = w;
        int ul = mp_scale_up(up.data(), n, k);
        Z got, expect;
        words_to_z(got, up.data(), ul);
        expect = rescaled(m, k, 0, mode);
        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0) << "up n=" << n << " k=" << k;
        int dl = mp_scale_down(w.data(), n, k, mode);
        words_to_z(got, w.data(), dl);
        expect = rescaled(m, 0, k, mode);
        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0) << "down n=" << n << " k=" << k << " mode=" << mode
                                               << " m=" << m.str() << " got=" << got.str();
    }
}

TEST(Powers, CacheBuildsEvictsAndAges) {
    static Word area[4000];
    mp_init();
    // 1000 words hold 10^800 with its 168 words and 10^1200 with its 250, but not a further
    // request for 800.
    mp_set_power_cache(area, 1000);
    const Word* p;
    int len = mp_power(100, &p);
    expect_power(p, len, 100);
    EXPECT_EQ(mp_library.cache_slots[0].index, 100);
    EXPECT_EQ(mp_library.cache_slots[0].uses, 1);
    len = mp_power(150, &p); // built from the cached 10^800
    expect_power(p, len, 150);
    EXPECT_EQ(mp_library.cache_slots[1].index, 150);
    // These extra uses make 150 the least used entry, which the next request then drops.
    mp_power(100, &p);
    mp_power(100, &p);
    // 10^(8*400) wants room for 800 words: the least used entry (150) makes way, and the
    // older entry is aged to a count of 1.
    len = mp_power(400, &p);
    expect_power(p, len, 400);
    EXPECT_EQ(mp_library.cache_slots[0].index, 100);
    EXPECT_EQ(mp_library.cache_slots[0].uses, 1);
    EXPECT_EQ(mp_library.cache_slots[1].index, 400);
    // An index of 0 marks the first free slot and so the end of the entries.
    EXPECT_EQ(mp_library.cache_slots[2].index, 0);
    // Aging: a new slot's predecessors keep counts of at least 1.
    mp_set_power_cache(area, 4000);
    // Five uses of 70 count for no more than one once 80 takes a new slot, so an old favourite
    // cannot hold its place for good.
    for (int i = 0; i < 5; i++)
        mp_power(70, &p);
    mp_power(80, &p);
    EXPECT_EQ(mp_library.cache_slots[0].uses, 1);
    EXPECT_EQ(mp_library.cache_slots[1].uses, 1);
    // Enough different powers to fill the slots; each must come out right even when an older entry
    // had to make way for it.
    for (int n = 64; n < 64 + 25; n++) {
        len = mp_power(n, &p);
        expect_power(p, len, n);
    }
    int used = 0;
    // The slot count is tested first, so a full cache does not lead to a read past the last slot.
    while (used < MP_CACHE_SLOTS && mp_library.cache_slots[used].index)
        used++;
    EXPECT_EQ(used, MP_CACHE_SLOTS);
    mp_set_power_cache(nullptr, 0); // back to the calculator's plan: no cache
}
