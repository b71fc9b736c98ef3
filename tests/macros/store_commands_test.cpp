// dispc and delc over the function store.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "macros/macros.h"
#include "macros/store.h"
#include "macros_test_support.h"
#include "session/messages.h"

using Texts = std::vector<std::string>;

// Expected as the whole captured output of a failed lookup; it has no newline in front, unlike a
// listing line or the pause prompt.
static const std::string NONE = "ｅｒｒｏｒ　該当の関数はありません";
static const std::string PAGE = "\n・・・・何かキーを押して下さい ・・・・・";

// The newline leads the line instead of ending it, so expected listings are plain concatenations:
// line(1, "a") gives "\n 関数(1):a".
static std::string line(int n, const std::string& text) {
    return "\n 関数(" + std::to_string(n) + "):" + text;
}

// "+ n" counts from the oldest function and "- n" from the newest, each showing one; "o n" lists
// the n oldest, oldest first, and "n n" the n newest, newest first. A missing number counts as 1,
// so "-" shows c.
TEST(Dispc, SelectorsOnThreeFunctions) {
    struct Case {
        const char* arg;
        std::string shown;
    };
    // A count that is too large is cut to what is stored ("n 9" lists all three), but a position
    // beyond the store ("+ 4") is an error. "2" and "x" show nothing and raise no error.
    const Case cases[] = {
        {"", line(1, "a") + line(2, "b") + line(3, "c")},
        {"all", line(1, "a") + line(2, "b") + line(3, "c")},
        {"a", line(1, "a") + line(2, "b") + line(3, "c")},
        {" | exe 1", line(1, "a") + line(2, "b") + line(3, "c")},
        {"- 1", line(3, "c")},
        {"-", line(3, "c")},
        {"- 3", line(1, "a")},
        {"+ 2", line(2, "b")},
        {"+", line(1, "a")},
        {"n 2", line(3, "c") + line(2, "b")},
        {"n 9", line(3, "c") + line(2, "b") + line(1, "a")},
        {"o 9", line(1, "a") + line(2, "b") + line(3, "c")},
        {"o 2", line(1, "a") + line(2, "b")},
        {"o", line(1, "a")},
        {"+ 4", NONE},
        {"- 4", NONE},
        {"+ 5000", NONE},
        {"2", ""},
        {"x", ""},
    };
    for (const Case& c : cases) {
        fill_store({"a", "b", "c"});
        begin_capture();
        // The capture spans both calls, so the listing and the message for the returned status are
        // compared as one text.
        report(dispc_command(c.arg));
        EXPECT_EQ(end_capture(), c.shown) << c.arg;
    }
}

// Showing nothing is not by itself a failure: "2" prints nothing yet returns ST_OK, while "+ 4"
// points past the three functions.
TEST(Dispc, ResultSaysWhetherAnythingCouldBeShown) {
    fill_store({"a", "b", "c"});
    begin_capture();
    EXPECT_EQ(dispc_command("2"), ST_OK);
    EXPECT_EQ(dispc_command("+ 4"), ST_NO_SUCH_FUNCTION);
    // The text is dropped, but the capture still has to end, since googletest allows only one
    // capture of stdout at a time.
    end_capture();
}

// Selectors that succeed on a filled store, such as "" and "o 3", must fail here too. One
// store_clear is enough, as neither command adds anything.
TEST(DispcDelc, EmptyStoreSaysSo) {
    store_clear();
    for (const char* arg : {"", "all", "o 3", "+ 1", "n"}) {
        begin_capture();
        EXPECT_EQ(report(dispc_command(arg)), ST_NO_SUCH_FUNCTION);
        EXPECT_EQ(end_capture(), NONE) << arg;
        begin_capture();
        EXPECT_EQ(report(delc_command(arg)), ST_NO_SUCH_FUNCTION);
        EXPECT_EQ(end_capture(), NONE) << arg;
    }
}

// The empty argument and "all" delete just the oldest function here, where dispc shows the whole
// store for them. A bare number is a position from the oldest, so "3" removes c.
TEST(Delc, DeletesSilentlyAndReportsAMissingFunction) {
    struct Case {
        const char* arg;
        Texts after;
        std::string shown;
    };
    const Case cases[] = {
        {"", {"b", "c"}, ""},
        {"- 3", {"b", "c"}, ""},
        {"n 2", {"a"}, ""},
        {"o 3", {}, ""},
        {"all", {"b", "c"}, ""},
        {"3", {"a", "b"}, ""},
        {"+ 4", {"a", "b", "c"}, NONE},
        {"- 9", {"a", "b", "c"}, NONE},
    };
    for (const Case& c : cases) {
        fill_store({"a", "b", "c"});
        begin_capture();
        report(delc_command(c.arg));
        EXPECT_EQ(end_capture(), c.shown) << c.arg;
        // The failing rows need this check as well: "+ 4" must leave all three functions in place.
        EXPECT_EQ(stored_functions(), c.after) << c.arg;
    }
}

TEST(Dispc, ListingOf45FunctionsPausesAfterLines20And40) {
    Texts texts;
    for (int i = 1; i <= 45; ++i)
        texts.push_back("f" + std::to_string(i));
    fill_store(texts);
    std::string expected;
    for (int i = 1; i <= 45; ++i) {
        expected += line(i, texts[i - 1]);
        // True for 20 and 40 only, so the last five lines are followed by no pause.
        if (i % 20 == 0) expected += PAGE;
    }
    for (const char* arg : {"", "o 45"}) {
        // One key for each of the two pauses, fed again for every argument because a listing uses
        // them up.
        feed_keys("ab");
        begin_capture();
        report(dispc_command(arg));
        EXPECT_EQ(end_capture(), expected) << arg;
    }
}

// The pause counts lines shown, not function numbers: going down from 21, the twentieth line is
// function 2, and only function 1 follows the prompt.
TEST(Dispc, NewestFirstListingPagesToo) {
    Texts texts;
    for (int i = 1; i <= 21; ++i)
        texts.push_back("g" + std::to_string(i));
    fill_store(texts);
    std::string expected;
    for (int i = 1; i <= 21; ++i) {
        expected += line(22 - i, texts[21 - i]);
        if (i == 20) expected += PAGE;
    }
    feed_keys("z");
    begin_capture();
    report(dispc_command("n 30"));
    EXPECT_EQ(end_capture(), expected);
}

TEST(Def, DropsTheOldestFunctionsUntilTheNewOneFits) {
    store_clear();
    // Each text repeats a letter of its own, a to u, so the first function left tells how many
    // were dropped.
    for (int i = 0; i < 21; ++i)
        ASSERT_EQ(store_define(std::string(124, 'a' + i).c_str()), STORE_OK);
    ASSERT_EQ(store_define(std::string(88, 'z').c_str()), STORE_OK); // 2714 bytes in all
    // "x" needs 2 bytes with its NUL and the store is full, so the a text goes and frees 125
    // bytes. 22 - 1 + 1 leaves the count at 22.
    define_function_dropping_oldest("x");
    EXPECT_EQ(store_count(), 22);
    EXPECT_EQ(std::string(store_fetch(1)), std::string(124, 'b'));
    EXPECT_STREQ(store_fetch(-1), "x");
    // 2714 - 125 + 2 = 2591 bytes are in use, which leaves 123. This text needs 125, so exactly
    // one more function, the b text, has to go.
    define_function_dropping_oldest(std::string(124, '#').c_str());
    EXPECT_EQ(std::string(store_fetch(-1)), std::string(124, '#'));
    EXPECT_EQ(std::string(store_fetch(1)), std::string(124, 'c'));
}

// Leading blanks are dropped, "|" is part of the text rather than its end, and a line of blanks
// alone defines nothing.
TEST(Def, KeepsTheWholeRestOfTheLine) {
    store_clear();
    define_function_dropping_oldest("  sin(x) - x | put a | disp");
    define_function_dropping_oldest("   ");
    EXPECT_EQ(stored_functions(), Texts{"sin(x) - x | put a | disp"});
}

// 125 bytes are over the limit for one text, so no deletion helps: "a" is lost, and the empty
// store is what stops the dropping.
TEST(Def, ATextThatNeverFitsLeavesTheStoreEmptyAndEnds) {
    fill_store({"a"});
    define_function_dropping_oldest(std::string(125, 'q').c_str());
    EXPECT_EQ(store_count(), 0);
}

// Deleting cannot make room for a text holding a mark byte: def refuses it at once, says so
// and leaves every stored function and every byte of the store as it was.
TEST(Def, ATextWithAMarkByteIsRefusedAndDeletesNothing) {
    const char* const texts[] = {"x\xFEy", "x\xFFy", "\xFE", "  \xFF", "1+2 | \xFE"};
    for (const char* text : texts) {
        fill_store({"a", "b"});
        unsigned char before[STORE_BYTES];
        std::memcpy(before, store_area(), STORE_BYTES);
        begin_capture();
        report(define_function_dropping_oldest(text));
        EXPECT_EQ(end_capture(), "ｅｒｒｏｒ　関数に使えないバイトがあります") << text;
        // Compares the bytes behind the end mark too, which stored_functions cannot see.
        EXPECT_EQ(std::memcmp(before, store_area(), STORE_BYTES), 0) << text;
        EXPECT_EQ(stored_functions(), (Texts{"a", "b"})) << text;
    }
}

TEST(Ins, ALineWithAMarkByteIsRefusedAndDeletesNothing) {
    // The literal is split because e is a hex digit and would otherwise be read as part of the
    // \xFE escape.
    for (const char* text : {"d\xFE"
                             "e",
                             "  \xFF"}) {
        fill_store({"a", "b"});
        int position = 2;
        EXPECT_EQ(insert_function_line("c", &position), INSERT_STORED);
        EXPECT_EQ(insert_function_line(text, &position), INSERT_UNUSABLE_BYTE) << text;
        // Only the stored "c" moved the position, from 2 to 3; the refused line leaves it where
        // the next line should go.
        EXPECT_EQ(position, 3);
        EXPECT_EQ(stored_functions(), (Texts{"a", "c", "b"})) << text;
    }
    begin_capture();
    report_number(ST_UNUSABLE_LINE, 2);
    EXPECT_EQ(end_capture(), "ｅｒｒｏｒ　2行目に関数に使えないバイトがあります");
}

// With two functions stored, 3 means "append", which is also the answer for "0" and for text
// without a number. At most four digits are read (12345 gives 1234), and a position past the end
// is not cut to the count.
TEST(Ins, Position) {
    fill_store({"a", "b"});
    struct Case {
        const char* arg;
        int position;
    };
    const Case cases[] = {{"", 3},        {"0", 3},        {" 2", 2}, {"2x", 2},
                          {"1000", 1000}, {"12345", 1234}, {"x", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(insertion_position(c.arg), c.position) << c.arg;
}

// A blank or a digit may follow /e or /end, but another letter makes the line ordinary text. Blank
// lines end the insertion as well.
TEST(Ins, EndLines) {
    struct Case {
        const char* line;
        bool ends;
    };
    const Case cases[] = {{"", true},       {"   ", true},   {"/e", true},   {"/end", true},
                          {"/e 1", true},   {" /end", true}, {"/e2", true},  {"/ex", false},
                          {"/endx", false}, {"e", false},    {"1+2", false}, {"/", false}};
    for (const Case& c : cases)
        EXPECT_EQ(is_insertion_end(c.line), c.ends) << c.line;
}

// Each stored line advances the position, 2 to 3 to 4, which keeps the lines in the order they
// were given and pushes b behind them.
TEST(Ins, InsertsBetweenAAndB) {
    fill_store({"a", "b"});
    int position = insertion_position("2");
    EXPECT_EQ(insert_function_line("x", &position), INSERT_STORED);
    EXPECT_EQ(insert_function_line("  y", &position), INSERT_STORED);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(stored_functions(), (Texts{"a", "x", "y", "b"}));
}

TEST(Ins, AppendsWithoutAPosition) {
    fill_store({"a", "b"});
    int position = insertion_position("");
    ASSERT_EQ(insert_function_line("x", &position), INSERT_STORED);
    ASSERT_EQ(insert_function_line("y", &position), INSERT_STORED);
    EXPECT_EQ(stored_functions(), (Texts{"a", "b", "x", "y"}));
}

// Unlike def, an insertion drops no old functions for a line that does not fit: a and b stay, and
// the position remains 2.
TEST(Ins, ARefusedLineIsNotStored) {
    fill_store({"a", "b"});
    int position = 1;
    EXPECT_EQ(insert_function_line("x", &position), INSERT_STORED);
    EXPECT_EQ(insert_function_line(std::string(125, 'y').c_str(), &position), INSERT_REFUSED);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(stored_functions(), (Texts{"x", "a", "b"}));
}
