// The function store: its layout, fetching by number from both ends, the length limit.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "macros/store.h"
#include "macros_test_support.h"

using Texts = std::vector<std::string>;

// Where the list end mark of these texts stands.
static int end_offset(const Texts& texts) {
    // Each text takes its bytes plus one NUL, so {"a", "c"} gives 4 and an empty list gives 0,
    // where the mark of an empty store stands.
    int offset = 0;
    for (const std::string& t : texts)
        offset += static_cast<int>(t.size()) + 1;
    return offset;
}

// The list end mark moves with the contents and so starts at offset 0, while 0xFF stays on the
// last byte. Fetching 0 gives nullptr here, but the end mark once something is stored.
TEST(Store, EmptyStoreHasItsMarksAndBlanks) {
    store_clear();
    const unsigned char* area = store_area();
    EXPECT_EQ(area[0], 0xFE);
    EXPECT_EQ(area[STORE_BYTES - 1], 0xFF);
    for (int i = 1; i < STORE_BYTES - 1; ++i)
        ASSERT_EQ(area[i], ' ') << i;
    EXPECT_EQ(store_count(), 0);
    EXPECT_EQ(store_fetch(0), nullptr);
    EXPECT_EQ(store_fetch(1), nullptr);
    EXPECT_EQ(store_fetch(-1), nullptr);
}

// An empty text is a function like the others and takes just its NUL, hence the two zeros in a row
// before 0xFE and a count of 3.
TEST(Store, DefinedTextsAreLaidOutOldestFirst) {
    fill_store({"a", "bc", ""});
    const unsigned char expected[] = {'a', 0, 'b', 'c', 0, 0, 0xFE};
    EXPECT_EQ(std::memcmp(store_area(), expected, sizeof expected), 0);
    EXPECT_EQ(store_count(), 3);
}

// Positive numbers count from the oldest and negative ones from the newest, so 1 and -3 both reach
// a. Numbers beyond either end give nullptr.
TEST(Store, FetchCountsFromBothEnds) {
    fill_store({"a", "b", "c"});
    struct Case {
        int n;
        const char* text;
    };
    const Case cases[] = {{1, "a"},  {2, "b"},     {3, "c"},      {-1, "c"},     {-2, "b"},
                          {-3, "a"}, {4, nullptr}, {-4, nullptr}, {999, nullptr}};
    for (const Case& c : cases) {
        const char* got = store_fetch(c.n);
        if (c.text == nullptr)
            EXPECT_EQ(got, nullptr) << c.n;
        else
            EXPECT_STREQ(got, c.text) << c.n;
    }
    const char* end = store_fetch(0);
    // Must stop the test on failure, because the next line reads through the pointer.
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(static_cast<unsigned char>(*end), 0xFE);
    // Three texts of one byte and a NUL each put the mark at offset 6.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(end) - store_area(), 6);
}

TEST(Store, FetchWalksOverAnEmptyText) {
    fill_store({"a", "", "c"});
    EXPECT_STREQ(store_fetch(2), "");
    EXPECT_STREQ(store_fetch(3), "c");
    EXPECT_EQ(store_fetch(4), nullptr);
    EXPECT_STREQ(store_fetch(-2), "");
}

TEST(Store, TextLengthLimitIs124Bytes) {
    store_clear();
    EXPECT_EQ(store_define(std::string(124, 'x').c_str()), STORE_OK);
    EXPECT_EQ(store_define(std::string(125, 'y').c_str()), STORE_REFUSED);
    EXPECT_EQ(stored_functions(), Texts{std::string(124, 'x')});
    // 124 bytes and a NUL fill offsets 0 to 124; the refused text must not have moved the mark
    // behind them.
    EXPECT_EQ(store_area()[125], 0xFE);
}

// 21 texts of 124 bytes and one of 88 take 21 * 125 + 89 = 2714 bytes with their NULs.
static void fill_to(int last_text_bytes) {
    store_clear();
    for (int i = 0; i < 21; ++i)
        ASSERT_EQ(store_define(std::string(124, 'a' + i).c_str()), STORE_OK);
    ASSERT_EQ(store_define(std::string(last_text_bytes, 'z').c_str()), STORE_OK);
}

// Even an empty text needs one byte for its NUL, so it is refused too, and a refusal must not
// change a single byte of the area.
TEST(Store, AStoreOf2714BytesTakesNothingMore) {
    fill_to(88);
    EXPECT_EQ(store_area()[2714], 0xFE);
    unsigned char before[STORE_BYTES];
    std::memcpy(before, store_area(), STORE_BYTES);
    EXPECT_EQ(store_define(""), STORE_REFUSED);
    EXPECT_EQ(store_define("1"), STORE_REFUSED);
    EXPECT_EQ(std::memcmp(before, store_area(), STORE_BYTES), 0);
    EXPECT_EQ(store_count(), 22);
}

// 21 * 125 + 88 = 2713 bytes are in use, one short of full: "1" needs two bytes and is refused, ""
// needs one and fits.
TEST(Store, TheLastFreeByteTakesAnEmptyText) {
    fill_to(87);
    EXPECT_EQ(store_define("1"), STORE_REFUSED);
    EXPECT_EQ(store_define(""), STORE_OK);
    EXPECT_EQ(store_area()[2714], 0xFE);
    EXPECT_EQ(store_area()[STORE_BYTES - 1], 0xFF);
    EXPECT_EQ(store_count(), 23);
}

// A mark byte inside a text would read as the end of the list and hide whatever follows it.
TEST(Store, TextsHoldingAMarkByteAreRefused) {
    fill_store({"a"});
    EXPECT_EQ(store_define("x\xFEy"), STORE_REFUSED);
    EXPECT_EQ(store_define("\xFF"), STORE_REFUSED);
    EXPECT_EQ(stored_functions(), Texts{"a"});
}

// The limit counts bytes, not characters: 41 * 3 = 123, one more byte reaches 124 and is accepted,
// and two more make 125.
TEST(Store, DoubleByteTextsCountTheirBytes) {
    store_clear();
    std::string wide;
    for (int i = 0; i < 41; ++i)
        wide += "関";                                // 3 bytes each in UTF-8
    EXPECT_EQ(store_define(wide.c_str()), STORE_OK); // 123 bytes
    EXPECT_EQ(store_define((wide + "x").c_str()), STORE_OK);
    EXPECT_EQ(store_define((wide + "xy").c_str()), STORE_REFUSED);
    EXPECT_EQ(store_count(), 2);
}

// Position 1 puts the newest function in front, and 3 is where it already stands. A position past
// the count changes nothing but still returns 0, while one below 1 returns 9.
TEST(Store, MoveNewest) {
    struct Case {
        int p;
        int result;
        Texts after;
    };
    const Case cases[] = {
        {-1, 9, {"a", "b", "c"}}, {0, 9, {"a", "b", "c"}}, {1, 0, {"c", "a", "b"}},
        {2, 0, {"a", "c", "b"}},  {3, 0, {"a", "b", "c"}}, {4, 0, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        fill_store({"a", "b", "c"});
        EXPECT_EQ(store_move_newest(c.p), c.result) << c.p;
        EXPECT_EQ(stored_functions(), c.after) << c.p;
    }
}

// Texts of different lengths make the move shift uneven blocks. The end mark has to stay at 4 + 4
// + 6 + 19 = 33, since a move changes the order and not the size.
TEST(Store, MoveNewestKeepsTheMarks) {
    fill_store({"one", "two", "three", "a long newest text"});
    store_move_newest(2);
    EXPECT_EQ(stored_functions(), (Texts{"one", "a long newest text", "two", "three"}));
    EXPECT_EQ(store_fetch(0) - reinterpret_cast<const char*>(store_area()), 33);
    EXPECT_EQ(store_area()[STORE_BYTES - 1], 0xFF);
}

// The result is the number of functions deleted. A bare number works like "+ n", blanks around the
// letter and number are optional, and "o 9" deletes the three there are, whereas "+ 4" deletes
// none.
TEST(Store, DeleteSelectors) {
    struct Case {
        const char* selector;
        int result;
        Texts after;
    };
    const Case cases[] = {
        {"", 1, {"b", "c"}},         {"- 3", 1, {"b", "c"}},
        {"n 2", 2, {"a"}},           {"o 3", 3, {}},
        {"2", 1, {"a", "c"}},        {"+ 3", 1, {"a", "b"}},
        {"+3", 1, {"a", "b"}},       {"- 1", 1, {"a", "b"}},
        {"-", 1, {"a", "b"}},        {"all", 1, {"b", "c"}},
        {"0", 1, {"b", "c"}},        {"o", 1, {"b", "c"}},
        {"n", 1, {"a", "b"}},        {"o 2", 2, {"c"}},
        {"  n  1", 1, {"a", "b"}},   {"o 9", 3, {}},
        {"n 5000", 3, {}},           {"+ 4", 0, {"a", "b", "c"}},
        {"- 4", 0, {"a", "b", "c"}}, {"99999", 0, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        fill_store({"a", "b", "c"});
        EXPECT_EQ(store_delete(c.selector), c.result) << c.selector;
        EXPECT_EQ(stored_functions(), c.after) << c.selector;
        // The mark must close up behind what is left: after "2" the texts a and c take 4 bytes,
        // and after "o 3" it is back at offset 0.
        EXPECT_EQ(store_area()[end_offset(c.after)], 0xFE) << c.selector;
    }
}

TEST(Store, DeleteOnTheEmptyStore) {
    store_clear();
    EXPECT_EQ(store_delete(""), 0);
    EXPECT_EQ(store_delete("o 3"), 0);
    EXPECT_EQ(store_area()[0], 0xFE);
}

// Deleting the oldest text frees 125 bytes, exactly what the new one needs, so the mark returns to
// 2714 only if the rest was moved down.
TEST(Store, DeleteThenDefineReusesTheSpace) {
    fill_to(88);
    EXPECT_EQ(store_delete("o 1"), 1);
    EXPECT_EQ(store_define(std::string(124, '!').c_str()), STORE_OK);
    EXPECT_EQ(store_area()[2714], 0xFE);
    EXPECT_EQ(store_fetch(-1), std::string(124, '!'));
}
