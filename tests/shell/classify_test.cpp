// The command table read both ways: a line's name gives its row's code, and the code its name.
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

// A round trip through the table itself, one case per row: the row's name gives its code,
// alone and with what may follow a name, and the code of a name of letters gives that name
// back.
class CommandTableRow : public ::testing::TestWithParam<CommandRow> {};

TEST_P(CommandTableRow, NameGivesItsCodeAndBack) {
    const CommandRow& row = GetParam();
    const std::string name = row.name;
    EXPECT_EQ(classify(name.c_str()), row.code) << name;
    EXPECT_EQ(classify((name + " 1").c_str()), row.code) << name;
    EXPECT_EQ(classify((name + "|1+2").c_str()), row.code) << name;
    const char* named = command_name(row.code);
    if (!is_ascii_letter(row.name[0])) {
        EXPECT_EQ(named, nullptr) << name;
        return;
    }
    ASSERT_NE(named, nullptr) << name;
    EXPECT_STREQ(named, row.name);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandTableRow,
                         ::testing::ValuesIn(command_table.rows,
                                             command_table.rows + command_table.count));

TEST(CommandName, IsAbsentForCodesWithoutName) {
    const int codes[] = {CMD_EXPRESSION, CMD_DQUOTE, CMD_SQUOTE, CMD_COLON, CMD_ASSIGN, 777};
    for (int code : codes)
        EXPECT_EQ(command_name(code), nullptr) << code;
}
