// The main loop: a command line comes from the console or, while a replay runs, from the
// command queue; it is cut at "|" and each command goes to the dispatcher.
#include <cstring>

#include "macros/line_editor.h"
#include "macros/macros.h"
#include "macros/store.h"
#include "platform/console.h"
#include "platform/line_reader.h"
#include "platform/script.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/texts.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/shell.h"

static void copy_function_text(int n) {
    // n = 0 would fetch the store's end mark, not a text
    const char* text = n > 0 ? store_fetch(n) : nullptr;
    if (text == nullptr) text = ""; // deleted since exe listed it: nothing is run
    // the text and its NUL alone: a replay copies a line each run, and padding the rest of
    // the buffer would cost more than the copy
    const std::size_t length = strnlen(text, LINE_BYTES - 1);
    std::memcpy(session.line, text, length);
    session.line[length] = '\0';
}

// Takes the next line of the replay into the line buffer.
static void take_queue_line() {
    copy_function_text(queue_next_function(&session.queue));
}

// In a script the output of the line before ends with a line break, and the line about to be
// read is the one whose number its errors carry.
static void begin_script_line() {
    if (!session.script.active) return;
    script_output_end_line();
    session.script.line = con_lines_read() + 1;
}

static const char* command_prompt() {
    return session.script.active ? "" : screen_text(TEXT_COMMAND_PROMPT);
}

// A line the reader refused is logged as far as it was kept, then reported.
static void log_refused_line(int result) {
    Status refused = refused_line_status(result);
    if (refused == ST_OK) return;
    log_line(session.line);
    report(refused);
}

// Shows the prompt and reads a line; false at the end of input. A line the reader refuses
// (too long for the buffer, a NUL byte) is logged and reported, and the prompt comes again.
static bool prompt_for_line() {
    for (;;) {
        session.single_command = '1';
        queue_clear(&session.queue);
        begin_script_line();
        int result = read_prompted_line(command_prompt(), session.line, LINE_BYTES, HISTORY_KEEP);
        if (result == LINE_OK) return true;
        if (result == LINE_EOF) {
            if (!session.script.active) line_reader_end_of_input();
            return false;
        }
        log_refused_line(result);
    }
}

// The lines after "ins", without a prompt, until an end line, a refused line or the end of
// input.
static void insert_typed_lines(const char* arg) {
    int position = insertion_position(arg);
    for (int line = 1;; ++line) {
        begin_script_line();
        int result = read_prompted_line("", session.line, LINE_BYTES, HISTORY_KEEP);
        log_refused_line(result);
        if (result != LINE_OK) return;
        log_line(session.line);
        if (is_insertion_end(session.line)) return;
        const InsertResult inserted = insert_function_line(session.line, &position);
        if (inserted == INSERT_UNUSABLE_BYTE) report_number(ST_UNUSABLE_LINE, line);
        if (inserted != INSERT_STORED) return;
    }
}

static bool is_console_only(int code) {
    return code == CMD_DEF || code == CMD_INS || code == CMD_RTV || code == CMD_EDC;
}

// rtv and edc; true when the line in the buffer is to be executed. An edited line that
// begins with a console-only command runs nothing.
static bool edit_and_decide(int code) {
    switch (edit_stored_function(session.line, code)) {
    case EDIT_RUN_LINE:
        return true;
    case EDIT_RUN_EDITED:
        return !is_console_only(classify(skip_spaces(session.line)));
    default:
        return false;
    }
}

// def, ins, rtv and edc as the first command of a typed line; true when the line in the
// buffer is to be executed.
static bool handle_console_only(const char* text) {
    int code = classify(text);
    switch (code) {
    case CMD_DEF: {
        const char* body = skip_spaces(text + 3);
        if (*body != '\0') report(define_function_dropping_oldest(body));
        return false;
    }
    case CMD_INS:
        insert_typed_lines(skip_spaces(text + 3));
        return false;
    case CMD_RTV:
    case CMD_EDC:
        return edit_and_decide(code);
    default:
        return true;
    }
}

// The "|" that ends the command at p, or the end of the line.
static char* command_end(char* p) {
    while (*p != '\0' && *p != '|')
        p += char_step(p);
    return p;
}

// A typed line to execute; false at the end of input.
static bool read_typed_line() {
    do {
        if (!prompt_for_line()) return false;
        log_line(session.line);
    } while (!handle_console_only(skip_spaces(session.line)));
    if (*command_end(session.line) == '|') session.single_command = '0';
    session.acc_displays = 0;
    return true;
}

// Skips blanks, replaces each "!" of the command by "Z" (the accumulator's copy) and sets the
// rest-of-line position after the "|" that ends the command.
// One pass: a replayed line is cut each run.
static char* cut_command(char* p) {
    p += skip_spaces(p) - p;
    char* end = p;
    for (; *end != '\0' && *end != '|'; end += char_step(end)) {
        if (*end == '!') {
            pass_accumulator_to_slot0();
            *end = 'Z';
        }
    }
    session.rest = *end == '|' ? end + 1 : nullptr;
    return p;
}

void run_main_loop() {
    for (;;) {
        session.end_flag = false;
        stop_replay_on_interrupt();
        char* command = session.rest;
        if (command == nullptr) {
            if (queue_replaying(&session.queue))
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
