// tavix [--encoding=utf8|sjis] [--help] [--version] [--] [result-file [log-file [function-file]]]
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/terminal.h"
#include "shell/commands.h"
#include "shell/session.h"
#include "shell/shell.h"

static const char USAGE[] =
    "usage: tavix [--encoding=utf8|sjis] [--help] [--version] [--]\n"
    "             [result-file [log-file [function-file]]]\n"
    "A console calculator for decimal arithmetic with up to 400 places.\n"
    "  --encoding=utf8|sjis  text encoding of the console and the files\n"
    "                        (default: the locale's, else UTF-8)\n"
    "  --help                show this text and exit\n"
    "  --version             show the version and exit\n";

enum OptionsOutcome { OPTIONS_RUN, OPTIONS_DONE, OPTIONS_BAD };

struct RunOptions {
    TextEncoding encoding;
    int file_count;
    char* files[3];
};

static OptionsOutcome take_option(const char* arg, RunOptions* options)
{
    if (std::strcmp(arg, "--help") == 0) {
        std::fputs(USAGE, stdout);
        return OPTIONS_DONE;
    }
    if (std::strcmp(arg, "--version") == 0) {
        std::printf("tavix %s\n", TAVIX_VERSION);
        return OPTIONS_DONE;
    }
    if (std::strcmp(arg, "--encoding=utf8") == 0) {
        options->encoding = TextEncoding::Utf8;
        return OPTIONS_RUN;
    }
    if (std::strcmp(arg, "--encoding=sjis") == 0) {
        options->encoding = TextEncoding::ShiftJis;
        return OPTIONS_RUN;
    }
    std::fprintf(stderr, "tavix: unknown option %s\n%s", arg, USAGE);
    return OPTIONS_BAD;
}

// More than three file names open none, as with no name at all.
static OptionsOutcome read_options(int argc, char** argv, RunOptions* options)
{
    options->encoding = encoding_from_locale();
    options->file_count = 0;
    bool options_ended = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (!options_ended && std::strcmp(arg, "--") == 0) {
            options_ended = true;
        } else if (!options_ended && std::strncmp(arg, "--", 2) == 0) {
            OptionsOutcome outcome = take_option(arg, options);
            if (outcome != OPTIONS_RUN) return outcome;
        } else {
            if (options->file_count < 3) options->files[options->file_count] = argv[i];
            options->file_count++;
        }
    }
    return OPTIONS_RUN;
}

int main(int argc, char** argv)
{
    RunOptions options;
    switch (read_options(argc, argv, &options)) {
    case OPTIONS_DONE: return 0;
    case OPTIONS_BAD: return 2;
    case OPTIONS_RUN: break;
    }
    console_set_encoding(options.encoding);
    terminal_init();
    set_termination_hook(close_user_files);
    start_session(options.file_count, options.files);
    run_main_loop();
    con_flush();
    return 0;
}
