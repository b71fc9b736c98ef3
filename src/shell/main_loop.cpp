// The main loop: a command line comes from the console or, while a replay runs, from the
// command queue; it is cut at "|" and each command goes to the dispatcher.
#include <cstring>

#include "macros/line_editor.h"
#include "macros/macros.h"
#include "macros/store.h"
#include "platform/console.h"
#include "shell/classify.h"
#include "shell/commands.h"
#include "shell/session.h"
#include "shell/shell.h"

const char MSG_LINE_TOO_LONG[] = "ｅｒｒｏｒ　コマンド行が長すぎます（127バイトまで）";

static std::int16_t* queue_pair(int k) { return &session.queue[2 * k]; }

static bool replay_under_way() { return queue_pair(session.queue_pos)[0] != 0; }

static void clear_queue()
{
    std::memset(session.queue, 0, sizeof session.queue);
    session.queue_pos = 0;
}

// The position stands on a header: a new round begins, the last one clears the header.
static void begin_round()
{
    std::int16_t* header = queue_pair(session.queue_pos);
    session.rounds_started++;
    if (session.rounds_started == static_cast<std::uint16_t>(header[1])) header[0] = 0;
    session.queue_pos++;
    session.replays = 0;
}

static void copy_function_text(int n)
{
    // n = 0 would fetch the store's end mark, not a text
    const char* text = n > 0 ? store_fetch(n) : nullptr;
    if (text == nullptr) text = ""; // deleted since exe listed it: nothing is run
    std::strncpy(session.line, text, LINE_BYTES - 1);
    session.line[LINE_BYTES - 1] = '\0';
}

// Takes the next line of the replay into the line buffer.
static void take_queue_line()
{
    if (queue_pair(session.queue_pos)[0] == -1) begin_round();
    std::int16_t* pair = queue_pair(session.queue_pos);
    session.replays++;
    copy_function_text(pair[0]);
    if (session.replays >= pair[1]) {
        session.queue_pos++;
        session.replays = 0;
        if (queue_pair(session.queue_pos)[0] == 0) session.queue_pos = 0;
    }
}

// Shows the prompt and reads a line; false at the end of input. A line too long for the
// buffer is refused and the prompt comes again.
static bool prompt_for_line()
{
    for (;;) {
        session.single_command = '1';
        clear_queue();
        con_print("\n[コマンド]");
        con_flush();
        int result = con_read_line(session.line, LINE_BYTES);
        if (result == LINE_OK) return true;
        if (result == LINE_EOF) return false;
        if (result == LINE_TOO_LONG) con_print(MSG_LINE_TOO_LONG);
    }
}

// The lines after "ins", without a prompt, until an end line, a refused line or the end of
// input.
static void insert_typed_lines(const char* arg)
{
    int position = insertion_position(arg);
    for (int line = 1;; ++line) {
        int result = con_read_line(session.line, LINE_BYTES);
        if (result == LINE_TOO_LONG) con_print(MSG_LINE_TOO_LONG);
        if (result != LINE_OK) return;
        log_line(session.line);
        if (is_insertion_end(session.line)) return;
        result = insert_function_line(session.line, &position);
        if (result == 9) report_unusable_line(line);
        if (result != 0) return;
    }
}

// def, ins, rtv and edc as the first command of a typed line; true when the line in the
// buffer is to be executed.
static bool handle_console_only(const char* text)
{
    int code = classify(text);
    switch (code) {
    case CMD_DEF: {
        const char* body = skip_spaces(text + 3);
        if (*body != '\0') define_function_dropping_oldest(body);
        return false;
    }
    case CMD_INS: insert_typed_lines(skip_spaces(text + 3)); return false;
    case CMD_RTV:
    case CMD_EDC: {
        int next = edit_stored_function(session.line, code);
        return next != CMD_DEF && next != CMD_INS && next != CMD_RTV && next != CMD_EDC;
    }
    default: return true;
    }
}

// A typed line to execute; false at the end of input.
static bool read_typed_line()
{
    do {
        if (!prompt_for_line()) return false;
        log_line(session.line);
    } while (!handle_console_only(skip_spaces(session.line)));
    if (std::strchr(session.line, '|') != nullptr) session.single_command = '0';
    session.acc_displays = 0;
    return true;
}

// Skips blanks, replaces each "!" of the command by "Z" (the accumulator's copy) and sets the
// rest-of-line position after the "|" that ends the command.
static char* cut_command(char* p)
{
    while (*p == ' ') p++;
    char* end = p;
    for (; *end != '\0' && *end != '|'; end++) {
        if (*end == '!') {
            pass_accumulator_to_slot0();
            *end = 'Z';
        }
    }
    session.rest = *end == '|' ? end + 1 : nullptr;
    return p;
}

void run_main_loop()
{
    for (;;) {
        session.end_flag = false;
        stop_replay_on_interrupt();
        char* command = session.rest;
        if (command == nullptr) {
            if (replay_under_way())
                take_queue_line();
            else if (!read_typed_line())
                break; // end of input ends the run as end does
            session.values_displayed = 0;
            command = session.line;
        }
        dispatch(cut_command(command));
        if (session.rest == nullptr) flush_user_files();
        if (session.end_flag) break;
    }
    close_user_files();
}
