// The lookup of a command's name, line after line and in more than one table.
#include <gtest/gtest.h>

#include "session/commands.h"

static Status no_handler(const CommandCall&) {
    return ST_OK;
}

static constexpr CommandRow FIRST_ROWS[] = {
    {"disp", CMD_DISP, no_handler, REPORT_STATUS},
    {"dispx", CMD_DISPX, no_handler, REPORT_STATUS},
    {"put", CMD_PUT, no_handler, REPORT_STATUS},
    {"!", CMD_MEMORYADDRESS, no_handler, REPORT_STATUS},
};
static constexpr CommandRow SECOND_ROWS[] = {
    {"disp", CMD_DISPN, no_handler, REPORT_STATUS},
    {"get", CMD_GET, no_handler, REPORT_STATUS},
};
static constexpr auto FIRST_ORDER = order_commands_by_name(FIRST_ROWS);
static constexpr auto SECOND_ORDER = order_commands_by_name(SECOND_ROWS);
static const CommandTable FIRST{FIRST_ROWS, 4, FIRST_ORDER.rows};
static const CommandTable SECOND{SECOND_ROWS, 2, SECOND_ORDER.rows};

// Each lookup in turn, so that one follows another of the same key, of a longer or shorter
// one with the same letters, of no command, and of the same key in the other table.
TEST(FindCommand, EachLookupFindsItsOwnRow) {
    struct Case {
        const CommandTable* table;
        const char* text;
        int code; // 0: no row
    };
    const Case cases[] = {
        {&FIRST, "disp x", CMD_DISP},
        {&FIRST, "disp x", CMD_DISP},
        {&FIRST, "dispx", CMD_DISPX},
        {&FIRST, "disp", CMD_DISP},
        {&FIRST, "dis", 0},
        {&FIRST, "dis", 0},
        {&FIRST, "displ", 0},
        {&SECOND, "disp", CMD_DISPN},
        {&FIRST, "disp", CMD_DISP},
        {&SECOND, "put", 0},
        {&FIRST, "put", CMD_PUT},
        {&FIRST, "s = s + 1", 0},
        {&FIRST, "s = s + 1", 0},
        {&FIRST, "!3", CMD_MEMORYADDRESS},
        {&FIRST, "dispxdispxdispxdispx", 0},
        {&FIRST, "dispxdispxdispxdispx", 0},
        {&FIRST, "dispx", CMD_DISPX},
        {&FIRST, "", 0},
        {&SECOND, "get", CMD_GET},
    };
    for (const Case& c : cases) {
        const CommandRow* row = find_command(*c.table, c.text);
        if (c.code == 0) {
            EXPECT_EQ(row, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.text;
        EXPECT_EQ(row->code, c.code) << c.text;
        EXPECT_GE(row, c.table->rows) << c.text;
        EXPECT_LT(row, c.table->rows + c.table->count) << c.text;
    }
}
