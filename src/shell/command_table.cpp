// The command table. Adding a command is one row here and one handler.
#include "shell/command_table.h"

#include "expr/expr.h"
#include "funcs/funcs.h"
#include "help/help.h"
#include "macros/macros.h"
#include "platform/console.h"
#include "shell/commands.h"
#include "shell/shell.h"

// Binds each command name to a code, a handler and a way of reporting. The handlers are thin
// adapters with one common signature: they pass on the argument, the whole text or the code from
// the CommandCall, and return ST_OK where the command itself yields no status. The rows are
// written in listing order, and a second ordering by name is built from them at compile time for
// the look-up. classify goes from a text to its code, command_name from a code back to its name.
static Status put(const CommandCall& c) {
    return put_command(c.arg);
}
static Status get(const CommandCall& c) {
    return get_command(c.arg);
}
// The help gets the same table the look-up uses, so a command added as a row is there for it too.
static Status help(const CommandCall& c) {
    help_command(c.arg, command_table);
    return ST_OK;
}
// The constants are loaded after the dialogue, so that the load works with the settings the
// dialogue leaves behind.
static Status scale(const CommandCall&) {
    scale_command();
    load_constants_telling(false);
    return ST_OK;
}
// Only raises the flag; nothing is closed or ended here, so the code that runs the commands has to
// look at end_flag afterwards.
static Status end(const CommandCall&) {
    session.end_flag = true;
    return ST_OK;
}
static Status clear(const CommandCall&) {
    clear_command();
    return ST_OK;
}
// The result is stored unconditionally, so memsize_command must return a valid slot count even
// when the user declines the change. This is the one command whose row asks for
// REPORT_MEMORY_LAYOUT.
static Status memsize(const CommandCall&) {
    session.memory_count = memsize_command();
    return ST_OK;
}
// Before a disp a value already shown on the line gets a line of its own.
static Status disp(const CommandCall& c) {
    if (session.values_displayed > 0) con_print("\n");
    return disp_command(c.arg, nullptr);
}
// Serves fifteen rows: five operations, each in a plain form, an "m" form and an "acm" form. The
// code is what tells them apart, so it must go along with the argument.
static Status memory_family(const CommandCall& c) {
    return memory_family_command(c.code, c.arg);
}
// Shared by round and rnd. The two rows keep separate codes, so command_name gives back the
// spelling that belongs to the code.
static Status round_half_up(const CommandCall& c) {
    return round_command(ROUND_HALF_UP, c.arg);
}
static Status round_up(const CommandCall& c) {
    return round_command(ROUND_UP, c.arg);
}
static Status round_down(const CommandCall& c) {
    return round_command(ROUND_DOWN, c.arg);
}
static Status inf(const CommandCall&) {
    inf_command();
    return ST_OK;
}
// Passes the whole text rather than the argument, because the quote that selects the row is also
// the first character of the quoted text.
static Status quoted_text(const CommandCall& c) {
    quoted_text_command(c.text);
    return ST_OK;
}
static Status cr(const CommandCall&) {
    cr_command();
    return ST_OK;
}
static Status dispn(const CommandCall& c) {
    return dispn_command(c.arg);
}
// The file is opened for appending, so its earlier contents stay. While a result file is open, a
// second openr gives ST_ALREADY_OPEN and leaves the first one in use.
static Status openr(const CommandCall& c) {
    return openr_command(c.arg);
}
static Status openl(const CommandCall& c) {
    return openl_command(c.arg);
}
static Status pause(const CommandCall&) {
    pause_command();
    return ST_OK;
}
static Status dispsize(const CommandCall&) {
    dispsize_command();
    return ST_OK;
}
// Gives ST_NOT_OPEN when there is no result file. A close that fails still returns ST_OK, because
// the lost write is reported under the file's name while closing.
static Status closer(const CommandCall&) {
    return closer_command();
}
static Status closel(const CommandCall&) {
    return closel_command();
}
static Status savex(const CommandCall& c) {
    return savex_command(c.arg);
}
static Status openx(const CommandCall& c) {
    return openx_command(c.arg);
}
static Status closex(const CommandCall&) {
    return closex_command();
}
static Status dispx(const CommandCall&) {
    return dispx_command();
}
static Status loadx(const CommandCall& c) {
    return loadx_command(c.arg);
}
// Does nothing with its text and succeeds, for both ":" and rem.
static Status comment(const CommandCall&) {
    return ST_OK;
}
// Shared by the six comparisons with zero; the code selects the comparison. Unlike
// memory_family_command, condition_command takes the argument first and the code second.
static Status condition(const CommandCall& c) {
    return condition_command(c.arg, c.code);
}
static Status dispc(const CommandCall& c) {
    return dispc_command(c.arg);
}
static Status delc(const CommandCall& c) {
    return delc_command(c.arg);
}
static Status exe(const CommandCall& c) {
    return exe_command(c.arg);
}
static Status memoryaddress(const CommandCall&) {
    memoryaddress_command();
    return ST_OK;
}
// def, rtv, ins and edc after a "|", "=" and equal: the whole command is an expression.
static Status expression(const CommandCall& c) {
    return expression_command(c.text);
}

// The quotes, ":" and "=" go by their first character, a name of letters by the word it is.
// The order is that of the command codes' listing; the look-up does not depend on it.
static constexpr CommandRow rows[] = {
    {"\"", CMD_DQUOTE, quoted_text, REPORT_STATUS},
    {"'", CMD_SQUOTE, quoted_text, REPORT_STATUS},
    {":", CMD_COLON, comment, REPORT_STATUS},
    {"=", CMD_ASSIGN, expression, REPORT_STATUS},
    {"put", CMD_PUT, put, REPORT_STATUS},
    {"get", CMD_GET, get, REPORT_STATUS},
    {"help", CMD_HELP, help, REPORT_STATUS},
    {"scale", CMD_SCALE, scale, REPORT_STATUS},
    {"end", CMD_END, end, REPORT_STATUS},
    {"clear", CMD_CLEAR, clear, REPORT_STATUS},
    {"memsize", CMD_MEMSIZE, memsize, REPORT_MEMORY_LAYOUT},
    {"disp", CMD_DISP, disp, REPORT_STATUS},
    {"add", CMD_ADD, memory_family, REPORT_STATUS},
    {"sub", CMD_SUB, memory_family, REPORT_STATUS},
    {"mul", CMD_MUL, memory_family, REPORT_STATUS},
    {"div", CMD_DIV, memory_family, REPORT_STATUS},
    {"power", CMD_POWER, memory_family, REPORT_STATUS},
    {"round", CMD_ROUND, round_half_up, REPORT_STATUS},
    {"rndup", CMD_RNDUP, round_up, REPORT_STATUS},
    {"rnddw", CMD_RNDDW, round_down, REPORT_STATUS},
    {"inf", CMD_INF, inf, REPORT_STATUS},
    {"rnd", CMD_RND, round_half_up, REPORT_STATUS},
    {"rup", CMD_RUP, round_up, REPORT_STATUS},
    {"rdw", CMD_RDW, round_down, REPORT_STATUS},
    {"addm", CMD_ADDM, memory_family, REPORT_STATUS},
    {"subm", CMD_SUBM, memory_family, REPORT_STATUS},
    {"mulm", CMD_MULM, memory_family, REPORT_STATUS},
    {"divm", CMD_DIVM, memory_family, REPORT_STATUS},
    {"powerm", CMD_POWERM, memory_family, REPORT_STATUS},
    {"addacm", CMD_ADDACM, memory_family, REPORT_STATUS},
    {"subacm", CMD_SUBACM, memory_family, REPORT_STATUS},
    {"mulacm", CMD_MULACM, memory_family, REPORT_STATUS},
    {"divacm", CMD_DIVACM, memory_family, REPORT_STATUS},
    {"poweracm", CMD_POWERACM, memory_family, REPORT_STATUS},
    {"def", CMD_DEF, expression, REPORT_STATUS},
    {"cr", CMD_CR, cr, REPORT_STATUS},
    {"dispn", CMD_DISPN, dispn, REPORT_STATUS},
    {"openr", CMD_OPENR, openr, REPORT_STATUS},
    {"openl", CMD_OPENL, openl, REPORT_STATUS},
    {"pause", CMD_PAUSE, pause, REPORT_STATUS},
    {"dispsize", CMD_DISPSIZE, dispsize, REPORT_STATUS},
    {"closer", CMD_CLOSER, closer, REPORT_STATUS},
    {"closel", CMD_CLOSEL, closel, REPORT_STATUS},
    {"savex", CMD_SAVEX, savex, REPORT_STATUS},
    {"openx", CMD_OPENX, openx, REPORT_STATUS},
    {"closex", CMD_CLOSEX, closex, REPORT_STATUS},
    {"dispx", CMD_DISPX, dispx, REPORT_STATUS},
    {"loadx", CMD_LOADX, loadx, REPORT_STATUS},
    {"rtv", CMD_RTV, expression, REPORT_STATUS},
    {"rem", CMD_REM, comment, REPORT_STATUS},
    {"equal", CMD_EQUAL, expression, REPORT_STATUS},
    {"gtz", CMD_GTZ, condition, REPORT_STATUS},
    {"gez", CMD_GEZ, condition, REPORT_STATUS},
    {"eqz", CMD_EQZ, condition, REPORT_STATUS},
    {"lez", CMD_LEZ, condition, REPORT_STATUS},
    {"ltz", CMD_LTZ, condition, REPORT_STATUS},
    {"nqz", CMD_NQZ, condition, REPORT_STATUS},
    {"ins", CMD_INS, expression, REPORT_STATUS},
    {"edc", CMD_EDC, expression, REPORT_STATUS},
    {"dispc", CMD_DISPC, dispc, REPORT_STATUS},
    {"delc", CMD_DELC, delc, REPORT_STATUS},
    {"exe", CMD_EXE, exe, REPORT_STATUS},
    {"memoryaddress", CMD_MEMORYADDRESS, memoryaddress, REPORT_STATUS},
};

// Ordered during compilation, so there is no set-up step that must run before the first look-up.
static constexpr auto rows_by_name = order_commands_by_name(rows);
// A set of names that command_names_usable rejects stops the build instead of failing at a
// look-up.
static_assert(command_names_usable(rows, rows_by_name));

// The table only points to the two arrays, which are static and so outlive every use of it. The
// count comes from the array's size and follows when a row is added.
const CommandTable command_table = {rows, static_cast<int>(sizeof rows / sizeof rows[0]),
                                    rows_by_name.rows};

// A text that matches no row is not an error here: it counts as an expression, and CMD_EXPRESSION
// has no row of its own.
int classify(const char* text) {
    const CommandRow* row = find_command(command_table, text);
    return row != nullptr ? row->code : CMD_EXPRESSION;
}

// Gives nullptr for a code without a row, such as CMD_EXPRESSION, and for the commands named by a
// sign: CMD_ADD gives "add", CMD_COLON gives nullptr. Callers must test the result before printing
// it.
const char* command_name(int code) {
    const CommandRow* row = find_command_code(command_table, code);
    return row != nullptr && is_ascii_letter(row->name[0]) ? row->name : nullptr;
}
