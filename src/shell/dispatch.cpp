// The dispatcher: a classified command goes to the handler of its row in the command table,
// and the handler's status becomes the message the user sees. Commands without a name take
// the expression path.
#include <cstring>

#include "expr/expr.h"
#include "platform/console.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/texts.h"
#include "shell/command_table.h"
#include "shell/shell.h"

static void print_memory_layout() {
    con_printf(screen_text(TEXT_LAYOUT_PRECISION), session.precision * 8);
    con_printf(screen_text(TEXT_LAYOUT_MEMORY), session.memory_size, session.memory_count - 1);
}

// quit, exit and q, the ways out of other programs, standing alone as the command.
static bool names_a_way_out(const char* text) {
    static const char* const words[] = {"quit", "exit", "q"};
    for (const char* word : words) {
        if (!name_match(text, word)) continue;
        const char* rest = skip_spaces(text + std::strlen(word));
        return *rest == '\0' || *rest == '|' || *rest == ';';
    }
    return false;
}

static void dispatch_command(const char* text) {
    const CommandRow* row = find_command(command_table, text);
    if (row == nullptr) {
        Status status = report(expression_command(text));
        if (status != ST_OK && names_a_way_out(text)) report(ST_END_LEAVES); // the way out
        return;
    }
    const char* arg = is_ascii_letter(row->name[0]) ? text + std::strlen(row->name) : text;
    report(row->handler(CommandCall{text, arg, row->code}));
    if (row->report == REPORT_MEMORY_LAYOUT) print_memory_layout();
}

void dispatch(const char* text) {
    try {
        dispatch_command(text);
    } catch (const MpLengthGuard&) {
        // the guard has printed its dump; the command is dropped, the session goes on
        report(ST_LENGTH_GUARD);
    } catch (const MpInterrupted&) {
        // Ctrl-C: the flag stays set, so the main loop also stops a replay and drops the line
        report(ST_INTERRUPTED);
    }
}
