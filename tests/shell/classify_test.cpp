#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <string>

struct ClassifyCase {
    const char* text;
    int code;
};

static const ClassifyCase classify_cases[] = {
    // every name of the table
    {"put", CMD_PUT},
    {"get", CMD_GET},
    {"help", CMD_HELP},
    {"scale", CMD_SCALE},
    {"end", CMD_END},
    {"clear", CMD_CLEAR},
    {"memsize", CMD_MEMSIZE},
    {"disp", CMD_DISP},
    {"add", CMD_ADD},
    {"sub", CMD_SUB},
    {"mul", CMD_MUL},
    {"div", CMD_DIV},
    {"power", CMD_POWER},
    {"round", CMD_ROUND},
    {"rndup", CMD_RNDUP},
    {"rnddw", CMD_RNDDW},
    {"inf", CMD_INF},
    {"rnd", CMD_RND},
    {"rup", CMD_RUP},
    {"rdw", CMD_RDW},
    {"addm", CMD_ADDM},
    {"subm", CMD_SUBM},
    {"mulm", CMD_MULM},
    {"divm", CMD_DIVM},
    {"powerm", CMD_POWERM},
    {"addacm", CMD_ADDACM},
    {"subacm", CMD_SUBACM},
    {"mulacm", CMD_MULACM},
    {"divacm", CMD_DIVACM},
    {"poweracm", CMD_POWERACM},
    {"def", CMD_DEF},
    {"cr", CMD_CR},
    {"dispn", CMD_DISPN},
    {"openr", CMD_OPENR},
    {"openl", CMD_OPENL},
    {"pause", CMD_PAUSE},
    {"dispsize", CMD_DISPSIZE},
    {"closer", CMD_CLOSER},
    {"closel", CMD_CLOSEL},
    {"savex", CMD_SAVEX},
    {"openx", CMD_OPENX},
    {"closex", CMD_CLOSEX},
    {"dispx", CMD_DISPX},
    {"loadx", CMD_LOADX},
    {"rtv", CMD_RTV},
    {"rem", CMD_REM},
    {"equal", CMD_EQUAL},
    {"gtz", CMD_GTZ},
    {"gez", CMD_GEZ},
    {"eqz", CMD_EQZ},
    {"lez", CMD_LEZ},
    {"ltz", CMD_LTZ},
    {"nqz", CMD_NQZ},
    {"ins", CMD_INS},
    {"edc", CMD_EDC},
    {"dispc", CMD_DISPC},
    {"delc", CMD_DELC},
    {"exe", CMD_EXE},
    {"memoryaddress", CMD_MEMORYADDRESS},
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

TEST(CommandName, NamesTheCodeOfEachName) {
    for (const ClassifyCase& c : classify_cases) {
        const char* name = command_name(c.code);
        if (name == nullptr) continue;
        EXPECT_EQ(classify(name), c.code) << name;
    }
}

TEST(CommandName, IsAbsentForCodesWithoutName) {
    const int codes[] = {CMD_EXPRESSION, CMD_DQUOTE, CMD_SQUOTE, CMD_COLON, CMD_ASSIGN, 777};
    for (int code : codes)
        EXPECT_EQ(command_name(code), nullptr) << code;
}
