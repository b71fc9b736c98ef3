// tavix: the calculator's entry. The command line is read by the console layer; the run
// itself is start-up and the main loop.
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/descriptors.h"
#include "platform/line_reader.h"
#include "platform/options.h"
#include "platform/terminal.h"
#include "shell/commands.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    open_closed_standard_descriptors();
    ProgramOptions options;
    if (!parse_options(argc, argv, &options)) {
        std::fprintf(stderr, "%s\n", options.error);
        return OPTION_ERROR_STATUS;
    }
    if (options.help || options.version) {
        const char* text = options.help ? usage_text() : version_text();
        con_write_bytes(text, std::strlen(text));
        con_flush();
        return con_output_failed() ? 1 : 0;
    }
    console_set_encoding(options.encoding_given ? options.encoding : encoding_from_locale());
    terminal_init();
    set_termination_hook(close_user_files);
    line_reader_start();
    if (options.too_many_files) // as with no file names: none is opened
        std::fputs("tavix: more than three file names; no file is opened\n", stderr);
    start_session(options.too_many_files ? 0 : options.file_count, options.files, options.quiet);
    run_main_loop();
    con_flush();
    return con_output_failed() ? 1 : 0;
}
