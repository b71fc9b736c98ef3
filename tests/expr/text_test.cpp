// The text helpers shared with the command interpreter.
#include <gtest/gtest.h>

#include "expr/expr.h"

// A null character counts as absent and gives 0, although strchr would find the terminator of
// "abc". A letter that occurs twice gives its first place.
TEST(CharPosition, FindsFirstOccurrenceOneBased) {
    struct Case {
        const char* text;
        char c;
        int position;
    };
    const Case cases[] = {
        {"abc", 'a', 1},  {"abc", 'c', 3}, {"abca", 'a', 1}, {"abc", 'x', 0},
        {"abc", '\0', 0}, {"", 'a', 0},    {"|;", ';', 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(char_position(c.text, c.c), c.position) << c.text;
}

// The character after the name decides: a digit, bracket, bar, blank or the byte 0x82 ends it, so
// "sin2" matches, while the further letter in "sinx" spoils it. Case must agree.
TEST(NameMatch, NameMustEndWhereTheLettersEnd) {
    struct Case {
        const char* pos;
        const char* name;
        int match;
    };
    const Case cases[] = {
        {"sin", "sin", 1},   {"sin(1)", "sin", 1},      {"sin2", "sin", 1},  {"sinx", "sin", 0},
        {"si", "sin", 0},    {"Sin", "sin", 0},         {"disp", "disp", 1}, {"dispn", "disp", 0},
        {"add|x", "add", 1}, {"sin\x82\xa0", "sin", 1}, {"pai ", "pai", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_match(c.pos, c.name), c.match) << c.pos;
}

TEST(SkipBlanks, StopsAtTheFirstNonBlankOrGivesNone) {
    // EXPECT_EQ on const char* compares addresses, not text, so the result has to point into this
    // very array.
    const char* text = "   1+2";
    EXPECT_EQ(skip_blanks(text, "|;"), text + 3);
    EXPECT_EQ(skip_blanks(text + 3, "|;"), text + 3);
    EXPECT_EQ(skip_blanks("    ", "|;"), nullptr);
    EXPECT_EQ(skip_blanks("", "|;"), nullptr);
    EXPECT_EQ(skip_blanks("  |1", "|;"), nullptr);
    EXPECT_EQ(skip_blanks(" ;1", "|;"), nullptr);
    const char* bar = " |1";
    EXPECT_EQ(skip_blanks(bar, ""), bar + 1);
}

// A sign belongs to the numeral when a digit or point follows, so "-1.5*2" gives 4 and "-a" gives
// 1. Points are not counted or checked ("1.2.3" is 5), yet an unsigned ".5" gives 0.
TEST(TokenLength, NumeralsAndLetterRuns) {
    struct Case {
        const char* pos;
        int length;
    };
    const Case cases[] = {
        {"123+4", 3}, {"-1.5*2", 4}, {"+.5", 3}, {"1.2.3", 5}, {"-a", 1}, {"-", 1},  {"sin(", 3},
        {"abc1", 3},  {"a", 1},      {".5", 0},  {"(", 0},     {"", 0},   {"2x", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(token_length(c.pos), c.length) << c.pos;
}

TEST(LetterOrdinal, CountsOnlyTheLettersOfTheList) {
    // Z stands first, which shifts the rest by one: a is 2, z is 27, A is 28 and Y is 52.
    const char* memories = "ZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY";
    EXPECT_EQ(letter_ordinal(memories, 'Z'), 1);
    EXPECT_EQ(letter_ordinal(memories, 'a'), 2);
    EXPECT_EQ(letter_ordinal(memories, 'z'), 27);
    EXPECT_EQ(letter_ordinal(memories, 'A'), 28);
    EXPECT_EQ(letter_ordinal(memories, 'Y'), 52);
    EXPECT_EQ(letter_ordinal("x, y; z", 'z'), 3);
    EXPECT_EQ(letter_ordinal("x1y", 'y'), 2);
    EXPECT_EQ(letter_ordinal("xyz", 'w'), 0);
    EXPECT_EQ(letter_ordinal("x1y", '1'), 0);
    EXPECT_EQ(letter_ordinal(nullptr, 'x'), 0);
}

// Mixed case gives 0, as do names that are not functions, such as "pai". The codes 8 to 21 are the
// token range that operator_priority ranks highest.
TEST(FunctionCode, LowerOrUpperCaseOnly) {
    struct Case {
        const char* pos;
        int code;
    };
    const Case cases[] = {
        {"sin", 8},   {"SIN(1)", 8}, {"cos", 9},   {"tan", 10}, {"log", 11}, {"atan", 12},
        {"sqrt", 13}, {"exp", 14},   {"fact", 15}, {"abs", 16}, {"int", 17}, {"iup", 18},
        {"idw", 19},  {"asin", 20},  {"ACOS", 21}, {"Sin", 0},  {"sinx", 0}, {"si", 0},
        {"sin2", 8},  {"asinh", 0},  {"pai", 0},   {"", 0},     {"sInn", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(function_code(c.pos), c.code) << c.pos;
}

TEST(OperatorPriority, ByTokenClass) {
    struct Case {
        unsigned char token;
        int priority;
    };
    const Case cases[] = {
        {1, 1},  {2, 1}, {3, 2},  {5, 2},    {4, 3},    {6, 0},    {7, 0},    {8, 4},
        {21, 4}, {0, 0}, {22, 0}, {0x41, 0}, {0x81, 0}, {0xBF, 0}, {0xC0, 0}, {0xC5, 0},
    };
    // The cast prints the token as a number; an unsigned char would be streamed as a raw
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(operator_priority(c.token), c.priority) << int(c.token);
}
