// tavix: the calculator's entry. The command line is read by the console layer; the run
// itself is start-up and the main loop, reading the console or, with -e and -f, a script.
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/descriptors.h"
#include "platform/line_reader.h"
#include "platform/options.h"
#include "platform/script.h"
#include "platform/terminal.h"
#include "session/session.h"
#include "session/texts.h"
#include "shell/commands.h"
#include "shell/shell.h"

// The script's lines become standard input before anything reads it.
static bool start_script(const ProgramOptions& options) {
    // not on the stack: inlined into main, 16 KB there would push every later frame of a
    // start onto pages of its own
    static char error[SCRIPT_ERROR_BYTES];
    if (!script_make_input(options.script, options.script_count, error, sizeof error)) {
        err_print_shown_line(error);
        return false;
    }
    session.script.active = true;
    return true;
}

// A script's status: 1 when a line failed or its output could not be written.
static int script_exit_status() {
    script_output_end_line();
    return session.script.failed || std::ferror(stdout) || con_output_failed() ? 1 : 0;
}

// What a run keeps when a signal ends it: the user's files and the history.
static void save_at_signal() {
    close_user_files();
    line_reader_finish();
}

int main(int argc, char** argv) {
    open_closed_standard_descriptors();
    terminal_init();
    con_output_start();
    ProgramOptions options;
    if (!parse_options(argc, argv, &options)) {
        err_print_shown_line(options.error);
        return OPTION_ERROR_STATUS;
    }
    if (options.help || options.version) {
        const char* text = options.help ? usage_text() : version_text();
        con_write_bytes(text, std::strlen(text));
        con_flush();
        return con_output_failed() ? 1 : 0;
    }
    bool script = options.script_count > 0;
    if (script) terminal_end_on_interrupt(); // Ctrl-C ends a script, as in every shell tool
    if (script && !start_script(options)) return OPTION_ERROR_STATUS;
    console_set_encoding(options.encoding_given ? options.encoding : encoding_from_locale());
    set_termination_hook(save_at_signal);
    if (!script) line_reader_start(!options.no_history); // a script has no prompt to edit
    if (options.too_many_files)                          // as with no file names: none is opened
        std::fputs(screen_text(TEXT_TOO_MANY_NAMES), stderr);
    session.plain_values = options.plain;
    bool started = start_session(options.too_many_files ? 0 : options.file_count, options.files,
                                 options.quiet || script, &options.settings);
    if (started) run_main_loop();
    con_flush();
    if (!script) line_reader_finish();
    terminal_end_if_signalled();              // a hangup ends the input before its SIGHUP comes
    if (!started) return OPTION_ERROR_STATUS; // a setting refused
    if (script) return script_exit_status();
    return con_output_failed() ? 1 : 0;
}
