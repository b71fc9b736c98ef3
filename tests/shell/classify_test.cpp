#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <string>

#include "expr/expr.h"

struct ClassifyCase {
    const char* text;
    int code;
};

static const ClassifyCase classify_cases[] = {
    // the first character alone
    {"\"text", CMD_DQUOTE},
    {"'text", CMD_SQUOTE},
    {": a comment", CMD_COLON},
    {":", CMD_COLON},
    {"=5", CMD_ASSIGN},
    {"\"put", CMD_DQUOTE},
    // what may follow a name
    {"put10", CMD_PUT},
    {"put a", CMD_PUT},
    {"end|1+2", CMD_END},
    {"disp;", CMD_DISP},
    {"exe 1:2", CMD_EXE},
    {"help\xe3\x81\x82", CMD_HELP},
    {"rem anything", CMD_REM},
    // a longer name is never taken for a shorter one, nor the reverse
    {"putx", CMD_EXPRESSION},
    {"dispall", CMD_EXPRESSION},
    {"addmx", CMD_EXPRESSION},
    {"memory", CMD_EXPRESSION},
    {"rn", CMD_EXPRESSION},
    // case matters; unknown words and expressions
    {"Put", CMD_EXPRESSION},
    {"END", CMD_EXPRESSION},
    {"com", CMD_EXPRESSION},
    {"1+2", CMD_EXPRESSION},
    {"x = 1", CMD_EXPRESSION},
    {"sin", CMD_EXPRESSION},
    {"", CMD_EXPRESSION},
    {"|put", CMD_EXPRESSION},
    {" put", CMD_EXPRESSION},
};

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, GivesTheCodeOfTheTable) {
    EXPECT_EQ(classify(GetParam().text), GetParam().code) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Commands, ClassifyTest, ::testing::ValuesIn(classify_cases));

// A round trip through the table itself: each row's name gives its code, alone and with
// what may follow a name, and each code of a name of letters gives that name back.
TEST(CommandTable, EveryNameGivesTheCodeOfItsRow) {
    for (const CommandRow* row = command_table.rows; row < command_table.rows + command_table.count;
         ++row) {
        const std::string name = row->name;
        EXPECT_EQ(classify(name.c_str()), row->code) << name;
        EXPECT_EQ(classify((name + " 1").c_str()), row->code) << name;
        EXPECT_EQ(classify((name + "|1+2").c_str()), row->code) << name;
    }
}

TEST(CommandName, NamesTheCodeOfEachName) {
    for (const CommandRow* row = command_table.rows; row < command_table.rows + command_table.count;
         ++row) {
        const char* name = command_name(row->code);
        if (!is_ascii_letter(row->name[0])) {
            EXPECT_EQ(name, nullptr) << row->name;
            continue;
        }
        ASSERT_NE(name, nullptr) << row->name;
        EXPECT_STREQ(name, row->name);
        EXPECT_EQ(classify(name), row->code) << name;
    }
}

TEST(CommandName, IsAbsentForCodesWithoutName) {
    const int codes[] = {CMD_EXPRESSION, CMD_DQUOTE, CMD_SQUOTE, CMD_COLON, CMD_ASSIGN, 777};
    for (int code : codes)
        EXPECT_EQ(command_name(code), nullptr) << code;
}
