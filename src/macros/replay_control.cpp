// Stopping a replay: pause asks the user, the conditional commands test a value.
#include <cstring>

#include "arith/renop.h"
#include "expr/expr.h"
#include "macros/macros.h"
#include "platform/console.h"
#include "platform/line_reader.h"
#include "platform/terminal.h"
#include "session/arguments.h"
#include "session/commands.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/texts.h"

constexpr int KEY_CTRL_C = 3;
constexpr int CONDITION_NUMBER_BOUND = 1000;

void stop_replay() {
    queue_stop(&session.queue);
}

bool stop_replay_on_interrupt() {
    if (!interrupt_pending()) return false;
    interrupt_clear();
    stop_replay();
    session.rest = nullptr;
    return true;
}

// In a script the answer is the next line: "c" or "x". Another line is refused: the replay
// stops, as nothing tells what was meant. The end of the script stops it too.
static int script_pause_answer() {
    char answer[LINE_BYTES];
    if (read_prompted_line("", answer, LINE_BYTES, HISTORY_SKIP) != LINE_OK) return 'x';
    if (std::strcmp(answer, "c") == 0 || std::strcmp(answer, "x") == 0) return answer[0];
    report_on_answer_line(ST_PAUSE_REFUSED);
    return 'x';
}

void pause_command() {
    con_print(screen_text(TEXT_PAUSE_QUESTION));
    for (;;) {
        con_flush();
        int key = session.script.active ? script_pause_answer() : con_read_key();
        if (key == 'c') {
            con_print(screen_text(TEXT_PAUSE_GOES_ON));
            con_flush(); // the replay may run long before anything else is shown
            return;
        }
        // Ctrl-C and the end of input stop as "x" does; the interrupt flag stays for the loop.
        bool interrupted = key == KEY_CTRL_C || (key == KEY_IGNORED && interrupt_pending());
        if (key == 'x' || interrupted || key == KEY_END_OF_INPUT) {
            stop_replay();
            con_print(screen_text(TEXT_PAUSE_STOPS));
            return;
        }
    }
}

// The memory number of the subject (0: the accumulator), or -1 for a bad number.
static int subject_number(const char* arg) {
    const char* p = skip_spaces(arg);
    if (*p == 0 || *p == '|' || *p == ';') return 0;
    int number;
    if (is_ascii_letter(*p)) {
        number = letter_ordinal(MEMORY_NAME_LIST, *p) - 1;
    } else {
        number = read_decimal(&p, CONDITION_NUMBER_BOUND, nullptr);
        if (number == 0) return -1;
    }
    return number < session.memory_count ? number : -1;
}

static bool goes_on(int code, int sign) {
    switch (code) {
    case CMD_GTZ:
        return sign > 0;
    case CMD_GEZ:
        return sign >= 0;
    case CMD_EQZ:
        return sign == 0;
    case CMD_LEZ:
        return sign <= 0;
    case CMD_LTZ:
        return sign < 0;
    default:
        return sign != 0; // nqz
    }
}

Status condition_command(const char* arg, int code) {
    int number = subject_number(arg);
    if (number < 0) return ST_BAD_NUMBER;
    const MpNumber* subject = number == 0 ? session.acc : memory_slot(number);
    int sign = mp_sign(subject);
    if (sign == MP_UNSET) return ST_SUBJECT_NOT_SET;
    if (goes_on(code, sign)) return ST_OK;
    stop_replay();
    return ST_STOPPED;
}
