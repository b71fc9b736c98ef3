// The memory table's layout and the readers of memory letters, numbers and ranges.
#include <gtest/gtest.h>

#include "shell/commands.h"

// These tests lay numbered slots over one static region and check how slot size limits their
// count, where the letter names point, and how typed text becomes a range of slots. The fixture
// lays out 260 slots of 100 words anew for each of its tests, and the range cases take their upper
// bound from that. The tests without the fixture set up no table.
static Word region[MEMORY_REGION_WORDS];

class MemoryTable : public ::testing::Test {
  protected:
    void SetUp() override {
        session.memory_region = region;
        ASSERT_TRUE(layout_memory_table(100, 260));
    }
};

// The counts follow 26000 / size rounded down, with at most 1000 slots: 26000 / 27 gives 962,
// while 26000 / 25 would give 1040 and is held at 1000.
TEST(MemoryCount, FollowsTheSize) {
    const struct {
        int size, count;
    } cases[] = {
        {100, 260}, {10, 1000}, {25, 1000}, {26, 1000}, {27, 962},
        {200, 130}, {500, 52},  {509, 51},  {510, 50},  {515, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memory_count_for_size(c.size), c.count) << c.size;
}

// 261 slots of 100 words need 26100, over the 26000 there are. 50 slots are refused even where
// they fit, as in 510 x 50 = 25500, and so is a size of 9, though 9 x 1000 fits.
TEST_F(MemoryTable, LayoutRefusesWhatTheTableCannotHold) {
    const struct {
        int size, count;
    } refused[] = {
        {100, 1001}, {100, 50}, {9, 1000}, {516, 50}, {510, 50}, {515, 50}, {100, 261},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(layout_memory_table(c.size, c.count)) << c.size << " " << c.count;
        // A refused layout must leave the one from SetUp in force.
        EXPECT_EQ(session.memory_size, 100);
        EXPECT_EQ(session.memory_count, 260);
    }
}

TEST_F(MemoryTable, LayoutMakesEverySlotUnsetAndFillsTheNameTable) {
    // Marks the old slots first, so that finding them unset later is the layout's work and not the
    // zeros a static array starts with.
    for (int k = 0; k < 260; ++k)
        memory_slot(k)[0] = 0x0001;
    ASSERT_TRUE(layout_memory_table(200, 130));
    EXPECT_EQ(session.memory_size, 200);
    EXPECT_EQ(session.memory_count, 130);
    for (int k = 0; k < 130; ++k)
        EXPECT_FALSE(memory_is_set(k)) << k;
    for (int k = 0; k < MEMORY_NAMES_COUNT; ++k)
        EXPECT_EQ(session.name_table[k], region + 200 * k);
}

TEST_F(MemoryTable, LettersBeyondASmallTableNameNoSlotOfIt) {
    ASSERT_TRUE(layout_memory_table(509, 51));
    for (int k = 0; k < 51; ++k)
        EXPECT_EQ(session.name_table[k], region + 509 * k);
    // With 51 slots, numbered 0 to 50, entry 51 (the letter Y) has none. It must point outside the
    // region at a word that can still be read and is zero.
    const Word* beyond = session.name_table[51];
    EXPECT_TRUE(beyond < region || beyond >= region + MEMORY_REGION_WORDS);
    EXPECT_EQ(beyond[0], 0);
}

// Z comes first as 0, then a to z as 1 to 26, then A to Y as 27 to 51; other characters give -1.
TEST(MemoryLetters, ArePlacesInTheNameList) {
    const struct {
        char c;
        int k;
    } cases[] = {
        {'Z', 0}, {'a', 1}, {'z', 26}, {'A', 27}, {'Y', 51}, {'1', -1}, {';', -1}, {'\0', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memory_letter_number(c.c), c.k) << c.c;
}

// A digit is taken while the value so far is below the bound, so the result can pass it: 40000
// with bound 3200 goes 4, 40, 400, 4000 and stops. Callers must still check the range.
TEST(Decimal, IsReadWhileBelowItsBound) {
    const struct {
        const char* text;
        int bound;
        int value;
        // Both "x" and "0" give 0; only the count of characters used tells them apart.
        int used;
    } cases[] = {
        {"12x", 3200, 12, 2},      {"3199", 3200, 3199, 4}, {"40000", 3200, 4000, 4},
        {"999999", 1000, 9999, 4}, {"x", 3200, 0, 0},       {"0", 3200, 0, 1},
    };
    for (const auto& c : cases) {
        const char* p = c.text;
        EXPECT_EQ(read_decimal(&p, c.bound), c.value) << c.text;
        EXPECT_EQ(p - c.text, c.used) << c.text;
    }
}

// A first of 0 is raised to 1, a last past the table becomes 259, and a last below the first is
// raised to it, so "z a" gives 26 to 26. A range is refused when it starts past the table, as 300
// does, or when 0 stands alone.
TEST_F(MemoryTable, RangesAreClampedToTheTable) {
    const struct {
        const char* arg;
        int result, first, last;
    } cases[] = {
        {"a z", 0, 1, 26}, {" 1 100", 0, 1, 100},    {"1,, ,5", 0, 1, 5},  {"5", 0, 5, 5},
        {"5 0", 0, 5, 5},  {"z a", 0, 26, 26},       {"x B", 0, 24, 28},   {"a,b", 0, 1, 1},
        {"ab", 0, 1, 2},   {"Z", 9, 0, 0},           {"Z a", 0, 1, 1},     {"0", 9, 0, 0},
        {"0 3", 0, 1, 3},  {"250 300", 0, 250, 259}, {"300 400", 9, 0, 0}, {"", 9, 0, 0},
        {";", 9, 0, 0},    {"|1", 9, 0, 0},          {"-1", 9, 0, 0},      {"1|5", 0, 1, 1},
    };
    for (const auto& c : cases) {
        MemoryRange range{};
        bool read = read_clamped_range(c.arg, &range);
        EXPECT_EQ(read, c.result == 0) << c.arg;
        // After a refusal the bounds mean nothing, so they are not compared.
        if (!read || c.result != 0) continue;
        EXPECT_EQ(range.first, c.first) << c.arg;
        EXPECT_EQ(range.last, c.last) << c.arg;
    }
}
